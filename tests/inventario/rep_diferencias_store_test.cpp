// The differences report's reads and its print staging, on a company as
// installed: counted units, stock, movements while counted, the filters,
// and the rows of two prints kept apart.

#include "diferencias_fixture.h"

#include "inventario/diferencias.h"
#include "inventario/envio_conteo.h"
#include "inventario/rep_diferencias_store.h"

#include <QString>

#include <cmath>

namespace conteo_test {
namespace {

using inventario::DocumentoDiferencias;
using inventario::FiltroDiferencias;
using inventario::LineaDiferencia;
using inventario::RepDiferenciasStore;

// Extends the counts fixture with helpers that add classifiers and tag articles with their values,
// read a document's lines inside an update, find a document by id, and list line keys in order;
// the store under test is built on the fixture's session.
class RepDiferenciasStoreTest : public DiferenciasFixture {
 protected:
  // A classifier with values; returns the value ids.
  std::vector<int> clasificador(int id, const QStringList& valores) {
    ejecuta(QStringLiteral("INSERT INTO CLASIFICADORES_CAT (CLASIFICADOR_ID, NOMBRE) VALUES (%1, 'C%1')").arg(id));
    std::vector<int> ids;
    for (int i = 0; i < valores.size(); ++i) {
      // Value ids are the classifier id times 100 plus the position, so classifier 7 with three
      // values gives 700, 701 and 702.
      const int v = id * 100 + i;
      ejecuta(QStringLiteral("INSERT INTO CLASIFICADORES_CAT_VALORES (VALOR_CLASIF_ID, CLASIFICADOR_ID, VALOR, "
                             "POSICION) VALUES (%1, %2, '%3', %4)").arg(v).arg(id).arg(valores[i]).arg(i));
      ids.push_back(v);
    }
    return ids;
  }
  void clasifica(int art, int valor) {
    // The link row's id comes from the ID_CATALOGOS generator, so each call adds a new row, even
    // for a pair already linked.
    ejecuta(QStringLiteral("INSERT INTO ELEMENTOS_CAT_CLASIF (ELEM_CAT_CLASIF_ID, VALOR_CLASIF_ID, ELEMENTO_ID) "
                           "VALUES (GEN_ID(ID_CATALOGOS, 1), %1, %2)").arg(valor).arg(art));
  }

  // Lineas runs between StartUpdate and CommitUpdate on the fixture's session and always receives
  // kEnvio's date; an omitted filter is the empty one.
  std::vector<LineaDiferencia> lineas(const DocumentoDiferencias& doc, const FiltroDiferencias& f = {}) {
    sesion_.StartUpdate();
    auto r = store_.Lineas(doc, f, kEnvio.date());
    sesion_.CommitUpdate();
    return r;
  }
  DocumentoDiferencias documento(int id) {
    // Documentos with an empty filter; the first document with a matching id is returned.
    for (const DocumentoDiferencias& d : store_.Documentos({}))
      if (d.id == id) return d;
    // A missing id is a non-fatal failure that returns a default document, so the test goes on and
    // fails on its own checks.
    ADD_FAILURE() << "no document " << id;
    return {};
  }
  // Keys keep the store's order, so comparisons check order as well as content.
  std::vector<QString> claves(const std::vector<LineaDiferencia>& ls) {
    std::vector<QString> r;
    for (const auto& l : ls) r.push_back(l.clave);
    return r;
  }

  RepDiferenciasStore store_{sesion_};
};

TEST_F(RepDiferenciasStoreTest, UnlinkedDocumentShowsTheErpUnitsWithStockDifferenceAndPrice) {
  const int a = articulo("A1");
  movimiento(a, "E", 12, kCaptura);
  // An entry of 12 and an exit of 2 leave a stock of 10.
  movimiento(a, "S", 2, kCaptura.addSecs(60));  // stock 10
  precio(a, 2.5);
  const int doc = docErp("INV1", kEnvio.date());
  lineaErp(doc, a, "A1", 7.5);

  const DocumentoDiferencias d = documento(doc);
  EXPECT_FALSE(d.ligado);
  EXPECT_EQ(d.folio, "INV1");
  const auto ls = lineas(d);
  ASSERT_EQ(ls.size(), 1u);
  EXPECT_EQ(ls[0].clave, "A1");
  EXPECT_EQ(ls[0].nombre, "ART A1");
  EXPECT_DOUBLE_EQ(ls[0].conteo, 7.5);
  EXPECT_DOUBLE_EQ(ls[0].existencia, 10);
  // The difference is stock minus counted: 10 - 7.5 = 2.5.
  EXPECT_DOUBLE_EQ(ls[0].diferencia, 2.5);
  EXPECT_DOUBLE_EQ(ls[0].entrada, 0);
  EXPECT_DOUBLE_EQ(ls[0].salida, 0);
  // With no entries or exits in the counted window, the total equals the count.
  EXPECT_DOUBLE_EQ(ls[0].total(), 7.5);
  EXPECT_EQ(ls[0].precio.texto(), "2.5");
  // 6.25 is the difference 2.5 times the price 2.5, not the count times the price (18.75).
  EXPECT_EQ(ls[0].totalPrecio.texto(), "6.25");
}

// The send and the report read the same movements: an entry at the very
// moment of the first capture and an exit one second before the ERP
// document count; an exit after it, of another warehouse, or not applied does not.
TEST_F(RepDiferenciasStoreTest, LinkedDocumentShowsTheMovementsTheSendCorrectedBy) {
  const int a = articulo("B1");
  movimiento(a, "E", 5, kCaptura);
  movimiento(a, "S", 2, kEnvio.addSecs(-1));
  movimiento(a, "S", 4, kEnvio.addSecs(1));
  movimiento(a, "S", 8, kCaptura.addSecs(5), kOtroAlmacen);
  movimiento(a, "E", 9, kCaptura.addSecs(5), kAlmacen, "N");
  // One second before the first capture, so outside the window.
  movimiento(a, "E", 1, kCaptura.addSecs(-1));
  // Two count lines of the same article, 6 and 4, make one report line counted at 10.
  inventario::DocumentoConteo c = guardado({linea(a, "B1", 6), linea(a, "B1", 4, kCaptura.addSecs(30))});
  inventario::EnvioConteo envio(sesion_);
  // hecho reports whether the send went through; on failure the rejection text is printed.
  ASSERT_TRUE(hecho([&] { envio.InsertarInventario(c); })) << textoRechazo().toStdString();

  // The send fills ID_INV_MICROSIP, which is the ERP document the report lists.
  const DocumentoDiferencias d = documento(c.ID_INV_MICROSIP);
  EXPECT_TRUE(d.ligado);
  const auto ls = lineas(d);
  ASSERT_EQ(ls.size(), 1u);
  EXPECT_DOUBLE_EQ(ls[0].conteo, 10);
  EXPECT_DOUBLE_EQ(ls[0].entrada, 5);
  EXPECT_DOUBLE_EQ(ls[0].salida, 2);
  // Total is count plus entries minus exits: 10 + 5 - 2 = 13.
  EXPECT_DOUBLE_EQ(ls[0].total(), 13);
  // The ERP detail line holds the same units, so the report's total matches what the send wrote.
  EXPECT_DOUBLE_EQ(numero("SELECT UNIDADES FROM DOCTOS_INVFIS_DET WHERE DOCTO_INVFIS_DET_ID = :i", {{"i", ls[0].id}}),
                   ls[0].total());
}

// Thousands of count lines sent as one document: the counts are reached
// through the link, not a list of their ids.
TEST_F(RepDiferenciasStoreTest, LinkedCountOfTwoThousandLines) {
  const int a = articulo("C1");
  const int b = articulo("C2");
  std::vector<inventario::LineaConteo> ls;
  // Odd i goes to C1 and even i to C2, 1000 lines each.
  for (int i = 0; i < 2000; ++i) ls.push_back(linea(i % 2 ? a : b, i % 2 ? "C1" : "C2", 1));
  inventario::DocumentoConteo c = guardado(ls);
  inventario::EnvioConteo envio(sesion_);
  ASSERT_TRUE(hecho([&] { envio.InsertarInventario(c); })) << textoRechazo().toStdString();
  const auto r = lineas(documento(c.ID_INV_MICROSIP));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_DOUBLE_EQ(r[0].conteo + r[1].conteo, 2000);
  // Both articles have 1000, so this holds whichever line comes first.
  EXPECT_DOUBLE_EQ(r[0].conteo, 1000);
}

TEST_F(RepDiferenciasStoreTest, DocumentsByStatusPeriodAndWarehouse) {
  const QDate d0(2024, 5, 1);
  const int pendiente = docErp("P1", d0);
  // The two documents with an "S" flag are absent from every list below.
  docErp("AP", d0, kAlmacen, "S");
  docErp("CA", d0, kAlmacen, "N", "S");
  const int otro = docErp("P2", d0.addDays(5), kOtroAlmacen);
  const int tarde = docErp("P3", d0.addDays(20));
  auto folios = [&](const FiltroDiferencias& f) {
    QStringList r;
    for (const auto& d : store_.Documentos(f)) r << d.folio;
    return r.join(u',');
  };
  (void)pendiente, (void)otro, (void)tarde;
  EXPECT_EQ(folios({}), "P1,P2,P3");
  FiltroDiferencias f;
  // The range includes both ends: P2 on day five is in, P3 on day twenty is out.
  f.fechas = comun::RangoFechas{d0, d0.addDays(5)};
  EXPECT_EQ(folios(f), "P1,P2");
  // The warehouse narrows the period filter rather than replacing it.
  f.almacen = kOtroAlmacen;
  EXPECT_EQ(folios(f), "P2");
}

TEST_F(RepDiferenciasStoreTest, OnlyDifferencesAndTickedLinesOrGroups) {
  ejecuta("INSERT INTO GRUPOS_LINEAS (GRUPO_LINEA_ID, NOMBRE, ES_PREDET) VALUES (900, 'G1', 'N')");
  ejecuta("INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE, GRUPO_LINEA_ID, ES_PREDET) "
          "VALUES (901, 'L1', 900, 'N')");
  const int igual = articulo("D1");
  const int distinto = articulo("D2");
  ejecuta(QStringLiteral("UPDATE ARTICULOS SET LINEA_ARTICULO_ID = 901 WHERE ARTICULO_ID = %1").arg(distinto));
  movimiento(igual, "E", 3, kCaptura);
  const int doc = docErp("INV", kEnvio.date());
  // D1 counts 3 against a stock of 3, so it has no difference; D2 counts 1 against 0.
  lineaErp(doc, igual, "D1", 3);
  lineaErp(doc, distinto, "D2", 1);
  const DocumentoDiferencias d = documento(doc);

  EXPECT_EQ(claves(lineas(d)), (std::vector<QString>{"D1", "D2"}));
  FiltroDiferencias f;
  f.soloDiferencias = true;
  EXPECT_EQ(claves(lineas(d, f)), std::vector<QString>{"D2"});
  FiltroDiferencias porLinea;
  porLinea.lineas = {901};
  EXPECT_EQ(claves(lineas(d, porLinea)), std::vector<QString>{"D2"});
  FiltroDiferencias porGrupo;
  // Group 77 has no row; ticking it beside 900 still keeps D2.
  porGrupo.grupos = {900, 77};
  EXPECT_EQ(claves(lineas(d, porGrupo)), std::vector<QString>{"D2"});
  // Lineas given group ids lists the lines of those groups: 900 has one, 77 none.
  EXPECT_EQ(store_.Lineas(std::vector<int>{900}).size(), 1u);
  EXPECT_EQ(store_.Lineas(std::vector<int>{77}).size(), 0u);
}

// An article with three values of one classifier is one line, whatever is ticked.
TEST_F(RepDiferenciasStoreTest, ClassifierFilterWithAndWithoutValue) {
  // Classifier 7 gets values 700, 701 and 702; classifier 8 gets 800.
  const std::vector<int> color = clasificador(7, {"Rojo", "Azul", "Verde"});
  const std::vector<int> talla = clasificador(8, {"Chica"});
  const int tres = articulo("E1");
  const int azul = articulo("E2");
  const int chica = articulo("E3");
  const int nada = articulo("E4");
  // E1 carries all three colours, so a join on the values could repeat it.
  for (int v : color) clasifica(tres, v);
  clasifica(azul, color[1]);
  clasifica(chica, talla[0]);
  const int doc = docErp("INV", kEnvio.date());
  for (auto [art, clave] : {std::pair{tres, "E1"}, {azul, "E2"}, {chica, "E3"}, {nada, "E4"}})
    lineaErp(doc, art, clave, 1);
  const DocumentoDiferencias d = documento(doc);
  EXPECT_EQ(store_.Valores({7}).size(), 3u);
  // With no classifier ticked, the values of both classifiers are listed: 3 + 1.
  EXPECT_EQ(store_.Valores({}).size(), 4u);

  struct Caso {
    std::vector<int> clasificadores, valores;
    std::vector<QString> claves;
  };
  // Ticking a classifier keeps articles with any of its values; a ticked value narrows to articles
  // with that value; E4, with none, shows only when nothing is ticked.
  for (const Caso& c : {Caso{{}, {}, {"E1", "E2", "E3", "E4"}},
                        Caso{{7}, {}, {"E1", "E2"}},
                        Caso{{7}, {color[1]}, {"E1", "E2"}},
                        Caso{{7}, {color[2]}, {"E1"}},
                        Caso{{7, 8}, {}, {"E1", "E2", "E3"}}}) {
    FiltroDiferencias f;
    f.clasificadores = c.clasificadores;
    f.valores = c.valores;
    // The sizes printed tell which case failed.
    EXPECT_EQ(claves(lineas(d, f)), c.claves) << c.clasificadores.size() << " " << c.valores.size();
  }
}

// Two stations printing at once: each reads and deletes only its own rows.
TEST_F(RepDiferenciasStoreTest, TwoPrintsAtOnceKeepTheirRowsApart) {
  // A second session on the same company stands for another station.
  comun::Sesion otra;
  erp_.conecta(otra);
  RepDiferenciasStore segunda(otra);
  comun::Sesion::instalar(&sesion_);
  LineaDiferencia l;
  l.id = 11;
  l.conteo = 4;
  l.existencia = 6;
  l.diferencia = 2;
  l.precio = valores::Dinero::deDouble(1.5);
  l.totalPrecio = valores::Dinero::deDouble(3);
  // 700 copies of one line, all with id 11.
  std::vector<LineaDiferencia> muchas(700, l);  // more than two batches
  const int p1 = store_.PreparaImpresion(muchas);
  l.id = 22;
  const int p2 = segunda.PreparaImpresion({l});
  // Each print gets its own number, and its rows are filed under it.
  EXPECT_NE(p1, p2);
  auto cuenta = [&](int p) {
    return numero("SELECT COUNT(*) FROM KVR_TEMPORAL WHERE IMPRESION = :p", {{"p", p}});
  };
  EXPECT_EQ(cuenta(p1), 700);
  // The row reads id, count 4, difference 2, stock 6, then the unit price and the total price;
  // quantities come back with two decimals and money without.
  EXPECT_EQ(filas("SELECT ID, CANTIDAD, DIFERENCIA, EXISTENCIA, PRECIO_UNITARIO, TOTAL_PRECIO FROM KVR_TEMPORAL "
                  "WHERE IMPRESION = :p", {{"p", p2}}),
            QStringList{"22|4.00|2.00|6.00|1.5|3"});
  // Ending one print deletes only its rows; the other print's row stays until it ends.
  store_.TerminaImpresion(p1);
  EXPECT_EQ(cuenta(p1), 0);
  EXPECT_EQ(cuenta(p2), 1);
  segunda.TerminaImpresion(p2);
  EXPECT_EQ(cuenta(p2), 0);
  // The second session is closed before it goes out of scope.
  otra.desconectar();
}

TEST(Diferencias, TickedIdsUpTo200CharactersPass) {
  auto ids = [](int n, int largo) {  // n ids of `largo` digits
    std::vector<int> r;
    // The first id has largo digits: largo 4 gives 1000, 1001, ... 1039.
    for (int i = 0; i < n; ++i) r.push_back(static_cast<int>(std::pow(10, largo - 1)) + i);
    return r;
  };
  // 40 ids of 4 digits joined: 40*4 + 39 = 199; 1 more digit on one id: 200; 201 with two.
  std::vector<int> doscientos = ids(40, 4);
  // 10000 has five digits, so the joined text grows from 199 to 200.
  doscientos.back() = 10000;
  ASSERT_EQ(inventario::IdsUnidos(doscientos).size(), 200);
  std::vector<int> doscientosUno = doscientos;
  // A second five-digit id makes 201.
  doscientosUno.front() = 10001;
  ASSERT_EQ(inventario::IdsUnidos(doscientosUno).size(), 201);
  FiltroDiferencias f;
  f.lineas = doscientos;
  f.grupos = doscientos;
  // Exactly 200 characters passes for lines and groups alike.
  EXPECT_FALSE(inventario::AvisoSeleccion(f));
  f.grupos = doscientosUno;
  EXPECT_EQ(inventario::AvisoSeleccion(f), "Reduzca la cantidad de grupos seleccionados");
  f.lineas = doscientosUno;
  // With both over the limit, the lines notice is the one returned.
  EXPECT_EQ(inventario::AvisoSeleccion(f), "Reduzca la cantidad de lineas seleccionadas");
}

TEST(Diferencias, WholeNumbersRoundHalfToEven) {
  // Halves go to the even neighbour in both signs; other values go to the nearest whole number.
  for (auto [v, r] : {std::pair{2.5, 2.0}, {3.5, 4.0}, {-2.5, -2.0}, {-3.5, -4.0}, {2.49, 2.0}, {2.51, 3.0},
                      {0.5, 0.0}, {-0.4, 0.0}, {7.0, 7.0}})
    EXPECT_EQ(inventario::RedondeoPar(v), r) << v;
}

}  // namespace
}  // namespace conteo_test
