// The editable line grid over a line model of its own: which keys are
// scanned and which typed by hand, where each sends the focus, and a scanned
// key never replacing the line it was scanned over.
#include "plataforma/vista/rejilla_lineas.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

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

}  // namespace
