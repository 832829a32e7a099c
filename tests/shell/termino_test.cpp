// The program ends cleanly on a termination signal: the start-up and
// shut-down pieces, run as a process of their own on an installed company
// with a write pending, exit with status 0 within a few seconds and leave
// the write uncommitted (the attachment rolled back, the database closed).

#include "apoyo/erp_temporal.h"

#include <QElapsedTimer>
#include <QProcess>

#include <csignal>

#include <gtest/gtest.h>

namespace {

TEST(Termino, EachTerminationSignalEndsTheProgramWithItsPendingWriteRolledBack) {
  apoyo::ErpTemporal erp({.conDemo = false, .instalada = true});
  for (int senal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(senal);
    QProcess programa;
    programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    programa.start(QStringLiteral(QM_TERMINO_AYUDA), {erp.ruta(erp::Base::Empresa)});
    ASSERT_TRUE(programa.waitForStarted());
    QByteArray salida;
    QElapsedTimer reloj;
    reloj.start();
    while (!salida.contains("listo") && programa.state() == QProcess::Running && reloj.elapsed() < 20000) {
      programa.waitForReadyRead(100);
      salida += programa.readAllStandardOutput();
    }
    ASSERT_TRUE(salida.contains("listo")) << salida.constData();

    reloj.restart();
    ASSERT_EQ(::kill(static_cast<pid_t>(programa.processId()), senal), 0);
    // Generous: the point is that it ends by itself; a loaded machine
    // (parallel suites) can take seconds to detach and exit.
    const bool termino = programa.waitForFinished(30000);
    if (!termino) programa.kill();
    ASSERT_TRUE(termino) << "still running 30 s after the signal";
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programa.exitCode(), 0);
    // The database is free again and the pending row never became durable.
    EXPECT_EQ(erp.valor(erp::Base::Empresa,
                        QStringLiteral("select count(*) from kvr_registro where nombre = 'SinTerminar'"))
                  ->aInt(),
              0);
  }
}

}  // namespace
