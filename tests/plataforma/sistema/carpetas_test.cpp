// The shell folders come from their environment variables, else from the
// platform, and the common folder never coincides with the user's own.

#include "plataforma/sistema/carpetas.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Sets (or, with nullopt, unsets) an environment variable for one test.
class VariableEntorno {
 public:
  VariableEntorno(const char* nombre, std::optional<QByteArray> valor) : nombre_(nombre) {
    if (qEnvironmentVariableIsSet(nombre)) antes_ = qgetenv(nombre);
    if (valor) qputenv(nombre, *valor);
    else qunsetenv(nombre);
  }
  ~VariableEntorno() {
    if (antes_) qputenv(nombre_, *antes_);
    else qunsetenv(nombre_);
  }

 private:
  const char* nombre_;
  std::optional<QByteArray> antes_;
};

struct CasoCarpeta {
  const char* variable;
  QString (*carpeta)();
};

const CasoCarpeta kCarpetas[] = {
    {"PROGRAMDATA", sistema::CarpetaProgramData},
    {"LOCALAPPDATA", sistema::CarpetaLocalAppData},
    {"APPDATA", sistema::CarpetaAppData},
};

TEST(Carpetas, TheEnvironmentVariableNamesTheFolderWithoutATrailingSlash) {
  QTemporaryDir dir;
  for (const CasoCarpeta& c : kCarpetas) {
    SCOPED_TRACE(c.variable);
    VariableEntorno v(c.variable, (dir.path() + QStringLiteral("/datos/")).toLocal8Bit());
    EXPECT_EQ(c.carpeta(), dir.path() + QStringLiteral("/datos"));
  }
}

TEST(Carpetas, AnEmptyOrMissingVariableFallsBackToThePlatform) {
  for (const CasoCarpeta& c : kCarpetas) {
    SCOPED_TRACE(c.variable);
    VariableEntorno vacia(c.variable, QByteArray());
    const QString porOmision = c.carpeta();
    EXPECT_FALSE(porOmision.isEmpty());
    VariableEntorno sinVariable(c.variable, std::nullopt);
    EXPECT_EQ(c.carpeta(), porOmision);
  }
}

// The ERP keeps a connection file under %ProgramData% and a last-user file of
// the same name under %LocalAppData%: the stand-ins must stay apart.
TEST(Carpetas, WithoutVariablesTheCommonFolderIsNotTheUsersLocalFolder) {
  VariableEntorno comun("PROGRAMDATA", std::nullopt);
  VariableEntorno local("LOCALAPPDATA", std::nullopt);
  EXPECT_NE(sistema::CarpetaProgramData(), sistema::CarpetaLocalAppData());
}

}  // namespace
