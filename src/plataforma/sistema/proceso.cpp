/*
 * Starts other programs by path only. revisaPrograma checks the path before any QProcess exists.
 * EjecutaProceso (which waits, with a time limit) and IniciaProceso (which does not wait) then set
 * up the child the same way: termination signals unblocked, standard input from the null device,
 * and an optional working folder. RutaPrograma turns a setting's value into the absolute path
 * these two expect.
 */
#include "plataforma/sistema/proceso.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <pthread.h>

namespace sistema {

// The program keeps its termination signals blocked (they are taken on a
// thread of its own, see senales.h); a program it starts gets them back.
static void preparaHijo(QProcess& p) {
  // The modifier runs in the child after the fork and before the exec, so only the child's signal
  // mask changes; without it the blocked mask would be inherited across exec.
  p.setChildProcessModifier([] {
    sigset_t s;
    sigemptyset(&s);
    for (int senal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&s, senal);
    ::pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
  });
}
namespace {

QString noSePudoIniciar(const QString& programa, const QString& causa) {
  return QStringLiteral("No se pudo iniciar %1: %2").arg(QDir::toNativeSeparators(programa), causa);
}

// QProcess would look a bare name up along PATH; only a path that names an
// executable file is started.
QString revisaPrograma(const QString& programa) {
  if (programa.isEmpty()) return QStringLiteral("No se indicó el programa que se debe ejecutar");
  const QFileInfo info(programa);
  if (!info.isAbsolute()) return noSePudoIniciar(programa, QStringLiteral("la ruta no es completa"));
  if (!info.isFile()) return noSePudoIniciar(programa, QStringLiteral("no existe el archivo"));
  if (!info.isExecutable()) return noSePudoIniciar(programa, QStringLiteral("el archivo no es ejecutable"));
  return {};
}

}  // namespace

QString RutaPrograma(const QString& programa) {
  if (programa.isEmpty()) return {};
  // A setting written on Windows separates with "\".
  const QString ruta = QString(programa).replace(u'\\', u'/');
  // Example: "bin\etiquetas" becomes "bin/etiquetas", which is not absolute and so is joined to
  // the application's folder; cleanPath then drops redundant separators and "." levels.
  if (QFileInfo(ruta).isAbsolute()) return QDir::cleanPath(ruta);
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' + ruta);
}

ResultadoProceso EjecutaProceso(const QString& programa, const QStringList& argumentos, int limiteMs,
                                const QString& carpeta) {
  ResultadoProceso r;
  // A refused path returns before a QProcess exists, so inicio stays false and the error names the
  // cause.
  r.error = revisaPrograma(programa);
  if (!r.error.isEmpty()) return r;
  QProcess p;
  preparaHijo(p);
  p.setProgram(programa);
  p.setArguments(argumentos);
  if (!carpeta.isEmpty()) p.setWorkingDirectory(carpeta);
  p.setStandardInputFile(QProcess::nullDevice());
  p.start();
  if (!p.waitForStarted()) {
    r.error = noSePudoIniciar(programa, p.errorString());
    return r;
  }
  r.inicio = true;
  // On a timeout the child is killed and waited for before its output is read, so salida and
  // errores hold what it wrote up to then.
  r.aTiempo = p.waitForFinished(limiteMs);
  if (!r.aTiempo) {
    p.kill();
    p.waitForFinished();
    // Example: a limiteMs of 60000 is shown as 60 seconds, and 1500 as 1.5.
    r.error = QStringLiteral("%1 no terminó en %2 segundos y se detuvo")
                  .arg(QDir::toNativeSeparators(programa))
                  .arg(limiteMs / 1000.0);
  }
  r.salida = p.readAllStandardOutput();
  r.errores = p.readAllStandardError();
  // A killed program is neither normal nor reported as abnormal: its error stays the time-limit
  // message and codigo stays -1.
  r.normal = r.aTiempo && p.exitStatus() == QProcess::NormalExit;
  if (r.normal) r.codigo = p.exitCode();
  else if (r.aTiempo) r.error = QStringLiteral("%1 terminó de forma anormal").arg(QDir::toNativeSeparators(programa));
  return r;
}

bool IniciaProceso(const QString& programa, const QStringList& argumentos, QString* error, const QString& carpeta) {
  QString e = revisaPrograma(programa);
  if (e.isEmpty()) {
    QProcess p;
    preparaHijo(p);
    p.setProgram(programa);
    p.setArguments(argumentos);
    p.setStandardInputFile(QProcess::nullDevice());
    if (!carpeta.isEmpty()) p.setWorkingDirectory(carpeta);
    // The started program is not tied to p, so it keeps running after p goes out of scope; only a
    // failure to start is reported.
    if (!p.startDetached()) e = noSePudoIniciar(programa, p.errorString());
  }
  // The caller's error text is always overwritten, and it is empty on success.
  if (error) *error = e;
  return e.isEmpty();
}

}  // namespace sistema
