// The session's transaction routines, id generators and automatic-folio flag,
// on a fresh simulated ERP.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/mensaje.h"
#include "comun/sesion.h"

#include <gtest/gtest.h>

namespace {

using erp::Base;

// Each test starts from a fresh ERP built with the given options, the defaults when none are
// given, and connects its session in the constructor.
class SesionTest : public ::testing::Test {
 protected:
  explicit SesionTest(apoyo::ErpTemporal::Opciones o = {}) : erp_(o) { erp_.conecta(sesion_); }

  // The name is upper-cased before the lookup because the engine's catalogue keeps unquoted
  // generator names in upper case. A null count reads as absent.
  bool generadorExiste(const QString& nombre) {
    auto v = erp_.valor(Base::Empresa,
                        QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = :n"),
                        {{QStringLiteral("n"), nombre.toUpper()}});
    return v && v->aInt() > 0;
  }

  apoyo::ErpTemporal erp_;
  comun::Sesion sesion_;
};

// StartUpdate opens both the update and the view transactions. CommitUpdate closes only the first,
// so reads keep their transaction across commits.
TEST_F(SesionTest, StartUpdateStartsBothAndCommitEndsOnlyTheUpdateTransaction) {
  comun::StartUpdate();
  EXPECT_TRUE(sesion_.fbUpdateTrans.activa());
  EXPECT_TRUE(sesion_.fbViewTrans.activa());
  comun::CommitUpdate();
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa());
  EXPECT_TRUE(sesion_.fbViewTrans.activa());
  // Ending a transaction that is not active is no error.
  EXPECT_NO_THROW(comun::CommitUpdate());
  EXPECT_NO_THROW(comun::RollbackUpdate());
  EXPECT_NO_THROW(comun::RollbackConfig());
}

// A kept statement is one per transaction, text and kind of parameters; each
// taking comes unbound and closed, and it runs again after the attachment
// is made anew.
TEST_F(SesionTest, GetNextIdCreatesAMissingGeneratorOnFirstUse) {
  // Suma 1: the first id is 1 and the next 2.
  EXPECT_EQ(sesion_.GetNextID(QStringLiteral("prueba"), 1), 1);
  // The generator is named after the table word with a gen_kvr_ prefix, as the next line checks.
  EXPECT_EQ(sesion_.GetNextID(QStringLiteral("prueba"), 1), 2);
  EXPECT_TRUE(generadorExiste(QStringLiteral("gen_kvr_prueba")));

  // Suma 0 previews without consuming: 1 now, and the first real id is 1 too.
  EXPECT_EQ(sesion_.GetNextID(QStringLiteral("vista"), 0), 1);
  EXPECT_EQ(sesion_.GetNextID(QStringLiteral("vista"), 0), 1);
  EXPECT_EQ(sesion_.GetNextID(QStringLiteral("vista"), 1), 1);
  // After the one real take the generator stands at 1, so the preview now shows 2. A preview is
  // the value the next real take would return.
  EXPECT_EQ(sesion_.GetNextID(QStringLiteral("vista"), 0), 2);
}

// The update to FOLIO_AUTOM_INVFIS is left pending in the update transaction. Creating the missing
// generator commits it, so another connection then reads 'X' and the update transaction is no
// longer active.
TEST_F(SesionTest, GetNextIdCreatingAGeneratorCommitsTheCallersPendingWork) {
  comun::StartUpdate();
  sesion_.Query.setSql(QStringLiteral("update registry set valor = 'X' where nombre = 'FOLIO_AUTOM_INVFIS'"));
  sesion_.Query.exec();
  sesion_.GetNextID(QStringLiteral("nuevo"), 1);
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa());
  auto v = erp_.valor(Base::Empresa, QStringLiteral("select valor from registry where nombre = 'FOLIO_AUTOM_INVFIS'"));
  ASSERT_TRUE(v);
  EXPECT_EQ(v->aString(), QStringLiteral("X"));
}

TEST_F(SesionTest, GetNextIdRefusesATableWordThatIsNoIdentifier) {
  // Three inputs: one with a comma and a comment, one with a space, one with a hyphen. Each must
  // throw fb::Error, and the count below shows that no GEN_KVR_ generator was created for any of
  // them.
  for (const QString& malo : {QStringLiteral("x,1) from rdb$database; --"), QStringLiteral("a b"), QStringLiteral("z-1")}) {
    SCOPED_TRACE(malo.toStdString());
    EXPECT_THROW(sesion_.GetNextID(malo, 1), fb::Error);
  }
  auto v = erp_.valor(Base::Empresa,
                      QStringLiteral("select count(*) from rdb$generators where rdb$generator_name starting with 'GEN_KVR_'"));
  EXPECT_EQ(v->aInt(), 0);
}

// The catalogue id advances by one per call. GetNextFolioDoc(false) repeats the last folio without
// consuming it, and true advances it.
TEST_F(SesionTest, ErpGeneratorsAdvanceOrShowTheirValue) {
  const std::int64_t cat = sesion_.GetNextCatId();
  EXPECT_EQ(sesion_.GetNextCatId(), cat + 1);
  const std::int64_t doc = sesion_.GetNextFolioDoc(true);
  EXPECT_EQ(sesion_.GetNextFolioDoc(false), doc);
  EXPECT_EQ(sesion_.GetNextFolioDoc(true), doc + 1);
}

TEST_F(SesionTest, ConectarReportsAFailedConnectionAndRollsBackTheUpdateTransaction) {
  apoyo::DialogosGuion guion;
  comun::StartUpdate();
  fb::Database otra;
  otra.setParametros(erp::parametros(erp_.carpetaTemporal() + QStringLiteral("/no-existe.fdb")));
  // The session only says why; the logon's Conectar shows it.
  const auto falla = sesion_.Conecta(otra);
  ASSERT_TRUE(falla);
  EXPECT_EQ(guion.ultimoMensaje(), nullptr);
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa());
  comun::StartUpdate();
  // Conectar returns false, shows the session's reason as a data-error message, and again leaves
  // the update transaction rolled back.
  EXPECT_FALSE(comun::Conectar(sesion_, otra));
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa());
  const apoyo::Llamada* m = guion.ultimoMensaje();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->titulo, QStringLiteral("Error de datos"));
  EXPECT_EQ(m->flags, 16 + 4096);
  EXPECT_TRUE(m->texto.startsWith(QStringLiteral("Error 3355")));
  // The shown text contains a carriage return, which splits it into lines inside the message.
  EXPECT_TRUE(m->texto.contains(u'\r'));
}

// One case holds three things: whether the company has branches, the FOLIO_AUTOM_INVFIS value to
// store (nullptr deletes the row), and the expected flag.
struct CasoFolio {
  bool conSucursales;
  const char* valorRegistro;  // nullptr: no FOLIO_AUTOM_INVFIS row
  bool esperado;
};

class FolioAutomaticoTest : public ::testing::TestWithParam<CasoFolio> {};

// With branches the flag is true whatever the registry holds or lacks. Without branches it is true
// only for "S", and a missing row gives false.
TEST_P(FolioAutomaticoTest, FollowsTheBranchColumnOrTheRegistryValue) {
  const CasoFolio caso = GetParam();
  apoyo::ErpTemporal::Opciones o;
  o.conSucursales = caso.conSucursales;
  apoyo::ErpTemporal erp(o);
  if (caso.valorRegistro)
    erp.ejecuta(Base::Empresa, QStringLiteral("update registry set valor = '%1' where nombre = 'FOLIO_AUTOM_INVFIS';")
                                   .arg(QString::fromLatin1(caso.valorRegistro)));
  else
    erp.ejecuta(Base::Empresa, QStringLiteral("delete from registry where nombre = 'FOLIO_AUTOM_INVFIS';"));
  comun::Sesion sesion;
  erp.conecta(sesion);
  // The refresh both returns the flag and stores it in FolioAutomatico, so the two must match.
  EXPECT_EQ(sesion.RefrescaFolioAutomatico(), caso.esperado);
  EXPECT_EQ(sesion.FolioAutomatico, caso.esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos, FolioAutomaticoTest,
                         ::testing::Values(CasoFolio{true, "N", true}, CasoFolio{true, nullptr, true},
                                           CasoFolio{false, "S", true}, CasoFolio{false, "N", false},
                                           CasoFolio{false, nullptr, false}));

}  // namespace
