// The reads behind the count window's tools: the preview agrees with the
// send and leaves nothing behind, the capture as stored keeps the stock of
// the send, and the not-counted articles are each storable article of the
// choice that the count lacks, once.

#include "conteo_fixture.h"

#include "inventario/envio_conteo.h"
#include "inventario/herramientas_conteo_store.h"

#include <algorithm>

namespace {

using namespace conteo_test;
using inventario::DocumentoConteo;
using inventario::EnvioConteo;
using inventario::FiltroNoContados;
using inventario::HerramientasConteoStore;
using inventario::LineaConteo;
using inventario::PartidaPlan;

// Runs the store's reads against the fixture's database. Each test builds its own articles,
// movements and saved counts. store_ shares the fixture's session, so its transaction state can be
// checked after each read.
class HerramientasTest : public ConteoFixture {
 protected:
  // "key|units" with five decimals, by key.
  static QStringList unidades(const std::vector<PartidaPlan>& plan) {
    QStringList r;
    // The 'f' format with five decimals prints 9 as 9.00000, the same shape as the NUMERIC(18,5)
    // cast in lineasErp, so preview and send compare as equal strings. Sorting removes any
    // dependence on the order the plan comes back in.
    for (const PartidaPlan& p : plan) r << QStringLiteral("%1|%2").arg(p.clave).arg(p.unidades, 0, 'f', 5);
    r.sort();
    return r;
  }
  QStringList lineasErp(int erp) {
    // Returns the lines the send wrote to ERP document erp as "key|units", ordered by key, in the
    // shape unidades gives the preview.
    return filas(QStringLiteral("SELECT CLAVE_ARTICULO || '|' || CAST(UNIDADES AS NUMERIC(18,5)) FROM DOCTOS_INVFIS_DET "
                                "WHERE DOCTO_INVFIS_ID = :d ORDER BY CLAVE_ARTICULO"),
                 {{QStringLiteral("d"), erp}});
  }
  // Counts the staging rows. Zero after a preview or a send means each cleaned up after itself.
  double staging() { return numero(QStringLiteral("SELECT COUNT(*) FROM KVR_INVENTARIO_FISICO_COM")); }
  HerramientasConteoStore store_{sesion_};
};

TEST_F(HerramientasTest, ElPrevioCombinadoNoDejaNadaYElEnvioCombinadoEscribeLoMismo) {
  const int a = articulo(QStringLiteral("A"));
  const int b = articulo(QStringLiteral("B"));
  // A's counted 3 and 2, plus this entry of 4, give the expected 9. B has no movements and stays
  // at 1.
  movimiento(a, QStringLiteral("E"), 4, kCaptura.addSecs(60));
  const std::vector<LineaConteo> deUno{linea(a, QStringLiteral("A"), 3), linea(b, QStringLiteral("B"), 1)};
  const std::vector<LineaConteo> deDos{linea(a, QStringLiteral("A"), 2, kCaptura.addSecs(120))};
  const DocumentoConteo uno = guardado(deUno);
  const DocumentoConteo dos = guardado(deDos);
  std::vector<LineaConteo> lineas = deUno;
  lineas.insert(lineas.end(), deDos.begin(), deDos.end());
  // The joined lines take the ids of the three saved detail rows in id order: deUno's two, then
  // deDos's one, as they were saved.
  const QStringList ids = filas(QStringLiteral("SELECT KVR_IND_ID FROM KVR_INVENTARIO_FISICO_DET ORDER BY KVR_IND_ID"));
  ASSERT_EQ(ids.size(), 3);
  for (int i = 0; i < 3; ++i) lineas[static_cast<std::size_t>(i)].ID = ids[i].toInt();
  // Combinado, ID_Elegido and IDs tie this document to both saved counts, the first being the
  // chosen one.
  DocumentoConteo combinado = nuevoDocumento();
  combinado.Combinado = true;
  combinado.Nuevo = false;
  combinado.ID_Elegido = uno.ID_Elegido;
  combinado.IDs = {uno.ID_Elegido, dos.ID_Elegido};

  // Previewed twice: rows left behind by the first would be summed into the second.
  const QStringList esperado{QStringLiteral("A|9.00000"), QStringLiteral("B|1.00000")};
  EXPECT_EQ(unidades(store_.Previsualizacion(combinado, lineas)), esperado);
  EXPECT_EQ(unidades(store_.Previsualizacion(combinado, lineas)), esperado);
  EXPECT_EQ(staging(), 0);
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa()) << "nothing of the preview stays pending";
  // Both saved counts keep status P, so the preview changed nothing in them.
  EXPECT_EQ(filas(QStringLiteral("SELECT DISTINCT ESTATUS FROM KVR_INVENTARIO_FISICO")), QStringList{"P"});

  // The send gets the same document and lines, so what it writes to the ERP must equal the
  // preview's totals, and its staging rows must be gone too.
  ASSERT_NO_THROW(EnvioConteo(sesion_).InsertarInventarioCombinado(combinado, lineas));
  EXPECT_EQ(lineasErp(combinado.ID_INV_MICROSIP), esperado);
  EXPECT_EQ(staging(), 0);
}

// Fractions everywhere: what the preview shows is what the ERP line gets,
// to the last decimal the ERP keeps.
TEST_F(HerramientasTest, ElPrevioYElEnvioCoincidenLineaPorLinea) {
  // Each case is a counted amount, an entry and an exit after the capture, and the ERP total: 10.5
  // + 1.125 − 0.25 = 11.375; 3.33 − 1.11111 = 2.21889; 2 − 5 = −3, written as 0 because the total
  // never drops below zero.
  const struct {
    const char* clave;
    double contado;
    double entrada;
    double salida;
    const char* total;
  } casos[] = {
      {"FRACCION", 10.5, 1.125, 0.25, "11.37500"},
      {"CINCO-DECIMALES", 3.33, 0, 1.11111, "2.21889"},
      {"SALIDA-MAYOR", 2, 0, 5, "0.00000"},
      {"SIN-MOVIMIENTOS", 7.25, 0, 0, "7.25000"},
  };
  std::vector<LineaConteo> lineas;
  QStringList esperado;
  for (const auto& c : casos) {
    const QString clave = QString::fromLatin1(c.clave);
    const int a = articulo(clave);
    // A zero means no movement, so SIN-MOVIMIENTOS has none and its total is just its count.
    // Entries fall 10 minutes after the capture and exits 20 minutes after.
    if (c.entrada > 0) movimiento(a, QStringLiteral("E"), c.entrada, kCaptura.addSecs(600));
    if (c.salida > 0) movimiento(a, QStringLiteral("S"), c.salida, kCaptura.addSecs(1200));
    lineas.push_back(linea(a, clave, c.contado));
    esperado << clave + u'|' + QString::fromLatin1(c.total);
  }
  esperado.sort();
  DocumentoConteo doc = guardado(lineas);

  // An empty line list is passed for a single saved count, so the plan must come from what
  // guardado stored.
  const std::vector<PartidaPlan> previo = store_.Previsualizacion(doc, {});
  EXPECT_EQ(unidades(previo), esperado);
  // Each plan entry keeps its parts beside the total, so FRACCION's count, entries and exits are
  // checked unrounded.
  const auto fraccion = std::find_if(previo.begin(), previo.end(), [](const PartidaPlan& p) {
    return p.clave == QLatin1String("FRACCION");
  });
  ASSERT_NE(fraccion, previo.end());
  EXPECT_DOUBLE_EQ(fraccion->cantidad, 10.5);
  EXPECT_DOUBLE_EQ(fraccion->entradas, 1.125);
  EXPECT_DOUBLE_EQ(fraccion->salidas, 0.25);
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa());

  // The single send must write lines that match the preview string for string.
  ASSERT_NO_THROW(EnvioConteo(sesion_).InsertarInventario(doc));
  EXPECT_EQ(lineasErp(doc.ID_INV_MICROSIP), esperado);
}

TEST_F(HerramientasTest, LaTomaOriginalEsLaCapturaConLaExistenciaDelEnvio) {
  // The stock is 20 from the day before, minus 3 ten minutes after the capture, so 17 at the send.
  // The count has two lines of the same article: 4 and 6.
  const int a = articulo(QStringLiteral("A"));
  movimiento(a, QStringLiteral("E"), 20, kCaptura.addDays(-1));
  movimiento(a, QStringLiteral("S"), 3, kCaptura.addSecs(600));
  DocumentoConteo doc = guardado({linea(a, QStringLiteral("A"), 4), linea(a, QStringLiteral("A"), 6, kCaptura.addSecs(60))});

  // Before the send, each captured line comes back, but no stock has been recorded for it.
  auto tomada = store_.TomaOriginal(doc.ID_Elegido, false);
  ASSERT_EQ(tomada.size(), 2u);
  EXPECT_FALSE(tomada[0].Existencia.has_value()) << "a count not sent has no stock recorded";

  ASSERT_NO_THROW(EnvioConteo(sesion_).InsertarInventario(doc));
  // After 100 more arrive, the taken stock still reads 17, so TomaOriginal reports what was
  // recorded at the send, not the present stock.
  movimiento(a, QStringLiteral("E"), 100, kEnvio.addSecs(60));  // the stock moves on after the send
  tomada = store_.TomaOriginal(doc.ID_Elegido, false);
  ASSERT_EQ(tomada.size(), 2u);
  // Both lines keep their order as partidas 1 and 2, with the key, the session user and the same
  // recorded stock.
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(tomada[i].linea.Partida, static_cast<int>(i) + 1);
    EXPECT_EQ(tomada[i].linea.Clave, QStringLiteral("A"));
    EXPECT_EQ(tomada[i].linea.Usuario, QStringLiteral("SYSDBA"));
    ASSERT_TRUE(tomada[i].Existencia.has_value());
    EXPECT_DOUBLE_EQ(*tomada[i].Existencia, 17);
  }
  EXPECT_DOUBLE_EQ(tomada[0].linea.Cantidad, 4);
  EXPECT_DOUBLE_EQ(tomada[1].linea.Cantidad, 6);
  // The second line keeps its own capture time. Fecha is the count's capture date.
  EXPECT_EQ(tomada[1].linea.Fecha_Hora, kCaptura.addSecs(60));
  EXPECT_EQ(tomada[1].Fecha, kCaptura.date());
}

// Adds two groups, three lines, two classifiers and nine articles that tell the filters apart. In
// ids, presente_ is the one article already counted.
class NoContadosTest : public HerramientasTest {
 protected:
  void SetUp() override {
    ejecuta(QStringLiteral(
        "INSERT INTO GRUPOS_LINEAS (GRUPO_LINEA_ID, NOMBRE, ES_PREDET) VALUES (901, 'Grupo uno', 'N');\n"
        "INSERT INTO GRUPOS_LINEAS (GRUPO_LINEA_ID, NOMBRE, ES_PREDET) VALUES (902, 'Grupo dos', 'N');\n"
        "INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE, GRUPO_LINEA_ID, ES_PREDET) VALUES (911, 'Linea uno', 901, 'N');\n"
        "INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE, GRUPO_LINEA_ID, ES_PREDET) VALUES (912, 'Linea dos', 901, 'N');\n"
        "INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE, GRUPO_LINEA_ID, ES_PREDET) VALUES (913, 'Linea tres', 902, 'N');\n"
        "INSERT INTO CLASIFICADORES_CAT (CLASIFICADOR_ID, NOMBRE) VALUES (921, 'Marca');\n"
        "INSERT INTO CLASIFICADORES_CAT (CLASIFICADOR_ID, NOMBRE) VALUES (922, 'Color');\n"
        "INSERT INTO CLASIFICADORES_CAT_VALORES (VALOR_CLASIF_ID, CLASIFICADOR_ID, VALOR) VALUES (931, 921, 'Una');\n"
        "INSERT INTO CLASIFICADORES_CAT_VALORES (VALOR_CLASIF_ID, CLASIFICADOR_ID, VALOR) VALUES (932, 921, 'Otra');\n"
        "INSERT INTO CLASIFICADORES_CAT_VALORES (VALOR_CLASIF_ID, CLASIFICADOR_ID, VALOR) VALUES (933, 922, 'Rojo');"));
    // Each article: its line, its classifier values, its stock, what else sets it apart.
    presente_ = nuevo("PRESENTE", 911, {931, 932, 933}, 5);
    dosValores_ = nuevo("DOS-VALORES", 911, {931, 932}, 5);
    sinExistencia_ = nuevo("SIN-EXISTENCIA", 912, {933}, 0);
    negativo_ = nuevo("NEGATIVO", 913, {931}, -2);
    suspendido_ = nuevo("SUSPENDIDO", 913, {}, 1, QStringLiteral("ESTATUS = 'C'"));
    sinLinea_ = nuevo("SIN-LINEA", 0, {}, 1);
    nuevo("BAJA", 911, {931}, 1, QStringLiteral("ESTATUS = 'B'"));
    nuevo("NO-ALMACENABLE", 911, {931}, 1, QStringLiteral("ES_ALMACENABLE = 'N'"));
    nuevo("JUEGO", 911, {931}, 1, QStringLiteral("ES_JUEGO = 'S'"));
  }
  // Sets the article's line unless linea is 0, and applies the extra SET clause. Links each
  // classifier value, then builds the stock as one entry or one exit the day before the capture; a
  // zero stock gets no movement.
  int nuevo(const char* clave, int linea, std::initializer_list<int> valores, double existencia,
            const QString& ademas = {}) {
    const int a = articulo(QString::fromLatin1(clave));
    if (linea) ejecuta(QStringLiteral("UPDATE ARTICULOS SET LINEA_ARTICULO_ID = %1 WHERE ARTICULO_ID = %2").arg(linea).arg(a));
    if (!ademas.isEmpty()) ejecuta(QStringLiteral("UPDATE ARTICULOS SET %1 WHERE ARTICULO_ID = %2").arg(ademas).arg(a));
    for (int v : valores)
      ejecuta(QStringLiteral("INSERT INTO ELEMENTOS_CAT_CLASIF VALUES (%1, %2, %3)").arg(++elemento_).arg(v).arg(a));
    if (existencia > 0) movimiento(a, QStringLiteral("E"), existencia, kCaptura.addDays(-1));
    if (existencia < 0) movimiento(a, QStringLiteral("S"), -existencia, kCaptura.addDays(-1));
    return a;
  }
  QList<int> ids(const FiltroNoContados& f, bool sinExistencia) {
    QList<int> r;
    // presente_ is passed as already counted, so no expected list may hold it.
    for (const auto& a : store_.NoContados(f, kAlmacen, {presente_}, sinExistencia)) r << a.id;
    return r;
  }
  int elemento_ = 940;
  int presente_ = 0, dosValores_ = 0, sinExistencia_ = 0, negativo_ = 0, suspendido_ = 0, sinLinea_ = 0;
};

TEST_F(NoContadosTest, CadaFiltroTomaSusArticulosAlmacenablesQueFaltanUnaVez) {
  // "Todos" is every storable article that is not retired and not a kit,
  // whatever its line or classifiers, read here independently.
  QList<int> todos;
  for (const QString& id : filas(QStringLiteral("SELECT ARTICULO_ID FROM ARTICULOS WHERE ES_ALMACENABLE = 'S' AND "
                                                "ESTATUS <> 'B' AND ES_JUEGO = 'N' AND ARTICULO_ID <> :p ORDER BY 1"),
                                 {{QStringLiteral("p"), presente_}}))
    todos << id.toInt();
  ASSERT_TRUE(todos.contains(sinLinea_) && todos.contains(suspendido_));
  const struct {
    const char* caso;
    FiltroNoContados filtro;
    QList<int> esperado;
  } casos[] = {
      {"todos", {FiltroNoContados::Todos, -1}, todos},
      {"linea", {FiltroNoContados::Linea, 911}, {dosValores_}},
      {"grupo", {FiltroNoContados::Grupo, 901}, {dosValores_, sinExistencia_}},
      {"clasificador", {FiltroNoContados::Clasificador, 921}, {dosValores_, negativo_}},
      {"clasificador de un articulo presente", {FiltroNoContados::Clasificador, 922}, {sinExistencia_}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(ids(c.filtro, false), c.esperado);
  }
}

TEST_F(NoContadosTest, ConNoArtSinExistenciaSeOmitenLosDeExistenciaCeroONegativa) {
  // With the flag on, SIN-EXISTENCIA (stock 0) drops out of group 901 and NEGATIVO (stock −2) out
  // of classifier 921.
  EXPECT_EQ(ids({FiltroNoContados::Grupo, 901}, true), QList<int>{dosValores_});
  EXPECT_EQ(ids({FiltroNoContados::Clasificador, 921}, true), QList<int>{dosValores_});
  const auto articulos = store_.NoContados({FiltroNoContados::Linea, 911}, kAlmacen, {}, false);
  ASSERT_EQ(articulos.size(), 2u);
  EXPECT_EQ(articulos[1].clave, QStringLiteral("DOS-VALORES"));
  EXPECT_EQ(articulos[1].nombre, QStringLiteral("ART DOS-VALORES"));
  EXPECT_EQ(articulos[1].unidad, QStringLiteral("PZA"));
  EXPECT_DOUBLE_EQ(articulos[1].existencia, 5);
}

TEST_F(NoContadosTest, LaExistenciaDeCadaArticuloLlegaAunqueSeanMasQueUnLote) {
  // Stock is read a batch of ids at a time: past the first batch, and in a
  // last batch only partly filled, each article still gets its own stock.
  ejecuta(QStringLiteral(
      "INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE, GRUPO_LINEA_ID, ES_PREDET) VALUES (914, 'Muchos', 902, 'N')"));
  QHash<int, double> esperada;
  // Creates 130 articles. Every seventh one, from 0 to 126, has zero stock, 19 in all; each other
  // article i has i × 0.5.
  for (int i = 0; i < 130; ++i) {
    const double existencia = i % 7 == 0 ? 0 : i * 0.5;
    esperada.insert(nuevo(QStringLiteral("M%1").arg(i).toLatin1().constData(), 914, {}, existencia), existencia);
  }
  const auto articulos = store_.NoContados({FiltroNoContados::Linea, 914}, kAlmacen, {}, false);
  ASSERT_EQ(articulos.size(), 130u);
  // The default of −1 makes an id the map does not know fail the comparison.
  for (const auto& a : articulos) EXPECT_DOUBLE_EQ(a.existencia, esperada.value(a.id, -1)) << a.clave.toStdString();
  // Dropping the 19 zero-stock articles leaves 111.
  EXPECT_EQ(store_.NoContados({FiltroNoContados::Linea, 914}, kAlmacen, {}, true).size(), 130u - 19u);
}

TEST_F(NoContadosTest, LasListasDelFiltro) {
  QStringList lineas;
  for (const auto& l : store_.Lineas()) lineas << l.nombre;
  // Lines come back sorted by name.
  EXPECT_EQ(lineas, (QStringList{"Linea dos", "Linea tres", "Linea uno"}));
  EXPECT_EQ(store_.Grupos().size(), 2u);
  EXPECT_EQ(store_.Clasificadores().size(), 2u);
}

}  // namespace
