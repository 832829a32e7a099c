// The editable line grid over a line model of its own: which keys are
// scanned and which typed by hand, where each sends the focus, and a scanned
// key never replacing the line it was scanned over.
#include "plataforma/vista/rejilla_lineas.h"

#include "plataforma/sistema/reloj.h"

#include <QApplication>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A keystroke the system handed over late among a scanner's.
constexpr int kPausaTarde = 3 * vista::RejillaLineas::kPausaEscaner;

// Lines of key and quantity; a key "NO" is refused.
class Lineas : public QStandardItemModel, public vista::LineasEditables {
 public:
  Lineas() : QStandardItemModel(0, 2) {}
  int columnaClave() const override { return 0; }
  int columnaCantidad() const override { return 1; }
  bool conArticulo(int fila) const override { return !item(fila, 0)->text().isEmpty(); }
  bool guardada(int) const override { return false; }
  void agregaBlanca() override { appendRow({new QStandardItem(), new QStandardItem(QStringLiteral("0"))}); }
  int tomaClave(int fila, const QString& clave, bool lineaPropia) override {
    tomadas.push_back({clave, lineaPropia});
    if (clave == QLatin1String("NO")) return -1;
    if (lineaPropia && conArticulo(fila)) {
      agregaBlanca();
      fila = rowCount() - 1;
    }
    item(fila, 0)->setText(clave);
    item(fila, 1)->setText(QStringLiteral("1"));
    return fila;
  }
  bool tomaCantidad(int fila, double cantidad) override {
    item(fila, 1)->setText(QString::number(cantidad));
    return true;
  }
  bool dejaCantidad(int) override { return true; }
  std::vector<std::pair<QString, bool>> tomadas;
};

class RejillaLineasTest : public ::testing::Test {
 protected:
  RejillaLineasTest() {
    r_.setLineas(&l_, &l_);
    r_.setEditando(true);
    r_.resize(400, 300);
    r_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&r_));
    r_.setFocus();
    r_.entra();
  }
  // Each keystroke `ms` after the one before, to whatever has the keyboard.
  static void teclea(const QString& texto, int ms) {
    for (QChar ch : texto) {
      QTest::qWait(ms);
      if (ch == QLatin1Char('\r')) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      else QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }
    QApplication::processEvents();
  }
  Lineas l_;
  vista::RejillaLineas r_;
};

TEST_F(RejillaLineasTest, UnaClaveEscaneadaEsUnaLineaPropiaYSeQuedaEnLaClave) {
  teclea(QStringLiteral("A1\rA1\r"), 2);
  ASSERT_EQ(l_.tomadas.size(), 2u);
  for (const auto& [clave, propia] : l_.tomadas) {
    EXPECT_EQ(clave, QStringLiteral("A1"));
    EXPECT_TRUE(propia);
  }
  EXPECT_EQ(l_.rowCount(), 2);  // the second scan went to a line of its own
  EXPECT_EQ(r_.currentIndex().column(), 0);
}

TEST_F(RejillaLineasTest, UnaClaveAManoVaALaCantidadYUnaRechazadaALaLineaBlanca) {
  teclea(QStringLiteral("B2\r"), vista::RejillaLineas::kPausaEscaner * 3);
  ASSERT_EQ(l_.tomadas.size(), 1u);
  EXPECT_FALSE(l_.tomadas[0].second);
  EXPECT_EQ(r_.currentIndex(), l_.index(0, 1));
  teclea(QStringLiteral("4\r"), 5);
  EXPECT_EQ(l_.item(0, 1)->text(), QStringLiteral("4"));
  EXPECT_EQ(r_.currentIndex(), l_.index(1, 0));  // Enter on the quantity: on to the blank line
  teclea(QStringLiteral("NO\r"), 2);
  EXPECT_EQ(l_.rowCount(), 2);
  EXPECT_EQ(r_.currentIndex(), l_.index(1, 0));
}

// The cursor rests on the key cell of the line a scan just made; a clerk
// who then types the next key by hand is adding an article, not correcting
// the one scanned: it gets its own line, and the scanned one stays. Once the
// clerk moves to a line and types over its key, that line is corrected.
TEST_F(RejillaLineasTest, UnaClaveAManoTrasUnEscaneoNoReemplazaLaLineaEscaneada) {
  teclea(QStringLiteral("A1\r"), 2);
  ASSERT_EQ(r_.currentIndex(), l_.index(0, 0));
  teclea(QStringLiteral("B2\r"), vista::RejillaLineas::kPausaEscaner * 3);
  ASSERT_EQ(l_.rowCount(), 2);
  EXPECT_EQ(l_.item(0, 0)->text(), QStringLiteral("A1"));
  EXPECT_EQ(l_.item(1, 0)->text(), QStringLiteral("B2"));
  EXPECT_EQ(r_.currentIndex(), l_.index(1, 1));  // typed by hand: on to its quantity

  r_.setCurrentIndex(l_.index(0, 1));
  r_.setCurrentIndex(l_.index(0, 0));  // the clerk went back to the scanned line
  teclea(QStringLiteral("C3\r"), vista::RejillaLineas::kPausaEscaner * 3);
  EXPECT_EQ(l_.rowCount(), 2);
  EXPECT_EQ(l_.item(0, 0)->text(), QStringLiteral("C3"));
}

// A notice that closes hands the keyboard back through no widget at all,
// and it is gone by the time the grid has the keyboard again: that is coming
// back from another window, not entering the grid, so the cursor stays on
// the cell it was on (a refused one) and a line removed next is that one.
TEST_F(RejillaLineasTest, VolverDeUnAvisoYaCerradoNoEsEntrarALaRejilla) {
  teclea(QStringLiteral("B2\r"), vista::RejillaLineas::kPausaEscaner * 3);
  ASSERT_EQ(r_.currentIndex(), l_.index(0, 1));
  {
    QWidget aviso;
    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"), &aviso);
    aviso.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&aviso));
    aviso.activateWindow();
    aceptar->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == aceptar; }));
  }  // closed while it has the keyboard: no widget has it for a while
  r_.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &r_; }));
  EXPECT_EQ(r_.currentIndex(), l_.index(0, 1));
}

// A fast clerk (about 60 ms a keystroke, some of them in quick bursts) is
// never taken for a scanner, so the quantity typed next is the line's
// quantity and not a key; a scanner is, even with one keystroke delivered
// late. The pauses before each keystroke are on a typing clock the test holds.
TEST_F(RejillaLineasTest, UnEscribienteRapidoNuncaPasaPorEscaner) {
  const struct {
    const char* nombre;
    const char* clave;
    std::vector<int> pausas;  // before each keystroke after the first, the Enter's last
    bool escaneada;
  } casos[] = {
      {"a rafagas", "A12", {20, 60, 15}, false},
      {"rapido parejo", "B345", {45, 40, 45, 40}, false},
      {"rafaga y enter", "C6", {10, 55}, false},
      {"rafaga larga", "E9AB", {10, 12, 8, 60}, false},
      {"escaner", "7501234000420", std::vector<int>(13, 5), true},
      {"escaner con una tecla tarde", "D78", {3, kPausaTarde, 3}, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    sistema::TecladoFijo teclado(1000);
    l_.tomadas.clear();
    r_.setFocus();
    r_.aLaLineaBlanca();
    const int fila = r_.currentIndex().row();
    const QString texto = QString::fromLatin1(c.clave) + QLatin1Char('\r');
    for (qsizetype i = 0; i < texto.size(); ++i) {
      if (i > 0) teclado.avanza(c.pausas.at(static_cast<std::size_t>(i - 1)));
      if (texto[i] == QLatin1Char('\r')) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      else QTest::keyClick(QApplication::focusWidget(), texto[i].toLatin1());
    }
    ASSERT_EQ(l_.tomadas.size(), 1u);
    EXPECT_EQ(l_.tomadas[0].second, c.escaneada);
    if (c.escaneada) {
      EXPECT_EQ(r_.currentIndex(), l_.index(fila, 0));
      continue;
    }
    // The clerk's quantity, typed as fast, is the quantity of the line.
    EXPECT_EQ(r_.currentIndex(), l_.index(fila, 1));
    for (const char* t = "5\r"; *t; ++t) {
      teclado.avanza(60);
      if (*t == '\r') QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      else QTest::keyClick(QApplication::focusWidget(), *t);
    }
    EXPECT_EQ(l_.tomadas.size(), 1u);
    EXPECT_EQ(l_.item(fila, 1)->text(), QStringLiteral("5"));
  }
}

}  // namespace
