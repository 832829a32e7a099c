// The ERP-version check against the metadata database and the schema check
// of the settings store, with the messages of both forms.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/kvr_registro_apoyo.h"
#include "comun/registro.h"
#include "comun/revision.h"
#include "comun/sesion.h"
#include "plataforma/sistema/aplicacion.h"

#include "apoyo/impresion_qt.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using erp::Base;

// Expected when the stored schema version is below the program's, empty, "0" or absent.
// kIncompatible is expected when the stored text sorts above it.
const QString kActualizar = QStringLiteral("Es necesario actualizar la base de datos para continuar");
const QString kIncompatible = QStringLiteral("La base de datos no es compatible, debe actualizar el sistema Zelmora");

// Each test gets a fresh simulated ERP without demo data. The constructor swaps the program's
// terminator for a counter, so a check that would end the program only bumps terminaciones_. The
// destructor puts the previous terminator back.
class RevisionTest : public ::testing::Test {
 protected:
  RevisionTest() : erp_(apoyo::ErpTemporal::Opciones{.conDemo = false}) {
    apoyo::aseguraAplicacion();
    // The previous terminator is kept in anterior_ so the destructor can restore it after each
    // test.
    anterior_ = sistema::InstalaTerminador([this] { ++terminaciones_; });
  }
  ~RevisionTest() override { sistema::InstalaTerminador(anterior_); }

  void conecta() { erp_.conecta(sesion_); }
  // Adds a version row for system 1 to the metadata database with id -1. The first test shows that
  // only system 1's highest version decides the check.
  void versionAdministracion(const QString& version) {
    erp_.ejecuta(Base::Metadatos,
                 QStringLiteral("INSERT INTO VERSIONES_SIS (VERSION_SIS_ID, SISTEMA_ID, VERSION_SIS) VALUES (-1, 1, '%1')").arg(version));
  }
  // Always creates the settings table. With nullopt no InvKVR_DB row is inserted, so the check
  // finds the table but no value in it.
  void versionEsquema(const std::optional<QString>& v) {
    apoyo::CreaKvrRegistro(erp_);
    if (v)
      erp_.ejecuta(Base::Empresa,
                   QStringLiteral("INSERT INTO KVR_REGISTRO (REGISTRO_ID, NOMBRE, TIPO, PADRE_ID, VALOR) VALUES (-1, 'InvKVR_DB', 'V', 0, '%1')").arg(*v));
  }

  apoyo::ErpTemporal erp_;
  comun::Sesion sesion_;
  apoyo::DialogosGuion guion_;
  sistema::Terminador anterior_;
  int terminaciones_ = 0;
};

TEST(VersionMicrosip, OnlyTheAdministrationSystemsHighestVersionCounts) {
  struct Caso {
    const char* agregada;  // inserted as (sistema_id, version), or nothing
    int sistema;
    bool valida;
    const char* legible;
  };
  // The added text is read as one digit, then two, then two. "73001" gives 7.30.1, which is above
  // the installed 7.20.4 and so refused. "72010" gives 7.20.10, which becomes the reading and is
  // still accepted.
  const Caso casos[] = {
      {nullptr, 0, true, "7.20.4"},
      {"73001", 1, false, "7.30.1"},
      {"73001", 2, true, "7.20.4"},  // another ERP system's version does not count
      {"72010", 1, true, "7.20.10"},
      {"69900", 1, true, "7.20.4"},  // an older one does not lower the highest
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.agregada ? c.agregada : "as installed");
    // A new ERP per case, so a row added by one case never reaches the next.
    apoyo::ErpTemporal erp(apoyo::ErpTemporal::Opciones{.conDemo = false});
    if (c.agregada)
      erp.ejecuta(Base::Metadatos, QStringLiteral("INSERT INTO VERSIONES_SIS (VERSION_SIS_ID, SISTEMA_ID, VERSION_SIS) "
                                                  "VALUES (-1, %1, '%2')").arg(c.sistema).arg(QLatin1String(c.agregada)));
    comun::Sesion sesion;
    erp.conecta(sesion);
    // Called with no argument after conecta, and checked together with the readable version that
    // the connection left in the session.
    EXPECT_EQ(comun::VersionMicrosipValida(), c.valida);
    EXPECT_EQ(sesion.VersionMicrosip, QLatin1String(c.legible));
  }
}

TEST_F(RevisionTest, ANewerErpVersionIsRefusedAndEndsTheProgramSilentOrNot) {
  versionAdministracion(QStringLiteral("73001"));
  versionEsquema(comun::kVersionEsquema);
  conecta();
  // Both passes must show the refusal and end the program exactly once, because the silent flag
  // hides only the schema messages, as the next tests show. The script and terminaciones_ are
  // reset so each pass counts alone.
  for (bool silencioso : {true, false}) {
    SCOPED_TRACE(silencioso);
    guion_.limpia();
    terminaciones_ = 0;
    EXPECT_FALSE(comun::RevisaBaseDatos(silencioso));
    ASSERT_EQ(guion_.textos(), QStringList{QStringLiteral("El Harnelo no es compatible con la versión de Microsip 7.30.1")});
    EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Aviso del sistema"));
    EXPECT_EQ(guion_.ultimoMensaje()->flags, 64 | 4096);
    EXPECT_EQ(terminaciones_, 1);
  }
}

// With no settings table at all, the check fails in both modes and speaks only when not silent.
// Unlike a refused ERP version, it never ends the program.
TEST_F(RevisionTest, WithoutTheSettingsTableTheSchemaNeedsUpdating) {
  conecta();
  EXPECT_FALSE(comun::RevisaBaseDatos(true));
  EXPECT_TRUE(guion_.textos().isEmpty());
  EXPECT_FALSE(comun::RevisaBaseDatos(false));
  EXPECT_EQ(guion_.textos(), QStringList{kActualizar});
  EXPECT_EQ(guion_.ultimoMensaje()->flags, 64 | 4096);
  EXPECT_EQ(terminaciones_, 0);
}

TEST_F(RevisionTest, TheSchemaVersionDecidesTheMessage) {
  struct Caso {
    std::optional<QString> guardada;  // nullopt: no InvKVR_DB row
    bool vigente;
    QString mensaje;
  };
  // Stored values are compared as text with "000012". "1" sorts above it at the first character,
  // so it counts as newer and incompatible. "0" is a prefix of it and "" is empty, so both sort
  // below and ask for an update.
  const Caso casos[] = {
      {QStringLiteral("000012"), true, {}},
      {QStringLiteral("000013"), false, kIncompatible},
      {QStringLiteral("1"), false, kIncompatible},  // texts compare by character
      {QStringLiteral("000011"), false, kActualizar},
      {QStringLiteral(""), false, kActualizar},
      {QStringLiteral("0"), false, kActualizar},
      {std::nullopt, false, kActualizar},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.guardada.value_or(QStringLiteral("<none>")).toStdString());
    apoyo::ErpTemporal erp(apoyo::ErpTemporal::Opciones{.conDemo = false});
    apoyo::CreaKvrRegistro(erp);
    if (c.guardada)
      erp.ejecuta(Base::Empresa, QStringLiteral("INSERT INTO KVR_REGISTRO (REGISTRO_ID, NOMBRE, TIPO, PADRE_ID, VALOR) "
                                                "VALUES (-1, 'InvKVR_DB', 'V', 0, '%1')").arg(*c.guardada));
    comun::Sesion sesion;
    erp.conecta(sesion);
    // The fixture's script is shared by every case, so it is emptied before each one.
    guion_.limpia();
    // The silent run comes first, then the other. Both must give the same verdict, and only the
    // second may add a message.
    EXPECT_EQ(comun::RevisaBaseDatos(true), c.vigente);
    EXPECT_TRUE(guion_.textos().isEmpty());
    EXPECT_EQ(comun::RevisaBaseDatos(false), c.vigente);
    EXPECT_EQ(guion_.textos(), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
  }
  // Counted over all seven cases, since no schema outcome may end the program.
  EXPECT_EQ(terminaciones_, 0);
}

TEST_F(RevisionTest, AMissingVersionValueIsCreatedEmptyByTheCheck) {
  versionEsquema(std::nullopt);
  conecta();
  EXPECT_FALSE(comun::RevisaBaseDatos(true));
  // After a silent check the table holds a single InvKVR_DB row with an empty value. By the cases
  // above, an empty value still asks for an update on the next check.
  EXPECT_EQ(apoyo::FilasKvrRegistro(erp_), QStringList{QStringLiteral("InvKVR_DB|V|-|")});
}

TEST_F(RevisionTest, AFailingReadOfTheVersionCountsAsZero) {
  // A settings table of another shape: the read of InvKVR_DB raises.
  erp_.ejecuta(Base::Empresa, QStringLiteral("CREATE TABLE KVR_REGISTRO (REGISTRO_ID INTEGER, NOMBRE VARCHAR(50))"));
  conecta();
  bool vigente = true;
  // The raised read is handled inside the check: it neither throws nor passes, and the message is
  // the one for an outdated schema.
  EXPECT_NO_THROW(vigente = comun::RevisaBaseDatos(false));
  EXPECT_FALSE(vigente);
  EXPECT_EQ(guion_.textos(), QStringList{kActualizar});
}

}  // namespace
