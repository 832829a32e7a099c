// Ending the program: queued, so the caller returns first, and it ends the
// message loop even from inside a nested (modal) loop.

#include "plataforma/sistema/aplicacion.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(Aplicacion, AnInstalledActionReplacesTheEndAndCanBeRemoved) {
  int pedidas = 0;
  const sistema::Terminador antes = sistema::InstalaTerminador([&] { ++pedidas; });
  sistema::TerminaAplicacion();
  sistema::TerminaAplicacion();
  EXPECT_EQ(pedidas, 2);
  const sistema::Terminador quitado = sistema::InstalaTerminador(antes);
  EXPECT_TRUE(static_cast<bool>(quitado));
}

TEST(Aplicacion, TheDefaultEndsTheMainLoopAfterTheCallerReturnsEvenFromANestedLoop) {
  int argc = 1;
  char nombre[] = "sistema_test";
  char* argv[] = {nombre, nullptr};
  QCoreApplication app(argc, argv);

  bool siguioTrasPedir = false;
  bool bucleInternoTermino = false;
  QTimer::singleShot(0, [&] {
    QEventLoop modal;  // as a modal dialog runs its own loop
    QTimer::singleShot(0, [&] {
      sistema::TerminaAplicacion();
      siguioTrasPedir = true;
    });
    modal.exec();
    bucleInternoTermino = true;
  });
  QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });  // the guard of a hung test

  EXPECT_EQ(app.exec(), 0);
  EXPECT_TRUE(siguioTrasPedir);
  EXPECT_TRUE(bucleInternoTermino);
}

}  // namespace
