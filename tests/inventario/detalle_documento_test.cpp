// The window's lines apart from the grid: the blank line, deleting, the
// totals kept as lines change, and the word search.

#include "inventario/detalle_documento.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using inventario::ArticuloCaptura;
using inventario::CampoBusqueda;
using inventario::DetalleDocumento;

// Every test article has unit PZA and the same fixed last field of 3; only id, key and name vary.
ArticuloCaptura art(int id, const QString& clave, const QString& nombre) {
  return {id, clave, nombre, QStringLiteral("PZA"), 3};
}

// One fixed capture moment keeps every line's timestamp the same from run to run.
const QDateTime kMomento(QDate(2024, 5, 10), QTime(9, 30, 15));

TEST(DetalleDocumento, LaCapturaLlenaLaLineaBlancaYLuegoAgrega) {
  DetalleDocumento d;
  d.agregaBlanca();
  // The article fills the blank line added just before it, so the count stays at 1 and does not
  // become 2.
  d.agrega(art(1, QStringLiteral("A1"), QStringLiteral("UNO")), 1, kMomento);
  ASSERT_EQ(d.partidas(), 1);
  // The same key scanned again is a line of its own.
  d.agrega(art(1, QStringLiteral("A1"), QStringLiteral("UNO")), 1, kMomento);
  ASSERT_EQ(d.partidas(), 2);
  // The new line becomes current at index 1, while its Partida number counts from 1 and reads 2.
  EXPECT_EQ(d.actual(), 1);
  EXPECT_EQ(d.lineas()[1].Partida, 2);
  EXPECT_EQ(d.textoPartidas(), QStringLiteral("Partidas: 2"));
  EXPECT_EQ(d.textoUnidades(), QStringLiteral("Unidades: 2"));
  // A key typed over an existing line replaces its article, and its units.
  d.setActual(0);
  d.agrega(art(2, QStringLiteral("B2"), QStringLiteral("DOS")), 4, kMomento, true);
  EXPECT_EQ(d.lineas()[0].ID_Articulo, 2);
  EXPECT_DOUBLE_EQ(d.unidades(), 5);
}

TEST(DetalleDocumento, OrdenarPorNombreConservaElOrdenDeLosIgualesYLaLineaActual) {
  DetalleDocumento d;
  for (const auto& [id, clave, nombre] : {std::tuple{1, "Z1", "PERA"}, {2, "A2", "manzana"}, {3, "M3", "PERA"}}) {
    d.agregaBlanca();
    d.agrega(art(id, QString::fromLatin1(clave), QString::fromLatin1(nombre)), 1, kMomento);
  }
  d.setActual(2);  // the second PERA
  // Sorting by name ignores case and is stable: manzana (2), then PERA (1), then PERA (3); the
  // current line follows id 3 to index 2.
  d.ordena(CampoBusqueda::Nombre);
  QList<int> ids;
  for (const auto& l : d.lineas()) ids << l.ID_Articulo;
  EXPECT_EQ(ids, (QList<int>{2, 1, 3}));  // without regard to capitals; the two PERA as captured
  EXPECT_EQ(d.lineas()[d.actual()].ID_Articulo, 3);
  // By key the order is A2, M3, Z1, so id 3 moves to index 1 and stays current.
  d.ordena(CampoBusqueda::Clave);
  EXPECT_EQ(d.lineas()[0].Clave, QStringLiteral("A2"));
  EXPECT_EQ(d.lineas()[d.actual()].ID_Articulo, 3);
}

TEST(DetalleDocumento, BorrarLaUnicaLineaDejaUnaBlancaContada) {
  DetalleDocumento d;
  d.agrega(art(1, QStringLiteral("A1"), QStringLiteral("UNO")), 1, kMomento);
  // Deleting the only line leaves a blank one, counted as one partida with zero units.
  d.eliminaActual();
  ASSERT_EQ(d.partidas(), 1);
  EXPECT_EQ(d.lineas()[0].ID_Articulo, 0);
  EXPECT_EQ(d.textoPartidas(), QStringLiteral("Partidas: 1"));
  EXPECT_EQ(d.textoUnidades(), QStringLiteral("Unidades: 0"));
  d.limpia();
  EXPECT_EQ(d.textoPartidas(), QStringLiteral("Partidas:0"));
  EXPECT_EQ(d.textoUnidades(), QStringLiteral("Unidades: 0"));  // "Unidades: " + the sum, even of none
}

TEST(DetalleDocumento, LosTotalesSiguenCadaCambioComoUnRecuento) {
  DetalleDocumento d;
  std::vector<inventario::LineaDetalle> carga(4);
  for (int i = 0; i < 4; ++i) carga[i].Cantidad = 0.25 * (i + 1);
  // Loaded lines have no article, so they act as blank lines.
  d.carga(carga);
  d.cambiaCantidad(2, 1000);
  d.setActual(0);
  d.eliminaActual();
  d.agrega(art(9, QStringLiteral("Z"), QStringLiteral("Z")), 234.5678, kMomento);
  double suma = 0;
  for (const auto& l : d.lineas()) suma += l.Cantidad;
  EXPECT_NEAR(d.unidades(), suma, 1e-9);
  // The expected total is 1000 + 1.0 + 234.5678 = 1235.5678, shown to three decimals: the 0.25
  // line is deleted and the new article takes over the now-current 0.5 line.
  EXPECT_EQ(d.textoUnidades(), QStringLiteral("Unidades: 1,235.568"));
}

TEST(DetalleDocumento, LaBusquedaPideCadaPalabraTantasVecesComoSeEscribe) {
  DetalleDocumento d;
  std::vector<inventario::LineaDetalle> l(3);
  l[0].Nombre = QStringLiteral("Tinta roja");
  l[1].Nombre = QStringLiteral("Rojo sobre rojo");
  l[2].Nombre = QStringLiteral("ROJO");
  l[2].Clave = QStringLiteral("ROJO-ROJO");
  d.carga(l);
  // A word given twice must occur twice, ignoring case: "roja" fails, "Rojo sobre rojo" passes and
  // a single "ROJO" fails.
  d.setBusqueda(CampoBusqueda::Nombre, {QStringLiteral("ROJO"), QStringLiteral("ROJO")});
  EXPECT_FALSE(d.visible(0));
  EXPECT_TRUE(d.visible(1));
  EXPECT_FALSE(d.visible(2));
  d.setBusqueda(CampoBusqueda::Clave, {QStringLiteral("ROJO"), QStringLiteral("ROJO")});
  EXPECT_FALSE(d.visible(1));
  EXPECT_TRUE(d.visible(2));
  // An empty word list shows every line again.
  d.setBusqueda(CampoBusqueda::Clave, {});
  EXPECT_TRUE(d.visible(0));
}

}  // namespace
