// The workbook reader over workbooks made here: by libxlsxwriter as Excel
// would save them, and zipped by hand for what no writer produces (cells
// without references, formulas without a cached value, hostile files);
// Excel 97-2003 workbooks by python3-xlwt, edited by hand where a test
// needs what Excel would not write.

#include "plataforma/sistema/libro_excel.h"

#include "apoyo/libro_prueba.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <functional>

namespace {

using sistema::CeldaLibro;
using sistema::ErrorLibro;
using sistema::LectorLibro;
using sistema::TipoCelda;

// One cell of the rows a reader handed out: `renglon` indexes those rows,
// the first being row 1.
struct CasoCelda {
  int renglon, celda;
  TipoCelda tipo;
  std::optional<double> numero;
  QString texto;
};

template <size_t N>
void RevisaCeldas(const std::vector<sistema::RenglonLibro>& v, const CasoCelda (&casos)[N]) {
  for (const CasoCelda& c : casos) {
    SCOPED_TRACE(testing::Message() << "renglón " << c.renglon + 1 << " celda " << c.celda);
    const auto& renglon = v[static_cast<size_t>(c.renglon)];
    EXPECT_EQ(renglon.numero, c.renglon + 1);
    const CeldaLibro& celda = renglon.celdas[static_cast<size_t>(c.celda)];
    EXPECT_EQ(celda.tipo, c.tipo);
    EXPECT_EQ(celda.comoNumero(), c.numero);
    EXPECT_EQ(celda.comoTexto(), c.texto);
  }
}

class LibroExcel : public ::testing::Test {
 protected:
  QString ruta(const QString& nombre) const { return dir_.filePath(nombre); }

  // A workbook written by libxlsxwriter; `llena` writes its first sheet.
  QString escribe(const QString& nombre, const std::function<void(lxw_workbook*, lxw_worksheet*)>& llena, bool memoriaConstante = false) {
    const QString r = ruta(nombre);
    lxw_workbook_options op{};
    op.constant_memory = memoriaConstante;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(r).constData(), &op);
    llena(wb, workbook_add_worksheet(wb, nullptr));
    workbook_add_worksheet(wb, nullptr);  // only the first sheet is read
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return r;
  }

  QString aMano(const QString& nombre, const QByteArray& datos, const QByteArray& textos = {}) {
    const QString r = ruta(nombre);
    apoyo::EscribeZip(r, apoyo::PaqueteLibro(apoyo::HojaXml(datos), textos));
    return r;
  }

  // Every row handed out: its number and the asked cells.
  static std::vector<sistema::RenglonLibro> todo(LectorLibro& l) {
    std::vector<sistema::RenglonLibro> v;
    while (const auto* r = l.siguiente()) v.push_back(*r);
    return v;
  }

  static QString errorDe(const QString& archivo, std::vector<int> columnas = {1, 2}) {
    try {
      LectorLibro l(archivo, std::move(columnas));
      while (l.siguiente()) {
      }
    } catch (const ErrorLibro& e) {
      return e.texto();
    }
    return QString();
  }

  // An .xls written by python3-xlwt from `espec` (see tests/apoyo/escribe_xls.py).
  QString xls(const QString& nombre, const QByteArray& espec) {
    const QString r = ruta(nombre);
    const QString error = apoyo::EscribeXls(r, espec);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return r;
  }

  static QByteArray lee(const QString& r) {
    QFile f(r);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  void escribeBytes(const QString& r, const QByteArray& datos) {
    QFile f(r);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(datos);
  }

  // Gives the `n`-th sheet's DIMENSION record (0-based, in the order of the
  // file) the size of `renglones` rows by `columnas` columns; xlwt writes a
  // small workbook's stream in consecutive sectors, so the record is found
  // by its bytes.
  void declara(const QString& r, int n, quint32 renglones, quint16 columnas) {
    QByteArray d = lee(r);
    qsizetype i = -1;
    for (int k = 0; k <= n; ++k) i = d.indexOf(QByteArray::fromHex("00020e00"), i + 1);
    ASSERT_GE(i, 0);
    qToLittleEndian<quint32>(0, d.data() + i + 4);
    qToLittleEndian<quint32>(renglones, d.data() + i + 8);
    qToLittleEndian<quint16>(0, d.data() + i + 12);
    qToLittleEndian<quint16>(columnas, d.data() + i + 14);
    escribeBytes(r, d);
  }

  QTemporaryDir dir_;
};

TEST_F(LibroExcel, ReadsEachKindOfCellAsExcelSavedIt) {
  const QString r = escribe("tipos.xlsx", [](lxw_workbook*, lxw_worksheet* ws) {
    worksheet_write_number(ws, 0, 0, 12.5, nullptr);
    worksheet_write_string(ws, 0, 1, "Caja de tornillos & tuercas", nullptr);
    worksheet_write_boolean(ws, 0, 2, 1, nullptr);
    worksheet_write_formula_num(ws, 0, 3, "=2+3", nullptr, 5);
    worksheet_write_number(ws, 1, 0, 7501234567890.0, nullptr);
    worksheet_write_string(ws, 1, 1, "12.5", nullptr);
    worksheet_write_string(ws, 1, 2, " 3 ", nullptr);
    worksheet_write_formula_str(ws, 1, 3, "=\"A\"&\"ño\"", nullptr, "Año");
    worksheet_write_string(ws, 2, 0, "12,5", nullptr);
    worksheet_write_number(ws, 2, 1, -0.25, nullptr);
    worksheet_write_boolean(ws, 2, 2, 0, nullptr);
  });
  LectorLibro l(r, {1, 2, 3, 4});
  const auto v = todo(l);
  ASSERT_EQ(v.size(), 3u);

  const CasoCelda casos[] = {
      {0, 0, TipoCelda::Numero, 12.5, "12.5"},
      {0, 1, TipoCelda::Texto, std::nullopt, "Caja de tornillos & tuercas"},
      {0, 2, TipoCelda::Booleano, std::nullopt, "VERDADERO"},
      {0, 3, TipoCelda::Numero, 5, "5"},  // the cached value, not the formula
      {1, 0, TipoCelda::Numero, 7501234567890.0, "7501234567890"},
      {1, 1, TipoCelda::Texto, 12.5, "12.5"},
      {1, 2, TipoCelda::Texto, 3, " 3 "},
      {1, 3, TipoCelda::Texto, std::nullopt, QString::fromUtf8("Año")},
      {2, 0, TipoCelda::Texto, std::nullopt, "12,5"},
      {2, 1, TipoCelda::Numero, -0.25, "-0.25"},
      {2, 2, TipoCelda::Booleano, std::nullopt, "FALSO"},
  };
  RevisaCeldas(v, casos);
}

TEST_F(LibroExcel, ReadsInlineStringsOfAConstantMemoryWorkbookAndKeepsOnlyTheAskedColumnsInTheirOrder) {
  const QString r = escribe(
      "constante.xlsx",
      [](lxw_workbook*, lxw_worksheet* ws) {
        worksheet_write_string(ws, 0, 0, "clave", nullptr);
        worksheet_write_string(ws, 0, 4, "costo", nullptr);
        worksheet_write_string(ws, 1, 0, "A-1", nullptr);
        worksheet_write_number(ws, 1, 2, 4, nullptr);
        worksheet_write_number(ws, 1, 4, 9.75, nullptr);
      },
      true);
  LectorLibro l(r, {5, 1, 1}, 2);
  const auto v = todo(l);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].numero, 2);
  ASSERT_EQ(v[0].celdas.size(), 3u);
  EXPECT_EQ(v[0].celdas[0].comoNumero(), 9.75);
  EXPECT_EQ(v[0].celdas[1].comoTexto(), "A-1");
  EXPECT_EQ(v[0].celdas[2].comoTexto(), "A-1");
}

// Rows come one by one from the first asked row to the last used one; the
// used range starting below row 1 does not shorten the read.
TEST_F(LibroExcel, HandsOutEveryRowUpToTheLastUsedOneWithGapsAsEmptyRows) {
  const QString r = escribe("rango.xlsx", [](lxw_workbook* wb, lxw_worksheet* ws) {
    for (int i = 4; i < 40; i += 5) worksheet_write_number(ws, i, 0, i + 1, nullptr);
    worksheet_write_string(ws, 39, 3, "fin", nullptr);  // row 40, outside the asked column
    worksheet_set_row(ws, 59, 30, nullptr);              // formatting only: not used
    lxw_format* negrita = workbook_add_format(wb);
    format_set_bold(negrita);
    worksheet_write_blank(ws, 79, 0, negrita);  // a styled cell without a value: not used
  });
  for (int primero : {1, 3, 6}) {
    SCOPED_TRACE(primero);
    LectorLibro l(r, {1}, primero);
    const auto v = todo(l);
    ASSERT_EQ(v.size(), static_cast<size_t>(40 - primero + 1));
    for (size_t i = 0; i < v.size(); ++i) {
      const int n = primero + static_cast<int>(i);
      EXPECT_EQ(v[i].numero, n);
      if (n % 5 == 0) {
        EXPECT_EQ(v[i].celdas[0].comoNumero(), n);
      } else {
        EXPECT_EQ(v[i].celdas[0].tipo, TipoCelda::Vacia);
      }
    }
  }
  LectorLibro pasado(r, {1}, 41);
  EXPECT_EQ(pasado.siguiente(), nullptr);
}

TEST_F(LibroExcel, ReadsWhatNoWriterOfOursProduces) {
  const QByteArray textos =
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<si><t>uno</t></si>"
      "<si><r><rPr><b/></rPr><t>Tor</t></r><r><t xml:space=\"preserve\">nillo </t></r><rPh sb=\"0\" eb=\"1\"><t>x</t></rPh></si>"
      "</sst>";
  const QString r = aMano("raro.xlsx",
                          // cells and rows without references follow the previous ones
                          "<row><c><v>1</v></c><c t=\"s\"><v>1</v></c><c t=\"e\"><v>#N/A</v></c></row>"
                          "<row r=\"3\"><c r=\"B3\"><f>A1*2</f></c><c><f>NOW()</f><v>46000.5</v></c></row>"
                          "<row><c r=\"C4\" t=\"inlineStr\"><is><r><t>en </t></r><r><t>línea</t></r></is></c>"
                          "<c t=\"b\"><v>1</v></c></row>"
                          "<row r=\"6\"><c r=\"A6\" s=\"3\"/></row>",
                          textos);
  LectorLibro l(r, {1, 2, 3, 4});
  const auto v = todo(l);
  ASSERT_EQ(v.size(), 4u);  // row 6 holds a styled cell without a value
  EXPECT_EQ(v[0].celdas[0].comoNumero(), 1);
  EXPECT_EQ(v[0].celdas[1].comoTexto(), "Tornillo ");
  EXPECT_EQ(v[0].celdas[2].tipo, TipoCelda::Error);
  EXPECT_EQ(v[0].celdas[2].comoTexto(), "#N/A");
  EXPECT_EQ(v[0].celdas[2].comoNumero(), std::nullopt);
  EXPECT_EQ(v[1].numero, 2);
  EXPECT_EQ(v[1].celdas[0].tipo, TipoCelda::Vacia);
  EXPECT_EQ(v[2].numero, 3);
  EXPECT_EQ(v[2].celdas[1].tipo, TipoCelda::Vacia);  // a formula never saved: no value, nothing computed
  EXPECT_EQ(v[2].celdas[2].comoNumero(), 46000.5);
  EXPECT_EQ(v[3].celdas[2].comoTexto(), QString::fromUtf8("en línea"));
  EXPECT_EQ(v[3].celdas[3].tipo, TipoCelda::Booleano);
}

// A sheet whose parts are larger than one inflated chunk: tokens and texts
// cut between two chunks, and batches smaller than the sheet.
TEST_F(LibroExcel, ReadsALargeSheetAcrossChunksAndBatches) {
  constexpr int n = 30000;
  const QString r = escribe("grande.xlsx", [](lxw_workbook*, lxw_worksheet* ws) {
    for (int i = 0; i < n; ++i) {
      worksheet_write_string(ws, i, 0, QByteArray::number(100000 + i).constData(), nullptr);
      worksheet_write_string(ws, i, 1, ("Artículo número " + QByteArray::number(i)).constData(), nullptr);
      worksheet_write_number(ws, i, 2, i % 7, nullptr);
    }
  });
  sistema::LimitesLibro lim;
  lim.renglonesPorLote = 7;
  LectorLibro l(r, {1, 2, 3}, 1, lim);
  int i = 0;
  while (const auto* f = l.siguiente()) {
    ASSERT_EQ(f->numero, i + 1);
    ASSERT_EQ(f->celdas[0].comoTexto(), QString::number(100000 + i));
    ASSERT_EQ(f->celdas[1].comoTexto(), QString::fromUtf8("Artículo número ") + QString::number(i));
    ASSERT_EQ(f->celdas[2].comoNumero(), i % 7);
    ++i;
  }
  EXPECT_EQ(i, n);
}

// A fault in the sheet comes after every row before it, as a row-by-row
// read meets it, whatever the batch; then the reader gives nothing more.
TEST_F(LibroExcel, HandsOutTheRowsBeforeAFaultThenTheFault) {
  const QString r = aMano("falla.xlsx",
                          "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"3\"><c r=\"A3\"><v>3</v></c></row>"
                          "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>9</v></c></row><row r=\"5\"><c r=\"A5\"><v>5</v></c></row>");
  for (int lote : {1, 2, 256}) {
    SCOPED_TRACE(lote);
    sistema::LimitesLibro lim;
    lim.renglonesPorLote = lote;
    LectorLibro l(r, {1}, 1, lim);
    std::vector<int> vistos;
    try {
      while (const auto* f = l.siguiente()) vistos.push_back(f->numero);
      ADD_FAILURE() << "sin error";
    } catch (const ErrorLibro& e) {
      EXPECT_TRUE(e.texto().contains("(celda A4)")) << e.texto().toStdString();
    }
    EXPECT_EQ(vistos, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(l.siguiente(), nullptr);
  }
}

TEST_F(LibroExcel, ReadsAFullHeightSheetToItsLastRowInBoundedMemory) {
  const QString r = escribe("alto.xlsx", [](lxw_workbook*, lxw_worksheet* ws) {
    worksheet_write_string(ws, 1, 0, "A2", nullptr);
    worksheet_write_number(ws, 1048575, 3, 42, nullptr);
  });
  const long antes = apoyo::MemoriaMaximaKiB();
  LectorLibro l(r, {1, 4});
  int cuantos = 0;
  const sistema::RenglonLibro* ultimo = nullptr;
  for (const auto* f = l.siguiente(); f; f = l.siguiente()) {
    ++cuantos;
    if (f->numero == 2) {
      EXPECT_EQ(f->celdas[0].comoTexto(), "A2");
    }
    ultimo = f;
  }
  EXPECT_EQ(cuantos, sistema::kMaxRenglonesExcel);
  ASSERT_NE(ultimo, nullptr);
  EXPECT_EQ(ultimo->numero, sistema::kMaxRenglonesExcel);
  EXPECT_EQ(ultimo->celdas[1].comoNumero(), 42);
  EXPECT_LT(apoyo::MemoriaMaximaKiB() - antes, 32 * 1024);
}

TEST_F(LibroExcel, RefusesAZipBombQuicklyWithoutItsMemory) {
  const QString r = ruta("bomba.xlsx");
  auto partes = apoyo::PaqueteLibro(QByteArray());
  partes[4] = apoyo::HojaBomba(QStringLiteral("xl/worksheets/sheet1.xml"), 3ULL << 30);
  apoyo::EscribeZip(r, partes);
  ASSERT_LT(QFile(r).size(), 32 * 1024 * 1024);

  const long antes = apoyo::MemoriaMaximaKiB();
  QElapsedTimer t;
  t.start();
  const QString texto = errorDe(r);
  EXPECT_LT(t.elapsed(), 1000);
  EXPECT_LT(apoyo::MemoriaMaximaKiB() - antes, 64 * 1024);
  EXPECT_TRUE(texto.contains("sospechosa")) << texto.toStdString();

  // With the ratio allowed, the size of the part still stops it.
  sistema::LimitesLibro sinRazon;
  sinRazon.razonMaxima = 1e9;
  sinRazon.parteMaxima = 64LL * 1024 * 1024;
  try {
    LectorLibro l(r, {1}, 1, sinRazon);
    while (l.siguiente()) {
    }
    FAIL();
  } catch (const ErrorLibro& e) {
    // rows without numbers run past Excel's last row first, or the size stops them
    EXPECT_TRUE(e.texto().contains("renglones") || e.texto().contains("MiB")) << e.texto().toStdString();
  }
}

TEST_F(LibroExcel, RefusesHostileAndForeignFilesWithATypedError) {
  auto archivo = [&](const QString& nombre, const QByteArray& datos) {
    QFile f(ruta(nombre));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
    return ruta(nombre);
  };
  auto paquete = [&](const QString& nombre, const std::function<void(std::vector<apoyo::ParteLibro>&)>& cambia) {
    auto p = apoyo::PaqueteLibro(apoyo::HojaXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
    cambia(p);
    apoyo::EscribeZip(ruta(nombre), p);
    return ruta(nombre);
  };
  const QByteArray compuesto = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0');
  const QByteArray cifrado = QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);

  struct Caso {
    QString archivo;
    QString dice;
  };
  const Caso casos[] = {
      {archivo("imagen.xlsx", QByteArray::fromHex("89504E470D0A1A0A") + QByteArray(100, 'x')), "no es un libro"},
      {archivo("datos.xls", "clave,nombre,unidades\r\nA1,Caja,5\r\n"), "no es un libro"},
      {archivo("vacio.xlsx", ""), "no es un libro"},
      {archivo("protegido.xlsx", compuesto + cifrado + QByteArray(600, '\0')), "contraseña"},
      {archivo("viejo.xls", compuesto + QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16)), ".xls"},
      {archivo("cortado.xlsx", QByteArray("PK\x03\x04") + QByteArray(40, '\0')), "dañado"},
      {aMano("indice.xlsx", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>",
             "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>solo</t></si></sst>"),
       "texto compartido que no existe (celda A1)"},
      {aMano("sintextos.xlsx", "<row r=\"1\"><c r=\"B1\" t=\"s\"><v>0</v></c></row>"), "(celda B1)"},
      {aMano("numero.xlsx", "<row r=\"1\"><c r=\"A1\"><v>doce</v></c></row>"), "número que no se puede leer en la celda A1"},
      {aMano("filas.xlsx", "<row r=\"1048577\"><c><v>1</v></c></row>"), "renglones"},
      {aMano("columnas.xlsx", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"), "XFD"},
      {aMano("desorden.xlsx", "<row r=\"5\"/><row r=\"3\"/>"), "dañado"},
      {aMano("anidado.xlsx", QByteArray("<row r=\"1\"><c r=\"A1\"><is>") + QByteArray("<r>").repeated(300)),
       "anidados"},
      {aMano("mal.xlsx", "<row r=\"1\"><c r=\"A1\"><v>1</v></row>"), "dañado"},
      {paquete("binario.xlsx",
               [](auto& p) {
                 p[1].datos.replace("xl/workbook.xml", "xl/workbook.bin");
                 p[2].nombre = "xl/workbook.bin";
               }),
       ".xlsb"},
      {paquete("ods.xlsx",
               [](auto& p) { p.insert(p.begin(), {"mimetype", "application/vnd.oasis.opendocument.spreadsheet", false}); }),
       ".ods"},
      {paquete("sinhoja.xlsx", [](auto& p) { p[3].datos.replace("worksheet\"", "chartsheet\""); }), "no tiene hojas"},
      {paquete("crc.xlsx",
               [](auto& p) {
                 p[4].crudo = QByteArray::fromHex("0b00");  // an empty deflate stream
                 p[4].tamano = 0;
                 p[4].crc = 1;
               }),
       "dañado"},
      {paquete("doctype.xlsx",
               [](auto& p) {
                 p[4].datos = "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\">]>" + p[4].datos.mid(p[4].datos.indexOf("<worksheet"));
               }),
       "DOCTYPE"},
      {paquete("doctype_rels.xlsx",
               [](auto& p) { p[1].datos = "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + p[1].datos.mid(p[1].datos.indexOf("<Relationships")); }),
       "DOCTYPE"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.archivo.toStdString());
    const QString texto = errorDe(c.archivo);
    EXPECT_TRUE(texto.contains(c.dice)) << texto.toStdString();
  }
  EXPECT_TRUE(errorDe(ruta("no_existe.xlsx")).contains("no se puede abrir"));
}

// The cells of an .xls read as the same cells of an .xlsx are: the used
// range starts at row 3, so rows 1 and 2 come empty; a key stored as a
// number comes back as its digits; dates come as their serial numbers in
// either date system; a formula gives the result Excel saved; booleans and
// error values are not numbers; the second sheet is not read.
TEST_F(LibroExcel, ReadsEachKindOfCellOfAnXlsAsOfAnXlsx) {
  for (const bool de1904 : {false, true}) {
    SCOPED_TRACE(de1904 ? "1904" : "1900");
    const QString r = xls(de1904 ? "tipos1904.xls" : "tipos.xls", QByteArray(R"({"fecha1904": )") +
                                                                       (de1904 ? "true" : "false") + R"(, "hojas": [
      {"nombre": "Datos", "celdas": [
        [2, 0, "n", 12.5], [2, 1, "s", "Caja de tornillos & tuercas"], [2, 2, "b", true], [2, 3, "f", "2+3", 5],
        [3, 0, "n", 7501234567890], [3, 1, "s", "12.5"], [3, 2, "s", " 3 "], [3, 3, "f", "\"A\"&\"ño\"", "Año"],
        [4, 0, "s", "12,5"], [4, 1, "n", -0.25], [4, 2, "b", false], [4, 3, "e", 42],
        [5, 0, "fecha", 45366], [5, 1, "fechahora", 45366.75], [5, 2, "hora", 0.5], [5, 3, "f", "1+1"],
        [6, 0, "n", 42], [6, 1, "vacia", null], [6, 2, "f", "1=1", true], [6, 3, "f", "\"Tor\"&\"nillo\"", "Tornillo", true],
        [8, 1, "vacia", null]]},
      {"nombre": "Otra", "celdas": [[20, 0, "n", 1]]}]})");
    LectorLibro l(r, {1, 2, 3, 4, 9});
    const auto v = todo(l);
    ASSERT_EQ(v.size(), 7u);  // row 9 holds only a styled cell

    const CasoCelda casos[] = {
        {0, 0, TipoCelda::Vacia, std::nullopt, ""},
        {2, 0, TipoCelda::Numero, 12.5, "12.5"},
        {2, 1, TipoCelda::Texto, std::nullopt, "Caja de tornillos & tuercas"},
        {2, 2, TipoCelda::Booleano, std::nullopt, "VERDADERO"},
        {2, 3, TipoCelda::Numero, 5, "5"},
        {3, 0, TipoCelda::Numero, 7501234567890.0, "7501234567890"},
        {3, 1, TipoCelda::Texto, 12.5, "12.5"},
        {3, 2, TipoCelda::Texto, 3, " 3 "},
        {3, 3, TipoCelda::Texto, std::nullopt, QString::fromUtf8("Año")},
        {4, 0, TipoCelda::Texto, std::nullopt, "12,5"},
        {4, 1, TipoCelda::Numero, -0.25, "-0.25"},
        {4, 2, TipoCelda::Booleano, std::nullopt, "FALSO"},
        {4, 3, TipoCelda::Error, std::nullopt, "#N/A"},
        {5, 0, TipoCelda::Numero, 45366, "45366"},
        {5, 1, TipoCelda::Numero, 45366.75, "45366.75"},
        {5, 2, TipoCelda::Numero, 0.5, "0.5"},
        {5, 3, TipoCelda::Vacia, std::nullopt, ""},  // a formula never computed
        {6, 0, TipoCelda::Numero, 42, "42"},
        {6, 1, TipoCelda::Vacia, std::nullopt, ""},
        {6, 2, TipoCelda::Booleano, std::nullopt, "VERDADERO"},
        {6, 3, TipoCelda::Texto, std::nullopt, "Tornillo"},  // its text after a shared formula's record
        {6, 4, TipoCelda::Vacia, std::nullopt, ""},  // past the sheet's last column
    };
    RevisaCeldas(v, casos);
    LectorLibro desde(r, {1}, 5);
    const auto w = todo(desde);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0].numero, 5);
    EXPECT_EQ(w[0].celdas[0].comoTexto(), "12,5");
  }
}

// FreeXL allocates every grid a sheet declares, even when it opens a file
// for its information only: the declared cells of all the sheets are
// counted first and a workbook past the bound is refused without that
// memory; a full sheet of 65,536 rows by 60 columns is read.
TEST_F(LibroExcel, RefusesAnXlsDeclaringMoreCellsThanTheBoundWithoutTheirMemory) {
  const QByteArray dos = R"({"hojas": [{"nombre": "Uno", "celdas": [[0, 0, "s", "clave"], [1, 0, "n", 7]]},
                                        {"nombre": "Dos", "celdas": [[0, 0, "n", 1]]}]})";
  struct Caso {
    const char* archivo;
    quint32 renglones1;
    quint16 columnas1;
    quint32 renglones2;
    bool lee;
  };
  const Caso casos[] = {
      {"completa.xls", 65536, 256, 1, false},
      {"enorme.xls", 0xFFFFFFFF, 0xFFFF, 1, false},
      {"suma.xls", 65536, 40, 65536, false},  // 40 columns in each sheet
      {"sesenta.xls", 65536, 60, 1, true},    // last: it raises the peak it is measured by
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.archivo);
    const QString r = xls(c.archivo, dos);
    declara(r, 0, c.renglones1, c.columnas1);
    declara(r, 1, c.renglones2, c.renglones2 > 1 ? 40 : 1);
    const long antes = apoyo::MemoriaMaximaKiB();
    QElapsedTimer t;
    t.start();
    const QString texto = errorDe(r, {1});
    if (c.lee) {
      EXPECT_EQ(texto, "");
      LectorLibro l(r, {1});
      const auto v = todo(l);
      ASSERT_EQ(v.size(), 2u);
      EXPECT_EQ(v[1].celdas[0].comoNumero(), 7);
    } else {
      EXPECT_TRUE(texto.contains("celdas")) << texto.toStdString();
      EXPECT_LT(apoyo::MemoriaMaximaKiB() - antes, 16 * 1024);
      EXPECT_LT(t.elapsed(), 1000);
    }
  }
}

TEST_F(LibroExcel, RefusesADamagedOrProtectedXlsInWords) {
  const QString bueno = xls("bueno.xls", R"({"hojas": [{"celdas": [[0, 0, "s", "clave"], [1, 0, "n", 7]]}]})");
  const QByteArray d = lee(bueno);
  ASSERT_EQ(errorDe(bueno), "");
  const auto variante = [&](const QString& nombre, const std::function<void(QByteArray&)>& cambia) {
    QByteArray copia = d;
    cambia(copia);
    escribeBytes(ruta(nombre), copia);
    return ruta(nombre);
  };
  // The first occurrence of a record's type and length, by its bytes.
  const auto registro = [](QByteArray& b, const char* hex) {
    const qsizetype i = b.indexOf(QByteArray::fromHex(hex));
    EXPECT_GE(i, 0) << hex;
    return i;
  };
  struct Caso {
    QString archivo;
    QString dice;
  };
  const Caso casos[] = {
      {variante("mitad.xls", [](QByteArray& b) { b.truncate(b.size() / 2); }), "dañado"},
      {variante("cabeza.xls", [](QByteArray& b) { b.truncate(700); }), "dañado"},
      {variante("sector.xls", [](QByteArray& b) { b[0x1E] = 7; }), "dañado"},
      {variante("sinlibro.xls",
                [](QByteArray& b) {
                  const QByteArray w("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
                  b.replace(w, QByteArray("W\0x\0r\0k\0b\0o\0o\0k\0", 16));
                }),
       "no es un libro"},
      {variante("version.xls", [&](QByteArray& b) { b[registro(b, "09081000") + 5] = 0x07; }), "dañado"},
      // FILEPASS in place of the window protection record xlwt writes
      {variante("clave.xls", [&](QByteArray& b) { b[registro(b, "19000200")] = 0x2F; }), "contraseña"},
      // a worksheet's first record that is not its BOF
      {variante("hoja.xls",
                [&](QByteArray& b) {
                  const qsizetype primero = registro(b, "09081000");
                  b[b.indexOf(QByteArray::fromHex("09081000"), primero + 1)] = 0x01;
                }),
       "dañado"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.archivo.toStdString());
    const QString texto = errorDe(c.archivo);
    EXPECT_TRUE(texto.contains(c.dice)) << texto.toStdString();
  }
}

}  // namespace
