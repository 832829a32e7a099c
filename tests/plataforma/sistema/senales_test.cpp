// A termination signal reaches the program's action on its event loop, also
// after a library has put a handler of its own in place of ours, and a
// program started afterwards gets the signals unblocked.

#include "plataforma/sistema/proceso.h"
#include "plataforma/sistema/senales.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

extern "C" void ajeno(int) {}

TEST(Senales, EachSignalRunsTheActionOnTheEventLoopWhateverHandlerALibraryPutsInPlace) {
  int argc = 1;
  char nombre[] = "sistema_test";
  char* argv[] = {nombre, nullptr};
  QCoreApplication app(argc, argv);
  QList<int> recibidas;
  sistema::AtiendeSenalesDeTermino([&](int senal) {
    recibidas << senal;
    if (recibidas.size() == 3) QCoreApplication::exit(0);
  });
  // Sent to the process, as `kill` and a session's logout send them.
  QTimer::singleShot(0, [] {
    ::kill(::getpid(), SIGTERM);
    std::signal(SIGINT, ajeno);  // as the database engine does when it attaches
    ::kill(::getpid(), SIGINT);
    std::signal(SIGHUP, ajeno);  // and without our handlers put back
    ::kill(::getpid(), SIGHUP);
  });
  QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
  EXPECT_EQ(QCoreApplication::exec(), 0);
  // Signals pending together are taken in the system's order, not the sending one.
  std::sort(recibidas.begin(), recibidas.end());
  EXPECT_EQ(recibidas, (QList<int>{SIGHUP, SIGINT, SIGTERM}));
  // A program the program starts can be ended by them as usual.
  const auto r = sistema::EjecutaProceso(QStringLiteral("/usr/bin/grep"), {QStringLiteral("SigBlk"),
                                         QStringLiteral("/proc/self/status")}, 5000);
  EXPECT_EQ(QString::fromLocal8Bit(r.salida).trimmed(), QStringLiteral("SigBlk:\t0000000000000000"));
  // Nothing more is run by signals once the test is over.
  sistema::AtiendeSenalesDeTermino({});
  for (int s : {SIGTERM, SIGINT, SIGHUP}) std::signal(s, SIG_DFL);
}

}  // namespace
