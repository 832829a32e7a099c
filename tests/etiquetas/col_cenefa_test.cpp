// The label window: the items each right enables, printing through the
// label-design program (a stand-in records its arguments and working
// folder), a missing program, a data file that cannot be written, the
// template print's question, the export to Excel and module 90.

#include "etiquetas_fixture.h"

#include "../inventario/principal_prueba.h"

#include "comun/mensaje.h"
#include "comun/registro.h"
#include "plataforma/sistema/reloj.h"
#include "etiquetas/col_cenefa.h"
#include "etiquetas/modulo_etiquetas.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <QToolBar>
#include <QStyle>
#include <QToolButton>

#include <cstdlib>

namespace etiquetas_test {
namespace {

using etiquetas::Tfcol_Cenefa;

// A file that is missing or cannot be opened reads as empty. A comparison then fails on content
// instead of stopping the test.
QByteArray lee(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every test starts with the label-key role and the `moneda1` setting stored. The window reads
// these on opening.
class ColCenefaTest : public EtiquetasFixture {
 protected:
  ColCenefaTest() {
    ajuste(QStringLiteral("Inventarios"), QStringLiteral("Rol_clave_etiquetas"), QStringLiteral("17"));
    ajuste(QStringLiteral("Inventarios"), QStringLiteral("moneda1"), QStringLiteral("1"));
  }
  ~ColCenefaTest() override { ventana_.reset(); }

  // Each call destroys the previous window, so an earlier reference is invalid once `abre` is
  // called again. Acceso is set before the window is shown.
  Tfcol_Cenefa& abre(std::uint32_t acceso) {
    ventana_.reset(shell::TMForm::Crea<Tfcol_Cenefa>());
    ventana_->Acceso = acceso;
    ventana_->resize(1700, 500);
    ventana_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(ventana_.get()));
    return *ventana_;
  }
  // Setting the key and pressing Enter adds the article as the window would from typing. Calling
  // this twice for the same key gives a quantity of 2 in the print test.
  void teclea(Tfcol_Cenefa& v, const QString& clave) {
    v.vClave2->setText(clave);
    QTest::keyClick(v.vClave2, Qt::Key_Return);
  }
  // The label-design program's settings, with the stand-in at `exe` when given.
  void bartender(const QString& exe, const QString& texto) {
    const QString i = QStringLiteral("Inventarios");
    ajuste(i, QStringLiteral("Impresion"), QStringLiteral("B"));
    ajuste(i, QStringLiteral("BarTenderExe"), exe);
    ajuste(i, QStringLiteral("BarTenderText"), texto);
    ajuste(i, QStringLiteral("CarpetaFormatos"), formatos());
    ajuste(i, QStringLiteral("listaprecios1"), QStringLiteral("42"));
    QDir().mkpath(formatos());
    for (const char* n : {"Mi formato.btw", "Otro.BTW", "nota.txt"}) QFile(formatos() + u'/' + QLatin1String(n)).open(QIODevice::WriteOnly);
  }
  // The folder name holds a space, so the print test checks that the format path still arrives as
  // a single argument.
  QString formatos() const { return datos_.path() + QStringLiteral("/formatos bt"); }
  // Copies the helper program built beside the test binary into a folder of the test's own and
  // makes it executable. The helper writes its arguments and working folder into files beside
  // itself.
  QString ayuda() {
    const QString ruta = datos_.path() + QStringLiteral("/bt/bartend");
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    EXPECT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/bartender_ayuda"), ruta));
    QFile(ruta).setPermissions(QFile::permissions(ruta) | QFileDevice::ExeOwner);
    return ruta;
  }
  // The program starts asynchronously, so this polls for up to 10 seconds until the argument file
  // exists. Each non-empty line is one argument, and a file that never appears gives an empty
  // list.
  QStringList argumentos(const QString& exe) {
    const QString ruta = QFileInfo(exe).absolutePath() + QStringLiteral("/argumentos.txt");
    QDeadlineTimer plazo(10000);
    while (!QFile::exists(ruta) && !plazo.hasExpired()) QTest::qWait(20);
    return QString::fromUtf8(lee(ruta)).split(u'\n', Qt::SkipEmptyParts);
  }

  std::unique_ptr<Tfcol_Cenefa> ventana_;
};

TEST_F(ColCenefaTest, EachRightEnablesItsItems) {
  // Each right is one bit of Acceso. For example, 0x12 = 0x10 | 0x2 enables printing and adding
  // articles.
  struct Caso {
    std::uint32_t acceso;
    bool agregar, colectora, excel, imprimir, noRegistrados;
  } casos[] = {
      // each installed right alone, by its position 1 to 5
      {0x1, false, false, false, false, false},
      {0x2, true, false, false, false, false},
      {0x4, false, true, false, false, false},
      {0x8, false, false, true, false, false},
      {0x10, false, false, false, true, false},
      // the bit no installed name sets
      {0x20, false, false, false, false, true},
      {0x3f, true, true, true, true, true},
  };
  for (const Caso& c : casos) {
    Tfcol_Cenefa& v = abre(c.acceso);
    const std::string que = std::to_string(c.acceso);
    EXPECT_EQ(v.vClave2->isEnabled(), c.agregar) << que;
    EXPECT_EQ(v.bBuscar->isEnabled(), c.agregar) << que;
    EXPECT_EQ(v.bAddArts->isEnabled(), c.agregar) << que;
    EXPECT_EQ(v.bColectora->isEnabled(), c.colectora) << que;
    EXPECT_EQ(v.bExcel->isEnabled(), c.excel) << que;
    // The workbook button is never visible, whichever rights are granted.
    EXPECT_FALSE(v.bExcel->isVisible()) << que;
    EXPECT_EQ(v.bPrint->isEnabled(), c.imprimir) << que;
    EXPECT_EQ(v.chNoRegistrados->isVisible(), c.noRegistrados) << que;
    // not governed by rights
    EXPECT_TRUE(v.bNuevo->isEnabled() && v.btnDate->isEnabled() && v.bImpExp->isEnabled()) << que;
  }
}

// At the main window's usual width the tool bar wraps: every item stays
// whole inside the window and "Clave:" stays beside its box.
TEST_F(ColCenefaTest, ANarrowWindowWrapsItsToolBarWithoutCuttingItems) {
  // With all rights the window shows every item, including the unregistered-articles box, which
  // needs bit 0x20.
  Tfcol_Cenefa& v = abre(0x3f);
  v.resize(640, 500);
  // The wait and event processing let the tool bar lay itself out again at the new width before
  // any positions are read.
  QTest::qWait(50);
  QCoreApplication::processEvents();
  const QRect ventana = v.rect();
  for (QWidget* w : std::initializer_list<QWidget*>{v.bNuevo, v.vClave2, v.bBuscar, v.bAddArts, v.cPrecios, v.bColectora,
                                                    v.bPrint, v.bImpExp, v.bDocumentos, v.chNoRegistrados, v.btnDate}) {
    const QRect r(w->mapTo(&v, QPoint(0, 0)), w->size());
    EXPECT_TRUE(ventana.contains(r)) << w->objectName().toStdString();
  }
  QLabel* clave = nullptr;
  // The label is found through its buddy, so the check works wherever the layout places it.
  for (QLabel* l : v.barra->findChildren<QLabel*>())
    if (l->buddy() == v.vClave2) clave = l;
  ASSERT_NE(clave, nullptr);
  const auto centro = [&v](QWidget* w) { return w->mapTo(&v, w->rect().center()).y(); };
  EXPECT_LE(std::abs(centro(clave) - centro(v.vClave2)), 6);
  // The date button starting lower than the first button shows that the tool bar broke into a
  // second row.
  EXPECT_GT(v.btnDate->mapTo(&v, QPoint(0, 0)).y(), v.bNuevo->mapTo(&v, QPoint(0, 0)).y());  // a second row
}

TEST_F(ColCenefaTest, StoredUnregisteredModeNeedsItsRight) {
  ajuste(QStringLiteral("Etiquetas"), QStringLiteral("Art s/ registro"), QStringLiteral("S"));
  // 0x1f lacks bit 0x20, so the stored "S" setting alone does not turn the mode on.
  EXPECT_FALSE(abre(0x1f).noRegistrados());
  Tfcol_Cenefa& v = abre(0x3f);
  EXPECT_TRUE(v.noRegistrados());
  EXPECT_TRUE(v.chNoRegistrados->isChecked());
  teclea(v, QStringLiteral("A1"));
  // Typing a key in this mode gives exactly one notice of the active setting.
  EXPECT_EQ(guion_.cuenta(QStringLiteral("Tiene activa la configuración para articulos no registrados.")), 1);
}

// Unregistered articles typed as a user types them: Enter moves from key to
// name, count and "Campo extra", and from there to a new row.
TEST_F(ColCenefaTest, UnregisteredArticlesAreTypedRowAfterRowWithEnter) {
  Tfcol_Cenefa& v = abre(0x3f);
  // Only an active window receives focus, and `escribe` reads the cell editor from the focused
  // widget.
  v.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
  v.chNoRegistrados->click();
  ASSERT_TRUE(v.noRegistrados());
  v.bNuevo->click();
  const auto escribe = [&](const QString& texto) {
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor, v.cxGrid1) << "no cell editor open";
    QTest::keyClicks(editor, texto);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
  };
  // Enter moves through four cells per row, so eight values fill two rows.
  for (const QStringList& fila : {QStringList{"K1", "CAJA", "3", "Pasillo 1"}, QStringList{"K2", "TAPA", "2", "Pasillo 2"}})
    for (const QString& valor : fila) escribe(valor);
  const datos::MemTable& t = v.lista().mArt;
  // The two typed rows plus the new empty row that the last Enter opened make 3 rows.
  ASSERT_EQ(t.recordCount(), 3);
  QStringList filas;
  for (int r = 0; r < 2; ++r)
    filas << QStringList{t.valueAt(r, t.fieldIndex(QStringLiteral("clave"))).toString(),
                         t.valueAt(r, t.fieldIndex(QStringLiteral("articulo"))).toString(),
                         t.valueAt(r, t.fieldIndex(QStringLiteral("cantidad"))).toString(),
                         t.valueAt(r, t.fieldIndex(QStringLiteral("Localizacion"))).toString()}
                 .join(u'|');
  EXPECT_EQ(filas, (QStringList{"K1|CAJA|3|Pasillo 1", "K2|TAPA|2|Pasillo 2"}));
  EXPECT_TRUE(t.valueAt(2, t.fieldIndex(QStringLiteral("clave"))).toString().isEmpty());
  // The new row's key cell waits for the next key.
  EXPECT_EQ(v.cxGrid1->currentIndex().column(), 1);
  EXPECT_NE(QApplication::focusWidget(), v.cxGrid1);
}

// Every shown column is wide enough for its whole caption ("Descuento"
// appears once a row has a discount), also while a row is selected: the
// captions stay in the font they were measured in, not in bold.
TEST_F(ColCenefaTest, ColumnCaptionsAreShownWhole) {
  // The 10% discount makes the "Descuento" column, column 4, appear.
  const int a = articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A1")}, {{kLista, 10}});
  descuento(a, 10);
  ajuste(QStringLiteral("Inventarios"), QStringLiteral("listaprecios1"), QStringLiteral("42"));
  // A larger font than the test style's, as a screen may have.
  const QFont antes = QApplication::font();
  QFont grande = antes;
  grande.setPointSizeF(antes.pointSizeF() * 1.5);
  // The font is enlarged only while the window is created, so the captions are measured in the
  // larger font. It is restored right after.
  QApplication::setFont(grande);
  Tfcol_Cenefa& v = abre(0x12);
  QApplication::setFont(antes);
  teclea(v, QStringLiteral("A1"));
  QHeaderView* h = v.cxGrid1->horizontalHeader();
  ASSERT_FALSE(v.cxGrid1->isColumnHidden(4));
  // Without highlighted sections, a selected row does not make the captions bold and so wider than
  // their measured width.
  EXPECT_FALSE(h->highlightSections());
  // The header margin counts once on each side of the caption.
  const int margen = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
  for (int c = 0; c < h->count(); ++c) {
    if (v.cxGrid1->isColumnHidden(c)) continue;
    const QString titulo = v.cxGrid1->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_GE(h->sectionSize(c), h->fontMetrics().horizontalAdvance(titulo) + margen) << titulo.toStdString();
  }
}

TEST_F(ColCenefaTest, PrintStartsTheLabelDesignProgramWithTheFormat) {
  articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A1")}, {{kLista, 120.5}});
  const QString exe = ayuda();
  const QString texto = datos_.path() + QStringLiteral("/ARTS_PRECIO.TXT");
  bartender(exe, texto);
  ajuste(QStringLiteral("Inventarios"), QStringLiteral("Formato"), QStringLiteral("Otro"));
  ajuste(QStringLiteral("Inventarios"), QStringLiteral("BarTenderParams"), QStringLiteral("/P /X \"una impresora\""));
  Tfcol_Cenefa& v = abre(0x12);
  // The format box lists "Mi formato.btw" and "Otro.BTW" but not "nota.txt".
  EXPECT_EQ(v.cFormato->count(), 2);  // *.btw in any letter case
  EXPECT_EQ(v.cFormato->currentText(), QStringLiteral("Otro"));
  v.cFormato->setCurrentIndex(v.cFormato->findText(QStringLiteral("Mi formato")));
  teclea(v, QStringLiteral("A1"));
  teclea(v, QStringLiteral("A1"));
  v.bPrint->click();
  // The quoted "una impresora" stays one argument. The format path with its space comes after
  // "/f=" as a single argument.
  EXPECT_EQ(argumentos(exe), (QStringList{QStringLiteral("/f=") + formatos() + QStringLiteral("/Mi formato.btw"),
                                          QStringLiteral("/P"), QStringLiteral("/X"), QStringLiteral("una impresora")}));
  // The program runs with its own folder as its working folder.
  EXPECT_EQ(QString::fromLocal8Bit(lee(QFileInfo(exe).absolutePath() + QStringLiteral("/carpeta.txt"))), QFileInfo(exe).absolutePath());
  // Two entries of A1 give quantity 2 and price 120.5 in one CRLF-ended line.
  EXPECT_EQ(lee(texto), QByteArray("A1,2,120.5,MARTILLO\r\n"));
  // The format picked in the box is stored as the new default.
  EXPECT_EQ(comun::LeeRegistro(QString(), QStringLiteral("Inventarios"), QString(), QStringLiteral("Formato")),
            QStringLiteral("Mi formato"));
  EXPECT_TRUE(guion_.llamadas().empty()) << guion_.textos().join(u'|').toStdString();
}

TEST_F(ColCenefaTest, NothingStartsFromAFileNotWrittenAndAMissingProgramIsSaid) {
  articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A1")}, {{kLista, 10}});
  const QString exe = ayuda();
  // The data file's folder does not exist, so the file cannot be written.
  bartender(exe, datos_.path() + QStringLiteral("/no/hay/carpeta/ARTS.TXT"));
  {
    Tfcol_Cenefa& v = abre(0x12);
    v.bPrint->click();
    // Printing an empty list gives only this notice.
    EXPECT_EQ(guion_.cuenta(QStringLiteral("No hay artículos seleccionados a imprimir")), 1);
    teclea(v, QStringLiteral("A1"));
    v.bPrint->click();
    ASSERT_EQ(guion_.llamadas().size(), 2u);
    // The second notice names the data file that could not be written.
    EXPECT_TRUE(guion_.llamadas().back().texto.contains(QStringLiteral("ARTS.TXT")));
    // After 300 ms the missing argument file shows that the program was never started.
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(QFileInfo(exe).absolutePath() + QStringLiteral("/argumentos.txt")));
  }
  guion_.limpia();
  const QString texto = datos_.path() + QStringLiteral("/ARTS.TXT");
  // This program path does not exist, but the data file's folder does.
  bartender(datos_.path() + QStringLiteral("/no-existe/bartend"), texto);
  Tfcol_Cenefa& v = abre(0x12);
  teclea(v, QStringLiteral("A1"));
  v.bPrint->click();
  EXPECT_EQ(guion_.cuenta(QStringLiteral("No fue posible imprimir el archivo, inténtelo manualmente")), 1);
  EXPECT_EQ(lee(texto), QByteArray("A1,1,10,MARTILLO\r\n"));  // the data file stays written
}

TEST_F(ColCenefaTest, TemplatePrintAsksFirstAndExportWritesTheWorkbook) {
  articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A1")}, {{kLista, 10}});
  ajuste(QStringLiteral("Inventarios"), QStringLiteral("listaprecios1"), QStringLiteral("42"));
  // The fixed date shows up in the workbook's title as 05/Mar/2025.
  sistema::RelojFijo reloj(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
  // 0x1a = 0x10 | 0x8 | 0x2: print, workbook and add. No label-program settings are stored here,
  // so the format box stays hidden.
  Tfcol_Cenefa& v = abre(0x1a);
  EXPECT_FALSE(v.cFormato->isVisible());
  teclea(v, QStringLiteral("A1"));
  guion_.responde(comun::kNo);
  v.bPrint->click();
  EXPECT_EQ(guion_.cuenta(QStringLiteral("¿Desea iniciar la impresión de las etiquetas?")), 1);
  EXPECT_EQ(v.lista().mArtImp.recordCount(), 0);  // nothing prepared on No

  const QString libro = datos_.path() + QStringLiteral("/cenefa.xlsx");
  // The scripted answers confirm and supply the save path.
  guion_.responde(comun::kSi).respondeArchivo(libro);
  v.aExportar->trigger();
  ASSERT_TRUE(QFile::exists(libro)) << guion_.textos().join(u'|').toStdString();
  QProcess unzip;
  // Four of the workbook's XML parts are read through the external `unzip` tool, which must be on
  // the PATH. Their text is joined into one string to search.
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), libro, QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/sharedStrings.xml"),
                                        QStringLiteral("xl/styles.xml"), QStringLiteral("xl/worksheets/sheet1.xml")});
  ASSERT_TRUE(unzip.waitForFinished(10000));
  const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
  EXPECT_TRUE(xml.contains(QStringLiteral("name=\"Cenefa\"")));
  EXPECT_TRUE(xml.contains(QStringLiteral("Cenefa - 05/Mar/2025")));
  EXPECT_TRUE(xml.contains(QStringLiteral("MARTILLO")));
  EXPECT_TRUE(xml.contains(QStringLiteral("Tahoma")));
  EXPECT_TRUE(xml.contains(QStringLiteral("<mergeCell ")));
}

TEST_F(ColCenefaTest, PriceListsChangeOnlyWhenTheTickedListsDo) {
  articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A1")}, {{kLista, 10}, {kMayoreo, 8}});
  ajuste(QStringLiteral("Inventarios"), QStringLiteral("listaprecios1"), QStringLiteral("43"));
  ajuste(QStringLiteral("Inventarios"), QStringLiteral("listaprecios2"), QStringLiteral("999"));  // no such list: skipped
  Tfcol_Cenefa& v = abre(0x12);
  // Only list 43 is stored as a valid list, because 999 names no list.
  ASSERT_EQ(v.lista().tIDPrecio, std::vector<int>{kMayoreo});
  teclea(v, QStringLiteral("A1"));
  // `CambiaListas` with unchanged ticks keeps the rows and their prices, so Precio1 is the
  // wholesale price of 8.
  v.CambiaListas();  // closed with the same lists ticked
  ASSERT_EQ(v.lista().mArt.recordCount(), 1);
  EXPECT_EQ(v.lista().mArt.asDinero(QStringLiteral("Precio1")), valores::Dinero::dePesos(8));
  // The lists in the box's order, by name.
  for (int i = 0; i < v.cPrecios->count(); ++i)
    v.cPrecios->model()->setData(v.cPrecios->model()->index(i, 0), Qt::Checked, Qt::CheckStateRole);
  v.CambiaListas();
  // The new order follows the box's order, not the order of the ticks. A change of lists empties
  // the label list and adds a price column for each list.
  EXPECT_EQ(v.lista().tIDPrecio, (std::vector<int>{kMayoreo, kLista}));
  EXPECT_EQ(v.lista().mArt.recordCount(), 0);
  EXPECT_GE(v.lista().mArt.fieldIndex(QStringLiteral("PrecioSN2")), 0);
}

// Opening "Precio" with a press on the box and closing it again, as a user
// looks at the lists, leaves the lists and the label list as they were.
TEST_F(ColCenefaTest, OpeningAndClosingThePriceListsChangesNothing) {
  articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A1")}, {{kLista, 10}, {kMayoreo, 8}});
  ajuste(QStringLiteral("Inventarios"), QStringLiteral("listaprecios1"), QStringLiteral("43"));
  Tfcol_Cenefa& v = abre(0x12);
  teclea(v, QStringLiteral("A1"));
  ASSERT_EQ(v.lista().mArt.recordCount(), 1);
  // The open-and-close cycle runs twice, to catch any state the first cycle leaves behind.
  for (int vez = 0; vez < 2; ++vez) {
    // Through the window, as the system delivers them to the open list.
    QWindow* ventana = v.windowHandle();
    const QPoint centro = v.cPrecios->mapTo(&v, v.cPrecios->rect().center());
    // The press and release go through the native window, as the system delivers them while the
    // popup is open. The 300 ms delay separates the release from the press.
    QTest::mousePress(ventana, Qt::LeftButton, {}, centro);
    QAbstractItemView* lista = v.cPrecios->view();
    ASSERT_TRUE(QTest::qWaitFor([lista] { return lista->isVisible(); }));
    QTest::mouseRelease(ventana, Qt::LeftButton, {}, centro, 300);
    QTest::keyClick(lista, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([lista] { return !lista->isVisible(); }));
    EXPECT_EQ(v.lista().tIDPrecio, std::vector<int>{kMayoreo}) << vez;
    EXPECT_EQ(v.lista().mArt.recordCount(), 1) << vez;
  }
}

TEST_F(ColCenefaTest, AnAlternateRoleThatIsNoNumberIsSaidAndLeftOff) {
  articulo(QStringLiteral("MARTILLO"), {QStringLiteral("A1"), QStringLiteral("7501")});
  ajuste(QStringLiteral("Inventarios"), QStringLiteral("ClaveAlterna"), QStringLiteral("S"));
  ajuste(QStringLiteral("Inventarios"), QStringLiteral("Rol_clave_alterna"), QStringLiteral("x18"));
  // "x18" is not a number, so opening shows exactly one error box. The alternate role stays 0.
  Tfcol_Cenefa& v = abre(0x12);
  ASSERT_EQ(guion_.llamadas().size(), 1u);
  // The low byte of the flags gives the message box's type.
  EXPECT_EQ(guion_.llamadas()[0].flags & 0xff, comun::caja::error);
  EXPECT_EQ(v.lista().iIDRolAlt, 0);
  teclea(v, QStringLiteral("A1"));
  EXPECT_EQ(v.lista().mArt.recordCount(), 1);  // the window works on
}

// Module 90 through the main window's launcher.
TEST(ModuloEtiquetas, Module90OpensTheLabelWindow) {
  // Module 90 is registered on the main window's launcher. The label-key role is stored in the
  // settings before opening.
  conteo_test::PrincipalPrueba p;
  shell::TfMain& w = p.w();
  etiquetas::RegistraModuloEtiquetas(*w.lanzador);
  QString rol = QStringLiteral("17");
  comun::ValorRegistro(QString(), QStringLiteral("Inventarios"), QString(), QStringLiteral("Rol_clave_etiquetas"), rol, false);
  // 0x12 grants print (0x10) and add (0x2) but not the collector (0x4), which the last two checks
  // show.
  w.sesion().Accesos[90] = 0x12;
  w.show();
  w.lanzador->AbreModulo(90, QString());
  auto* forma = qobject_cast<Tfcol_Cenefa*>(w.lanzador->Forma(90));
  ASSERT_NE(forma, nullptr) << p.guion.textos().join('|').toStdString();
  // Opening the module registers exactly one form, the label window.
  EXPECT_EQ(w.lanzador->registro().Claves(), QStringList{QStringLiteral("Tfcol_Cenefa")});
  EXPECT_TRUE(forma->bPrint->isEnabled());
  EXPECT_FALSE(forma->bColectora->isEnabled());
}

}  // namespace
}  // namespace etiquetas_test
