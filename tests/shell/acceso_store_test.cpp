// The logon's statements on real ERP databases: which companies a user may
// open, the last company remembered in the ERP's registry, the rights words
// and the company's display name.

#include "apoyo/erp_temporal.h"
#include "comun/sesion.h"
#include "shell/acceso_store.h"
#include "shell/logon_apoyo.h"

#include <gtest/gtest.h>

namespace {

using apoyo::ErpTemporal;

// SetUp adds the companies "Sucursal" and "Almacen" to the configuration base before connecting
// the session, so they join "Demo" in every test.
class AccesoStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    erp_.ejecuta(erp::Base::Config, QStringLiteral(
        "insert into empresas (empresa_id, nombre_corto, nombre) values (-1, 'Sucursal', 'Sucursal norte');\n"
        "insert into empresas (empresa_id, nombre_corto, nombre) values (-1, 'Almacen', 'Almacén central');"));
    erp_.conecta(sesion_);
  }

  // Sorts a copy, so the checks do not depend on the order in which the store returns the
  // companies.
  QStringList ordenadas(QStringList l) {
    l.sort();
    return l;
  }

  // Rows of the ERP's per-user registry under the user's folder, as "name=value" by depth.
  QStringList arbolDe(const QString& usuario) {
    // Reads the registry with its own connection and transaction instead of the session's.
    fb::Database db;
    db.conectar(erp_.parametros(erp::Base::Config));
    fb::Transaction tr(db);
    fb::Query q(db, tr);
    // Joins three levels: the user's folder at the root (padre_id 0), its "Microsip" child, and
    // that child's "Empresa" entry. Each row becomes the three tipo values joined, then "=" and
    // the value, for example "LLV=" followed by the company id.
    q.setSql(QStringLiteral(
        "select u.tipo, m.tipo, e.tipo, e.valor from registry u "
        "join registry m on m.padre_id = u.elemento_id and m.nombre = 'Microsip' "
        "join registry e on e.padre_id = m.elemento_id and e.nombre = 'Empresa' "
        "where u.padre_id = 0 and u.nombre = :u"));
    q.bind(QStringLiteral("u"), usuario);
    q.exec();
    QStringList r;
    while (q.fetch()) r << q.campo(0).aString() + q.campo(1).aString() + q.campo(2).aString() + u'=' + q.campo(3).aString();
    tr.commit();
    return r;
  }

  ErpTemporal erp_{ErpTemporal::Opciones{false, false}};
  comun::Sesion sesion_;
};

TEST_F(AccesoStoreTest, AUserSeesEveryCompanyOrOnlyThoseAssigned) {
  shell::AccesoStore store(sesion_);
  // SYSDBA sees all three companies. CAJERO sees only Demo until a row in empresas_usuarios links
  // him to Almacen.
  EXPECT_EQ(ordenadas(store.EmpresasDe(QStringLiteral("SYSDBA"))), (QStringList{"Almacen", "Demo", "Sucursal"}));
  EXPECT_EQ(store.EmpresasDe(QStringLiteral("CAJERO")), QStringList{"Demo"});
  erp_.ejecuta(erp::Base::Config, QStringLiteral(
      "insert into empresas_usuarios (empresa_usuario_id, empresa_id, usuario_id) "
      "select -1, e.empresa_id, u.usuario_id from empresas e, usuarios u "
      "where e.nombre_corto = 'Almacen' and u.nombre = 'CAJERO'"));
  sesion_.CommitConfig();  // a new read-committed snapshot sees the new row anyway
  EXPECT_EQ(ordenadas(store.EmpresasDe(QStringLiteral("CAJERO"))), (QStringList{"Almacen", "Demo"}));
  EXPECT_EQ(store.EmpresaId(QStringLiteral("Almacen")),
            erp_.valor(erp::Base::Config, QStringLiteral("select empresa_id from empresas where nombre_corto = 'Almacen'"))->aInt());
  // A short name that matches no company gives id 0.
  EXPECT_EQ(store.EmpresaId(QStringLiteral("NoExiste")), 0);
}

TEST_F(AccesoStoreTest, TheLastCompanyIsRememberedPerUserInOneFolderPath) {
  shell::AccesoStore store(sesion_);
  // Before any save, CAJERO has no registry rows, so there is no last company.
  EXPECT_TRUE(store.UltimaEmpresa(QStringLiteral("CAJERO")).isEmpty());
  const int almacen = store.EmpresaId(QStringLiteral("Almacen"));
  const int sucursal = store.EmpresaId(QStringLiteral("Sucursal"));
  // The first save creates the folder path and stores the company id as the value. Reading maps
  // the id back to the short name, and SYSDBA's result stays empty.
  ASSERT_TRUE(store.GuardaUltimaEmpresa(QStringLiteral("CAJERO"), almacen));
  EXPECT_EQ(arbolDe(QStringLiteral("CAJERO")), QStringList{QStringLiteral("LLV=%1").arg(almacen)});
  EXPECT_EQ(store.UltimaEmpresa(QStringLiteral("CAJERO")), QStringLiteral("Almacen"));
  EXPECT_TRUE(store.UltimaEmpresa(QStringLiteral("SYSDBA")).isEmpty());

  // A second choice overwrites the value; the folders are found, not made again.
  ASSERT_TRUE(store.GuardaUltimaEmpresa(QStringLiteral("CAJERO"), sucursal));
  EXPECT_EQ(arbolDe(QStringLiteral("CAJERO")), QStringList{QStringLiteral("LLV=%1").arg(sucursal)});
  // After two saves there are still only two folder rows, one named CAJERO and one named Microsip,
  // so the second save reused them.
  EXPECT_EQ(erp_.valor(erp::Base::Config, QStringLiteral("select count(*) from registry where nombre in ('CAJERO', 'Microsip')"))->aInt(), 2);

  // A company that is gone, or a value that is no id, is no last company.
  erp_.ejecuta(erp::Base::Config, QStringLiteral("delete from empresas where nombre_corto = 'Sucursal'"));
  // The stored id now matches no company, so the result is empty. A value that is not a number,
  // "x", also reads as empty.
  EXPECT_TRUE(store.UltimaEmpresa(QStringLiteral("CAJERO")).isEmpty());
  erp_.ejecuta(erp::Base::Config, QStringLiteral("update registry set valor = 'x' where nombre = 'Empresa'"));
  EXPECT_TRUE(store.UltimaEmpresa(QStringLiteral("CAJERO")).isEmpty());
}

TEST_F(AccesoStoreTest, AFailureWhileRememberingTheCompanyIsRolledBackSilently) {
  shell::AccesoStore store(sesion_);
  // A user folder name longer than the registry's names cannot be stored.
  EXPECT_FALSE(store.GuardaUltimaEmpresa(QString(60, u'X'), 1));
  EXPECT_FALSE(sesion_.fbConfigTrans.activa());
  EXPECT_EQ(erp_.valor(erp::Base::Config, QStringLiteral("select count(*) from registry where nombre = 'Microsip'"))->aInt(), 0);
}

TEST_F(AccesoStoreTest, RightsWordsComeFromTheUsersRowsAndModulesOutsideTheRangeAreIgnored) {
  // Rows for CAJERO at modules 132 and 133, for SYSDBA at 131, and for CAJERO at 134 and -1, which
  // lie outside the range.
  apoyo::CreaEsquemaLogon(erp_.parametros(erp::Base::Empresa));
  apoyo::AgregaPermiso(erp_, 132, QStringLiteral("CAJERO"), 0x3);
  apoyo::AgregaPermiso(erp_, 133, QStringLiteral("CAJERO"), 0xFFFFFFFFu);
  apoyo::AgregaPermiso(erp_, 131, QStringLiteral("SYSDBA"), 0x7);
  apoyo::AgregaPermiso(erp_, 134, QStringLiteral("CAJERO"), 0x1);
  apoyo::AgregaPermiso(erp_, -1, QStringLiteral("CAJERO"), 0x1);
  shell::AccesoStore store(sesion_);
  // The load runs with the update transaction already started.
  sesion_.StartUpdate();
  store.CargaAccesos(QStringLiteral("CAJERO"));
  // Only 132 and 133 are set. SYSDBA's row and modules 134 and -1 leave zeros, and 0xFFFFFFFF
  // keeps all 32 bits.
  std::array<std::uint32_t, comun::kModulos> esperado{};
  esperado[132] = 0x3;
  esperado[133] = 0xFFFFFFFFu;
  EXPECT_EQ(sesion_.Accesos, esperado);
}

TEST_F(AccesoStoreTest, TheDisplayNameIsTheCompanysRegistryValue) {
  shell::AccesoStore store(sesion_);
  sesion_.StartUpdate();
  // The name is the company registry's value. After its "Nombre" row is deleted and the update
  // transaction committed, the same call returns an empty string.
  EXPECT_EQ(store.NombreEmpresa(), QStringLiteral("Empresa de prueba"));
  erp_.ejecuta(erp::Base::Empresa, QStringLiteral("delete from registry where nombre = 'Nombre'"));
  sesion_.CommitUpdate();
  EXPECT_TRUE(store.NombreEmpresa().isEmpty());
}

}  // namespace
