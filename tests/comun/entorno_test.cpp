// Per-user integers in the registry stand-in, the label options file's path
// and the application-data folders.

#include "comun/entorno.h"
#include "plataforma/sistema/registro.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "apoyo/impresion_qt.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

// Fixture that points the registry at a folder inside its own temporary directory and records
// PROGRAMDATA and LOCALAPPDATA first, so each test can change them freely and the destructor puts
// them back.
class EntornoTest : public ::testing::Test {
 protected:
  EntornoTest() {
    // The registry root lives under dir_, so whatever a test writes disappears with the temporary
    // directory.
    sistema::Registro::fijaCarpetaRaiz(dir_.path() + QStringLiteral("/registro"));
    // Both variables are recorded before any test body runs, because the tests below overwrite
    // them with qputenv.
    guarda("PROGRAMDATA");
    guarda("LOCALAPPDATA");
  }
  ~EntornoTest() override {
    // The root is reset here, in the destructor body, because dir_ is destroyed only after this
    // body finishes.
    sistema::Registro::fijaCarpetaRaiz(QString());
    // A variable that was set gets its old value back; one that was unset is removed again rather
    // than left set to an empty value.
    for (const auto& [nombre, valor] : antes_) {
      if (valor) qputenv(nombre, *valor);
      else qunsetenv(nombre);
    }
  }
  // Records whether the variable was set at all, not just its text, so "unset" and "set to empty"
  // can be told apart when restoring.
  void guarda(const char* nombre) {
    antes_.emplace_back(nombre, qEnvironmentVariableIsSet(nombre) ? std::optional(qgetenv(nombre)) : std::nullopt);
  }

  QTemporaryDir dir_;
  // One entry per saved variable, in the order guarda was called.
  std::vector<std::pair<const char*, std::optional<QByteArray>>> antes_;
};

TEST_F(EntornoTest, IntegersLiveUnderSoftwareCarmoltOfTheCurrentUser) {
  const QString clave = QStringLiteral("Lista de artículos");
  // Nothing stored yet, so the read gives back the default, -1.
  EXPECT_EQ(comun::LeeEnteroHKCU(clave, QStringLiteral("ANA_filtro"), -1), -1);
  comun::GuardaEnteroHKCU(clave, QStringLiteral("ANA_filtro"), 2);
  EXPECT_EQ(comun::LeeEnteroHKCU(clave, QStringLiteral("ANA_filtro"), -1), 2);
  // A different name under the same key is still unset, so values are kept per name and not per
  // key.
  EXPECT_EQ(comun::LeeEnteroHKCU(clave, QStringLiteral("LUIS_filtro"), 7), 7);

  // Opens the current user's backing file directly to check the path the value was written under:
  // Software/Carmolt/<key>/<name>.
  QSettings ini(sistema::Registro::archivo(sistema::RaizRegistro::UsuarioActual), QSettings::IniFormat);
  EXPECT_EQ(ini.value(QStringLiteral("Software/Carmolt/Lista de artículos/ANA_filtro")).toInt(), 2);

  // A value that holds no integer reads as the default.
  ini.setValue(QStringLiteral("Software/Carmolt/Lista de artículos/texto"), QStringLiteral("dos"));
  // Flushed to disk so the following LeeEnteroHKCU call sees "dos".
  ini.sync();
  EXPECT_EQ(comun::LeeEnteroHKCU(clave, QStringLiteral("texto"), 5), 5);
}

TEST_F(EntornoTest, TheLabelFileIsInDornaluxUnderTheCommonFolderWhichIsCreated) {
  // A nested folder that does not exist yet, so the test also checks that the folder gets created.
  const QString comun = dir_.path() + QStringLiteral("/ProgramData/anidada");
  qputenv("PROGRAMDATA", comun.toLocal8Bit());
  // ArchivoIni only reports the last path CalculaArchivoIni worked out, so this call has to come
  // first.
  comun::CalculaArchivoIni();
  EXPECT_EQ(comun::ArchivoIni(), comun + QStringLiteral("/Dornalux/etiquetas.ini"));
  EXPECT_TRUE(QFileInfo(comun + QStringLiteral("/Dornalux")).isDir());

  // Computed again before every use: it follows the folder.
  qputenv("PROGRAMDATA", dir_.path().toLocal8Bit());
  // Recomputed after PROGRAMDATA changes; the expected result shows the old nested path is not
  // kept.
  comun::CalculaArchivoIni();
  EXPECT_EQ(comun::ArchivoIni(), dir_.path() + QStringLiteral("/Dornalux/etiquetas.ini"));
}

TEST_F(EntornoTest, TheDataFolderIsTheLocalOrTheCommonOne) {
  qputenv("PROGRAMDATA", (dir_.path() + QStringLiteral("/comun")).toLocal8Bit());
  qputenv("LOCALAPPDATA", (dir_.path() + QStringLiteral("/local")).toLocal8Bit());
  // false picks the PROGRAMDATA folder and true picks the LOCALAPPDATA one, both returned without
  // a trailing slash.
  EXPECT_EQ(comun::CarpetaDatos(false), dir_.path() + QStringLiteral("/comun"));
  EXPECT_EQ(comun::CarpetaDatos(true), dir_.path() + QStringLiteral("/local"));
}

}  // namespace
