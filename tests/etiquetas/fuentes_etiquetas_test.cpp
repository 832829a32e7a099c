// The plain rules of the label list's article sources, as tables: the count
// file, the text lines in both modes, the criteria statement (also run on a
// fresh company), the entry's lines, and the Excel row rule over workbooks
// written with libxlsxwriter, with its summary and clipboard texts.

#include "etiquetas/fuentes_etiquetas.h"
#include "etiquetas/fuentes_store.h"

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>

namespace {

using etiquetas::Solicitud;

TEST(LineasTexto, WindowsAndUtf8FilesWithEitherLineEnd) {
  // A Windows-1252 file with CRLF line ends, then a UTF-8 file with its byte-order mark and LF
  // line ends, both give the same two lines.
  EXPECT_EQ(etiquetas::LineasTexto("A1,Ca\xF1" "a\r\nB2,3\r\n"), (QStringList{u"A1,Caña"_qs, u"B2,3"_qs}));
  EXPECT_EQ(etiquetas::LineasTexto("\xEF\xBB\xBF" "A1,Ca\xC3\xB1" "a\nB2,3"), (QStringList{u"A1,Caña"_qs, u"B2,3"_qs}));
  EXPECT_TRUE(etiquetas::LineasTexto("").isEmpty());
  // UTF-8 without its mark is UTF-8; one byte that is not UTF-8 makes the whole file Windows-1252.
  EXPECT_EQ(etiquetas::LineasTexto("A1,MARTILLO DE U\xC3\x91" "A,2\r\n"), QStringList{u"A1,MARTILLO DE UÑA,2"_qs});
  // The first line is valid UTF-8, but the lone byte on the second makes the whole file
  // Windows-1252, so the first line's two bytes become two characters.
  EXPECT_EQ(etiquetas::LineasTexto("A1,U\xC3\x91" "A\nB2,Ca\xF1" "a\n"), (QStringList{u"A1,UÃ‘A"_qs, u"B2,Caña"_qs}));
}

TEST(LineasTexto, ALineLongerThanAnyRowRefusesTheFileAfterReadingOnlyThatFar) {
  // "A1," plus kLargoLineaTexto-3 letters is exactly kLargoLineaTexto characters, line end
  // excluded, and it is accepted.
  EXPECT_EQ(etiquetas::LineasTexto("A1," + QByteArray(etiquetas::kLargoLineaTexto - 3, 'x') + "\r\n").size(), 1);
  try {
    etiquetas::LineasTexto("A1,2\n" + QByteArray(etiquetas::kLargoLineaTexto + 1, 'x'));
    ADD_FAILURE() << "se leyó";
  } catch (const etiquetas::ErrorFuente& e) {
    EXPECT_TRUE(e.texto().startsWith(u"La línea 2 del archivo tiene más de 4096 caracteres"_qs)) << e.texto().toStdString();
  }
  // A gigabyte on one line (a sparse file: nothing is written to disk) is
  // refused as soon as its first line passes the bound.
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("una_linea.txt")));
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // resize extends the file without writing data, so the gigabyte costs no disk space.
  ASSERT_TRUE(f.resize(qint64(1) << 30));
  // The QFile overload reads from the current position, so the file is rewound after the resize.
  ASSERT_TRUE(f.seek(0));
  EXPECT_THROW(etiquetas::LineasTexto(f), etiquetas::ErrorFuente);
  // The position stays under 64 KiB, which shows the read stopped near the bound instead of
  // scanning the whole file.
  EXPECT_LT(f.pos(), 64 * 1024);
}

TEST(SolicitudesConteo, CountsPerKeySummedLinesWithoutACommaSkipped) {
  const std::vector<Solicitud> esperado{{"A1", 3 + 2}, {"B7", 1}, {"C2", 1}, {"D4", 12}};
  // "A1" with no comma and the empty line are skipped. "B7,x" and "C2,0" count 1, "D4,12abc" takes
  // its leading 12, and the two A1 lines add up to 5; keys keep the order they first appear.
  EXPECT_EQ(etiquetas::SolicitudesConteo({"A1,3", "A1", "B7,x", "C2,0", "D4,12abc", "A1,2", ""}), esperado);
}

TEST(SolicitudesEntrada, UnitsLoseTheirFraction) {
  etiquetas::LineaEntrada a, b;
  a.clave = "A1";
  a.unidades = 2.7;
  b.clave = "B2";
  b.unidades = 3;
  // The 2.7 units become 2, truncated rather than rounded.
  EXPECT_EQ(etiquetas::SolicitudesEntrada({a, b}), (std::vector<Solicitud>{{"A1", 2}, {"B2", 3}}));
}

TEST(LineaTexto, RegisteredAndUnregisteredModes) {
  using L = etiquetas::LineaTextoEtiqueta;
  struct Caso {
    const char* linea;
    bool noRegistrados;
    std::optional<L> esperado;
  };
  const Caso casos[] = {
      {"A1,Caja,5", false, L{"A1", {}, 5, {}}},
      {"A1,7", false, L{"A1", {}, 7, {}}},
      {"A1,Caja,5,9", false, L{"A1", {}, 9, {}}},  // past the third comma
      {"A1,Caja,x", false, L{"A1", {}, 0, {}}},
      {"A1", false, std::nullopt},
      {"A1,Caja,5,Pasillo 3", true, L{"A1", "Caja", 5, "Pasillo 3"}},
      {"A1", true, std::nullopt},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(etiquetas::LineaTexto(QString::fromUtf8(c.linea), c.noRegistrados), c.esperado) << c.linea;
  }
  // An unregistered line whose count is missing or not a whole number stops the file.
  for (const char* mala : {"A1,Caja,5", "A1,Caja,5,6,Pasillo 3", "A1,Caja,x,Pasillo"})
    EXPECT_THROW(etiquetas::LineaTexto(QString::fromUtf8(mala), true), etiquetas::ErrorFuente) << mala;
}

TEST(Criterio, ConditionsAreParametersAndTheStockOnlyWhenItCounts) {
  etiquetas::Criterio c;
  // All three conditions are joined with "and", and their values go in as parameters, never as
  // literals in the text.
  c.ultimos = c.porLinea = c.porClasificador = true;
  c.linea = 4;
  c.clasificador = 8;
  QString sql = etiquetas::SentenciaCriterio(c);
  EXPECT_TRUE(sql.contains(u" where cast (p.fecha_hora_ult_modif as date) between :fecha1 and :fecha2"
                           " and c.clasificador_id = :clasif and l.linea_articulo_id = :linea"_qs))
      << sql.toStdString();
  EXPECT_FALSE(sql.contains(u"EXIVAL_ART"_qs));
  EXPECT_FALSE(sql.contains(u"'4'"_qs) || sql.contains(u"'8'"_qs));
  c.porAlmacen = true;
  EXPECT_TRUE(etiquetas::SentenciaCriterio(c).contains(u"EXIVAL_ART(a.articulo_id, :alm"_qs));
  c.todos = true;  // every article: no condition and no stock
  sql = etiquetas::SentenciaCriterio(c);
  EXPECT_FALSE(sql.contains(u"where"_qs));
  EXPECT_FALSE(sql.contains(u"EXIVAL_ART"_qs));

  etiquetas::Criterio e;
  e.porAlmacen = true;
  // With the warehouse filter on, an article is added only when its stock allows: 2 is accepted
  // while 0, 0.5 and -3 are not.
  for (const auto& [existencia, agrega] : {std::pair{0.0, false}, {0.5, false}, {2.0, true}, {-3.0, false}})
    EXPECT_EQ(etiquetas::AgregaPorExistencia(e, existencia), agrega) << existencia;
  e.todos = true;
  EXPECT_TRUE(etiquetas::AgregaPorExistencia(e, 0));

  EXPECT_EQ(etiquetas::MensajeCriterio(0), u"No se encontraron artículos con el criterio seleccionado"_qs);
  EXPECT_EQ(etiquetas::MensajeCriterio(1), u"Se agregó un artículo"_qs);
  EXPECT_EQ(etiquetas::MensajeCriterio(3), u"Se agregaron 3 artículos"_qs);
}

class CriterioErpTest : public ::testing::Test {
 protected:
  CriterioErpTest() : erp_(apoyo::ErpTemporal::Opciones{.conDemo = false}) {
    db_.conectar(erp_.parametros(erp::Base::Empresa));
    erp_.ejecuta(erp::Base::Empresa, QStringLiteral(
        "INSERT INTO GRUPOS_LINEAS (GRUPO_LINEA_ID, NOMBRE) VALUES (900, 'G');\n"
        "INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE, GRUPO_LINEA_ID) VALUES (901, 'Herraje', 900);\n"
        "INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA, LINEA_ARTICULO_ID) VALUES (910, 'Clavo', 'PZA', 901);\n"
        "INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) VALUES (911, 'Pintura', 'LT');\n"
        "INSERT INTO CLAVES_ARTICULOS VALUES (-1, 'CL1', 910, 17);\n"
        "INSERT INTO CLASIFICADORES_CAT (CLASIFICADOR_ID, NOMBRE) VALUES (920, 'Color');\n"
        "INSERT INTO CLASIFICADORES_CAT_VALORES (VALOR_CLASIF_ID, CLASIFICADOR_ID, VALOR) VALUES (921, 920, 'Rojo');\n"
        "INSERT INTO ELEMENTOS_CAT_CLASIF VALUES (922, 921, 911);\n"
        "INSERT INTO PRECIOS_ARTICULOS (PRECIO_ARTICULO_ID, ARTICULO_ID, PRECIO_EMPRESA_ID, PRECIO, MONEDA_ID, "
        "FECHA_HORA_ULT_MODIF) VALUES (-1, 911, 42, 10, 1, '2024-05-03 10:00:00');\n"
        "INSERT INTO PRECIOS_ARTICULOS (PRECIO_ARTICULO_ID, ARTICULO_ID, PRECIO_EMPRESA_ID, PRECIO, MONEDA_ID, "
        "FECHA_HORA_ULT_MODIF) VALUES (-1, 910, 42, 10, 1, '2023-01-03 10:00:00');\n"
        "INSERT INTO DOCTOS_IN (DOCTO_IN_ID, ALMACEN_ID, CONCEPTO_IN_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA, "
        "CANCELADO, APLICADO) VALUES (930, 19, 22, 'E1', 'E', '2024-01-02', 'N', 'S');\n"
        "INSERT INTO DOCTOS_IN_DET (DOCTO_IN_DET_ID, DOCTO_IN_ID, ALMACEN_ID, ARTICULO_ID, TIPO_MOVTO, UNIDADES) "
        "VALUES (931, 930, 19, 910, 'E', 2.5);\n"));
  }
  // The ids the statement gives for `c`, in order, each with its stock
  // when the statement reads it.
  std::vector<int> ids(const etiquetas::Criterio& c, std::vector<double>* existencias = nullptr) {
    fb::Transaction tr(db_);
    fb::Query q(db_, tr);
    // Sorting by the first column, the id, gives a fixed order to compare against.
    q.setSql(etiquetas::SentenciaCriterio(c) + QStringLiteral(" order by 1"));
    // The parameters are bound after the text is set and before the statement runs.
    etiquetas::LigaCriterio(q, c);
    q.exec();
    std::vector<int> r;
    while (q.fetch()) {
      r.push_back(q.campo(0).aInt());
      // Column 4 holds the stock only when the warehouse filter is on, so callers ask for it only
      // then.
      if (existencias) existencias->push_back(q.campo(4).aDouble());
    }
    return r;
  }
  apoyo::ErpTemporal erp_;
  fb::Database db_;
};

TEST_F(CriterioErpTest, TheStatementRunsWithItsParametersBound) {
  etiquetas::Criterio c;
  c.rol = 17;
  c.todos = true;
  EXPECT_EQ(ids(c), (std::vector<int>{910, 911}));
  c.todos = false;
  c.porLinea = true;
  c.linea = 901;
  EXPECT_EQ(ids(c), (std::vector<int>{910}));
  c.porLinea = false;
  c.porClasificador = true;
  c.clasificador = 920;
  EXPECT_EQ(ids(c), (std::vector<int>{911}));
  c.porClasificador = false;
  c.ultimos = true;
  c.fecha1 = QDate(2024, 5, 1);
  c.fecha2 = QDate(2024, 5, 3);
  // Only 911's price was changed inside the date range.
  EXPECT_EQ(ids(c), (std::vector<int>{911}));
  c.ultimos = false;
  c.porAlmacen = true;
  c.almacen = 19;
  std::vector<double> existencias;
  EXPECT_EQ(ids(c, &existencias), (std::vector<int>{910, 911}));
  // 910 has the 2.5 units of the entry and 911 has no movement, so it reads 0.
  EXPECT_EQ(existencias, (std::vector<double>{2.5, 0}));
}

// Many names or keys to a statement find what each lookup finds, across a
// batch's end: a key with trailing blanks, another case, an empty value, a
// colon and a letter outside ASCII, a name of the column's full length.
TEST_F(CriterioErpTest, BatchLookupsFindWhatEachLookupFinds) {
  const QString largo(100, u'L');
  erp_.ejecuta(erp::Base::Empresa,
               QStringLiteral("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) VALUES (912, 'Piña: 1/2', 'PZA');\n"
                              "INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) VALUES (913, '%1', 'PZA');\n"
                              "INSERT INTO CLAVES_ARTICULOS VALUES (-1, 'Ñ:2', 912, 17);\n")
                   .arg(largo));
  fb::Transaction tr(db_);
  etiquetas::FuentesEtiquetasStore store(db_, tr);
  struct Caso {
    const char* nombre;
    std::function<std::map<QString, int>(const QStringList&)> varios;
    std::function<std::optional<int>(const QString&)> uno;
    QStringList buscados;
  } casos[] = {
      {"names", [&](const QStringList& v) { return store.IdsPorNombres(v); },
       [&](const QString& v) { return store.IdPorNombre(v); },
       {u"Clavo"_qs, u"clavo"_qs, u"Pintura "_qs, QString(), u"Nada"_qs, u"Piña: 1/2"_qs, largo}},
      {"keys", [&](const QStringList& v) { return store.IdsPorClaves(v); },
       [&](const QString& v) { return store.IdPorClave(v); },
       {u"CL1"_qs, u"CL1 "_qs, u"cl1"_qs, QString(), u"Clavo"_qs, u"Ñ:2"_qs}},
  };
  for (const Caso& c : casos) {
    QStringList valores;
    // The fillers X0 onwards fill one batch plus 50 rows, so the lookup needs at least two
    // batches.
    for (int i = 0; i < etiquetas::FuentesEtiquetasStore::kPorLote + 50; ++i) valores << QStringLiteral("X%1").arg(i);
    // The ones that may find something at each end of the first batch and in the second.
    for (int i = 0; i < c.buscados.size(); ++i)
      valores[(i * 49) % valores.size()] = c.buscados[i];
    // Repeating the first searched value at the end tests a value that appears twice.
    valores << c.buscados.first();
    // Names of the column's full length ahead of them fill a statement's text
    // before its count: what follows goes in the next one.
    QStringList largos;
    // About kBytesLote worth of 100-character names comes first, so the text-size limit closes a
    // batch before the count limit does.
    for (int i = 0; i < etiquetas::FuentesEtiquetasStore::kBytesLote / 100; ++i)
      largos << QString::number(i).leftJustified(100, u'Y');
    valores = largos + valores;
    std::map<QString, int> esperado;
    // The expected map is built from single lookups, so values that are not found are absent from
    // it.
    for (const QString& v : valores)
      if (const auto id = c.uno(v)) esperado[v] = *id;
    // Index 5 is "Piña: 1/2" among the names and "Ñ:2" among the keys, and both belong to article
    // 912.
    EXPECT_EQ(esperado[c.buscados[5]], 912) << c.nombre;
    EXPECT_EQ(c.varios(valores), esperado) << c.nombre;
  }
}

// A workbook with its first sheet filled by `llena`.
class ExcelTest : public ::testing::Test {
 protected:
  // The workbook is written to the temporary folder and closed before its path is returned, so the
  // import reads a finished file.
  QString libro(const std::function<void(lxw_worksheet*)>& llena) {
    const QString r = dir_.filePath(QStringLiteral("libro.xlsx"));
    lxw_workbook* wb = workbook_new(QFile::encodeName(r).constData());
    llena(workbook_add_worksheet(wb, nullptr));
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return r;
  }
  static void fila(lxw_worksheet* ws, int r, const char* clave, const char* nombre, std::optional<double> u,
                   const char* texto = nullptr) {
    // Column 0 holds the key and column 1 the name; column 2 gets a number, a text, or stays
    // empty.
    worksheet_write_string(ws, r, 0, clave, nullptr);
    worksheet_write_string(ws, r, 1, nombre, nullptr);
    if (u) worksheet_write_number(ws, r, 2, *u, nullptr);
    if (texto) worksheet_write_string(ws, r, 2, texto, nullptr);
  }
  etiquetas::ImportacionExcel importacion(bool noRegistrados, etiquetas::ColumnasExcel col = {1, 2, 3, 0, 2}) {
    return etiquetas::ImportacionExcel(col, destino(noRegistrados));
  }
  etiquetas::ImportacionExcel::Destino destino(bool noRegistrados) {
    etiquetas::ImportacionExcel::Destino d;
    d.noRegistrados = noRegistrados;
    // By name, Clavo is 10 and Pintura 11; by key, P1 is 11 and C1 is 10, so a row's name and key
    // can point at different articles.
    d.porNombre = [](const QString& n) -> std::optional<int> {
      if (n == u"Clavo"_qs) return 10;
      if (n == u"Pintura"_qs) return 11;
      return std::nullopt;
    };
    d.porClave = [](const QString& k) -> std::optional<int> {
      if (k == u"P1"_qs) return 11;
      if (k == u"C1"_qs) return 10;
      return std::nullopt;
    };
    d.agrega = [this](const QString& clave, int id, int u) {
      agregados_ << QStringLiteral("%1|%2|%3").arg(clave).arg(id).arg(u);
    };
    d.agregaNoRegistrado = [this](const QString& k, const QString& n, const QString& u, const QString& ub) {
      agregados_ << QStringList{k, n, u, ub}.join(QLatin1Char('|'));
    };
    return d;
  }
  // The fixture's lookups by batches, counting the batches; an addition
  // of an article its batch did not announce is counted apart.
  etiquetas::ImportacionExcel::Destino destinoPorLotes() {
    etiquetas::ImportacionExcel::Destino d = destino(false);
    // Wraps a single lookup into a batch lookup that also checks no batch has more than kPorLote
    // values.
    const auto porLote = [](etiquetas::ImportacionExcel::Busca uno) {
      return [uno](const QStringList& valores) {
        EXPECT_LE(valores.size(), etiquetas::ImportacionExcel::kPorLote);
        std::map<QString, int> r;
        for (const QString& v : valores)
          if (const auto id = uno(v)) r[v] = *id;
        return r;
      };
    };
    d.porNombres = porLote(d.porNombre);
    d.porClaves = porLote(d.porClave);
    // The single lookups are cleared so the import has to use the batch ones.
    d.porNombre = d.porClave = nullptr;
    d.precarga = [this](const std::vector<int>& ids) {
      ++lotes_;
      anunciados_ = ids;
    };
    d.agrega = [this](const QString& clave, int id, int u) {
      if (std::find(anunciados_.begin(), anunciados_.end(), id) == anunciados_.end()) ++agregadosSinAnunciar_;
      agregados_ << QStringLiteral("%1|%2|%3").arg(clave).arg(id).arg(u);
    };
    return d;
  }
  QTemporaryDir dir_;
  QStringList agregados_;
  int lotes_ = 0, agregadosSinAnunciar_ = 0;
  std::vector<int> anunciados_;
};

TEST_F(ExcelTest, RegisteredRowsByNameThenKeyWithIgnoredAndNotFoundOnTheClipboard) {
  const QString r = libro([](lxw_worksheet* ws) {
    fila(ws, 0, "Clave", "Nombre", std::nullopt, "Unidades");
    fila(ws, 1, "P1", "Clavo", 3);           // the name wins over another article's key
    fila(ws, 2, "P1", "", 2);                // no name: by key
    fila(ws, 3, "X9", "Tuerca", 0);          // ignored
    fila(ws, 4, "Z1", "Nada", 4);            // not found
    fila(ws, 5, "C1", "Otro", std::nullopt, "muchas");  // keeps the previous row's 4 units
  });
  auto imp = importacion(false);
  imp.Importa(r);
  // Registered rows are added with an empty key. The header row is not counted, so 5 rows are
  // reported.
  EXPECT_EQ(agregados_, (QStringList{u"|10|3"_qs, u"|11|2"_qs, u"|10|4"_qs}));
  EXPECT_EQ(imp.Resumen(),
            u"Se importaron 3 partidas de 5 renglones\r\n\r\nSe ignoró un artículo\r\n\r\nNo se encontró un "
            "artículo\r\n\r\nEl detalle está en el portapapeles de Windows"_qs);
  const QString guiones(34, QLatin1Char('-'));
  EXPECT_EQ(imp.Portapapeles(), guiones + u"\r\nArtículos ignorados por cero unidades:\r\n"_qs + guiones +
                                    u"\r\nX9\tTuerca\t0\r\n\r\n"_qs + guiones + u"\r\nArtículos no encontrados: \r\n"_qs +
                                    guiones + u"\r\nZ1\tNada\t4\r\n"_qs);
}

// Rows looked up a batch at a time add what rows looked up one by one add,
// in the same order, each batch's articles announced before it adds them.
TEST_F(ExcelTest, BatchedLookupsAddAsRowByRowAcrossBatches) {
  // Two full batches plus 30 rows make three batches.
  const int renglones = etiquetas::ImportacionExcel::kPorLote * 2 + 30;
  const QString r = libro([&](lxw_worksheet* ws) {
    for (int i = 1; i <= renglones; ++i) {
      static const char* const claves[] = {"P1", "C1", "Z1", "P1"};
      static const char* const nombres[] = {"Clavo", "", "Nada", "Otro"};
      // Every seventh row has 0 units and the others between 1 and 5, so both the ignored and the
      // not-found paths occur in every batch.
      fila(ws, i, claves[i % 4], nombres[i % 4], i % 7 == 0 ? 0 : i % 5 + 1);
    }
  });
  auto uno = importacion(false);
  uno.Importa(r);
  const QStringList porRenglon = agregados_;
  agregados_.clear();

  auto d = destinoPorLotes();
  etiquetas::ImportacionExcel varios({1, 2, 3, 0, 2}, d);
  varios.Importa(r);
  EXPECT_EQ(agregados_, porRenglon);
  EXPECT_EQ(varios.Resumen(), uno.Resumen());
  EXPECT_EQ(varios.Portapapeles(), uno.Portapapeles());
  EXPECT_EQ(lotes_, 3);
  // Each added article had already been announced through precarga for its batch.
  EXPECT_EQ(agregadosSinAnunciar_, 0);
}

TEST_F(ExcelTest, FractionalUnitsStopARegisteredImportAfterTheRowsBefore) {
  const QString r = libro([](lxw_worksheet* ws) {
    fila(ws, 1, "C1", "Clavo", 1);
    fila(ws, 2, "C1", "Clavo", 2.5);
    fila(ws, 3, "C1", "Clavo", 1);
  });
  auto imp = importacion(false);
  try {
    imp.Importa(r);
    FAIL() << "2.5 units were taken";
  } catch (const etiquetas::ErrorFuente& e) {
    EXPECT_TRUE(e.texto().contains(u"2.5"_qs));
  }
  // Only the row before the 2.5 was added; the row after it never was.
  EXPECT_EQ(agregados_, QStringList{u"|10|1"_qs});
}

TEST_F(ExcelTest, UnregisteredRowsFromAUsedRangeStartingLowerDownReadToTheLastRow) {
  const QString r = libro([](lxw_worksheet* ws) {
    fila(ws, 2, " K1 ", " Caja ", 5);
    worksheet_write_string(ws, 2, 3, " Pasillo 3 ", nullptr);
    fila(ws, 3, "K2", "Bolsa", std::nullopt);  // empty units: the previous 5
    fila(ws, 4, "K3", "Saco", 0);
  });
  auto imp = importacion(true, {1, 2, 3, 4, 3});
  imp.Importa(r);
  // Keys, names and locations are trimmed, and K2's empty units take the 5 from the row before.
  EXPECT_EQ(agregados_, (QStringList{u"K1|Caja|5|Pasillo 3"_qs, u"K2|Bolsa|5|"_qs}));
  // Row 5 is the sheet's last used row, though its used range holds 3 rows.
  EXPECT_EQ(imp.ignorados(), 1);
  EXPECT_TRUE(imp.Resumen().startsWith(u"Se importaron 2 partidas de 3 renglones"_qs));
}

TEST_F(ExcelTest, SummaryWordsForOneAndNone) {
  auto uno = importacion(false);
  uno.Importa(libro([](lxw_worksheet* ws) { fila(ws, 1, "C1", "", 1); }));
  EXPECT_EQ(uno.Resumen(), u"Se importó un artículo de 1 renglón"_qs);
  EXPECT_TRUE(uno.Portapapeles().isEmpty());
  auto ninguno = importacion(false);
  ninguno.Importa(libro([](lxw_worksheet* ws) {
    fila(ws, 1, "A", "B", std::nullopt, "muchas");  // a first row's text units are 0
    fila(ws, 2, "A", "B", -1);
    fila(ws, 3, "A", "B", 0);
  }));
  EXPECT_EQ(ninguno.Resumen(), u"No se importaron artículos en 3 renglones\r\n\r\nSe ignoraron 3 artículos\r\n\r\n"
                               "El detalle está en el portapapeles de Windows"_qs);
}

}  // namespace
