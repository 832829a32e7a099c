// Label templates: reading the format, the sheet printed to PDF and read
// back with its positions, a barcode decoded from a render of the page, the
// print dialog's template list, remembered name, deleted files and
// "Diseño", and the shipped templates written only when missing.

#include "etiquetas_fixture.h"

#include "plataforma/informes/pdf_texto.h"

#include "comun/imprimir_forma.h"
#include "comun/pagina_impresora.h"
#include "comun/registro.h"
#include "config/formas_etiquetas.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/informes/errores.h"
#include "plataforma/informes/hoja_etiquetas.h"
#include "plataforma/informes/impresoras_pdf.h"

#include <algorithm>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace etiquetas_test {
namespace {

// Labels of 60 by 24 mm in 3 columns and 10 rows, 5 mm apart across, with page margins of 10 left
// and 20 top. Label k therefore starts at x = 10 + (k%3)*65 and y = 20 + (k/3)*24, and 30 labels
// fit on a page.
const QByteArray kTresPorDiez =
    "<etiquetas><pagina ancho=\"215.9\" alto=\"279.4\" izquierdo=\"10\" superior=\"20\"/>"
    "<etiqueta ancho=\"60\" alto=\"24\" columnas=\"3\" filas=\"10\" separacionH=\"5\"/>"
    "<campo x=\"2\" y=\"2\" ancho=\"50\" alto=\"6\" tamano=\"10\" nombre=\"CLAVE\"/>"
    "<campo x=\"2\" y=\"9\" ancho=\"50\" alto=\"6\" tamano=\"10\" nombre=\"precio\" formato=\"$#,0.00\"/>"
    "</etiquetas>";

// A print list of `n` labels "L01".. with a price.
void llena(datos::MemTable& t, int n) {
  t.addField(QStringLiteral("clave"), datos::TipoCampo::String, 30);
  t.addField(QStringLiteral("precio"), datos::TipoCampo::Currency);
  // Keys are padded to two digits, and row i costs i pesos, so row 31 prints "L31" and "$31.00".
  for (int i = 1; i <= n; ++i)
    t.appendRecord({QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0')), QVariant::fromValue(valores::Dinero::dePesos(i))});
}

struct Palabra {
  int pagina;
  double x, y;  // points from the top-left corner
};
// Every word of the PDF with its page and top-left corner (pdftotext -bbox).
QHash<QString, Palabra> palabras(const QString& pdf) {
  // pdftotext -bbox writes one <word> element per line, giving xMin and yMin in points; "-" sends
  // the output to standard output.
  const QString html = prueba::correPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  QHash<QString, Palabra> r;
  int pagina = 0;
  const QRegularExpression palabra(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
  for (const QString& linea : html.split(u'\n')) {
    // The counter is raised at each page element, so words on the first page get 1.
    if (linea.contains(QLatin1String("<page "))) ++pagina;
    const auto m = palabra.match(linea);
    // A text that repeats keeps only its last position, so callers look up texts that appear once,
    // such as L01.
    if (m.hasMatch()) r.insert(m.captured(3), {pagina, m.captured(1).toDouble(), m.captured(2).toDouble()});
  }
  return r;
}

class HojaPdfTest : public ::testing::Test {
 protected:
  HojaPdfTest() {
    apoyo::aseguraAplicacion();
    // The printer named "PDF" writes hoja.pdf in the temporary folder; it is installed so the
    // sheet finds it by name, and the destructor uninstalls it.
    pdf_.agrega(QStringLiteral("PDF"), dir_.filePath(QStringLiteral("hoja.pdf")));
    informes::Impresoras::instalar(&pdf_);
  }
  ~HojaPdfTest() override { informes::Impresoras::instalar(nullptr); }
  QString imprime(const QByteArray& forma, const datos::MemTable& datos) {
    informes::HojaEtiquetas h;
    h.setPlantilla(informes::LeePlantillaEtiquetas(forma));
    h.setDatos(&datos);
    h.setNombreImpresora(QStringLiteral("PDF"));
    // The template, the data and the printer are all set before genera, which lays out the pages
    // that imprime then sends.
    h.genera();
    EXPECT_TRUE(h.imprime());
    return pdf_.archivo(QStringLiteral("PDF"));
  }
  QTemporaryDir dir_;
  informes::ImpresorasPdf pdf_;
};

TEST_F(HojaPdfTest, LabelsGoAcrossThenDownAndOnToTheNextPage) {
  datos::MemTable t;
  llena(t, 31);
  const QString pdf = imprime(kTresPorDiez, t);
  EXPECT_EQ(prueba::paginasPdf(pdf), 2);
  const auto w = palabras(pdf);
  // Millimetres to points: 72 points per inch over 25.4 mm per inch, about 2.835.
  constexpr double kPt = 72 / 25.4;
  const Palabra uno = w.value(QStringLiteral("L01")), dos = w.value(QStringLiteral("L02")),
                cuatro = w.value(QStringLiteral("L04")), treintaiuno = w.value(QStringLiteral("L31"));
  EXPECT_EQ(uno.pagina, 1);
  // The left margin of 10 plus the field's x of 2 gives 12 mm, about 34 points; the 3-point
  // tolerance allows for the glyph's side bearing.
  EXPECT_NEAR(uno.x, 12 * kPt, 3);
  // One label of 60 plus the gap of 5 is 65 mm, about 184 points.
  EXPECT_NEAR(dos.x - uno.x, 65 * kPt, 1);       // the next across: label and gap
  // With 3 columns, L04 opens the second row, one label height of 24 mm lower.
  EXPECT_NEAR(cuatro.y - uno.y, 24 * kPt, 1);    // the fourth under the first
  // 3 columns by 10 rows is 30 labels, so L30 ends page 1 and L31 opens page 2 in the same spot as
  // L01.
  EXPECT_EQ(w.value(QStringLiteral("L30")).pagina, 1);
  EXPECT_EQ(treintaiuno.pagina, 2);             // top left of the second page
  EXPECT_NEAR(treintaiuno.x, uno.x, 0.5);
  EXPECT_NEAR(treintaiuno.y, uno.y, 0.5);
  EXPECT_TRUE(w.contains(QStringLiteral("$31.00")));
}

// One text in two items, on every label of two pages: each time in its own
// item's box, size and alignment, wherever the label is.
TEST_F(HojaPdfTest, ARepeatedTextPrintsInEachItemsOwnBoxOnEveryLabel) {
  const QByteArray forma =
      "<etiquetas><pagina izquierdo=\"10\" superior=\"20\"/>"
      "<etiqueta ancho=\"60\" alto=\"24\" columnas=\"3\" filas=\"10\" separacionH=\"5\"/>"
      "<campo x=\"2\" y=\"2\" ancho=\"50\" alto=\"6\" tamano=\"10\" nombre=\"clave\"/>"
      "<campo x=\"2\" y=\"12\" ancho=\"50\" alto=\"6\" tamano=\"6\" alineacion=\"derecha\" nombre=\"clave\"/>"
      "</etiquetas>";
  datos::MemTable t;
  llena(t, 0);
  // llena with 0 only adds the fields; every row has the same key and no price, so only the
  // positions tell the labels apart.
  for (int i = 0; i < 31; ++i) t.appendRecord({QStringLiteral("IGUAL"), {}});
  const QString html = prueba::correPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), imprime(forma, t), QStringLiteral("-")});
  constexpr double kPt = 72 / 25.4;
  const QRegularExpression palabra(
      QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">IGUAL</word>"));
  // Per page, the words in millimetres from the page's corner.
  std::vector<std::vector<QRectF>> paginas;
  for (const QString& linea : html.split(u'\n')) {
    if (linea.contains(QLatin1String("<page "))) paginas.emplace_back();
    const auto m = palabra.match(linea);
    if (m.hasMatch())
      paginas.back().push_back(QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) / kPt,
                                      QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) / kPt));
  }
  ASSERT_EQ(paginas.size(), 2u);
  for (int fila = 0; fila < 31; ++fila) {
    SCOPED_TRACE(fila);
    // Rows 0 to 29 fall on the first page and row 30 on the second, where k is 0 again.
    const std::vector<QRectF>& suyas = paginas[static_cast<std::size_t>(fila / 30)];
    const int k = fila % 30;
    // Row 7 gives k=7, which is column 1 and row 2, so its corner is at (75, 68).
    const QPointF esquina(10 + (k % 3) * 65, 20 + (k / 3) * 24);
    const QRectF grande(esquina + QPointF(2, 2), QSizeF(50, 6)), chica(esquina + QPointF(2, 12), QSizeF(50, 6));
    const auto en = [&](const QRectF& caja) {
      // The first word lying inside the box grown by half a millimetre on each side; a null
      // rectangle when none does.
      const auto w = std::find_if(suyas.begin(), suyas.end(), [&](const QRectF& r) { return caja.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r); });
      return w == suyas.end() ? QRectF() : *w;
    };
    const QRectF izquierda = en(grande), derecha = en(chica);
    ASSERT_FALSE(izquierda.isNull());
    ASSERT_FALSE(derecha.isNull());
    // The first item aligns to its box's left edge and the second, set to "derecha", to its right
    // edge.
    EXPECT_NEAR(izquierda.left(), grande.left(), 0.5);
    EXPECT_NEAR(derecha.right(), chica.right(), 0.5);
    EXPECT_NEAR(derecha.height() / izquierda.height(), 0.6, 0.05);  // 6 points against 10
  }
  // Two items on each of 31 labels make 62 words, so nothing printed twice or landed outside a
  // box.
  EXPECT_EQ(paginas[0].size() + paginas[1].size(), 62u);
}

// A 75-character name on the shipped templates: every word printed inside
// the name's box (page millimetres), wrapped or smaller, its start kept.
TEST_F(HojaPdfTest, LongNamesStayWholeInsideTheirBoxOnTheShippedTemplates) {
  config::FormasEtiquetas();  // the shipped templates are in the program's resources
  const QString nombre = QStringLiteral("MOD. 01 CON MANGO DE FIBRA VIDRIO REFORZADO PUNTA ACERO INOXIDABLE TEMPLADA");
  const struct {
    const char* forma;
    QRectF caja;  // the name's box on the page's first label
  } casos[] = {
      {"Precio", QRectF(7.95 + 1.5, 12.7 + 16, 47, 10)},
      {"Anaquel", QRectF(4.8 + 2, 12.7 + 1.2, 62.7, 5)},
  };
  constexpr double kPt = 72 / 25.4;
  const QRegularExpression palabra(
      QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  for (const auto& c : casos) {
    SCOPED_TRACE(c.forma);
    // The shipped templates are read from the resource path, not from the templates folder.
    QFile f(QStringLiteral(":/config/formas/%1.fr3").arg(QLatin1String(c.forma)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    datos::MemTable t;
    llena(t, 1);
    // The name field is added after llena and set on the only row through first, setValue and
    // post.
    t.addField(QStringLiteral("articulo"), datos::TipoCampo::String, 100);
    t.first();
    t.setValue(QStringLiteral("articulo"), nombre);
    t.post();
    const QString html = prueba::correPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), imprime(f.readAll(), t), QStringLiteral("-")});
    // The box is converted to points and widened by 1 point on each side.
    const QRectF caja(c.caja.x() * kPt - 1, c.caja.y() * kPt - 1, c.caja.width() * kPt + 2, c.caja.height() * kPt + 2);
    QStringList dentro;
    for (const QString& linea : html.split(u'\n')) {
      const auto m = palabra.match(linea);
      // Words that are not part of the name, such as the key and the price, are skipped.
      if (!m.hasMatch() || !nombre.split(u' ').contains(m.captured(5))) continue;
      const QRectF r(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()), QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
      if (caja.contains(r)) dentro << m.captured(5);
      else ADD_FAILURE() << m.captured(5).toStdString() << " outside the box, at " << r.x() << "," << r.y() << " to " << r.right() << ","
                         << r.bottom();
    }
    // Joining, in reading order, the words found inside the box must give the whole name back, so
    // a wrapped line still passes but a lost or cut word does not.
    EXPECT_EQ(dentro.join(u' '), nombre);
  }
}

TEST_F(HojaPdfTest, BarcodeDecodesFromARenderOfThePage) {
  datos::MemTable t;
  llena(t, 0);
  t.appendRecord({QStringLiteral("ABC-123"), {}});
  const QByteArray forma = "<etiquetas><etiqueta ancho=\"80\" alto=\"40\" columnas=\"1\" filas=\"1\"/>"
                           "<codigo x=\"5\" y=\"5\" ancho=\"70\" alto=\"30\" tipo=\"code128\" campo=\"clave\" texto=\"S\"/>"
                           "</etiquetas>";
  const QString pdf = imprime(forma, t);
  const QString png = dir_.filePath(QStringLiteral("hoja"));
  // -singlefile writes the image as the given path plus ".png", with no page suffix.
  prueba::correPoppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
                                                  QStringLiteral("-singlefile"), pdf, png});
  ASSERT_TRUE(QFile::exists(png + QStringLiteral(".png")));
  // -q and --raw print only the decoded data; trimmed drops the line end.
  const QString leido = prueba::correPoppler(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png + QStringLiteral(".png")});
  EXPECT_EQ(leido.trimmed(), QStringLiteral("ABC-123"));
}

TEST(HojaEtiquetas, RefusesWhatWouldPrintAWrongLabel) {
  datos::MemTable t;
  llena(t, 0);
  t.appendRecord({QStringLiteral("12A45"), {}});
  t.appendRecord({QString(), {}});  // an empty key prints no bars
  struct Caso {
    QByteArray forma;
    QString nombra;  // what the refusal names
  } casos[] = {
      {"<etiquetas><codigo tipo=\"ean13\" campo=\"clave\"/></etiquetas>", QStringLiteral("12A45")},
      {"<etiquetas><campo nombre=\"kCOLOR\"/></etiquetas>", QStringLiteral("kCOLOR")},
      {"<etiquetas><codigo tipo=\"pdf417\" campo=\"clave\"/></etiquetas>", QStringLiteral("pdf417")},
      {"<etiquetas><etiqueta columnas=\"0\"/></etiquetas>", QStringLiteral("tamaño")},
      // Sizes that overflow the layout's products, checked before any arithmetic.
      {"<etiquetas><etiqueta columnas=\"65536\" filas=\"65536\"/></etiquetas>", QStringLiteral("tamaño")},
      {"<etiquetas><etiqueta ancho=\"1e300\"/></etiquetas>", QStringLiteral("fuera de los límites")},
      {"<etiquetas><texto tamano=\"1e300\">x</texto></etiquetas>", QStringLiteral("fuera de los límites")},
      {"<etiquetas>" + QByteArray("<texto>").repeated(200000) + QByteArray("</texto>").repeated(200000) + "</etiquetas>",
       QStringLiteral("anida más de")},
      {"<reporte/>", QStringLiteral("forma de etiquetas")},
  };
  // Each case must throw ErrorReporte whose text names the offending value; reaching ADD_FAILURE
  // means genera accepted the template.
  for (const Caso& c : casos) {
    try {
      informes::HojaEtiquetas h;
      h.setPlantilla(informes::LeePlantillaEtiquetas(c.forma));
      h.setDatos(&t);
      h.genera();
      ADD_FAILURE() << c.forma.toStdString();
    } catch (const informes::ErrorReporte& e) {
      EXPECT_TRUE(e.texto().contains(c.nombra)) << e.texto().toStdString();
    }
  }
  // The code128 item accepts the empty key of the second row. The field is named CLAVE while the
  // table has clave, and the layout still makes one page.
  informes::HojaEtiquetas h;
  h.setPlantilla(informes::LeePlantillaEtiquetas("<etiquetas><codigo tipo=\"code128\" campo=\"CLAVE\"/></etiquetas>"));
  h.setDatos(&t);
  EXPECT_NO_THROW(h.genera());
  EXPECT_EQ(h.numPaginas(), 1);
}

// --- the print dialog ------------------------------------------------------------

class ImprimirFormaTest : public EtiquetasFixture {
 protected:
  QString carpeta() const { return comun::CarpetaFormas(); }
  void archivo(const QString& nombre, const QByteArray& contenido = kTresPorDiez) {
    // The parent path is created first, so names like "sub/C.fr3" can be written. Names are added
    // to carpeta() with no separator, so the folder text must end in one.
    QDir().mkpath(QFileInfo(carpeta() + nombre).absolutePath());
    QFile f(carpeta() + nombre);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenido);
  }
  QStringList lista(comun::TfImprimirForma& d) {
    QStringList n;
    for (int r = 0; r < d.mForma->recordCount(); ++r) n << d.mForma->valueAt(r, 0).toString();
    return n;
  }
  void abre(comun::TfImprimirForma& d) {
    // These are the keys the dialog uses to remember its template, the same ones the registry
    // calls in the tests read and write.
    d.Sistema = QStringLiteral("EtiquetasTrelvik");
    d.Ventana = QStringLiteral("col_Cenefa");
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  }
  // The dialog open on "Anaquel" over three labels, the PDF-file printer chosen.
  void alArchivoPdf(comun::TfImprimirForma& d, datos::MemTable& datos) {
    archivo(QStringLiteral("Anaquel.fr3"));
    llena(datos, 3);
    informes::Impresoras::instalar(nullptr);  // the system's list, which ends with the PDF file
    d.setDatos(&datos);
    abre(d);
    // Visiting the template tab picks the current row as the template; the test then goes back to
    // the print tab to choose the printer.
    d.Pages->setCurrentWidget(d.tabForma);
    d.Pages->setCurrentWidget(d.tabPrint);
    d.vPrinters->setCurrentIndex(d.vPrinters->findText(informes::Impresoras::kArchivoPdf));
  }
};

TEST_F(ImprimirFormaTest, ListsOnlyTemplateFilesDirectlyInTheFolder) {
  EXPECT_FALSE(QDir(carpeta()).exists());
  {
    comun::TfImprimirForma d;
    abre(d);
    EXPECT_TRUE(QDir(carpeta()).exists());  // created when missing
    EXPECT_TRUE(lista(d).isEmpty());
    EXPECT_FALSE(d.bPrint->isEnabled());
    EXPECT_FALSE(d.bPreview->isEnabled());
  }
  // B.FR3 is listed despite the case of its extension, while the file in a subfolder and the
  // ".bak" file are not.
  for (const char* n : {"A.fr3", "B.FR3", "sub/C.fr3", "D.fr3.bak"}) archivo(QString::fromLatin1(n));
  // A remembered name with no file is not offered.
  QString recordada = QStringLiteral("C");
  comun::ValorRegistro(comun::UsuarioActual(), QStringLiteral("EtiquetasTrelvik"), QStringLiteral("col_Cenefa"),
                       QStringLiteral("Forma"), recordada, false);
  comun::TfImprimirForma d;
  abre(d);
  EXPECT_EQ(lista(d), (QStringList{"A", "B"}));
  EXPECT_EQ(d.vForma->text(), comun::PaginaImpresora::kSinForma);
  EXPECT_FALSE(d.bPrint->isEnabled());
  // Once loaded, the cursor rests on the last row, but no template is chosen until the template
  // tab is visited.
  EXPECT_EQ(d.mForma->asString(QStringLiteral("Nombre")), QStringLiteral("B"));  // the last listed is current
}

TEST_F(ImprimirFormaTest, PreviewKeepsTheDialogAndAGoneFileIsNamed) {
  archivo(QStringLiteral("Anaquel.fr3"));
  datos::MemTable datos;
  llena(datos, 3);
  comun::TfImprimirForma d;
  d.setDatos(&datos);
  abre(d);
  d.Pages->setCurrentWidget(d.tabForma);  // the current row is chosen
  ASSERT_EQ(d.vForma->text(), QStringLiteral("Anaquel"));
  // The scripted answer closes the preview with result 0, and the dialog must stay open
  // afterwards.
  guion_.respondeModal([](QDialog&) { return 0; });  // the preview closes
  d.bPreview->click();
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.frxReport.numPaginas(), 1);
  EXPECT_EQ(comun::LeeRegistro(comun::UsuarioActual(), QStringLiteral("EtiquetasTrelvik"), QStringLiteral("col_Cenefa"),
                               QStringLiteral("Forma")),
            QStringLiteral("Anaquel"));
  // The file is removed while it is still chosen, and each button must then show the message
  // exactly once; limpia resets the count before each click.
  ASSERT_TRUE(QFile::remove(carpeta() + QStringLiteral("Anaquel.fr3")));
  for (QPushButton* b : {d.bPrint, d.bPreview, d.bPrnDesign}) {
    guion_.limpia();
    b->click();
    EXPECT_EQ(guion_.cuenta(QStringLiteral("La forma seleccionada fue eliminada, seleccione una diferente")), 1)
        << b->objectName().toStdString();
  }
  EXPECT_TRUE(d.isVisible());
}

TEST_F(ImprimirFormaTest, AHostileTemplateIsRefusedInWordsAndTheLabelsStay) {
  archivo(QStringLiteral("Enorme.fr3"), "<etiquetas><etiqueta columnas=\"65536\" filas=\"65536\"/></etiquetas>");
  datos::MemTable datos;
  llena(datos, 3);
  comun::TfImprimirForma d;
  d.setDatos(&datos);
  abre(d);
  d.Pages->setCurrentWidget(d.tabForma);
  ASSERT_EQ(d.vForma->text(), QStringLiteral("Enorme"));
  d.bPreview->click();
  bool dicho = false;
  // Any recorded message that names the label size counts as the refusal.
  for (const apoyo::Llamada& l : guion_.llamadas()) dicho = dicho || l.texto.contains(QStringLiteral("tamaño de etiqueta"));
  EXPECT_TRUE(dicho);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(datos.recordCount(), 3);
}

TEST_F(ImprimirFormaTest, ThePdfFilePrinterAsksForItsFileAndWritesTheLabels) {
  datos::MemTable datos;
  comun::TfImprimirForma d;
  alArchivoPdf(d, datos);
  // The path is one level above the templates folder and has no extension; the print adds ".pdf".
  const QString elegido = QDir(carpeta()).filePath(QStringLiteral("../etiquetas"));
  // An empty answer is taken as a cancelled file prompt.
  guion_.respondeArchivo(QString());  // cancelled: nothing printed, the dialog stays
  d.bPrint->click();
  EXPECT_TRUE(d.isVisible());
  EXPECT_FALSE(QFile::exists(elegido + QStringLiteral(".pdf")));
  guion_.respondeArchivo(elegido);
  d.bPrint->click();
  // Result 1 means the dialog closed as accepted after printing.
  EXPECT_EQ(d.result(), 1);
  EXPECT_EQ(prueba::paginasPdf(elegido + QStringLiteral(".pdf")), 1);
}

// Printing from the preview to the PDF-file printer chosen in the dialog
// asks for the file as the dialog's own print does.
TEST_F(ImprimirFormaTest, ThePreviewPrintsToThePdfFileChosenInTheDialog) {
  datos::MemTable datos;
  comun::TfImprimirForma d;
  alArchivoPdf(d, datos);
  const QString elegido = QDir(carpeta()).filePath(QStringLiteral("../desde_vista"));
  guion_.respondeArchivo(elegido);
  guion_.respondeModal([](QDialog& vista) {
    // The print button is clicked inside the preview, so the PDF file is asked for from there.
    vista.findChild<QToolButton*>(QStringLiteral("spbPreviewPrint"))->click();
    return vista.result();
  });
  d.bPreview->click();
  EXPECT_TRUE(guion_.textos().filter(QStringLiteral("No se pudo abrir")).isEmpty()) << guion_.textos().join(u'|').toStdString();
  EXPECT_EQ(prueba::paginasPdf(elegido + QStringLiteral(".pdf")), 1);
}

TEST_F(ImprimirFormaTest, DesignOpensTheFileForSysdbaOnly) {
  archivo(QStringLiteral("Precio.fr3"));
  {
    comun::TfImprimirForma d;
    abre(d);
    ASSERT_TRUE(d.bPrnDesign->isVisible());
    d.Pages->setCurrentWidget(d.tabForma);
    d.bPrnDesign->click();
    ASSERT_EQ(guion_.llamadas().size(), 1u);
    // Design opens the template file through the shell; it does not open a designer window.
    EXPECT_EQ(guion_.llamadas()[0].tipo, apoyo::Llamada::Tipo::AbrirConShell);
    EXPECT_EQ(QFileInfo(guion_.llamadas()[0].texto).fileName(), QStringLiteral("Precio.fr3"));
  }
  const QString antes = comun::UsuarioActual();
  // UsuarioActual returns something that can be assigned, so the user is switched here and put
  // back at the end.
  comun::UsuarioActual() = QStringLiteral("CAJERO");
  comun::TfImprimirForma d;
  abre(d);
  EXPECT_FALSE(d.bPrnDesign->isVisible());
  comun::UsuarioActual() = antes;
}

TEST_F(ImprimirFormaTest, ShippedTemplatesAreWrittenOnlyWhenMissing) {
  archivo(QStringLiteral("PRECIO.FR3"), "mio");
  // The existing "PRECIO.FR3" counts as the shipped "Precio" despite its case, so only Anaquel is
  // written and the file keeps its content "mio".
  EXPECT_EQ(config::InstalaFormasEtiquetas(carpeta()), QStringList{QStringLiteral("Anaquel")});
  QFile mio(carpeta() + QStringLiteral("PRECIO.FR3"));
  ASSERT_TRUE(mio.open(QIODevice::ReadOnly));
  EXPECT_EQ(mio.readAll(), QByteArray("mio"));
  // A second call finds every shipped template present and writes nothing.
  EXPECT_TRUE(config::InstalaFormasEtiquetas(carpeta()).isEmpty());
  // What ships reads as a template and fits the print list's fields.
  for (const QString& n : config::FormasEtiquetas()) {
    QFile f(QStringLiteral(":/config/formas/") + n + QStringLiteral(".fr3"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    datos::MemTable t;
    llena(t, 2);
    t.addField(QStringLiteral("articulo"), datos::TipoCampo::String, 100);
    informes::HojaEtiquetas h;
    h.setPlantilla(informes::LeePlantillaEtiquetas(f.readAll()));
    h.setDatos(&t);
    EXPECT_NO_THROW(h.genera()) << n.toStdString();
  }
}

}  // namespace
}  // namespace etiquetas_test
