// The Excel import of purchase lines as the editor's user meets it: a
// workbook read into the lines panel of a test window over a small header,
// the dialogs answered through the scripted seam.

#include "lineas_fixture.h"

#include "comun/kvr_registro_apoyo.h"
#include "compras/importa_excel.h"
#include "compras/importa_excel_store.h"
#include "compras/panel_lineas.h"
#include "comun/mensaje.h"
#include "plataforma/sistema/libro_excel.h"
#include "plataforma/vista/rejilla_lineas.h"

#include "apoyo/libro_prueba.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QVariant>

#include <xlsxwriter.h>

#include "apoyo/libro_prueba.h"

namespace lineas_test {
namespace {

using compras::Dinero;
using Renglon = std::vector<QVariant>;  // a number, a text, or nothing (an empty cell)

class ImportaExcelTest : public LineasFixture {
 protected:
  void SetUp() override {
    apoyo::CreaKvrRegistro(erp_);
    ventana_ = std::make_unique<QWidget>();
    ventana_->resize(900, 420);
    auto* v = new QVBoxLayout(ventana_.get());
    panel_ = new compras::PanelLineas(*store_, enc_, ventana_.get());
    v->addWidget(panel_);
    panel_->setEditando(true);
    panel_->lineas().nuevo();
    ventana_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana_.get()));
    importa_ = std::make_unique<compras::ImportaExcelCompra>(sesion_, enc_, *panel_);
    importa_->limpiaProveedor = [this] { ++proveedorLimpio_; };
  }
  void TearDown() override {
    importa_.reset();
    ventana_.reset();
  }

  // A workbook whose first sheet holds `renglones` from row 1 in columns A on.
  QString libro(const std::vector<Renglon>& renglones) {
    const QString r = dir_.filePath(QStringLiteral("lineas%1.xlsx").arg(++libros_));
    lxw_workbook* wb = workbook_new(QFile::encodeName(r).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    for (std::size_t f = 0; f < renglones.size(); ++f)
      for (std::size_t c = 0; c < renglones[f].size(); ++c) {
        const QVariant& v = renglones[f][c];
        const auto fila = static_cast<lxw_row_t>(f);
        const auto col = static_cast<lxw_col_t>(c);
        if (v.typeId() == QMetaType::QString) worksheet_write_string(ws, fila, col, v.toString().toUtf8().constData(), nullptr);
        else if (v.isValid()) worksheet_write_number(ws, fila, col, v.toDouble(), nullptr);
      }
    EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
    return r;
  }

  // The next import picks `archivo` and accepts the column dialog with the
  // cost letters `costo` (the other boxes as they come: A, B, C, row 2).
  void elige(const QString& archivo, const QString& costo = QStringLiteral("D")) {
    guion_.respondeArchivo(archivo);
    guion_.respondeModal([costo](QDialog& d) {
      d.findChild<QLineEdit*>(QStringLiteral("vExcelCosto"))->setText(costo);
      d.findChild<QPushButton*>(QStringLiteral("bNext"))->click();
      return d.result();
    });
  }

  const compras::LineaCompra& linea(int fila) { return panel_->lineas().linea(fila); }
  int conArticulo() {
    int n = 0;
    for (const auto& l : panel_->lineas().lineas()) n += l.conArticulo() ? 1 : 0;
    return n;
  }
  const apoyo::Llamada& ultimo() { return *guion_.ultimoMensaje(); }

  QTemporaryDir dir_;
  int libros_ = 0;
  std::unique_ptr<QWidget> ventana_;
  compras::PanelLineas* panel_ = nullptr;
  std::unique_ptr<compras::ImportaExcelCompra> importa_;
  int proveedorLimpio_ = 0;
};

TEST_F(ImportaExcelTest, ReadsEachRowByNameThenByKeyWithItsUnitsAndCost) {
  for (const char* c : {"K1", "K2", "K3", "K4", "K5", "K6", "K7", "K8", "K9"})
    articulo({.clave = QString::fromLatin1(c), .precio = "99"});
  const QString archivo = libro({
      {"K9", "ART K9", 1, 1},                // before the first data row: never read
      {QVariant(), "ART K1", 2, 10.5},       // by name
      {"75K2", QVariant(), 3, 7},            // by a key of another role
      {"K3", "NO EXISTE", 1, "abc"},         // an unknown name falls to the key; a cost that is no number is 0
      {"K1", "ART K4", 4, 4},                // the name wins over another article's key
      {"K5", QVariant(), QVariant(), 5},     // empty units: the row before's (4)
      {"K6", QVariant(), "muchas", 6},       // text units: the same
      {"K1", QVariant(), 0, 1},              // no units: skipped
      {"K2", QVariant(), -1, 1},             // negative: skipped
      {"K7", QVariant(), QVariant(), 1},     // keeps -1: skipped
      {"NADA", "NADIE", 5, 1},               // found by neither: skipped without a word
      {QVariant(), "  ART K8 ", 1, 2.25},    // blanks around the name
      {QVariant(), "ART K1", 1, 9},          // the same article again: its own line and cost
      {QString(150, 'X'), QString(150, 'N'), 1, 1},  // longer than any name or key: found by neither
  });
  elige(archivo);
  EXPECT_EQ(importa_->Importar(), 8);
  EXPECT_EQ(ultimo().texto, QStringLiteral("Se importaron 8 partidas"));
  EXPECT_EQ(ultimo().titulo, QStringLiteral("Aviso del sistema"));
  EXPECT_EQ(ultimo().flags, comun::caja::informacion | comun::caja::modalSistema);
  EXPECT_EQ(guion_.llamadas(apoyo::Llamada::Tipo::Mensaje).size(), 1u) << guion_.textos().join('|').toStdString();

  struct Esperada {
    const char* clave;
    double unidades;
    const char* importe;
  };
  const Esperada esperadas[] = {{"K1", 2, "10.5"}, {"K2", 3, "7"}, {"K3", 1, "0"}, {"K4", 4, "4"},
                                {"K5", 4, "5"},    {"K6", 4, "6"}, {"K8", 1, "2.25"}, {"K1", 1, "9"}};
  ASSERT_EQ(conArticulo(), 8);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(linea(i).Clave, QString::fromLatin1(esperadas[i].clave));
    EXPECT_EQ(linea(i).Cantidad, esperadas[i].unidades);
    EXPECT_EQ(linea(i).Importe, D(esperadas[i].importe));
  }
  // The totals follow the workbook's costs, and the grid is left on its first line, painting.
  const compras::Totales& t = panel_->lineas().totales();
  EXPECT_EQ(t.Partidas, 8);
  EXPECT_EQ(t.Unidades, 20);
  EXPECT_EQ(t.SubTotal, D("21") + D("21") + D("16") + D("20") + D("24") + D("2.25") + D("9"));
  EXPECT_EQ(panel_->rejilla()->currentIndex().row(), 0);
  EXPECT_EQ(panel_->lineas().actual(), 0);
  EXPECT_TRUE(panel_->rejilla()->updatesEnabled());
  EXPECT_FALSE(panel_->capturaRapida());
}

TEST_F(ImportaExcelTest, CountsWhatWasImportedInWords) {
  articulo({.clave = QStringLiteral("K1"), .precio = "5"});
  struct Caso {
    std::vector<Renglon> renglones;
    int importados;
    QString texto;
  };
  const Caso casos[] = {
      {{{"Clave"}, {"K1", QVariant(), 1, 3}}, 1, QStringLiteral("Se importó un artículo")},
      {{{"Clave"}, {"K1", QVariant(), 1, 3}, {"K1", QVariant(), 2, 3}}, 2, QStringLiteral("Se importaron 2 partidas")},
      // Units empty on the first row read count as 0.
      {{{"Clave"}, {"K1", QVariant(), QVariant(), 3}}, 0, QStringLiteral("No se importaron artículos")},
      {{{"Clave"}}, 0, QStringLiteral("No se importaron artículos")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    panel_->lineas().nuevo();
    elige(libro(c.renglones));
    EXPECT_EQ(importa_->Importar(), c.importados);
    EXPECT_EQ(guion_.ultimoTexto(), c.texto);
    EXPECT_EQ(conArticulo(), c.importados);
  }
}

// The workbook is looked up and its articles read a batch at a time; each
// line must still get its own article's price, discount and tax, across
// the batches' edges, and nothing read for the import may answer later.
TEST_F(ImportaExcelTest, AWorkbookOfManyBatchesGivesEachLineItsOwnArticlesReads) {
  constexpr int kArticulos = 7;
  for (int i = 0; i < kArticulos; ++i) {
    const QByteArray precio = QByteArray::number(10 + i);
    articulo({.clave = QStringLiteral("K%1").arg(i), .precio = precio.constData(), .descuento = double(i),
              .impuestos = {i % 2 ? 30 : 32}});
  }
  articulo({.clave = QStringLiteral("OTRO"), .precio = "50", .proveedor = kProveedor + 1});
  // Rows enough for three batches, the last a short one.
  const int filas = 2 * compras::ImportaExcelStore::kPorLote + 50;
  std::vector<Renglon> renglones{{"Clave"}};
  int esperados = 0;
  for (int f = 0; f < filas; ++f) {
    const int a = (f * 3) % kArticulos;
    if (f % 11 == 5) renglones.push_back({"NADA", QVariant(), 1, 1});  // found by neither
    else if (f % 2) renglones.push_back({QVariant(), QStringLiteral("ART K%1").arg(a), 1 + f % 4, 1});
    else renglones.push_back({QStringLiteral("75K%1").arg(a), QVariant(), 1 + f % 4, 1});
    esperados += f % 11 == 5 ? 0 : 1;
  }
  renglones.push_back({"OTRO", QVariant(), 1, 1});  // another supplier's: refused once ligar_proveedor is on
  enc_.LigarProveedor = true;
  elige(libro(renglones));
  EXPECT_EQ(importa_->Importar(), esperados);
  EXPECT_EQ(guion_.textos().size(), 2) << guion_.textos().join('|').toStdString();  // the refusal, then the count
  ASSERT_EQ(conArticulo(), esperados);
  int l = 0;
  for (int f = 0; f < filas; ++f) {
    if (f % 11 == 5) continue;
    SCOPED_TRACE(f);
    const int a = (f * 3) % kArticulos;
    const compras::LineaCompra& m = linea(l++);
    EXPECT_EQ(m.Clave, QStringLiteral("K%1").arg(a));
    EXPECT_EQ(m.CostoInicial, Dinero::deDouble(10 + a));
    EXPECT_EQ(m.Descuento, a);
    EXPECT_EQ(m.porc_impuesto, a % 2 ? 16 : 8);
    EXPECT_EQ(m.Cantidad, 1 + f % 4);
  }
  // Afterwards an article is read afresh: a price changed since reaches the next line.
  ejecuta(QStringLiteral("UPDATE PRECIOS_COMPRA SET PRECIO_UNITARIO = 99 WHERE ARTICULO_ID = "
                         "(SELECT ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = 'K0')"));
  enc_.LigarProveedor = false;
  panel_->lineas().nuevo();
  ASSERT_TRUE(panel_->lineas().AgregaArt(store_->BuscaClave(QStringLiteral("K0")), 1, QString(), QString()));
  EXPECT_EQ(linea(0).CostoInicial, D("99"));
}

// The rows' lookups go many to a statement, in as many packed texts as
// their bytes need: each row finds what its name, else its key, finds
// alone, names and keys of their columns' full length, with a colon or a
// letter outside ASCII, included.
TEST_F(ImportaExcelTest, TheBatchedLookupFindsEachRowAsItsOwnLookupsDo) {
  ejecuta(QStringLiteral(
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE A INTEGER; BEGIN\n"
      "  WHILE (I < 300) DO BEGIN\n"
      "    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, ES_ALMACENABLE, ES_JUEGO, ESTATUS)\n"
      "      VALUES (-1, RPAD('Caña: ' || :I || ' ', 100, 'x'), 'S', 'N', 'A') RETURNING ARTICULO_ID INTO :A;\n"
      "    INSERT INTO CLAVES_ARTICULOS VALUES (-1, 'Ñ:' || LPAD(:I, 18, '0'), :A, 17);\n"
      "    I = I + 1;\n"
      "  END\n"
      "END^\n"
      "SET TERM ;^"));
  const auto nombre = [](int i) { return (QStringLiteral("Caña: %1 ").arg(i)).leftJustified(100, u'x'); };
  const auto clave = [](int i) { return QStringLiteral("Ñ:") + QString::number(i).rightJustified(18, u'0'); };
  std::vector<compras::ImportaExcelStore::Busqueda> filas;
  for (int i = 0; i < 300; ++i) {
    filas.push_back({nombre(i), QString()});                       // by its name
    filas.push_back({QString(), clave(i)});                        // by its key
    filas.push_back({nombre(i + 300), clave(299 - i)});            // a name of none: the key
    filas.push_back({nombre(i) + u'x', clave(i) + u'0'});          // each a character too long: nothing
  }
  filas.push_back({QString(), QString()});
  filas.push_back({QStringLiteral("Caña: 7"), QStringLiteral("Ñ:7")});  // only the start of each: nothing
  compras::ImportaExcelStore store(sesion_);
  std::vector<int> solas;
  for (const auto& f : filas) {
    const int id = f.nombre.isEmpty() ? 0 : store.PorNombre(f.nombre);
    solas.push_back(id > 0 || f.clave.isEmpty() ? id : store.PorClave(f.clave));
  }
  EXPECT_EQ(store.Busca(filas), solas);
  EXPECT_EQ(std::count(solas.begin(), solas.end(), 0), 302);
}

// Every line added measured every name again for the width of their
// column: 3,000 lines took a minute and 10,000 a quarter of an hour. The
// column still shows the longest name whole, one that comes last included.
TEST_F(ImportaExcelTest, ThousandsOfLinesImportInSecondsTheirNamesShownWhole) {
  for (int i = 0; i < 3; ++i) articulo({.clave = QStringLiteral("M%1").arg(i), .precio = "10"});
  const QString largo = QStringLiteral("DESARMADOR DE CRUZ CON MANGO DE FIBRA DE VIDRIO DE 8 PULGADAS");
  const int id = articulo({.clave = QStringLiteral("LARGO"), .precio = "10"});
  ejecuta(QStringLiteral("UPDATE ARTICULOS SET NOMBRE = '%1' WHERE ARTICULO_ID = %2").arg(largo).arg(id));
  constexpr int kLineas = 3000;
  std::vector<Renglon> renglones{{"Clave"}};
  for (int f = 0; f < kLineas - 1; ++f) renglones.push_back({QStringLiteral("M%1").arg(f % 3), QVariant(), 1, 1});
  renglones.push_back({"LARGO", QVariant(), 1, 1});
  elige(libro(renglones));
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(importa_->Importar(), kLineas);
  EXPECT_LT(t.elapsed(), 20000);
  QApplication::processEvents();
  const vista::RejillaLineas* g = panel_->findChild<vista::RejillaLineas*>(QStringLiteral("cxGrid1"));
  ASSERT_TRUE(g);
  const int margen = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
  EXPECT_LE(g->fontMetrics().horizontalAdvance(largo) + margen, g->columnWidth(compras::LineasCompra::Articulo));
}

TEST_F(ImportaExcelTest, RefusesOutsideEditModeWithoutSupplierOrWithoutCurrency) {
  struct Caso {
    std::function<void(compras::EncabezadoCompra&)> prepara;
    QString texto;
    int proveedorLimpio;
  };
  const Caso casos[] = {
      {[](compras::EncabezadoCompra& e) { e.editando = false; }, QStringLiteral("La compra no está en modo de edición"), 0},
      {[](compras::EncabezadoCompra& e) { e.CveProv = 0; }, QStringLiteral("Primero debe seleccionar un proveedor"), 1},
      {[](compras::EncabezadoCompra& e) { e.vMonedas = QStringLiteral("--1"); },
       QStringLiteral("Es necesario elegir un tipo de moneda para el documento"), 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    compras::EncabezadoCompra antes = enc_;
    c.prepara(enc_);
    guion_.limpia();
    proveedorLimpio_ = 0;
    EXPECT_EQ(importa_->Importar(), 0);
    EXPECT_EQ(guion_.textos(), QStringList{c.texto});
    EXPECT_EQ(ultimo().titulo, QStringLiteral("Aviso del sistema"));
    EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::AbrirArchivo).empty());
    EXPECT_EQ(proveedorLimpio_, c.proveedorLimpio);
    enc_ = antes;
  }
}

TEST_F(ImportaExcelTest, CancellingEitherDialogDoesNothing) {
  articulo({.clave = QStringLiteral("K1"), .precio = "5"});
  const QString archivo = libro({{"Clave"}, {"K1", QVariant(), 1, 3}});
  guion_.respondeArchivo(QString());  // the file dialog cancelled
  EXPECT_EQ(importa_->Importar(), 0);
  ASSERT_EQ(guion_.llamadas(apoyo::Llamada::Tipo::AbrirArchivo).size(), 1u);
  EXPECT_EQ(guion_.llamadas(apoyo::Llamada::Tipo::AbrirArchivo)[0].texto, QString());
  EXPECT_TRUE(guion_.llamadas(apoyo::Llamada::Tipo::Modal).empty());

  guion_.respondeArchivo(archivo);
  guion_.respondeModal([](QDialog& d) {
    d.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    return d.result();
  });
  EXPECT_EQ(importa_->Importar(), 0);
  EXPECT_EQ(guion_.llamadas(apoyo::Llamada::Tipo::Modal).size(), 1u);
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
  EXPECT_EQ(conArticulo(), 0);
  EXPECT_FALSE(panel_->capturaRapida());
}

TEST_F(ImportaExcelTest, AnErrorKeepsTheLinesAddedRecomputesTheTotalsAndPutsQuickCaptureBack) {
  articulo({.clave = QStringLiteral("K1"), .precio = "5"});
  articulo({.clave = QStringLiteral("K2"), .precio = "6"});
  const QString archivo = libro({{"Clave"}, {"K1", QVariant(), 2, 3}, {"K2", QVariant(), 1, 4}});
  for (const bool captura : {false, true}) {
    SCOPED_TRACE(captura);
    panel_->lineas().nuevo();
    panel_->setCapturaRapida(captura);
    // "D " is no column: the first cost read fails, once the first line is in.
    elige(archivo, QStringLiteral("D "));
    EXPECT_EQ(importa_->Importar(), 0);
    EXPECT_EQ(ultimo().texto, QStringLiteral("No fue posible abrir el archivo: «D » no es una columna de Excel "
                                             "(columna de costo)."));
    EXPECT_EQ(ultimo().titulo, QStringLiteral("Error"));
    EXPECT_EQ(ultimo().flags, comun::caja::error | comun::caja::modalSistema);
    ASSERT_EQ(conArticulo(), 1);
    EXPECT_EQ(linea(0).Importe, D("5"));  // the supplier's price: its cost never came
    EXPECT_EQ(panel_->lineas().totales().SubTotal, D("10"));
    EXPECT_EQ(panel_->capturaRapida(), captura);
    EXPECT_EQ(panel_->lineas().CapRap, captura);
    EXPECT_TRUE(panel_->rejilla()->updatesEnabled());
    EXPECT_EQ(panel_->lineas().actual(), 0);
  }
}

TEST_F(ImportaExcelTest, AFileThatIsNoWorkbookReachesTheUserAsTheReadersText) {
  const QString png = dir_.filePath(QStringLiteral("foto.xlsx"));
  QFile f(png);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
  f.close();
  elige(png);
  EXPECT_EQ(importa_->Importar(), 0);
  EXPECT_EQ(ultimo().texto, QStringLiteral("No fue posible abrir el archivo: El archivo no es un libro de Excel."));
  EXPECT_EQ(conArticulo(), 0);
  EXPECT_TRUE(panel_->rejilla()->updatesEnabled());
}

// The reader refuses the sheet at row 4 (a shared text the workbook lacks),
// after rows 2 and 3 have made lines: they stay, and the message says so.
TEST_F(ImportaExcelTest, AWorkbookRefusedPastSomeRowsSaysHowManyLinesItAdded) {
  articulo({.clave = QStringLiteral("K1"), .precio = "5"});
  articulo({.clave = QStringLiteral("K2"), .precio = "6"});
  const auto celda = [](const char* ref, const char* clave, int unidades) {
    return QByteArray("<c r=\"A") + ref + "\" t=\"inlineStr\"><is><t>" + clave + "</t></is></c><c r=\"C" + ref +
           "\"><v>" + QByteArray::number(unidades) + "</v></c>";
  };
  const QString archivo = dir_.filePath(QStringLiteral("roto.xlsx"));
  apoyo::EscribeZip(archivo, apoyo::PaqueteLibro(apoyo::HojaXml(
                                 "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Clave</t></is></c></row>"
                                 "<row r=\"2\">" + celda("2", "K1", 2) + "</row><row r=\"3\">" + celda("3", "K2", 1) +
                                 "</row><row r=\"4\"><c r=\"A4\" t=\"s\"><v>9</v></c></row>")));
  elige(archivo);
  EXPECT_EQ(importa_->Importar(), 0);
  EXPECT_EQ(conArticulo(), 2);
  EXPECT_TRUE(ultimo().texto.startsWith(QStringLiteral("No fue posible leer todo el archivo: "))) << ultimo().texto.toStdString();
  EXPECT_TRUE(ultimo().texto.endsWith(QStringLiteral("\r\nSe importaron 2 partidas de los renglones anteriores al error.")))
      << ultimo().texto.toStdString();
}

// A lot-tracked article asks for its lots as it is added, with the units
// the workbook gave it.
class Lotes : public compras::DialogosLinea {
 public:
  void CapturaLotes(compras::LineaCompra& l) override { unidades.push_back(l.Cantidad); }
  std::vector<double> unidades;
};

TEST_F(ImportaExcelTest, ALotTrackedArticleOpensItsLotDialogMidImport) {
  articulo({.clave = QStringLiteral("K1"), .precio = "5"});
  articulo({.clave = QStringLiteral("L1"), .seguimiento = QStringLiteral("L"), .precio = "5"});
  Lotes lotes;
  panel_->lineas().setDialogos(&lotes);
  elige(libro({{"Clave"}, {"K1", QVariant(), 2, 3}, {"L1", QVariant(), 7, 4}, {"K1", QVariant(), 1, 3}}));
  EXPECT_EQ(importa_->Importar(), 3);
  EXPECT_EQ(lotes.unidades, std::vector<double>{7});
  panel_->lineas().setDialogos(nullptr);
}

}  // namespace

namespace {

// The demo's workbook of purchase lines into a purchase from the demo's
// hardware supplier: every row names a demo article by its name, its key
// or its barcode (stored as a number), and the last has no units. The same
// rows saved as an Excel 97-2003 workbook (.xls) import the same lines.
QString DemoComoXls(const QString& carpeta) {
  QJsonArray celdas;
  sistema::LectorLibro demo(QStringLiteral(QM_DEMO_LINEAS), {1, 2, 3, 4});
  while (const auto* r = demo.siguiente())
    for (int c = 0; c < 4; ++c) {
      const sistema::CeldaLibro& celda = r->celdas[static_cast<size_t>(c)];
      if (celda.tipo == sistema::TipoCelda::Numero) celdas.append(QJsonArray{r->numero - 1, c, "n", celda.numero});
      else if (celda.tipo == sistema::TipoCelda::Texto) celdas.append(QJsonArray{r->numero - 1, c, "s", celda.texto});
    }
  const QString ruta = carpeta + QStringLiteral("/lineas_compra.xls");
  const QJsonObject hoja{{"nombre", "Hoja1"}, {"celdas", celdas}};
  const QString error = apoyo::EscribeXls(ruta, QJsonDocument(QJsonObject{{"hojas", QJsonArray{hoja}}}).toJson());
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  return ruta;
}

TEST(ImportaExcelDemo, TheDemoWorkbookImportsIntoTheDemoCompany) {
  apoyo::aseguraAplicacion();
  QTemporaryDir carpeta;
  for (const QString& libro : {QStringLiteral(QM_DEMO_LINEAS), DemoComoXls(carpeta.path())}) {
    SCOPED_TRACE(libro.toStdString());
    apoyo::ErpTemporal erp;
    apoyo::CreaKvrRegistro(erp);
    comun::Sesion sesion;
    erp.conecta(sesion);
    apoyo::DialogosGuion guion;
    compras::EncabezadoCompra enc;
    enc.CveProv = 511;
    enc.vMonedas = QStringLiteral("1");
    compras::LineasCompraStore store(sesion);
    QWidget ventana;
    auto* panel = new compras::PanelLineas(store, enc, &ventana);
    panel->setEditando(true);
    panel->lineas().nuevo();
    compras::ImportaExcelCompra importa(sesion, enc, *panel);
    guion.respondeArchivo(libro);
    guion.respondeModal([](QDialog& d) {
      d.findChild<QPushButton*>(QStringLiteral("bNext"))->click();
      return d.result();
    });
    EXPECT_EQ(importa.Importar(), 4);
    EXPECT_EQ(guion.textos(), QStringList{QStringLiteral("Se importaron 4 partidas")});
    QStringList claves;
    for (const auto& l : panel->lineas().lineas())
      if (l.conArticulo()) claves << l.Clave + u' ' + l.Importe.texto(2, compras::Dinero::Estilo::Miles);
    EXPECT_EQ(claves, (QStringList{"A0001 82.50", "A0027 21.00", "A0076 36.40", "A0002 85.00"}));
    sesion.RollbackUpdate();
    comun::Sesion::instalar(nullptr);
  }
}

}  // namespace
}  // namespace lineas_test
