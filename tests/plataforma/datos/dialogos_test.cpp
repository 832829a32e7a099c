// The platform's message boxes as a user sees them: Spanish captions, and
// the answer of the button pressed.

#include "plataforma/vista/dialogos.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The box is modal, so mensaje waits in its own event loop; a zero-delay timer queued before the
// call runs inside that loop while the box is the active modal widget, records the button captions
// and presses one for the test.
TEST(DialogosQt, LasPreguntasDicenSiYNoYDevuelvenElBotonPulsado) {
  QStringList textos;
  QTimer::singleShot(0, [&] {
    auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(caja, nullptr);
    for (QAbstractButton* b : caja->buttons()) textos << b->text();
    for (QAbstractButton* b : caja->buttons())
      if (b->text() == QStringLiteral("&No")) b->click();
  });
  vista::DialogosQt qt;
  EXPECT_EQ(qt.mensaje(QStringLiteral("¿Desea continuar?"), QStringLiteral("Compras"), 4 | 32), 7);
  // Sorting makes the comparison independent of the order in which the box lists its buttons.
  textos.sort();
  EXPECT_EQ(textos, (QStringList{QStringLiteral("&No"), QStringLiteral("&Sí")}));

  QTimer::singleShot(0, [&] {
    auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(caja, nullptr);
    ASSERT_EQ(caja->buttons().size(), 2);
    for (QAbstractButton* b : caja->buttons())
      if (b->text() == QStringLiteral("Cancelar")) b->click();
  });
  EXPECT_EQ(qt.mensaje(QStringLiteral("Texto"), QStringLiteral("Aviso"), 1), 2);
}

}  // namespace
