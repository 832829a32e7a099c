// The registry stand-in: root keys as INI files under an injectable root,
// key paths as nested groups, names matched without regard to case.

#include "plataforma/sistema/registro.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using sistema::RaizRegistro;
using sistema::Registro;

// Each test points Registro at its own temporary folder, so root-key files land there; the
// destructor clears the setting, and with it cleared the folder comes from QUOLMERA_REGISTRO, as
// the last test shows.
class RegistroTest : public ::testing::Test {
 protected:
  RegistroTest() { Registro::fijaCarpetaRaiz(dir_.path()); }
  ~RegistroTest() override { Registro::fijaCarpetaRaiz(QString()); }

  QTemporaryDir dir_;
};

TEST_F(RegistroTest, AKeyPathIsANestedGroupOfTheRootKeysFile) {
  {
    Registro reg;
    ASSERT_TRUE(reg.abreClave(QStringLiteral("Software\\Carmolt\\Lista de artículos"), true));
    EXPECT_TRUE(reg.escribeEntero(QStringLiteral("ANA_filtro"), 3));
    EXPECT_TRUE(reg.escribeTexto(QStringLiteral("Ruta"), QStringLiteral("C:\\Dornalux\\a.txt")));
  }
  const QString archivo = dir_.path() + QStringLiteral("/HKEY_CURRENT_USER.ini");
  // The current user's root key is a file named after it in the root folder.
  ASSERT_EQ(Registro::archivo(RaizRegistro::UsuarioActual), archivo);
  QSettings ini(archivo, QSettings::IniFormat);
  // Each backslash level of the key path becomes a group level, and the value name is the last
  // one; the text value's own backslashes are kept as written.
  EXPECT_EQ(ini.value(QStringLiteral("Software/Carmolt/Lista de artículos/ANA_filtro")).toInt(), 3);
  EXPECT_EQ(ini.value(QStringLiteral("Software/Carmolt/Lista de artículos/Ruta")).toString(),
            QStringLiteral("C:\\Dornalux\\a.txt"));
  // The machine's key is another file.
  EXPECT_FALSE(QFile::exists(Registro::archivo(RaizRegistro::Maquina)));
}

TEST_F(RegistroTest, ValuesReadBackAndMissingOnesSaySo) {
  Registro reg;
  // Leading and trailing backslashes are ignored: this path opens the same key that otro opens
  // below without create.
  ASSERT_TRUE(reg.abreClave(QStringLiteral("\\Software\\Carmolt\\Lista\\"), true));
  reg.escribeEntero(QStringLiteral("n"), -42);
  reg.escribeTexto(QStringLiteral("texto"), QStringLiteral("abc"));

  // A second object sees what the first wrote while the first is still open.
  Registro otro;
  ASSERT_TRUE(otro.abreClave(QStringLiteral("Software\\Carmolt\\Lista"), false));
  EXPECT_EQ(otro.leeEntero(QStringLiteral("n")), -42);
  // A stored text is not turned into a number; leeEntero gives nullopt, as for a missing value.
  EXPECT_EQ(otro.leeEntero(QStringLiteral("texto")), std::nullopt);  // a text is no integer
  EXPECT_EQ(otro.leeEntero(QStringLiteral("falta")), std::nullopt);
  EXPECT_FALSE(otro.existeValor(QStringLiteral("falta")));
  EXPECT_EQ(otro.leeTexto(QStringLiteral("texto")), QStringLiteral("abc"));
  EXPECT_TRUE(otro.borraValor(QStringLiteral("texto")));
  EXPECT_FALSE(otro.existeValor(QStringLiteral("texto")));
}

TEST_F(RegistroTest, KeysAndValuesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling) {
  Registro reg;
  ASSERT_TRUE(reg.abreClave(QStringLiteral("Software\\Microsip\\Barra Microsip"), true));
  reg.escribeTexto(QStringLiteral("Usuario"), QStringLiteral("ANA"));

  Registro mayus;
  // Key and value names in any case reach the same entries. Writing "usuario" overwrites "Usuario"
  // instead of adding a value, and the listings below still show the spelling used first.
  ASSERT_TRUE(mayus.abreClave(QStringLiteral("SOFTWARE\\MICROSIP\\barra microsip"), false));
  EXPECT_EQ(mayus.leeTexto(QStringLiteral("USUARIO")), QStringLiteral("ANA"));
  mayus.escribeTexto(QStringLiteral("usuario"), QStringLiteral("LUIS"));

  ASSERT_TRUE(reg.abreClave(QStringLiteral("Software\\Microsip"), false));
  EXPECT_EQ(reg.subclaves(), QStringList{QStringLiteral("Barra Microsip")});
  ASSERT_TRUE(reg.abreClave(QStringLiteral("Software\\Microsip\\Barra Microsip"), false));
  EXPECT_EQ(reg.valores(), QStringList{QStringLiteral("Usuario")});
  EXPECT_EQ(reg.leeTexto(QStringLiteral("Usuario")), QStringLiteral("LUIS"));
}

TEST_F(RegistroTest, AMissingKeyIsNotOpenedWithoutCreate) {
  Registro reg;
  EXPECT_FALSE(reg.existeClave(QStringLiteral("Software\\Nadie")));
  EXPECT_FALSE(reg.abreClave(QStringLiteral("Software\\Nadie"), false));
  EXPECT_FALSE(reg.claveAbierta());
  EXPECT_FALSE(reg.escribeEntero(QStringLiteral("x"), 1));  // nothing is open
  EXPECT_TRUE(reg.abreClave(QStringLiteral("Software\\Nadie"), true));
}

// A slash is an ordinary character of a registry name, not a level.
TEST_F(RegistroTest, NamesWithSlashesAndPercentSignsStayOneLevel) {
  // The slash and "%20" in the key, and the slash, backslash and "%41" in the value name, must be
  // stored literally: not split into levels and not percent-decoded.
  const QString clave = QStringLiteral("Software\\Carmolt\\Compras 1/2 %20");
  const QString valor = QStringLiteral("a/b\\c%41");
  {
    Registro reg;
    ASSERT_TRUE(reg.abreClave(clave, true));
    reg.escribeEntero(valor, 7);
  }
  Registro reg;
  ASSERT_TRUE(reg.abreClave(QStringLiteral("Software\\Carmolt"), false));
  EXPECT_EQ(reg.subclaves(), QStringList{QStringLiteral("Compras 1/2 %20")});
  ASSERT_TRUE(reg.abreClave(clave, false));
  EXPECT_EQ(reg.valores(), QStringList{valor});
  EXPECT_EQ(reg.leeEntero(valor), 7);
  EXPECT_FALSE(reg.existeClave(QStringLiteral("Software\\Carmolt\\Compras 1")));
}

TEST_F(RegistroTest, TheRootComesFromTheEnvironmentWhenNoneIsSet) {
  QTemporaryDir otra;
  // With the fixed root cleared, the environment variable decides. Its old value is saved and
  // restored at the end so later tests see the same environment.
  Registro::fijaCarpetaRaiz(QString());
  const QByteArray antes = qgetenv("QUOLMERA_REGISTRO");
  qputenv("QUOLMERA_REGISTRO", otra.path().toLocal8Bit());
  EXPECT_EQ(Registro::carpetaRaiz(), otra.path());
  {
    // The machine root is kept in its own file, HKEY_LOCAL_MACHINE.ini.
    Registro reg(RaizRegistro::Maquina);
    ASSERT_TRUE(reg.abreClave(QStringLiteral("SOFTWARE\\Microsip\\Conexiones\\Demo"), true));
    reg.escribeTexto(QStringLiteral("Directorio_de_datos"), QStringLiteral("/datos/"));
  }
  EXPECT_TRUE(QFile::exists(otra.path() + QStringLiteral("/HKEY_LOCAL_MACHINE.ini")));
  if (antes.isEmpty()) qunsetenv("QUOLMERA_REGISTRO");
  else qputenv("QUOLMERA_REGISTRO", antes);
}

}  // namespace
