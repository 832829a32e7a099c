// The user's login name and the program's INI files.

#include "plataforma/sistema/ini.h"
#include "plataforma/sistema/usuario.h"

#include <QFile>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(Usuario, TheLoginNameOfTheAccountTheProgramRunsAs) {
  // The name comes from the password entry of the effective user id.
  const passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(sistema::UsuarioSistema(), QString::fromLocal8Bit(pw->pw_name));
}

TEST(Ini, ValuesBySectionAndNameWithDefaultsAndACreatedFolder) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath(QStringLiteral("Dornalux/quolmera.ini"));
  {
    const sistema::ArchivoIni ini(ruta);
    // With no default, a missing entry reads as an empty QString; the third argument is the
    // default returned instead.
    EXPECT_EQ(ini.leeTexto(QStringLiteral("Quolmera"), QStringLiteral("Administrador")), QString());
    EXPECT_EQ(ini.leeTexto(QStringLiteral("Quolmera"), QStringLiteral("Administrador"), QStringLiteral("X")),
              QStringLiteral("X"));
    // Reading must create neither the file nor its missing folder.
    EXPECT_FALSE(QFile::exists(ruta)) << "a read creates nothing";
  }
  {
    sistema::ArchivoIni ini(ruta);
    // Writing creates the missing folder and file. A fresh object then reads the values back, and
    // a name in one section is not found in another.
    EXPECT_TRUE(ini.escribeTexto(QStringLiteral("Quolmera"), QStringLiteral("Administrador"), QStringLiteral("Ana")));
    EXPECT_TRUE(ini.escribeTexto(QStringLiteral("Otra"), QStringLiteral("Ruta"), QStringLiteral("C:\\a b\\c.txt")));
  }
  const sistema::ArchivoIni otra(ruta);
  EXPECT_EQ(otra.leeTexto(QStringLiteral("Quolmera"), QStringLiteral("Administrador")), QStringLiteral("Ana"));
  EXPECT_EQ(otra.leeTexto(QStringLiteral("Otra"), QStringLiteral("Ruta")), QStringLiteral("C:\\a b\\c.txt"));
  EXPECT_EQ(otra.leeTexto(QStringLiteral("Quolmera"), QStringLiteral("Ruta")), QString()) << "sections apart";
}

}  // namespace
