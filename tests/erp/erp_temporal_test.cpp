// The test fixture of the ERP: each instance has databases of its own, its
// options change the company as told, and it connects a session.

#include "apoyo/erp_temporal.h"
#include "comun/sesion.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

using apoyo::ErpTemporal;

// Each count is the first column of the one row that valor returns from the chosen database, read
// as an integer, so every query handed to it is an aggregate that yields exactly one row.
int cuenta(const ErpTemporal& erp, erp::Base base, const QString& sql) { return erp.valor(base, sql)->aInt(); }

TEST(ErpTemporal, CadaInstanciaEmpiezaDeCero) {
  const ErpTemporal primera;
  // One script with two statements: the discount policies are emptied and a fourth warehouse is
  // added, so the demo's 3 warehouses become 4.
  primera.ejecuta(erp::Base::Empresa, QStringLiteral("delete from politicas_dscto_art;"
                                                     "insert into almacenes (almacen_id, nombre) values (999, 'X')"));
  EXPECT_EQ(cuenta(primera, erp::Base::Empresa, QStringLiteral("select count(*) from almacenes")), 4);

  // Built after the first instance changed its data, the second must still show a separate folder,
  // the demo's 3 warehouses and discount policies that were never deleted.
  const ErpTemporal segunda;
  EXPECT_NE(segunda.carpeta(), primera.carpeta());
  EXPECT_EQ(cuenta(segunda, erp::Base::Empresa, QStringLiteral("select count(*) from almacenes")), 3);
  EXPECT_GT(cuenta(segunda, erp::Base::Empresa, QStringLiteral("select count(*) from politicas_dscto_art")), 0);
}

// Throwaway databases do not wait for the disk at every commit.
TEST(ErpTemporal, SinEscriturasForzadas) {
  // Both the plain and the installed variants are checked on all three databases; a forced_writes
  // value of 0 means the engine does not flush every commit to disk.
  for (bool instalada : {false, true}) {
    const ErpTemporal erp({.instalada = instalada});
    for (erp::Base base : {erp::Base::Config, erp::Base::Metadatos, erp::Base::Empresa})
      EXPECT_EQ(cuenta(erp, base, QStringLiteral("select mon$forced_writes from mon$database")), 0) << instalada;
  }
}

// Without the demo, the company has no articles but still has what every company brings: two key
// roles, the default company name and the CAJERO user in Config.
TEST(ErpTemporal, SinDemoSoloLoQueTraeTodaEmpresa) {
  const ErpTemporal erp({.conDemo = false});
  EXPECT_EQ(cuenta(erp, erp::Base::Empresa, QStringLiteral("select count(*) from articulos")), 0);
  EXPECT_EQ(cuenta(erp, erp::Base::Empresa, QStringLiteral("select count(*) from roles_claves_articulos")), 2);
  EXPECT_EQ(erp.valor(erp::Base::Empresa, QStringLiteral("select valor from registry where nombre = 'Nombre'"))
                ->aString(),
            QStringLiteral("Empresa de prueba"));
  EXPECT_EQ(cuenta(erp, erp::Base::Config, QStringLiteral("select count(*) from usuarios where nombre = 'CAJERO'")),
            1);
}

// The branches option adds SUCURSAL_ID to DOCTOS_PV and gives branch 451 as many folio rows as
// there are inventory concepts, one per concept.
TEST(ErpTemporal, ConSucursales) {
  const ErpTemporal sin;
  const ErpTemporal con({.conDemo = true, .conSucursales = true});
  const QString columna = QStringLiteral("select count(*) from rdb$relation_fields where "
                                         "rdb$relation_name = 'DOCTOS_PV' and rdb$field_name = 'SUCURSAL_ID'");
  EXPECT_EQ(cuenta(sin, erp::Base::Empresa, columna), 0);
  EXPECT_EQ(cuenta(con, erp::Base::Empresa, columna), 1);
  EXPECT_EQ(cuenta(con, erp::Base::Empresa,
                   QStringLiteral("select count(*) from folios_conceptos where sucursal_id = 451")),
            cuenta(con, erp::Base::Empresa, QStringLiteral("select count(*) from conceptos_in")));
}

// The installed option lays the program's own schema over the company: the KVR_REGISTRO table with
// schema version 000012, 55 menu button definitions and a Dornalux report folder in Config.
TEST(ErpTemporal, InstaladaTraeElEsquemaDelPrograma) {
  const ErpTemporal sin;
  const ErpTemporal con({.conDemo = true, .conSucursales = true, .instalada = true});
  const QString registro = QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'KVR_REGISTRO'");
  EXPECT_EQ(cuenta(sin, erp::Base::Empresa, registro), 0);
  EXPECT_EQ(con.valor(erp::Base::Empresa, QStringLiteral("select valor from kvr_registro where nombre = 'InvKVR_DB'"))
                ->aString(),
            QStringLiteral("000012"));
  EXPECT_EQ(cuenta(con, erp::Base::Empresa, QStringLiteral("select count(*) from kvr_menubotondef")), 55);
  EXPECT_EQ(cuenta(con, erp::Base::Config, QStringLiteral("select count(*) from rb_folder where name = 'Dornalux'")), 1);
  EXPECT_EQ(cuenta(sin, erp::Base::Config, QStringLiteral("select count(*) from rb_folder where name = 'Dornalux'")), 0);
  // The other options still apply on top.
  EXPECT_GT(cuenta(con, erp::Base::Empresa, QStringLiteral("select count(*) from articulos")), 0);
  EXPECT_EQ(cuenta(con, erp::Base::Empresa,
                   QStringLiteral("select count(*) from rdb$relation_fields where "
                                  "rdb$relation_name = 'DOCTOS_PV' and rdb$field_name = 'SUCURSAL_ID'")),
            1);
  // With the demo and branches turned off, the installed schema still brings its 4 system menu
  // rows, but the company has no articles.
  const ErpTemporal vacia({.conDemo = false, .conSucursales = false, .instalada = true});
  EXPECT_EQ(cuenta(vacia, erp::Base::Empresa, QStringLiteral("select count(*) from articulos")), 0);
  EXPECT_EQ(cuenta(vacia, erp::Base::Empresa, QStringLiteral("select count(*) from kvr_menusistema")), 4);
}

// The folder path ends in a slash, so each database path is that folder with a file name appended,
// for example carpeta() + "Demo.fdb".
TEST(ErpTemporal, ConexionesYRutas) {
  const ErpTemporal erp;
  EXPECT_TRUE(erp.carpeta().endsWith(u'/'));
  EXPECT_EQ(erp.rutaConfig(), erp.carpeta() + QStringLiteral("System/Config.fdb"));
  EXPECT_EQ(erp.rutaEmpresa(), erp.carpeta() + QStringLiteral("Demo.fdb"));
  // Connection parameters carry the given user, the role USUARIO_MICROSIP and the character set
  // NONE.
  const fb::ParametrosConexion p = erp.parametros(erp::Base::Metadatos, QStringLiteral("CAJERO"));
  EXPECT_EQ(p.base, erp.rutaMetadatos());
  EXPECT_EQ(p.usuario, QStringLiteral("CAJERO"));
  EXPECT_EQ(p.rol, QStringLiteral("USUARIO_MICROSIP"));
  EXPECT_EQ(p.lcCtype, QStringLiteral("NONE"));

  // The returned root lies inside the fixture's temporary folder, and Microsip/ProgramData.xml is
  // written under it.
  const QString raiz = erp.escribeConexiones();
  EXPECT_TRUE(QFileInfo::exists(raiz + QStringLiteral("/Microsip/ProgramData.xml")));
  EXPECT_TRUE(raiz.startsWith(erp.carpetaTemporal()));
}

TEST(ErpTemporal, ConectaEInstalaLaSesion) {
  const ErpTemporal erp;
  {
    comun::Sesion sesion;
    // The user name is given in lower case, and the session, all three connections and
    // UsuarioActual report it as CAJERO.
    erp.conecta(sesion, QStringLiteral("cajero"));
    ASSERT_TRUE(comun::Sesion::hayActual());
    EXPECT_EQ(&comun::Sesion::actual(), &sesion);
    EXPECT_EQ(sesion.Usuario, QStringLiteral("CAJERO"));
    EXPECT_EQ(comun::UsuarioActual(), QStringLiteral("CAJERO"));
    for (fb::Database* db : {&sesion.fbDatabase, &sesion.fbConfig, &sesion.fbMetadatos}) {
      EXPECT_TRUE(db->conectado());
      EXPECT_EQ(db->usuarioConectado(), QStringLiteral("CAJERO"));
    }
    // fbUpdateTrans is used only after StartUpdate, and RollbackUpdate then discards it before the
    // session is destroyed.
    sesion.StartUpdate();
    EXPECT_EQ(fb::valorUnico(sesion.fbDatabase, sesion.fbUpdateTrans,
                             QStringLiteral("select count(*) from almacenes"))
                  ->aInt(),
              3);
    sesion.RollbackUpdate();
  }
  // Once the session has gone out of scope, no session is current.
  EXPECT_FALSE(comun::Sesion::hayActual());
  // The current user name is cleared so that later tests in the same process do not start with
  // CAJERO.
  comun::UsuarioActual().clear();
}

}  // namespace
