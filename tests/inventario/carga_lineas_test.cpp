// Opening a stored count or movement: its lines come with their stock in one
// statement, so each line must still show its own article's stock in its
// own warehouse, an article on several lines the same on each, and no line
// left for a read of its own afterwards.

#include "conteo_fixture.h"
#include "inventario/captura_clave.h"
#include "inventario/carga_conteo.h"
#include "inventario/conteo_store.h"
#include "inventario/envio_conteo.h"
#include "inventario/movimiento_store.h"

#include <map>

namespace conteo_test {
namespace {

using inventario::CapturaClave;
using inventario::LineaDetalle;

// Three articles with different stock in two warehouses, plus helpers that store a pending count
// and compare each loaded line's stock with a fresh single read. The tests then expect the loading
// CapturaClave to report zero separate stock reads through llamadasExistencia.
class CargaLineasTest : public ConteoFixture {
 protected:
  // a: 4 units here and 7 in the other warehouse; b: no movement; c: 2.5 here.
  // Their names order differently by the database's bytes than by Unicode.
  void SetUp() override {
    // articulo comes from the fixture and returns the new article's id. The keys "A", "B" and "C"
    // are the ones the lines below carry.
    a_ = articulo(QStringLiteral("A"));
    b_ = articulo(QStringLiteral("B"));
    c_ = articulo(QStringLiteral("C"));
    // The names are set after the articles are created. The name-ordered cases then compare
    // against the database's own ORDER BY A.NOMBRE, not against an order computed in C++.
    ejecuta(QStringLiteral("UPDATE ARTICULOS SET NOMBRE = 'ÑANDÚ' WHERE ARTICULO_ID = %1").arg(a_));
    ejecuta(QStringLiteral("UPDATE ARTICULOS SET NOMBRE = '€ Euro' WHERE ARTICULO_ID = %1").arg(b_));
    ejecuta(QStringLiteral("UPDATE ARTICULOS SET NOMBRE = 'arroz' WHERE ARTICULO_ID = %1").arg(c_));
    // All stock is dated the day before kCaptura, so it is already posted when lines captured at
    // kCaptura are loaded.
    movimiento(a_, QStringLiteral("E"), 4, kCaptura.addDays(-1));
    // With 4 units here and 7 in kOtroAlmacen, a load that mixed up the warehouses would give a_
    // the wrong figure on a line.
    movimiento(a_, QStringLiteral("E"), 7, kCaptura.addDays(-1), kOtroAlmacen);
    movimiento(c_, QStringLiteral("E"), 2.5, kCaptura.addDays(-1));
  }

  // A pending count in `almacen`, stored through the store.
  inventario::DocumentoConteo conteo(int almacen, const std::vector<inventario::LineaConteo>& lineas) {
    // The tests use the returned ID_Elegido as the document's id, so the save must have filled it
    // in on d.
    inventario::DocumentoConteo d = nuevoDocumento();
    d.Almacen_ID = almacen;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // A failed save is reported with the fixture's refusal text, and the test goes on.
    EXPECT_TRUE(hecho([&] { inventario::ConteoStore(sesion_).GuardarInventario(d, lineas); }))
        << textoRechazo().toStdString();
    return d;
  }

  // Each line's stock against the article's read by itself now, in the warehouse of the line's count.
  void exigeExistencias(const std::vector<LineaDetalle>& lineas, const std::map<int, int>& almacenDe) {
    // A separate CapturaClave makes these reference reads, so they never touch the read counter of
    // the one that did the load.
    CapturaClave sola(sesion_);
    for (const LineaDetalle& l : lineas) {
      // With one document, every line takes that document's warehouse. Otherwise the line's
      // ID_Inventario picks it, and at() throws for a line from a document that is not in the map.
      // In the combined case, a line of a_ from otro must equal a fresh read of a_ in
      // kOtroAlmacen.
      const int almacen = almacenDe.size() == 1 ? almacenDe.begin()->second : almacenDe.at(l.ID_Inventario);
      EXPECT_DOUBLE_EQ(l.Existencia, sola.ExistenciaActual(l.ID_Articulo, almacen))
          << "línea " << l.ID << ", artículo " << l.ID_Articulo << " en " << almacen;
    }
  }

  // Article ids, set in SetUp and zero before it.
  int a_ = 0, b_ = 0, c_ = 0;
};

TEST_F(CargaLineasTest, UnConteoPendienteEnCadaOrden) {
  // The capture times are out of line order. Combined by capture, the lines of both documents
  // interleave at offsets 10, 15, 20, 25, 30, 40 (c, a of otro, a, c of otro, a, b), while by line
  // each keeps its insertion order.
  const auto uno = conteo(kAlmacen, {linea(a_, QStringLiteral("A"), 1, kCaptura.addSecs(30)),
                                     linea(c_, QStringLiteral("C"), 2, kCaptura.addSecs(10)),
                                     linea(b_, QStringLiteral("B"), 3, kCaptura.addSecs(40)),
                                     linea(a_, QStringLiteral("A"), 4, kCaptura.addSecs(20))});
  const auto otro = conteo(kOtroAlmacen, {linea(a_, QStringLiteral("A"), 5, kCaptura.addSecs(15)),
                                          linea(c_, QStringLiteral("C"), 6, kCaptura.addSecs(25))});
  // Maps each document's id to its warehouse. Each case copies only the entries for its own
  // documents into deEstos.
  const std::map<int, int> almacenes{{uno.ID_Elegido, kAlmacen}, {otro.ID_Elegido, kOtroAlmacen}};
  struct Caso {
    const char* nombre;
    std::vector<int> documentos;
    bool ordenarAlf, porCaptura;
    const char* orden;  // the database's order of the same lines, equal ones by line
  };
  const Caso casos[] = {
      {"por línea", {uno.ID_Elegido}, false, false, "D.KVR_IND_ID"},
      {"por nombre", {uno.ID_Elegido}, true, false, "A.NOMBRE, D.KVR_IND_ID"},
      {"combinados, por captura", {uno.ID_Elegido, otro.ID_Elegido}, false, true, "D.F_CAPTURA, D.KVR_IND_ID"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    CapturaClave captura(sesion_);
    // LineasPropias is given the capture object so the stock can come through it. The check below
    // expects that object made no read of its own.
    const std::vector<LineaDetalle> lineas =
        inventario::CargaConteo(sesion_, captura).LineasPropias(c.documentos, c.ordenarAlf, c.porCaptura);
    QStringList ids, documentos;
    for (const LineaDetalle& l : lineas) ids << QString::number(l.ID);
    for (int d : c.documentos) documentos << QString::number(d);
    // The expected order is the database's ORDER BY, with the line id breaking ties, so names are
    // compared under the database's collation and not QString's.
    EXPECT_EQ(ids, filas(QStringLiteral("SELECT D.KVR_IND_ID FROM KVR_INVENTARIO_FISICO_DET D\n"
                                        "  JOIN ARTICULOS A ON A.ARTICULO_ID = D.ARTICULO_ID\n"
                                        "WHERE D.KVR_IN_ID IN (%1) ORDER BY %2")
                             .arg(documentos.join(u','), QString::fromUtf8(c.orden))));
    EXPECT_EQ(captura.llamadasExistencia(), 0u);  // every line's stock came with the lines
    std::map<int, int> deEstos;
    for (int d : c.documentos) deEstos[d] = almacenes.at(d);
    exigeExistencias(lineas, deEstos);
  }
}

TEST_F(CargaLineasTest, UnConteoEnviadoYUnMovimiento) {
  inventario::DocumentoConteo enviado = conteo(
      kAlmacen, {linea(a_, QStringLiteral("A"), 1), linea(b_, QStringLiteral("B"), 2), linea(a_, QStringLiteral("A"), 3)});
  // Sending writes the lines into DOCTOS_INVFIS_DET, which the query below reaches through the
  // KVR_INFENTARIO_FISICO row linked to the count.
  ASSERT_TRUE(hecho([&] { inventario::EnvioConteo(sesion_).InsertarInventario(enviado); }))
      << textoRechazo().toStdString();
  for (const bool porNombre : {false, true}) {
    CapturaClave captura(sesion_);
    // Each order gets a fresh CapturaClave, so the zero-reads check covers that load alone.
    const auto lineas = inventario::CargaConteo(sesion_, captura).LineasErp(enviado.ID_Elegido, kAlmacen, porNombre);
    QStringList ids;
    for (const LineaDetalle& l : lineas) ids << QString::number(l.ID);
    EXPECT_EQ(ids, filas(QStringLiteral("SELECT D.DOCTO_INVFIS_DET_ID FROM DOCTOS_INVFIS_DET D\n"
                                        "  JOIN KVR_INVENTARIO_FISICO I ON I.DOCTO_INVFIS_ID = D.DOCTO_INVFIS_ID\n"
                                        "  JOIN ARTICULOS A ON A.ARTICULO_ID = D.ARTICULO_ID\n"
                                        "WHERE I.KVR_IN_ID = %1 ORDER BY %2")
                             .arg(enviado.ID_Elegido)
                             .arg(porNombre ? QStringLiteral("A.NOMBRE, D.DOCTO_INVFIS_DET_ID")
                                            : QStringLiteral("D.DOCTO_INVFIS_DET_ID"))))
        << (porNombre ? "por nombre" : "por línea");
    EXPECT_EQ(captura.llamadasExistencia(), 0u);
    exigeExistencias(lineas, {{enviado.ID_Elegido, kAlmacen}});
  }

  // A movement with c_ on two lines and b_, which has no movement, on one.
  inventario::DocumentoMovimiento mov = nuevaEntrada();
  inventario::MovimientoStore store(sesion_);
  ASSERT_TRUE(hecho([&] {
    store.GuardarInventario(mov,
                            {{.ID_Articulo = c_, .Clave = QStringLiteral("C"), .Cantidad = 1},
                             {.ID_Articulo = b_, .Clave = QStringLiteral("B"), .Cantidad = 2},
                             {.ID_Articulo = c_, .Clave = QStringLiteral("C"), .Cantidad = 3}},
                            {});
  })) << textoRechazo().toStdString();
  CapturaClave captura(sesion_);
  // LineasConExistencia is compared line by line with LeeLineas, so it must keep the same order,
  // ids, keys and quantities while adding each line's stock.
  const auto lineas = store.LineasConExistencia(mov.ID_Elegido, kAlmacen, captura);
  const auto leidas = store.LeeLineas(mov.ID_Elegido);
  ASSERT_EQ(lineas.size(), leidas.size());
  EXPECT_EQ(captura.llamadasExistencia(), 0u);
  CapturaClave sola(sesion_);
  for (std::size_t i = 0; i < lineas.size(); ++i) {
    EXPECT_EQ(lineas[i].ID, leidas[i].ID);
    EXPECT_EQ(lineas[i].Clave, leidas[i].Clave);
    EXPECT_DOUBLE_EQ(lineas[i].Cantidad, leidas[i].Cantidad);
    EXPECT_DOUBLE_EQ(lineas[i].Existencia, sola.ExistenciaActual(lineas[i].ID_Articulo, kAlmacen)) << i;
  }
}

}  // namespace
}  // namespace conteo_test
