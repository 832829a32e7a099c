// A termination signal reaches the program's action on its event loop, also
// after a library has put a handler of its own in place of ours.

#include "plataforma/sistema/senales.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>

#include <gtest/gtest.h>

namespace {

extern "C" void ajeno(int) {}

TEST(Senales, EachSignalRunsTheActionOnTheEventLoopAndAReinstallWinsOverAnotherHandler) {
  int argc = 1;
  char nombre[] = "sistema_test";
  char* argv[] = {nombre, nullptr};
  QCoreApplication app(argc, argv);
  QList<int> recibidas;
  sistema::AtiendeSenalesDeTermino([&](int senal) {
    recibidas << senal;
    if (recibidas.size() == 3) QCoreApplication::exit(0);
  });
  QTimer::singleShot(0, [] {
    std::raise(SIGTERM);
    std::signal(SIGINT, ajeno);  // as the database engine does when it attaches
    sistema::ReinstalaSenalesDeTermino();
    std::raise(SIGINT);
    std::raise(SIGHUP);
  });
  QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_EQ(recibidas, (QList<int>{SIGTERM, SIGINT, SIGHUP}));
  // Nothing more is run by signals once the test is over.
  sistema::AtiendeSenalesDeTermino({});
  for (int s : {SIGTERM, SIGINT, SIGHUP}) std::signal(s, SIG_DFL);
}

}  // namespace
