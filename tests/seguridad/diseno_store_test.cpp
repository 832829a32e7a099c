// The rights catalogue as the design window changes it, on a company as
// installed: group keys and titles, the recursive delete, modules that the
// rights window then lists, and right positions with a gap.

#include "apoyo/erp_temporal.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "seguridad/diseno_store.h"
#include "seguridad/grupo_derechos.h"

#include <gtest/gtest.h>

namespace {

using seguridad::DisenoStore;

// Each test gets its own temporary ERP built with conDemo false and instalada true. The store is
// built on sesion_, which is declared before it, and SetUp only connects that session afterwards,
// so every store call below runs on a connected session.
class DisenoStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { erp_.conecta(sesion_); }

  // Reads a group's title straight from kvr_menusistema rather than through the store. A missing
  // row comes back as "<ninguno>", which the delete test uses to show that a row is gone.
  QString titulo(int clave) {
    const auto v = erp_.valor(erp::Base::Empresa, QStringLiteral("select titulo from kvr_menusistema where clave = :c"),
                              {{QStringLiteral("c"), clave}});
    return v ? v->aString() : QStringLiteral("<ninguno>");
  }

  // Returns the text of the comun::Rechazo that f throws, or an empty string when f returns
  // normally. Any other exception type passes through and fails the test.
  static QString rechazo(const std::function<void()>& f) {
    try {
      f();
    } catch (const comun::Rechazo& r) {
      return r.texto();
    }
    return {};
  }

  apoyo::ErpTemporal erp_{{.conDemo = false, .instalada = true}};
  comun::Sesion sesion_;
  DisenoStore store_{sesion_};
};

TEST_F(DisenoStoreTest, NewGroupsGetKeysAboveTheInstalledOnesAndTitlesAsTyped) {
  // SiguienteClave only previews a key. It must lie above the installed keys (above 18) and skip
  // 19, and asking twice gives the same number because nothing is reserved.
  const int previa = store_.SiguienteClave();
  EXPECT_GT(previa, 18);
  EXPECT_NE(previa, 19) << "the rights window never lists group 19";
  EXPECT_EQ(store_.SiguienteClave(), previa) << "a preview takes no key";
  // Parent 0 makes a top-level group. The key equals the preview, and the stored title is trimmed,
  // so "  Ventas  " is saved as "Ventas".
  const int a = store_.AgregaGrupo(QStringLiteral("  Ventas  "), 0);
  EXPECT_EQ(a, previa);
  // Both kinds of quote are stored unchanged, and the next group added, a child of a, takes the
  // next key, a + 1.
  const int b = store_.AgregaGrupo(QStringLiteral("D'Alba \"Norte\""), a);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(titulo(a), QStringLiteral("Ventas"));
  EXPECT_EQ(titulo(b), QStringLiteral("D'Alba \"Norte\""));

  // Renaming trims the title as well, so " Sur " is stored as "Sur".
  store_.RetitulaGrupo(b, QStringLiteral(" Sur "));
  EXPECT_EQ(titulo(b), QStringLiteral("Sur"));
  // A title made only of spaces is refused before anything is written.
  EXPECT_EQ(rechazo([&] { store_.AgregaGrupo(QStringLiteral("   "), 0); }),
            QStringLiteral("Debe escribir un título para el menú"));
  // Key 999 has no row, so the update changes nothing and the store's refusal names the table.
  EXPECT_EQ(rechazo([&] { store_.RetitulaGrupo(999, QStringLiteral("X")); }),
            QStringLiteral("No fue posible guardar el menú: No fue posible actualizar la tabla: MENUSISTEMA"));
  // Neither refusal leaves the update transaction active.
  EXPECT_FALSE(sesion_.fbUpdateTrans.activa());
}

TEST_F(DisenoStoreTest, DeletingAGroupDeletesEveryGroupBelowItFirst) {
  // Builds a under the root, b and c under a, and d under c. The group otro hangs under the
  // installed group 8 and must survive the delete.
  const int a = store_.AgregaGrupo(QStringLiteral("A"), 0);
  const int b = store_.AgregaGrupo(QStringLiteral("B"), a);
  const int c = store_.AgregaGrupo(QStringLiteral("C"), a);
  const int d = store_.AgregaGrupo(QStringLiteral("D"), c);
  const int otro = store_.AgregaGrupo(QStringLiteral("Otro"), 8);
  // BorraGrupo returns every deleted key with children before their parents: here 4 keys with a
  // last, d before c and b before a.
  const std::vector<int> borrados = store_.BorraGrupo(a);
  ASSERT_EQ(borrados.size(), 4u);
  EXPECT_EQ(borrados.back(), a);
  // pos gives the index of key k within borrados.
  const auto pos = [&](int k) { return std::find(borrados.begin(), borrados.end(), k) - borrados.begin(); };
  EXPECT_LT(pos(d), pos(c));
  EXPECT_LT(pos(b), pos(a));
  // All four rows are gone, while otro and group 8 itself ("Operación") keep their titles.
  for (int k : {a, b, c, d}) EXPECT_EQ(titulo(k), QStringLiteral("<ninguno>"));
  EXPECT_EQ(titulo(otro), QStringLiteral("Otro"));
  EXPECT_EQ(titulo(8), QStringLiteral("Operación"));
}

TEST_F(DisenoStoreTest, AModuleAddedHereIsListedByTheRightsWindow) {
  const int g = store_.AgregaGrupo(QStringLiteral("Nuevo"), 0);
  // Module 1 is added to a new group, and the rights window's PermisosStore, on the same session,
  // then lists exactly that module for g. QuitaModulo takes it out again, so the design store
  // lists none.
  store_.AgregaModulo(g, 1, QStringLiteral("Definición de la seguridad"));
  seguridad::PermisosStore permisos(sesion_);
  const auto modulos = permisos.ModulosDe(g);
  ASSERT_EQ(modulos.size(), 1u);
  EXPECT_EQ(modulos[0].tag, 1);
  store_.QuitaModulo(g, 1);
  EXPECT_TRUE(store_.ModulosDe(g).empty());
}

TEST_F(DisenoStoreTest, RightsGoAfterTheLastPositionAndKeepTheirBitsAcrossAGap) {
  // Positions are handed out from 1 in the order rights are added, and titles are trimmed, so "
  // Uno " is stored as "Uno".
  EXPECT_EQ(store_.AgregaDerecho(1, QStringLiteral(" Uno ")), 1);
  EXPECT_EQ(store_.AgregaDerecho(1, QStringLiteral("Dos")), 2);
  EXPECT_EQ(store_.AgregaDerecho(1, QStringLiteral("Tres")), 3);
  EXPECT_EQ(store_.AgregaDerecho(1, QStringLiteral("Cuatro")), 4);
  // Deleting positions 4 and then 2 leaves 1 and 3. The next right goes after the last position
  // left, 3, so it gets 4 and the gap at 2 stays empty.
  store_.BorraDerecho(1, 4);
  store_.BorraDerecho(1, 2);
  EXPECT_EQ(store_.AgregaDerecho(1, QStringLiteral("Cinco")), 4) << "after 1 and 3 the next is 4";
  store_.RetitulaDerecho(1, 3, QStringLiteral(" Tercero "));

  std::vector<int> lugares;
  QStringList titulos;
  // DerechosDe lists the rights in position order, 1, 3 and 4, with their stored titles.
  for (const auto& d : store_.DerechosDe(1)) {
    lugares.push_back(d.lugar);
    titulos << d.titulo;
  }
  EXPECT_EQ(lugares, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(titulos, (QStringList{"Uno", "Tercero", "Cinco"}));
  // The boxes follow the listed order, so box 1 is position 3 and box 2 is position 4. Clicking
  // both gives 0x4 | 0x8 = 0xC: each right's bit is its position minus 1, whatever the gap before
  // it.
  seguridad::GrupoDerechos g;
  g.fijaLugares(lugares);
  g.clic(1);
  g.clic(2);
  EXPECT_EQ(g.Value(), 0xCu) << "the rights after the gap keep bits 2 and 3";
  // Position 2 was deleted, so renaming it updates no row and the refusal names kvr_menubotondef.
  EXPECT_EQ(rechazo([&] { store_.RetitulaDerecho(1, 2, QStringLiteral("X")); }),
            QStringLiteral("No fue posible guardar: No fue posible actualizar la tabla: kvr_menubotondef"));
}

}  // namespace
