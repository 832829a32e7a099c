// The check combo: ticks by click in the open list, the three menu
// commands, the closed box's text and the notices a lazy list relies on.

#include "plataforma/vista/check_combo.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

TEST(CheckCombo, TicksMenuCommandsAndText) {
  vista::CheckCombo ck;
  ck.setTitulosMenu(QStringLiteral("&Select all"), QStringLiteral("&Deselect all"), QStringLiteral("&Invert all"));
  for (const char* t : {"Uno", "Dos", "Tres"}) ck.agrega(QString::fromLatin1(t));
  QSignalSpy cambios(&ck, &vista::CheckCombo::marcasCambiadas);
  EXPECT_TRUE(ck.marcados().empty());
  EXPECT_EQ(ck.textoMarcados(), "");

  ck.setMarcado(2, true);
  ck.setMarcado(0, true);
  EXPECT_EQ(ck.marcados(), (std::vector<int>{0, 2}));
  EXPECT_EQ(ck.textoMarcados(), "Uno;Tres");
  EXPECT_EQ(cambios.count(), 2);

  ck.accionInvertir()->trigger();
  EXPECT_EQ(ck.marcados(), std::vector<int>{1});
  EXPECT_EQ(cambios.count(), 3) << "one notice for the whole inversion";
  ck.accionTodos()->trigger();
  EXPECT_EQ(ck.marcados().size(), 3u);
  ck.accionNinguno()->trigger();
  EXPECT_TRUE(ck.marcados().empty());
  ck.accionNinguno()->trigger();
  EXPECT_EQ(cambios.count(), 5) << "nothing changed, no notice";
  EXPECT_EQ(ck.accionInvertir()->text(), "&Invert all");

  ck.limpia();
  EXPECT_EQ(ck.cuenta(), 0);
  EXPECT_EQ(cambios.count(), 5);
}

TEST(CheckCombo, AClickInTheOpenListTogglesAndKeepsItOpen) {
  vista::CheckCombo ck;
  QSignalSpy entrando(&ck, &vista::CheckCombo::entrando);
  ck.show();
  ck.agrega(QStringLiteral("Uno"));
  ck.agrega(QStringLiteral("Dos"));
  ck.showPopup();
  EXPECT_GE(entrando.count(), 1);
  QAbstractItemView* v = ck.view();
  const QRect r = v->visualRect(v->model()->index(1, 0));
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(ck.marcados(), std::vector<int>{1});
  EXPECT_TRUE(v->isVisible());
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_TRUE(ck.marcados().empty());
  ck.hidePopup();
}

// The list opens on the press on the box with an item under the pointer;
// the release of that press, and closing the list again, tick nothing.
TEST(CheckCombo, OpeningAndClosingTheListTicksNothing) {
  vista::CheckCombo ck;
  ck.resize(200, ck.sizeHint().height());
  for (const char* t : {"Uno", "Dos", "Tres"}) ck.agrega(QString::fromLatin1(t));
  ck.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ck));
  QSignalSpy cambios(&ck, &vista::CheckCombo::marcasCambiadas);
  // Through the window, as the system delivers them: the release goes to
  // the open list under the pointer.
  QWindow* ventana = ck.window()->windowHandle();
  const QPoint centro = ck.mapTo(ck.window(), ck.rect().center());
  QTest::mousePress(ventana, Qt::LeftButton, {}, centro);
  QAbstractItemView* v = ck.view();
  ASSERT_TRUE(QTest::qWaitFor([v] { return v->isVisible(); }));
  ASSERT_TRUE(v->rect().contains(v->viewport()->mapFromGlobal(ck.mapToGlobal(ck.rect().center()))))
      << "the list opens over the box";
  QTest::mouseRelease(ventana, Qt::LeftButton, {}, centro, 300);
  EXPECT_TRUE(ck.marcados().empty());
  // A click in the list still ticks.
  const QRect r = v->visualRect(v->model()->index(2, 0));
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(ck.marcados(), std::vector<int>{2});
  QTest::keyClick(v, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([v] { return !v->isVisible(); }));
  EXPECT_EQ(ck.marcados(), std::vector<int>{2});
  EXPECT_EQ(cambios.count(), 1);
}

}  // namespace
