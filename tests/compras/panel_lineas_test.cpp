// The purchase lines in a window as a user meets them: typing keys, units,
// prices and discounts with Enter's way through the cells, quick capture,
// removing lines, entering and leaving the grid, the picker's adds.

#include "lineas_fixture.h"

#include "compras/panel_lineas.h"
#include "comun/mensaje.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/rejilla_lineas.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace lineas_test {
namespace {

using compras::LineasCompra;

class PanelLineasTest : public LineasFixture {
 protected:
  void SetUp() override {
    ventana_ = std::make_unique<QWidget>();
    ventana_->resize(900, 420);
    auto* v = new QVBoxLayout(ventana_.get());
    otro_ = new QLineEdit(ventana_.get());
    otro_->setObjectName(QStringLiteral("vOtro"));
    v->addWidget(otro_);
    panel_ = new compras::PanelLineas(*store_, enc_, ventana_.get());
    v->addWidget(panel_);
    panel_->setEditando(true);
    ventana_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana_.get()));
    otro_->setFocus();
    QApplication::processEvents();
  }
  void TearDown() override { ventana_.reset(); }

  vista::RejillaLineas* g() { return panel_->rejilla(); }
  QString etiqueta(const char* nombre) { return ventana_->findChild<QLabel*>(QString::fromLatin1(nombre))->text(); }
  compras::LineasCompra& l() { return panel_->lineas(); }
  int fila() { return g()->currentIndex().row(); }
  int columna() { return g()->currentIndex().column(); }
  // Keys to whatever has the keyboard, `ms` apart: a clerk (slow) or a scanner (fast).
  static void teclea(const QString& texto, int ms) {
    for (QChar ch : texto) {
      QTest::qWait(ms);
      if (ch == QLatin1Char('\r')) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      else QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }
    QApplication::processEvents();
  }
  void alaRejilla() {
    g()->setFocus();
    QApplication::processEvents();
  }

  std::unique_ptr<QWidget> ventana_;
  QLineEdit* otro_ = nullptr;
  compras::PanelLineas* panel_ = nullptr;
};

TEST_F(PanelLineasTest, EnterGoesFromKeyToUnitsPriceDiscountAndTheNextLine) {
  articulo({.clave = QStringLiteral("K1"), .precio = "10"});
  alaRejilla();  // an empty table gets its blank row
  ASSERT_EQ(l().filas(), 1);
  EXPECT_EQ(columna(), LineasCompra::Clave);
  teclea(QStringLiteral("K1\r"), 80);
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
  EXPECT_EQ(columna(), LineasCompra::Cantidad);
  teclea(QStringLiteral("5\r"), 80);
  EXPECT_EQ(columna(), LineasCompra::Precio);
  teclea(QStringLiteral("12.5\r"), 80);
  EXPECT_EQ(columna(), LineasCompra::Dscto);
  teclea(QStringLiteral("10\r"), 80);
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
  const compras::LineaCompra& a = l().linea(0);
  EXPECT_DOUBLE_EQ(a.Cantidad, 5);
  EXPECT_EQ(a.Importe, D("12.5"));
  EXPECT_DOUBLE_EQ(a.Descuento, 10);
  // On to a new blank line, its key cell.
  EXPECT_EQ(l().filas(), 2);
  EXPECT_EQ(fila(), 1);
  EXPECT_EQ(columna(), LineasCompra::Clave);
  EXPECT_EQ(etiqueta("vPartidas"), QStringLiteral("Partidas: 1"));
  EXPECT_EQ(etiqueta("vUnidades"), QStringLiteral("Unidades: 5"));
  EXPECT_EQ(etiqueta("vTotal"), QStringLiteral("Total: $56.25"));
  EXPECT_EQ(g()->model()->index(0, LineasCompra::Costo).data().toString(), QStringLiteral("56.25"));
  // Enter on the blank last line's discount goes to the extra discount.
  g()->setCurrentIndex(l().index(1, LineasCompra::Dscto));
  QTest::keyClick(g(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), ventana_->findChild<QLineEdit*>(QStringLiteral("vDescExtra")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  teclea(QStringLiteral("6.25"), 0);  // per cent: 56.25 less 3.515625
  EXPECT_EQ(etiqueta("vTotal"), QStringLiteral("Total: $52.73"));
  auto* tipo = ventana_->findChild<QComboBox*>(QStringLiteral("vTipoDesc"));
  tipo->setCurrentIndex(1);  // "importe"
  EXPECT_EQ(etiqueta("vTotal"), QStringLiteral("Total: $50.00"));
}

TEST_F(PanelLineasTest, RefusedValuesKeepTheCellAndTheStoredValue) {
  registro(QStringLiteral("RECHAZAR_VAR_COSTO"), QStringLiteral("S"));
  articulo({.clave = QStringLiteral("K1"), .precio = "100"});
  alaRejilla();
  teclea(QStringLiteral("K1\r"), 80);
  teclea(QStringLiteral("\r"), 80);  // the units as they are
  ASSERT_EQ(columna(), LineasCompra::Precio);
  guion_.responde(comun::kNo);
  teclea(QStringLiteral("200\r"), 80);
  EXPECT_EQ(guion_.ultimoTexto(), compras::PreguntaVariacion(D("100")));
  EXPECT_EQ(fila(), 0);  // answering keeps the row and the cell
  EXPECT_EQ(columna(), LineasCompra::Precio);
  EXPECT_EQ(l().linea(0).Importe, D("100"));
  EXPECT_EQ(g()->model()->index(0, LineasCompra::Precio).data().toString(), QStringLiteral("100.00"));
  guion_.limpia();
  teclea(QStringLiteral("-3\r"), 80);
  EXPECT_EQ(guion_.ultimoTexto(), compras::texto::kPrecio);
  EXPECT_EQ(columna(), LineasCompra::Precio);
}

TEST_F(PanelLineasTest, QuickCaptureScansOneUnitMoreOfATrackedArticle) {
  articulo({.clave = QStringLiteral("L1"), .seguimiento = QStringLiteral("L"), .precio = "3"});
  articulo({.clave = QStringLiteral("F1"), .precio = "1"});
  auto* captura = ventana_->findChild<QToolButton*>(QStringLiteral("bCaptura"));
  EXPECT_EQ(captura->toolTip(), QStringLiteral("Modo de captura rápida"));
  alaRejilla();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5, Qt::AltModifier);
  ASSERT_TRUE(captura->isChecked());
  ASSERT_TRUE(l().CapRap);
  teclea(QStringLiteral("L1\rL1\rF1\rF1\r"), 2);
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
  ASSERT_GE(l().filas(), 3);
  EXPECT_DOUBLE_EQ(l().linea(0).Cantidad, 2);
  EXPECT_EQ(l().linea(1).Clave, QStringLiteral("F1"));
  EXPECT_EQ(l().linea(2).Clave, QStringLiteral("F1"));
  EXPECT_EQ(etiqueta("vPartidas"), QStringLiteral("Partidas: 3"));
  EXPECT_EQ(etiqueta("vTotal"), QStringLiteral("Total: $8.00"));
  EXPECT_FALSE(l().conArticulo(fila()));  // the key cell of a blank line waits
  EXPECT_EQ(columna(), LineasCompra::Clave);
  // A hand-typed key in quick capture also goes on to a blank line.
  teclea(QStringLiteral("F1\r"), 80);
  EXPECT_FALSE(l().conArticulo(fila()));
  EXPECT_EQ(columna(), LineasCompra::Clave);
}

TEST_F(PanelLineasTest, CtrlDeleteRemovesTheCurrentLineOnlyWhileEditing) {
  articulo({.clave = QStringLiteral("A1"), .precio = "2"});
  articulo({.clave = QStringLiteral("B1"), .precio = "5"});
  alaRejilla();
  teclea(QStringLiteral("A1\rB1\r"), 2);
  ASSERT_EQ(etiqueta("vPartidas"), QStringLiteral("Partidas: 2"));
  g()->setCurrentIndex(l().index(0, LineasCompra::Clave));
  panel_->setEditando(false);
  QTest::keyClick(g(), Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(etiqueta("vPartidas"), QStringLiteral("Partidas: 2"));
  panel_->setEditando(true);
  QTest::keyClick(g(), Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(etiqueta("vPartidas"), QStringLiteral("Partidas: 1"));
  EXPECT_EQ(l().linea(0).Clave, QStringLiteral("B1"));
  EXPECT_EQ(etiqueta("vTotal"), QStringLiteral("Total: $5.00"));
}

TEST_F(PanelLineasTest, LeavingDropsTheBlankRowEnteringConvertsAndStartsAtTheTop) {
  articulo({.clave = QStringLiteral("A1"), .precio = "100"});
  alaRejilla();
  teclea(QStringLiteral("A1\rA1\r"), 2);
  ASSERT_EQ(l().filas(), 2);
  l().agregaBlanca();
  otro_->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(l().filas(), 2);  // the blank last row went
  // The document goes to dollars; a picker add comes in dollars.
  enc_.vMonedas = QString::number(kDolares);
  EXPECT_TRUE(panel_->RecibeArticulo({.id = l().linea(0).ID}));
  EXPECT_EQ(l().linea(2).Importe, D("5"));
  otro_->setFocus();
  QApplication::processEvents();
  alaRejilla();
  EXPECT_EQ(l().linea(0).Importe, D("5"));
  EXPECT_EQ(l().linea(1).Importe, D("5"));
  EXPECT_EQ(fila(), 0);
  EXPECT_EQ(columna(), LineasCompra::Clave);
  EXPECT_EQ(etiqueta("vTotal"), QStringLiteral("Total: $15.00"));
}

// The lot, serial and note dialogs as the editor will give them: what each key opened.
struct DialogosVistos : compras::DialogosLinea {
  QStringList vistos;
  void pmNumSeriesClick(compras::LineaCompra& l) override { vistos << QStringLiteral("series ") + l.Clave; }
  void mNotasArtClick(compras::LineaCompra& l) override { vistos << QStringLiteral("nota ") + l.Clave; }
  void antesDeEliminar(const compras::LineaCompra& l) override { vistos << QStringLiteral("elimina ") + l.Clave; }
};

TEST_F(PanelLineasTest, KeysOfACellOpenTheLineDialogsAndThePicker) {
  articulo({.clave = QStringLiteral("A1"), .precio = "2"});
  DialogosVistos dialogos;
  l().setDialogos(&dialogos);
  int listas = 0;
  panel_->listaArticulos = [&] { ++listas; };
  alaRejilla();
  teclea(QStringLiteral("A1\r"), 2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
  EXPECT_EQ(listas, 1);
  // A key longer than the column's 20 characters is cut as typed.
  teclea(QStringLiteral("123456789012345678901234"), 2);
  auto* editor = qobject_cast<QLineEdit*>(g()->editor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text().size(), 20);
  QTest::keyClick(editor, Qt::Key_L, Qt::ControlModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(dialogos.vistos, QStringList({QStringLiteral("series A1"), QStringLiteral("nota A1"),
                                          QStringLiteral("elimina A1")}));
  l().setDialogos(nullptr);
}

TEST_F(PanelLineasTest, CtrlLSAndNActOnTheCurrentLineWithoutAnOpenCell) {
  articulo({.clave = QStringLiteral("A1"), .precio = "2"});
  articulo({.clave = QStringLiteral("B1"), .precio = "3"});
  DialogosVistos dialogos;
  l().setDialogos(&dialogos);
  alaRejilla();
  teclea(QStringLiteral("A1\rB1\r"), 2);
  struct Caso {
    bool editando;
    Qt::Key tecla;
    const char* visto;
  };
  // Outside edit mode the dialogs show the line read-only: they open all the same.
  const Caso casos[] = {{true, Qt::Key_L, "series B1"}, {true, Qt::Key_S, "series B1"}, {true, Qt::Key_N, "nota B1"},
                        {false, Qt::Key_N, "nota B1"},  {false, Qt::Key_S, "series B1"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.visto) + (c.editando ? " editando" : ""));
    panel_->setEditando(c.editando);
    g()->setCurrentIndex(l().index(1, LineasCompra::Precio));
    g()->setFocus();
    ASSERT_EQ(g()->editor(), nullptr);
    dialogos.vistos.clear();
    QTest::keyClick(g(), c.tecla, Qt::ControlModifier);
    EXPECT_EQ(dialogos.vistos, QStringList{QString::fromLatin1(c.visto)});
  }
  l().setDialogos(nullptr);
}

TEST_F(PanelLineasTest, AfterARefusalTheCursorStaysOnTheRefusedCellOfItsLine) {
  for (const char* c : {"A1", "B1", "C1"}) articulo({.clave = QString::fromLatin1(c), .precio = "10"});
  enc_.editarCosto = enc_.editarDescuento = true;
  alaRejilla();
  teclea(QStringLiteral("A1\rB1\rC1\r"), 2);
  ASSERT_EQ(etiqueta("vPartidas"), QStringLiteral("Partidas: 3"));
  // The refusal is a message box that takes the focus a while, as a person reads it.
  guion_.avisosVisibles(150);
  struct Caso {
    int columna;
    const char* valor;
    QString texto;
  };
  const Caso casos[] = {{LineasCompra::Dscto, "150", QStringLiteral("El porcentaje de descuento está incorrecto.")},
                        {LineasCompra::Cantidad, "-1", QStringLiteral("La cantidad especificada no es válida")}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    g()->setCurrentIndex(l().index(2, c.columna));
    g()->setFocus();
    guion_.limpia();
    teclea(QString::fromLatin1(c.valor) + u'\r', 80);
    QTest::qWait(300);
    EXPECT_EQ(guion_.ultimoTexto(), c.texto);
    EXPECT_EQ(fila(), 2);
    EXPECT_EQ(columna(), c.columna);
  }
  // A real message box hands the keyboard back through no widget at all,
  // and is gone when the window has it again: still the refused line.
  {
    QWidget caja;
    auto* aceptar = new QLineEdit(&caja);
    caja.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caja));
    caja.activateWindow();
    aceptar->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == aceptar; }));
  }
  ventana_->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }));
  EXPECT_EQ(fila(), 2);
  // Ctrl+Delete then removes that line, not the first one.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
  ASSERT_EQ(l().filas(), 2);
  EXPECT_EQ(l().linea(0).Clave, QStringLiteral("A1"));
  EXPECT_EQ(l().linea(1).Clave, QStringLiteral("B1"));
}

// After a key typed by hand the cursor is on a number's cell; a key scanned
// there is a key (its own line, or its notice), never that number.
TEST_F(PanelLineasTest, AKeyScannedIntoANumbersCellIsAKeyNotTheNumber) {
  for (const char* c : {"K1", "K22"}) articulo({.clave = QString::fromLatin1(c), .precio = "10"});
  alaRejilla();
  teclea(QStringLiteral("K1\r"), 80);
  ASSERT_EQ(columna(), LineasCompra::Cantidad);
  teclea(QStringLiteral("K22\r"), 2);
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.textos().join('|').toStdString();
  EXPECT_DOUBLE_EQ(l().linea(0).Cantidad, 1);
  ASSERT_GE(l().filas(), 2);
  EXPECT_EQ(l().linea(1).Clave, QStringLiteral("K22"));
  // The price cell: an unknown key scanned there is told and leaves the price.
  g()->setCurrentIndex(l().index(0, LineasCompra::Precio));
  g()->setFocus();
  teclea(QStringLiteral("ZZ750\r"), 2);
  EXPECT_EQ(guion_.textos(), QStringList{compras::texto::ClaveNoExiste(QStringLiteral("ZZ750"))});
  EXPECT_EQ(l().linea(0).Importe, D("10"));
}

// A click on another line's units while a key is half typed: the key's
// notice comes first, then the cursor is on the clicked cell, and the units
// typed while the notice was up are that line's, never a key.
TEST_F(PanelLineasTest, AClickThatTakesAHalfTypedKeyLandsWithWhatWasTypedDuringItsNotice) {
  articulo({.clave = QStringLiteral("K1"), .precio = "10"});
  sistema::TecladoFijo teclado(1000);
  const auto aMano = [&](const QString& texto) {
    for (QChar ch : texto) {
      teclado.avanza(150);
      if (ch == QLatin1Char('\r')) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      else QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }
  };
  alaRejilla();
  aMano(QStringLiteral("K1\r"));
  for (int i = 0; i < 4 && fila() == 0; ++i) aMano(QStringLiteral("\r"));  // through the line's cells
  ASSERT_EQ(fila(), 1);
  ASSERT_EQ(columna(), LineasCompra::Clave);
  aMano(QStringLiteral("K0"));
  ASSERT_NE(g()->editor(), nullptr);
  guion_.avisosVisibles(300);
  const QModelIndex unidades = l().index(0, LineasCompra::Cantidad);
  const QPoint donde = g()->visualRect(unidades).center();
  bool tecleado = false;
  QTimer::singleShot(50, [&] {
    QTest::mouseRelease(g()->viewport(), Qt::LeftButton, {}, donde);
    aMano(QStringLiteral("4\r"));
    tecleado = true;
  });
  QTest::mousePress(g()->viewport(), Qt::LeftButton, {}, donde);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tecleado && !g()->tomando(); }, 5000));
  QTest::qWait(50);
  EXPECT_EQ(guion_.textos(), QStringList{compras::texto::ClaveNoExiste(QStringLiteral("K0"))});
  EXPECT_DOUBLE_EQ(l().linea(0).Cantidad, 4);
  EXPECT_EQ(fila(), 0);
  EXPECT_EQ(l().filas(), 2);
  EXPECT_EQ(etiqueta("vPartidas"), QStringLiteral("Partidas: 1"));
}

// An order shows "Recibidas" too, in an editor no wider than the demo's:
// the article names still show whole (the grid scrolls sideways instead).
TEST_F(PanelLineasTest, ArticleNamesShowWholeOnAnOrderInANarrowEditor) {
  const QStringList nombres{QStringLiteral("MARTILLO DE UÑA MOD. 01"),
                            QStringLiteral("DESARMADOR DE CRUZ CON MANGO DE FIBRA DE VIDRIO DE 8 PULGADAS")};
  for (int i = 0; i < nombres.size(); ++i) {
    const int id = articulo({.clave = QStringLiteral("N%1").arg(i + 1), .precio = "10"});
    ejecuta(QStringLiteral("UPDATE ARTICULOS SET NOMBRE = '%1' WHERE ARTICULO_ID = %2").arg(nombres[i]).arg(id));
  }
  ventana_->resize(780, 420);
  panel_->muestraRecibidas(true);
  alaRejilla();
  teclea(QStringLiteral("N1\rN2\r"), 2);
  QApplication::processEvents();
  const int margen = 2 * (g()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g()) + 1);
  for (int f = 0; f < nombres.size(); ++f) {
    const QString nombre = l().index(f, LineasCompra::Articulo).data().toString();
    EXPECT_EQ(nombre, nombres[f]);
    EXPECT_LE(g()->fontMetrics().horizontalAdvance(nombre) + margen, g()->columnWidth(LineasCompra::Articulo))
        << nombre.toStdString();
  }
  // With short names the column still fills the grid's width.
  l().EliminaLinea();
  QApplication::processEvents();
  ASSERT_EQ(l().linea(0).Articulo, nombres[0]);
  int anchos = 0;
  for (int c = 0; c < LineasCompra::Columnas; ++c)
    if (!g()->isColumnHidden(c)) anchos += g()->columnWidth(c);
  EXPECT_GE(anchos, g()->viewport()->width());
}

TEST_F(PanelLineasTest, LooksRight) {
  articulo({.clave = QStringLiteral("A1"), .precio = "1234.5", .impuestos = {30}});
  articulo({.clave = QStringLiteral("B1"), .precio = "10.3333", .descuento = 10});
  alaRejilla();
  teclea(QStringLiteral("A1\rB1\r"), 2);
  l().tomaCantidad(1, 3);
  QApplication::processEvents();
  const QString ruta = QDir::temp().filePath(QStringLiteral("panel_lineas.png"));
  EXPECT_TRUE(ventana_->grab().save(ruta));
  // Every visible column shows its whole caption.
  const QHeaderView* h = g()->horizontalHeader();
  for (int c = 0; c < LineasCompra::Columnas; ++c) {
    if (g()->isColumnHidden(c)) continue;
    const QString titulo = l().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_GE(h->sectionSize(c), h->fontMetrics().horizontalAdvance(titulo)) << titulo.toStdString();
  }
  EXPECT_EQ(etiqueta("vTotal"), QStringLiteral("Total: $1,459.92"));
}

}  // namespace
}  // namespace lineas_test
