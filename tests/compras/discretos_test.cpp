// The catalogue of lots and serials against a fresh company: which keys are
// in stock in the document's warehouse, the ids of the keys a dialog
// accepted (new ones stored in one unit of work), and the breakdown of a
// stored document.

#include "discretos_fixture.h"

namespace {

using namespace discretos_test;
using compras::LoteNuevo;

TEST_F(DiscretosTest, SoloLoEnExistenciaEnElAlmacenDelDocumentoSeEncuentra) {
  struct Caso {
    const char* tipo;
    int articulo;
    int almacen;
    const char* clave;
    std::int64_t id;  // 0: not found
  };
  const Caso casos[] = {
      {"L", kArticulo, kAqui, "L-001", 8001},     // in stock here
      {"L", kArticulo, kAqui, "L-002", 0},        // known, emptied here
      {"L", kArticulo, kOtro, "L-002", 8002},     // in stock in the other warehouse
      {"L", kArticulo, kAqui, "L-003", 0},        // only in the other warehouse
      {"L", kArticulo, kAqui, "L-404", 0},        // unknown
      {"L", kArticulo, kAqui, "S-1", 0},          // a serial is no lot
      {"L", kOtroArticulo, kAqui, "L-001", 0},    // another article's key
      {"L", kOtroArticulo, kAqui, "L-009", 8021},
      {"S", kArticulo, kAqui, "S-1", 8011},
      {"S", kArticulo, kAqui, "S-2", 0},
      {"S", kArticulo, kOtro, "S-2", 8012},
      {"S", kArticulo, kAqui, "S-3", 0},          // sold here: it may be received again
      {"S", kArticulo, kAqui, "L-001", 0},        // a lot is no serial
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.tipo).arg(c.articulo).arg(c.almacen).arg(c.clave).toStdString());
    const QString clave = QString::fromUtf8(c.clave);
    if (QString::fromLatin1(c.tipo) == u"L") {
      const auto l = store_.LoteEnExistencia(c.articulo, c.almacen, clave);
      EXPECT_EQ(l ? l->id : 0, c.id);
      if (l && c.id == 8001) {
        EXPECT_EQ(l->fecha, QDate(2027, 1, 31));
      }
    } else {
      EXPECT_EQ(store_.SerieEnExistencia(c.articulo, c.almacen, clave).value_or(0), c.id);
    }
  }
}

TEST_F(DiscretosTest, UnaSerieElegidaExisteSiElArticuloLaTieneComoSerieConOSinExistencia) {
  EXPECT_EQ(store_.SerieExiste(kArticulo, QStringLiteral("S-2")).value_or(0), 8012);
  EXPECT_EQ(store_.SerieExiste(kArticulo, QStringLiteral("S-3")).value_or(0), 8013);
  EXPECT_FALSE(store_.SerieExiste(kArticulo, QStringLiteral("L-001")));  // a lot's key
  EXPECT_FALSE(store_.SerieExiste(kOtroArticulo, QStringLiteral("S-1")));
  // Every key of the article, serials marked, and those in stock in the warehouse asked for.
  const auto claves = [&](int almacen) {
    QStringList r;
    for (const auto& s : store_.SeriesArticulo(kArticulo, almacen))
      r << QStringLiteral("%1=%2%3%4").arg(s.clave).arg(s.id).arg(s.esSerie ? "s" : "").arg(s.enExistencia ? "*" : "");
    return r.join(u' ');
  };
  EXPECT_EQ(claves(kAqui), QStringLiteral("L-001=8001 L-002=8002 L-003=8003 S-1=8011s* S-2=8012s S-3=8013s"));
  EXPECT_EQ(claves(kOtro), QStringLiteral("L-001=8001 L-002=8002 L-003=8003 S-1=8011s S-2=8012s* S-3=8013s"));
}

TEST_F(DiscretosTest, LosLotesConocidosSeReusanYLosNuevosSeGuardanConSuCaducidad) {
  const auto antes = catalogo();
  const auto ids = store_.ObtenerLotes(kArticulo, {{QStringLiteral("L-002"), QDate(2030, 1, 1)},  // known, no stock here
                                                   {QStringLiteral("N-1"), QDate(2028, 6, 30)},
                                                   {QStringLiteral("N-2"), {}},
                                                   {QStringLiteral("N-1"), QDate(2029, 1, 1)}});
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_EQ(ids[0], 8002);
  EXPECT_EQ(ids[1], antes + 1);
  EXPECT_EQ(ids[2], antes + 2);
  EXPECT_EQ(ids[3], ids[1]);  // a repeated key is one lot
  EXPECT_EQ(catalogo(), antes + 2);
  const QString hoy =
      erp_.valor(erp::Base::Empresa, QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE"))->aString();
  // Committed: another station sees the new rows; the known lot keeps its date.
  EXPECT_EQ(filas(QStringLiteral("SELECT ART_DISCRETO_ID, CLAVE, ARTICULO_ID, TIPO, FECHA FROM ARTICULOS_DISCRETOS "
                                 "WHERE ART_DISCRETO_ID IN (8002, %1, %2) ORDER BY CLAVE")
                      .arg(ids[1])
                      .arg(ids[2])),
            QStringList({QStringLiteral("8002|L-002|7001|L|2027-02-28"),
                         QStringLiteral("%1|N-1|7001|L|2028-06-30").arg(ids[1]),
                         QStringLiteral("%1|N-2|7001|L|%2").arg(ids[2]).arg(hoy)}));
  // A second acceptance of the same keys stores nothing more.
  const auto total = discretos().size();
  EXPECT_EQ(store_.ObtenerLote(kArticulo, QStringLiteral("N-2")), ids[2]);
  EXPECT_EQ(discretos().size(), total);
}

TEST_F(DiscretosTest, LasSeriesNuevasSeGuardanSinFechaYLasConocidasDeCualquierTipoSeReusan) {
  const auto antes = catalogo();
  const auto ids = store_.ObtenerSeries(kArticulo, {QStringLiteral("S-2"), QStringLiteral("X-1"), QStringLiteral("L-003")});
  EXPECT_EQ(ids, (std::vector<std::int64_t>{8012, antes + 1, 8003}));
  EXPECT_EQ(filas(QStringLiteral("SELECT CLAVE, ARTICULO_ID, TIPO, FECHA FROM ARTICULOS_DISCRETOS WHERE "
                                 "ART_DISCRETO_ID = %1")
                      .arg(antes + 1)),
            QStringList{QStringLiteral("X-1|7001|S|-")});
  // Keys the catalogue knows write nothing and leave the update transaction
  // (and the document's row lock it holds) open; a new key commits it.
  sesion_.StartUpdate();
  ASSERT_TRUE(sesion_.fbUpdateTrans.activa());
  EXPECT_EQ(store_.ObtenerSeries(kArticulo, {QStringLiteral("S-2"), QStringLiteral("X-1")}),
            (std::vector<std::int64_t>{8012, antes + 1}));
  EXPECT_TRUE(sesion_.fbUpdateTrans.activa());
  EXPECT_EQ(catalogo(), antes + 1);
  // The same key of another article is another serial.
  EXPECT_EQ(store_.ObtenerSerie(kOtroArticulo, QStringLiteral("X-1")), antes + 2);
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa());
  EXPECT_TRUE(store_.ObtenerSeries(kArticulo, {}).empty());
}

TEST_F(DiscretosTest, UnaClaveVaciaOMasLargaQueElCatalogoSeRechazaSinGuardarNada) {
  const auto antes = discretos();
  const QString larga = QStringLiteral("1234567890123456789012345");  // a scanned 25-character serial
  for (const QString& clave : {larga, QStringLiteral("   "), QString()}) {
    const auto r = rechazo([&] { store_.ObtenerSeries(kArticulo, {QStringLiteral("Y-1"), clave}); });
    ASSERT_TRUE(r) << clave.toStdString();
    EXPECT_EQ(r->tipo(), comun::Rechazo::Tipo::Aviso);
  }
  EXPECT_EQ(rechazo([&] { store_.ObtenerLote(kArticulo, larga); })->texto(),
            QStringLiteral("La clave \"%1\" tiene más de 20 caracteres.").arg(larga));
  EXPECT_EQ(discretos(), antes);
  // Twenty characters fit.
  EXPECT_GT(store_.ObtenerSerie(kArticulo, larga.left(20)), 0);
}

TEST_F(DiscretosTest, UnaInsercionRechazadaNoDejaNingunaClaveNuevaYSeMuestraComoError) {
  rechazaInsercion(QStringLiteral("N-2"));
  const auto antes = discretos();
  const std::vector<LoteNuevo> lotes{{QStringLiteral("N-1"), {}}, {QStringLiteral("N-2"), {}}, {QStringLiteral("N-3"), {}}};
  const auto r = rechazo([&] { store_.ObtenerLotes(kArticulo, lotes); });
  ASSERT_TRUE(r);
  EXPECT_EQ(r->tipo(), comun::Rechazo::Tipo::Error);
  EXPECT_EQ(r->titulo(), QStringLiteral("Error"));
  EXPECT_TRUE(r->texto().contains(QStringLiteral("Lote rechazado"))) << r->texto().toStdString();
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa());
  EXPECT_EQ(discretos(), antes);

  permite();
  const auto ids = store_.ObtenerLotes(kArticulo, lotes);
  EXPECT_EQ(filas(QStringLiteral("SELECT CLAVE, COUNT(*) FROM ARTICULOS_DISCRETOS WHERE CLAVE STARTING 'N-' "
                                 "GROUP BY CLAVE ORDER BY CLAVE")),
            QStringList({QStringLiteral("N-1|1"), QStringLiteral("N-2|1"), QStringLiteral("N-3|1")}));
}

// Keys go to the server in batches: every key of a long list, known or new,
// at and past the batch boundaries, gets its own row exactly once.
TEST_F(DiscretosTest, UnaListaLargaDeSeriesGuardaCadaNuevaUnaVez) {
  ejecuta(QStringLiteral("SET TERM ^;\n"
                         "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
                         "  WHILE (I <= 150) DO BEGIN\n"
                         "    INSERT INTO ARTICULOS_DISCRETOS VALUES (20000 + :I, 'K-' || :I, 7002, 'S', NULL);\n"
                         "    I = I + 2;\n"
                         "  END\n"
                         "END^\nSET TERM ;^"));
  std::vector<QString> series;
  for (int i = 1; i <= 450; ++i) series.push_back(QStringLiteral("K-%1").arg(i));
  const auto ids = store_.ObtenerSeries(kOtroArticulo, series);
  ASSERT_EQ(ids.size(), series.size());
  for (int i = 1; i <= 150; i += 2) EXPECT_EQ(ids[static_cast<std::size_t>(i - 1)], 20000 + i);
  EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT CLAVE), COUNT(DISTINCT ART_DISCRETO_ID) FROM "
                                 "ARTICULOS_DISCRETOS WHERE ARTICULO_ID = 7002 AND CLAVE STARTING 'K-'")),
            QStringList{QStringLiteral("450|450|450")});
  const QStringList enCatalogo = filas(QStringLiteral(
      "SELECT ART_DISCRETO_ID FROM ARTICULOS_DISCRETOS WHERE ARTICULO_ID = 7002 AND CLAVE STARTING 'K-' ORDER BY "
      "CAST(SUBSTRING(CLAVE FROM 3) AS INTEGER)"));
  for (std::size_t k = 0; k < ids.size(); ++k) EXPECT_EQ(QString::number(ids[k]), enCatalogo.value(int(k)));
}

TEST_F(DiscretosTest, ElDesgloseDeUnDocumentoVieneEnOrdenDeClaveNumeradoDesdeUno) {
  ejecuta(QStringLiteral(
      "INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, MONEDA_ID) SELECT 650, 'Proveedor', MIN(MONEDA_ID) FROM MONEDAS;\n"
      "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, PROVEEDOR_ID, ALMACEN_ID, MONEDA_ID, ESTATUS) "
      "SELECT 600, 'R', 'RC0000001', '2026-12-01', 650, 901, MIN(MONEDA_ID), 'N' FROM MONEDAS;\n"
      "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, PROVEEDOR_ID, ALMACEN_ID, MONEDA_ID, ESTATUS) "
      "SELECT 601, 'R', 'RC0000002', '2026-12-01', 650, 901, MIN(MONEDA_ID), 'N' FROM MONEDAS;\n"
      "INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, ARTICULO_ID, UNIDADES) VALUES (610, 600, 7001, 7);\n"
      "INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, ARTICULO_ID, UNIDADES) VALUES (611, 600, 7002, 1);\n"
      "INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, ARTICULO_ID, UNIDADES) VALUES (612, 601, 7001, 1);\n"
      "INSERT INTO DESGLOSE_EN_DISCRETOS_CM VALUES (620, 610, 8002, 4.5);\n"
      "INSERT INTO DESGLOSE_EN_DISCRETOS_CM VALUES (621, 610, 8001, 2.5);\n"
      "INSERT INTO DESGLOSE_EN_DISCRETOS_CM VALUES (622, 611, 8021, 1);\n"
      "INSERT INTO DESGLOSE_EN_DISCRETOS_CM VALUES (623, 612, 8003, 1);\n"));
  QStringList r;
  for (const auto& f : store_.CargaDiscretos(600))
    r << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
             .arg(f.cons)
             .arg(f.idNum)
             .arg(f.articulo_id)
             .arg(f.unidades)
             .arg(f.clave, f.tipo, f.fecha.toString(Qt::ISODate))
             .arg(f.DesgloseID.value_or(0));
  EXPECT_EQ(r, QStringList({QStringLiteral("1|8001|7001|2.5|L-001|L|2027-01-31|621"),
                            QStringLiteral("2|8002|7001|4.5|L-002|L|2027-02-28|620"),
                            QStringLiteral("3|8021|7002|1|L-009|L|2027-09-30|622")}));
  EXPECT_TRUE(store_.CargaDiscretos(999).empty());
}

}  // namespace
