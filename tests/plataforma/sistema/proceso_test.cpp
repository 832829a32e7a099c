// Starting other programs: the path rule, arguments that reach the program
// exactly as given (nothing a shell would read), exit code and output, the
// time limit, and programs that cannot be started.

#include "plataforma/sistema/proceso.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

using sistema::EjecutaProceso;
using sistema::RutaPrograma;

// Creates a QCoreApplication only when none exists yet, because RutaPrograma and
// applicationDirPath() need one; app_ owns it, so it goes away with the fixture, and a test that
// finds one already running leaves it alone.
class Proceso : public ::testing::Test {
 protected:
  // The program's folder is the application object's.
  Proceso() {
    if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc_, argv_);
  }
  // The helper built beside this test, reached by name from the program's folder.
  static QString ayuda() { return RutaPrograma(QStringLiteral("proceso_ayuda")); }

  // Static because QCoreApplication keeps the argc and argv it was given for its whole life, so
  // they must outlive every application a fixture creates.
  static inline int argc_ = 1;
  static inline char nombre_[] = "sistema_test";
  static inline char* argv_[] = {nombre_, nullptr};
  std::unique_ptr<QCoreApplication> app_;
};

TEST_F(Proceso, ANameIsLookedForOnlyInTheProgramsFolder) {
  const QString carpeta = QCoreApplication::applicationDirPath();
  // Relative names are joined to the application folder, backslashes become slashes, an absolute
  // path comes back normalised with ".." removed, and an empty name stays empty.
  EXPECT_EQ(RutaPrograma(QStringLiteral("proceso_ayuda")), carpeta + QStringLiteral("/proceso_ayuda"));
  EXPECT_EQ(RutaPrograma(QStringLiteral("sub\\PtComm.exe")), carpeta + QStringLiteral("/sub/PtComm.exe"));
  EXPECT_EQ(RutaPrograma(QStringLiteral("/opt/x/../etiquetas/dise")), QStringLiteral("/opt/etiquetas/dise"));
  EXPECT_EQ(RutaPrograma(QString()), QString());
  // "true" is on PATH, but not in the program's folder: it is not found.
  const auto r = EjecutaProceso(RutaPrograma(QStringLiteral("true")), {}, 5000);
  // The resolved path points into the application folder, where no "true" exists, so the start
  // fails before anything runs.
  EXPECT_FALSE(r.inicio);
  EXPECT_TRUE(r.error.contains(QLatin1String("no existe el archivo"))) << r.error.toStdString();
}

TEST_F(Proceso, ArgumentsReachTheProgramAsGivenWithCodeAndOutput) {
  // Each argument would mean something to a shell: quotes, a command separator, substitutions and
  // a glob, non-ASCII text, and an empty string. The helper echoes them one per line, so the
  // joined output proves each arrived unchanged and as its own argument.
  const QStringList raros{QStringLiteral("con blancos y \"comillas\""), QStringLiteral("; rm -rf /tmp/nada"),
                          QStringLiteral("$(echo hola) `id` *"), QStringLiteral("ñandú €"), QString()};
  // The first argument becomes the helper's exit code and the second its wait in milliseconds.
  QStringList args{QStringLiteral("3"), QStringLiteral("0")};
  args << raros;
  const auto r = EjecutaProceso(ayuda(), args, 10000);
  ASSERT_TRUE(r.inicio) << r.error.toStdString();
  EXPECT_TRUE(r.aTiempo);
  EXPECT_TRUE(r.normal);
  EXPECT_EQ(r.codigo, 3);
  // Started, on time and exited normally is still not ok() with code 3, so ok() also needs code 0.
  EXPECT_FALSE(r.ok());
  // The expected text ends in a newline because the helper ends every line with one; the empty
  // argument shows up as an empty line.
  EXPECT_EQ(QString::fromLocal8Bit(r.salida), raros.join(u'\n') + u'\n');
  EXPECT_EQ(r.errores, QByteArray("a stderr\n"));
}

TEST_F(Proceso, SystemProgramsByTheirFullPath) {
  struct Caso {
    const char* programa;
    QStringList args;
    int codigo;
    QByteArray salida;
  } casos[] = {
      {"true", {}, 0, {}},
      {"false", {}, 1, {}},
      {"printf", {QStringLiteral("%s|%s"), QStringLiteral("a b"), QStringLiteral("c")}, 0, "a b|c"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.programa);
    // EjecutaProceso refuses a bare name ("la ruta no es completa" below), so each program is
    // first located on PATH.
    const QString ruta = QStandardPaths::findExecutable(QLatin1String(c.programa));
    ASSERT_FALSE(ruta.isEmpty());
    const auto r = EjecutaProceso(ruta, c.args, 5000);
    EXPECT_EQ(r.codigo, c.codigo);
    EXPECT_EQ(r.ok(), c.codigo == 0);
    EXPECT_EQ(r.salida, c.salida);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
  }
}

TEST_F(Proceso, AProgramPastItsTimeLimitIsStopped) {
  QElapsedTimer reloj;
  reloj.start();
  // The helper would sleep 20 s but gets a limit of 300 ms; finishing well under 5 s shows it was
  // stopped rather than waited for, while inicio stays true.
  const auto r = EjecutaProceso(ayuda(), {QStringLiteral("0"), QStringLiteral("20000")}, 300);
  EXPECT_LT(reloj.elapsed(), 5000);
  EXPECT_TRUE(r.inicio);
  EXPECT_FALSE(r.aTiempo);
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.error.contains(QString::fromUtf8("no terminó"))) << r.error.toStdString();
}

TEST_F(Proceso, WhatCannotBeStartedSaysWhy) {
  // The file is written without execute permission, so it exists but must be refused as "no es
  // ejecutable".
  QTemporaryDir dir;
  const QString texto = dir.filePath(QStringLiteral("no_ejecutable"));
  QFile f(texto);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n");
  f.close();
  struct Caso {
    QString programa;
    const char* causa;
  } casos[] = {
      {QString(), "No se indicó"},
      {QStringLiteral("true"), "la ruta no es completa"},
      {dir.filePath(QStringLiteral("falta")), "no existe el archivo"},
      {texto, "no es ejecutable"},
      {dir.path(), "no existe el archivo"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.programa.toStdString());
    const auto r = EjecutaProceso(c.programa, {}, 1000);
    EXPECT_FALSE(r.inicio);
    EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.causa))) << r.error.toStdString();
    // IniciaProceso must refuse the same inputs with exactly the message EjecutaProceso gave.
    QString error;
    EXPECT_FALSE(sistema::IniciaProceso(c.programa, {}, &error));
    EXPECT_EQ(error, r.error);
  }
}

// IniciaProceso returns before touch has run, so the test polls for the marker file for up to 5 s.
TEST_F(Proceso, AStartWithoutWaitingReturnsAtOnce) {
  QTemporaryDir dir;
  const QString marca = dir.filePath(QStringLiteral("salida"));
  QElapsedTimer reloj;
  reloj.start();
  QString error;
  ASSERT_TRUE(sistema::IniciaProceso(QStandardPaths::findExecutable(QStringLiteral("touch")), {marca}, &error))
      << error.toStdString();
  EXPECT_TRUE(error.isEmpty());
  while (!QFile::exists(marca) && reloj.elapsed() < 5000) QThread::msleep(10);
  EXPECT_TRUE(QFile::exists(marca));
}

}  // namespace
