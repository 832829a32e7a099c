// A user's rights words in KVR_PERMISOS on a company as installed: loading,
// the words a save writes, and what the logon then finds.

#include "apoyo/erp_temporal.h"
#include "apoyo/lecturas_vista.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "seguridad/diseno_store.h"
#include "seguridad/grupo_derechos.h"
#include "seguridad/permisos_store.h"
#include "shell/acceso_store.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using apoyo::ErpTemporal;
using seguridad::EdicionPermisos;
using seguridad::GrupoDerechos;
using seguridad::PermisosStore;

class PermisosStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { erp_.conecta(sesion_); }

  // The stored word of (modulo, usuario); nullopt without a row.
  std::optional<std::int64_t> fila(int modulo, const QString& usuario) {
    const auto v = erp_.valor(erp::Base::Empresa,
                              QStringLiteral("select acceso from kvr_permisos where modulo = :m and usuario = :u"),
                              {{QStringLiteral("m"), modulo}, {QStringLiteral("u"), usuario}});
    if (!v) return std::nullopt;
    return v->aInt64();
  }

  int filasDe(const QString& usuario) {
    return erp_.valor(erp::Base::Empresa, QStringLiteral("select count(*) from kvr_permisos where usuario = :u"),
                      {{QStringLiteral("u"), usuario}})->aInt();
  }

  // The group box of module `tag` as the window fills it, showing `edicion`'s word.
  GrupoDerechos caja(int tag, const EdicionPermisos& edicion) {
    GrupoDerechos g;
    std::vector<int> lugares;
    for (const auto& d : store_.DerechosDe(tag)) lugares.push_back(d.lugar);
    g.fijaLugares(lugares);
    g.fijaValue(edicion.valor(tag));
    return g;
  }

  ErpTemporal erp_{{.conDemo = false, .instalada = true}};
  comun::Sesion sesion_;
  PermisosStore store_{sesion_};
};

TEST_F(PermisosStoreTest, TheFirstRightOfACountGivenToAUserWithoutRowsInsertsOneRow) {
  EdicionPermisos e;
  e.carga(store_.CargaPalabras(QStringLiteral("CAJERO")));
  for (int m = 1; m <= 133; ++m) ASSERT_EQ(e.valor(m), 0u);
  e.empieza();
  GrupoDerechos g = caja(132, e);
  ASSERT_EQ(g.cuenta(), 10);
  g.clic(0);
  e.clic(132);
  e.fija(132, g.Value());
  store_.Guarda(QStringLiteral("CAJERO"), e.aGuardar());
  EXPECT_EQ(fila(132, QStringLiteral("CAJERO")), 1);
  EXPECT_EQ(filasDe(QStringLiteral("CAJERO")), 1);
}

TEST_F(PermisosStoreTest, TickAndUntickRewritesTheUnchangedWordOfEveryClickedModule) {
  erp_.ejecuta(erp::Base::Empresa, QStringLiteral(
      "insert into kvr_permisos (modulo, usuario, acceso) values (131, 'CAJERO', 5);"));
  EdicionPermisos e;
  e.carga(store_.CargaPalabras(QStringLiteral("CAJERO")));
  e.empieza();
  for (int modulo : {131, 132}) {
    GrupoDerechos g = caja(modulo, e);
    g.clic(1);
    g.clic(1);
    e.clic(modulo);
    e.fija(modulo, g.Value());
  }
  EXPECT_EQ(e.ListModified, (QStringList{"131", "132"}));
  store_.Guarda(QStringLiteral("CAJERO"), e.aGuardar());
  EXPECT_EQ(fila(131, QStringLiteral("CAJERO")), 5);
  EXPECT_EQ(fila(132, QStringLiteral("CAJERO")), 0) << "the clicked module is written even unchanged";
}

TEST_F(PermisosStoreTest, OnlyModulesOneTo133AreLoadedAndUserNamesGoInCapitals) {
  erp_.ejecuta(erp::Base::Empresa, QStringLiteral(
      "insert into kvr_permisos (modulo, usuario, acceso) values (0, 'CAJERO', 7);\n"
      "insert into kvr_permisos (modulo, usuario, acceso) values (134, 'CAJERO', 7);\n"
      "insert into kvr_permisos (modulo, usuario, acceso) values (1, 'CAJERO', 3);\n"
      "insert into kvr_permisos (modulo, usuario, acceso) values (133, 'CAJERO', -1);"));
  const seguridad::Palabras p = store_.CargaPalabras(QStringLiteral("cajero"));
  EXPECT_EQ(p[0], 0u);
  EXPECT_EQ(p[1], 3u);
  EXPECT_EQ(p[133], 0xFFFFFFFFu) << "all 32 bits of the signed column";

  store_.Guarda(QStringLiteral("Cajero"), {{2, 0x3}, {0, 9}, {134, 9}, {133, 0x80000001u}});
  EXPECT_EQ(fila(2, QStringLiteral("CAJERO")), 3);
  EXPECT_EQ(fila(133, QStringLiteral("CAJERO")), static_cast<std::int32_t>(0x80000001u));
  EXPECT_EQ(fila(0, QStringLiteral("CAJERO")), 7) << "modules outside 1..133 are never written";
  EXPECT_EQ(fila(134, QStringLiteral("CAJERO")), 7);
  EXPECT_EQ(filasDe(QStringLiteral("Cajero")), 0);
}

// Two users with rows of the same modules: a save writes its own user's rows
// and no other's, and a user without a row gets one even when another user
// has a row of that module.
TEST_F(PermisosStoreTest, ASaveWritesOnlyTheRowsOfItsOwnUser) {
  erp_.ejecuta(erp::Base::Empresa, QStringLiteral(
      "insert into kvr_permisos (modulo, usuario, acceso) values (132, 'CAJERO', 1);\n"
      "insert into kvr_permisos (modulo, usuario, acceso) values (132, 'ALMACEN', 7);\n"
      "insert into kvr_permisos (modulo, usuario, acceso) values (131, 'ALMACEN', 5);"));
  store_.Guarda(QStringLiteral("CAJERO"), {{132, 0x3}, {131, 0x2}});
  const struct {
    int modulo;
    const char* usuario;
    std::int64_t acceso;
  } filas[] = {{132, "CAJERO", 3}, {131, "CAJERO", 2}, {132, "ALMACEN", 7}, {131, "ALMACEN", 5}};
  for (const auto& f : filas)
    EXPECT_EQ(fila(f.modulo, QLatin1String(f.usuario)), f.acceso) << f.modulo << " " << f.usuario;
}

// Each caller logged on with the ERP's role, as the rights window saves:
// SYSDBA and a user whose own word of module 2 has "Modificar permisos"
// (0x2) write; a user with only "Consultar permisos", or none, is refused
// by the engine, his own rights included, and nothing changes.
TEST_F(PermisosStoreTest, OnlyACallerWhoMayModifyRightsWritesThem) {
  erp_.ejecuta(erp::Base::Empresa, QStringLiteral(
      "GRANT USUARIO_MICROSIP TO SUPERVISOR;\n"
      "GRANT USUARIO_MICROSIP TO AYUDANTE;\n"
      "insert into kvr_permisos (modulo, usuario, acceso) values (2, 'SUPERVISOR', 3);\n"
      "insert into kvr_permisos (modulo, usuario, acceso) values (2, 'AYUDANTE', 1);\n"
      "insert into kvr_permisos (modulo, usuario, acceso) values (132, 'CAJERO', 1);"));
  const struct {
    const char* quien;
    bool guarda;
  } casos[] = {{"SYSDBA", true}, {"SUPERVISOR", true}, {"AYUDANTE", false}, {"CAJERO", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.quien);
    comun::Sesion sesion;
    erp_.conecta(sesion, QLatin1String(c.quien));
    bool guardo = false;
    try {
      PermisosStore(sesion).Guarda(QStringLiteral("CAJERO"), {{132, 0x1FF}, {2, 0x3}});
      guardo = true;
    } catch (const comun::Rechazo& r) {
      EXPECT_TRUE(r.texto().startsWith(QStringLiteral("No fue posible guardar los permisos: ")));
      EXPECT_TRUE(r.texto().contains(QStringLiteral("El usuario no tiene derecho a modificar permisos")))
          << r.texto().toStdString();
    }
    EXPECT_EQ(guardo, c.guarda);
    EXPECT_EQ(fila(132, QStringLiteral("CAJERO")), c.guarda ? 0x1FF : 1);
    EXPECT_EQ(fila(2, QStringLiteral("CAJERO")), c.guarda ? std::optional<std::int64_t>(3) : std::nullopt);
    erp_.ejecuta(erp::Base::Empresa, QStringLiteral(
        "update kvr_permisos set acceso = 1 where modulo = 132 and usuario = 'CAJERO';\n"
        "delete from kvr_permisos where modulo = 2 and usuario = 'CAJERO';"));
  }

  // A user who withdraws his own right to modify rights still saves the
  // other modules he changed with it.
  comun::Sesion supervisor;
  erp_.conecta(supervisor, QStringLiteral("SUPERVISOR"));
  EXPECT_NO_THROW(PermisosStore(supervisor).Guarda(QStringLiteral("SUPERVISOR"), {{2, 0x1}, {132, 0x4}}));
  EXPECT_EQ(fila(2, QStringLiteral("SUPERVISOR")), 1);
  EXPECT_EQ(fila(132, QStringLiteral("SUPERVISOR")), 4);
  comun::Sesion::instalar(&sesion_);
}

TEST_F(PermisosStoreTest, ARefusedSaveRollsBackEveryModule) {
  // A user name longer than the column: the whole save is refused and nothing stays.
  const QString largo(40, QLatin1Char('X'));
  try {
    store_.Guarda(largo, {{2, 1}, {132, 1}});
    FAIL() << "the save went through";
  } catch (const comun::Rechazo& r) {
    EXPECT_TRUE(r.texto().startsWith(QStringLiteral("No fue posible guardar los permisos: "))) << r.texto().toStdString();
  }
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa());
  EXPECT_EQ(erp_.valor(erp::Base::Empresa, QStringLiteral("select count(*) from kvr_permisos"))->aInt(), 0);
}

TEST_F(PermisosStoreTest, TheLogonFindsTheWordsASaveWrote) {
  store_.Guarda(QStringLiteral("cajero"), {{132, 0x3}, {2, 0x1}});
  comun::Sesion logon;
  erp_.conecta(logon, QStringLiteral("CAJERO"));
  shell::AccesoStore(logon).CargaAccesos(logon.Usuario);
  EXPECT_EQ(logon.Accesos[132], 0x3u);
  EXPECT_EQ(logon.Accesos[2], 0x1u);
  logon.CommitUpdate();

  store_.Guarda(QStringLiteral("CAJERO"), {{132, 0x1}});
  logon.Accesos.fill(0);
  shell::AccesoStore(logon).CargaAccesos(logon.Usuario);
  EXPECT_EQ(logon.Accesos[132], 0x1u) << "a right withdrawn by a later save";
  logon.CommitUpdate();
  comun::Sesion::instalar(&sesion_);
}

TEST_F(PermisosStoreTest, TheCatalogueListsTheProgramsGroupsAndModulesInTextOrder) {
  const auto menus = store_.Menus();
  QStringList titulos;
  for (const auto& g : menus) titulos << g.titulo;
  EXPECT_EQ(titulos.count(QStringLiteral("Sistema")), 1);
  EXPECT_TRUE(titulos.contains(QStringLiteral("Operación")));
  QList<int> tags;
  for (const auto& m : store_.ModulosDe(8)) tags << m.tag;
  EXPECT_EQ(tags, (QList<int>{128, 129, 131, 132}));
  const auto derechos = store_.DerechosDe(2);
  ASSERT_EQ(derechos.size(), 2u);
  EXPECT_EQ(derechos[1].titulo, QStringLiteral("Modificar permisos"));
  EXPECT_EQ(derechos[1].lugar, 2);

  const auto orden = seguridad::OrdenCaptions({{2, QStringLiteral("&Permisos")}, {13, QStringLiteral("b")}, {128, QStringLiteral("c")}});
  EXPECT_EQ(orden[0].tag, 128);
  EXPECT_EQ(orden[1].tag, 13);
  EXPECT_EQ(orden[2].titulo, QStringLiteral("Permisos"));
}

// The rights windows' reads go on the view transaction: none starts the
// update transaction, and they see what a save's unit has just committed.
TEST_F(PermisosStoreTest, TheReadsLeaveTheUpdateTransactionAlone) {
  store_.Guarda(QStringLiteral("CAJERO"), {{132, 0x5}});
  seguridad::DisenoStore diseno(sesion_);
  apoyo::ExigeLecturasEnVista(sesion_, {
      {"the groups", [&] { return !store_.Menus().empty(); }},
      {"a group's modules", [&] { return !store_.ModulosDe(8).empty(); }},
      {"a module's rights", [&] { return store_.DerechosDe(2).size() == 2; }},
      {"a user's words", [&] { return store_.CargaPalabras(QStringLiteral("CAJERO"))[132] == 0x5; }},
      {"the design's groups", [&] { return !diseno.Grupos().empty(); }},
      {"the design's modules", [&] { return !diseno.ModulosDe(8).empty(); }},
      {"the design's rights", [&] { return diseno.DerechosDe(2).size() == 2; }},
  });
}

}  // namespace
