// Where the view periods live: the user's nodes in the configuration
// REGISTRY, the stored text, and the ERP's capture period.

#include "apoyo/erp_temporal.h"
#include "comun/periodo_store.h"
#include "comun/sesion.h"

#include "apoyo/impresion_qt.h"

#include <gtest/gtest.h>

namespace {

using comun::Periodo;
using comun::PeriodoStore;
using comun::VistaPeriodo;
using erp::Base;

// Passed explicitly to the read routines, which fall back to it for missing or unreadable dates.
const QDate kHoy(2023, 3, 15);

class PeriodoStoreTest : public ::testing::Test {
 protected:
  PeriodoStoreTest() : erp_(apoyo::ErpTemporal::Opciones{.conDemo = false}) {
    erp_.conecta(sesion_);
    // The program's user is not the account the configuration database was
    // connected with: the user's folder follows the program's user.
    comun::UsuarioActual() = QStringLiteral("ANA");
  }

  // The configuration REGISTRY below the root, as committed: "path=value" of
  // every node, folders without "=".
  QStringList arbol() const {
    // A separate connection with its own transaction sees only what the session has committed, not
    // its open work.
    fb::Database db;
    db.conectar(erp_.parametros(Base::Config));
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    // The recursive query joins names with '/' down from the root nodes (padre_id 0). Ordering by
    // path makes the expected lists alphabetical.
    q.setSql(QStringLiteral("with recursive t (id, ruta, tipo, valor) as ("
                            " select elemento_id, cast(nombre as varchar(500)), tipo, valor from registry where padre_id = 0"
                            " union all"
                            " select r.elemento_id, t.ruta || '/' || r.nombre, r.tipo, r.valor"
                            " from registry r join t on r.padre_id = t.id)"
                            " select ruta, tipo, valor from t order by ruta"));
    q.exec();
    QStringList r;
    while (q.fetch())
      r << q.campo(0).aString() + (q.campo(1).aString() == QLatin1String("V") ? u'=' + q.campo(2).aString() : QString());
    tr.commit();
    return r;
  }

  // Writes the text as given into the company database's registry, so a test can store malformed
  // or non-date values.
  void capturaErp(const QString& inicial, const QString& final) {
    erp_.ejecuta(Base::Empresa, QStringLiteral("update registry set valor = '%1' where nombre = 'FechaInicial';"
                                               "update registry set valor = '%2' where nombre = 'FechaFinal'")
                                    .arg(inicial, final));
  }

  apoyo::ErpTemporal erp_;
  comun::Sesion sesion_;
};

Periodo rangoEnero() {
  Periodo p;
  p.cPeriodo = Periodo::Rango;
  p.cfecha1 = QDate(2023, 1, 1);
  p.cfecha2 = QDate(2023, 1, 31);
  return p;
}

TEST_F(PeriodoStoreTest, TheFirstStoredChoiceCreatesTheUsersNodesAndCommits) {
  // The configuration REGISTRY starts empty for each test.
  ASSERT_EQ(arbol(), QStringList());
  PeriodoStore().GuardaPeriodo(rangoEnero(), VistaPeriodo::Entradas);
  // GuardaPeriodo commits on its own, leaving no open configuration transaction.
  EXPECT_FALSE(sesion_.fbConfigTrans.activa());
  EXPECT_EQ(arbol(), (QStringList{QStringLiteral("ANA"), QStringLiteral("ANA/Inventarios"),
                                  QStringLiteral("ANA/Inventarios/VisorENTRADAS"),
                                  QStringLiteral("ANA/Inventarios/VisorENTRADAS/Período=2;1;1;44927;44957")}));

  // The other lists reuse what is there and add their own folders.
  Periodo hoy;
  hoy.cPeriodo = Periodo::Hoy;
  PeriodoStore().GuardaPeriodo(hoy, VistaPeriodo::Reportes);
  PeriodoStore().GuardaPeriodo(hoy, VistaPeriodo::Compras);
  // Storing again for Entradas replaces the value in place: the expected tree still has a single
  // Período under VisorENTRADAS.
  PeriodoStore().GuardaPeriodo(hoy, VistaPeriodo::Entradas);  // overwrites
  EXPECT_EQ(arbol(), (QStringList{QStringLiteral("ANA"), QStringLiteral("ANA/Compras"),
                                  QStringLiteral("ANA/Compras/VisorCOMPRAS"),
                                  QStringLiteral("ANA/Compras/VisorCOMPRAS/Período=5;1;1;0;0"),
                                  QStringLiteral("ANA/Inventarios"), QStringLiteral("ANA/Inventarios/VisorENTRADAS"),
                                  QStringLiteral("ANA/Inventarios/VisorENTRADAS/Período=5;1;1;0;0"),
                                  QStringLiteral("ANA/Inventarios/VisorREPORTES"),
                                  QStringLiteral("ANA/Inventarios/VisorREPORTES/Período=5;1;1;0;0")}));
}

TEST_F(PeriodoStoreTest, WhatIsWrittenIsReadBackUnderTheSameUserFolder) {
  // Written as "ana" and read back as "ANA", both under the same folder.
  comun::UsuarioActual() = QStringLiteral("ana");  // the folder is the name in capitals either way
  PeriodoStore().GuardaPeriodo(rangoEnero(), VistaPeriodo::Reportes);
  comun::UsuarioActual() = QStringLiteral("ANA");
  Periodo leido;
  ASSERT_TRUE(PeriodoStore().LeePeriodo(leido, VistaPeriodo::Reportes, kHoy));
  EXPECT_EQ(leido.valorGuardado(), QStringLiteral("2;1;1;44927;44957"));
  // Each list reads its own value; the count and movement lists share theirs.
  EXPECT_EQ(PeriodoStore().LeeValor(VistaPeriodo::Entradas), QString());

  comun::UsuarioActual() = QStringLiteral("LUIS");
  // Another user has no folder yet and reads nothing.
  EXPECT_EQ(PeriodoStore().LeeValor(VistaPeriodo::Reportes), QString());
}

TEST_F(PeriodoStoreTest, AUserWithoutAStoredPeriodKeepsTheListsPeriodAndNoNodeIsMade) {
  Periodo p;
  p.cPeriodo = Periodo::UltimosDias;
  // With no stored value, LeePeriodo returns false and leaves p as it was.
  EXPECT_FALSE(PeriodoStore().LeePeriodo(p, VistaPeriodo::Compras, kHoy));
  EXPECT_EQ(p.cPeriodo, Periodo::UltimosDias);
  comun::CommitConfig();  // whatever the read did would now be visible
  EXPECT_EQ(arbol(), QStringList());
}

TEST_F(PeriodoStoreTest, ANodeThatCannotBeFoundAfterItsInsertFailsTheWrite) {
  // The database renames the value as it is inserted: the node's id cannot
  // be found again and the update touches no row.
  erp_.ejecuta(Base::Config, QStringLiteral("SET TERM ^;\n"
                                            "CREATE TRIGGER REGISTRY_PRUEBA FOR REGISTRY ACTIVE BEFORE INSERT POSITION 1 AS\n"
                                            "BEGIN\n"
                                            "  IF (NEW.TIPO = 'V') THEN NEW.NOMBRE = NEW.NOMBRE || '_';\n"
                                            "END^\n"
                                            "SET TERM ;^\n"));
  try {
    // The update after the value's insert touches no row, and GuardaPeriodo raises
    // std::runtime_error naming the table.
    PeriodoStore().GuardaPeriodo(rangoEnero(), VistaPeriodo::Entradas);
    FAIL() << "the write did not fail";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "No fue posible actualizar la tabla: registry");
  }
  // The folders inserted before the failure are still in the open transaction. Rolling back must
  // leave the tree empty.
  comun::RollbackConfig();
  EXPECT_EQ(arbol(), QStringList());
}

TEST_F(PeriodoStoreTest, TheCapturePeriodComesFromTheCompanyRegistry) {
  struct Caso {
    QString inicial, final;
    QDate p1, p2;
  };
  // Dates are day/month/year text. An impossible 31 Feb, unparseable text and empty text each fall
  // back to the given today without throwing.
  const Caso casos[] = {
      {QStringLiteral("1/3/2023"), QStringLiteral("31/3/2023"), QDate(2023, 3, 1), QDate(2023, 3, 31)},
      {QStringLiteral("31/02/2023"), QStringLiteral("15/4/2023"), kHoy, QDate(2023, 4, 15)},  // never raises
      {QStringLiteral("sin fecha"), QStringLiteral(""), kHoy, kHoy},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.inicial.toStdString());
    capturaErp(c.inicial, c.final);
    Periodo p;
    PeriodoStore().LeePeriodoCaptura(p, kHoy);
    EXPECT_EQ(p.pfecha1, c.p1);
    EXPECT_EQ(p.pfecha2, c.p2);
  }
}

TEST_F(PeriodoStoreTest, WithoutACapturePeriodTheKindFallsBackToAll) {
  // The entries are deleted, not blanked. Unlike a blank, a missing entry leaves both capture
  // dates invalid.
  erp_.ejecuta(Base::Empresa, QStringLiteral("delete from registry where nombre in ('FechaInicial', 'FechaFinal')"));
  Periodo p;
  p.pfecha1 = QDate(2020, 1, 1);
  p.pfecha2 = QDate(2020, 1, 31);
  PeriodoStore().LeePeriodoCaptura(p, kHoy);
  EXPECT_FALSE(p.pfecha1.isValid());
  EXPECT_FALSE(p.pfecha2.isValid());
  p.cPeriodo = Periodo::Captura;
  EXPECT_EQ(p.Titulo(kHoy), QStringLiteral(" "));
  EXPECT_EQ(p.cPeriodo, Periodo::Todos);
}

TEST_F(PeriodoStoreTest, NodesAreFoundOrMadeOnceUnderTheirParent) {
  PeriodoStore store;
  // Each call takes the parent id, name and node type. The same parent and name return the same
  // id, while the same name under a different parent makes a new node.
  const int ana = store.NodoRegistryConfig(0, QStringLiteral("ANA"), u'L');
  EXPECT_GT(ana, 0);
  EXPECT_EQ(store.NodoRegistryConfig(0, QStringLiteral("ANA"), u'L'), ana);
  const int hijo = store.NodoRegistryConfig(ana, QStringLiteral("ANA"), u'L');
  EXPECT_NE(hijo, ana);
  // The nodes become visible to arbol only after this commit.
  comun::CommitConfig();
  EXPECT_EQ(arbol(), (QStringList{QStringLiteral("ANA"), QStringLiteral("ANA/ANA")}));
}

}  // namespace
