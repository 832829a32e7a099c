// The rights window as a user meets it: choosing a user, ticking rights in
// two groups, saving, and the logon of that user finding them in effect.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/lista_seleccion.h"
#include "comun/sesion.h"
#include "plataforma/vista/tag.h"
#include "seguridad/diseno_store.h"
#include "seguridad/mod_seguridad.h"
#include "seguridad/tsafecheckgroup.h"
#include "shell/acceso_store.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using seguridad::TfModSeguridad;
using seguridad::TSafeCheckGroup;

// Fixture for the rights window over a temporary installed ERP. guion_ answers the modal dialogs
// the window opens, so a test queues its answer before clicking the button that opens the dialog.
class ModSeguridadTest : public ::testing::Test {
 protected:
  // Makes sure the Qt application exists before any test creates a window.
  ModSeguridadTest() { apoyo::aseguraAplicacion(); }

  void SetUp() override { erp_.conecta(sesion_); }
  // enLogon installs sesion_ again after using another session, so TearDown clears the installed
  // session to keep a pointer to this fixture's session from outliving it.
  void TearDown() override { comun::Sesion::instalar(nullptr); }

  std::unique_ptr<TfModSeguridad> abre(std::uint32_t acceso) {
    // The window is created after the rights word of module 2 is set. With 0x3 the user may modify
    // rights; with 0x1 the rights are only shown, as the last tests check.
    sesion_.Accesos[2] = acceso;
    std::unique_ptr<TfModSeguridad> v(shell::TMForm::Crea<TfModSeguridad>());
    v->resize(800, 600);
    v->show();
    return v;
  }

  // Picks `usuario` in the user list.
  void eligeUsuario(TfModSeguridad& v, const QString& usuario) {
    // Queues the answer to the user list: the name is typed into its search field and the dialog
    // is accepted. bPers is the button that opens the list, so the answer has to be queued before
    // the click.
    guion_.respondeModal([usuario](QDialog& d) {
      auto& l = static_cast<comun::TFLista&>(d);
      l.Busca->clear();
      QTest::keyClicks(l.Busca, usuario);
      return QDialog::Accepted;
    });
    v.bPers->click();
  }

  static void grupo(TfModSeguridad& v, const QString& titulo) {
    // Asserts that exactly one node anywhere in the tree has this title, then selects it, so the
    // window shows that group's module boxes.
    const auto nodos = v.Tree->findItems(titulo, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(nodos.size(), 1) << titulo.toStdString();
    v.Tree->setCurrentItem(nodos.front());
  }

  static TSafeCheckGroup* caja(TfModSeguridad& v, int modulo) {
    // Hidden boxes are skipped because FList can hold boxes that the current group does not show.
    // The module number is read from the widget's tag, and nullptr means the current group shows
    // no box for that module.
    for (TSafeCheckGroup* c : v.FList)
      if (!c->isHidden() && vista::tagDe(c) == modulo) return c;
    return nullptr;
  }

  static QList<int> modulosVisibles(TfModSeguridad& v) {
    QList<int> r;
    for (TSafeCheckGroup* c : v.FList)
      if (!c->isHidden()) r << vista::tagDe(c);
    return r;
  }

  // CAJERO's stored word for one module. nullopt means there is no row at all, which tells an
  // unwritten module apart from a written 0.
  std::optional<std::int64_t> fila(int modulo) {
    const auto r = erp_.valor(erp::Base::Empresa,
                              QStringLiteral("select acceso from kvr_permisos where modulo = :m and usuario = 'CAJERO'"),
                              {{QStringLiteral("m"), modulo}});
    if (!r) return std::nullopt;
    return r->aInt64();
  }

  // The rights word of module `modulo` that CAJERO's logon loads.
  std::uint32_t enLogon(int modulo) {
    // A separate session logged on as CAJERO loads the words the way the logon does. After its
    // commit, sesion_ is installed again so the rest of the test goes on with the fixture's
    // session.
    comun::Sesion logon;
    erp_.conecta(logon, QStringLiteral("CAJERO"));
    shell::AccesoStore(logon).CargaAccesos(logon.Usuario);
    logon.CommitUpdate();
    comun::Sesion::instalar(&sesion_);
    return logon.Accesos[static_cast<std::size_t>(modulo)];
  }

  apoyo::ErpTemporal erp_{{.conDemo = false, .instalada = true}};
  comun::Sesion sesion_;
  apoyo::DialogosGuion guion_;
};

// Run modally on its own, the window has its close and maximise buttons and
// Escape closes it.
TEST_F(ModSeguridadTest, TheWindowHasItsCloseButtonAndEscapeClosesIt) {
  auto v = abre(0x3);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(v.get()));
  EXPECT_TRUE(v->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(v->windowFlags() & Qt::WindowMaximizeButtonHint);
  v->activateWindow();
  QTest::keyClick(v.get(), Qt::Key_Escape);
  EXPECT_FALSE(v->isVisible());
}

TEST_F(ModSeguridadTest, RightsTickedInTwoGroupsAreSavedAndInEffectAtTheNextLogon) {
  auto v = abre(0x3);
  EXPECT_EQ(v->windowTitle(), QStringLiteral("Módulo de Seguridad"));
  // The installed company shows four top-level groups, and Modificar stays off until a user is
  // chosen.
  EXPECT_EQ(v->Tree->topLevelItemCount(), 4);
  EXPECT_FALSE(v->bEditUsr->isEnabled());

  grupo(*v, QStringLiteral("Operación"));
  EXPECT_EQ(modulosVisibles(*v), (QList<int>{128, 129, 131, 132})) << "in the text order of their numbers";
  EXPECT_EQ(v->Title->text(), QStringLiteral("Operación"));

  eligeUsuario(*v, QStringLiteral("CAJERO"));
  EXPECT_EQ(v->vPers->text(), QStringLiteral("CAJERO"));
  ASSERT_TRUE(v->bEditUsr->isEnabled());
  TSafeCheckGroup* conteos = caja(*v, 132);
  ASSERT_NE(conteos, nullptr);
  EXPECT_EQ(conteos->Value(), 0u);
  EXPECT_FALSE(conteos->isEnabled()) << "boxes are read-only until Modificar";

  // Modificar turns on Guardar and turns off the user choice until the edit is saved or cancelled.
  v->bEditUsr->click();
  EXPECT_TRUE(v->bSaveUsr->isEnabled());
  EXPECT_FALSE(v->bPers->isEnabled());
  // Box 0 of module 132 stands for bit 0x1. After switching to "Sistema", box 1 of module 2 stands
  // for bit 0x2.
  conteos->boton(0)->click();
  grupo(*v, QStringLiteral("Sistema"));
  TSafeCheckGroup* permisos = caja(*v, 2);
  ASSERT_NE(permisos, nullptr);
  permisos->boton(1)->click();
  grupo(*v, QStringLiteral("Operación"));
  EXPECT_EQ(caja(*v, 132)->Value(), 0x1u) << "the first group's ticks outlive the switch";
  // The save shows no message and writes only the clicked modules: 132 as 1 and 2 as 2. Module 131
  // gets no row, and the boxes return to read-only.
  v->bSaveUsr->click();
  EXPECT_TRUE(guion_.textos().isEmpty()) << guion_.ultimoTexto().toStdString();
  EXPECT_EQ(fila(132), 1);
  EXPECT_EQ(fila(2), 2);
  EXPECT_EQ(fila(131), std::nullopt) << "an unclicked module is not written";
  EXPECT_FALSE(caja(*v, 132)->isEnabled());
  EXPECT_EQ(enLogon(132), 0x1u);

  // Withdrawn at the next save.
  v->bEditUsr->click();
  // A second click clears the box. The next save writes 0 into the existing row, so the logon
  // loses that right while module 2 keeps 0x2.
  caja(*v, 132)->boton(0)->click();
  v->bSaveUsr->click();
  EXPECT_EQ(fila(132), 0);
  EXPECT_EQ(enLogon(132), 0u);
  EXPECT_EQ(enLogon(2), 0x2u);
}

TEST_F(ModSeguridadTest, CancellingRestoresTheWordsAndWritesNothing) {
  // Stores word 5, bits 0 and 2. Unticking box 0 shows 4, and cancelling puts 5 back on screen,
  // turns Guardar off and leaves the row at 5.
  erp_.ejecuta(erp::Base::Empresa, QStringLiteral(
      "insert into kvr_permisos (modulo, usuario, acceso) values (132, 'CAJERO', 5);"));
  auto v = abre(0x3);
  grupo(*v, QStringLiteral("Operación"));
  eligeUsuario(*v, QStringLiteral("CAJERO"));
  EXPECT_EQ(caja(*v, 132)->Value(), 5u);
  v->bEditUsr->click();
  caja(*v, 132)->boton(0)->click();
  EXPECT_EQ(caja(*v, 132)->Value(), 4u);
  v->bCancelUsr->click();
  EXPECT_EQ(caja(*v, 132)->Value(), 5u);
  EXPECT_FALSE(v->bSaveUsr->isEnabled());
  EXPECT_EQ(fila(132), 5);
}

TEST_F(ModSeguridadTest, WithoutTheRightToModifyTheRightsAreOnlyShown) {
  // With 0x1 the user can still be chosen and the words shown, but Modificar stays off, and a
  // click on a box that is still read-only leaves its word at 0.
  auto v = abre(0x1);
  grupo(*v, QStringLiteral("Operación"));
  eligeUsuario(*v, QStringLiteral("CAJERO"));
  EXPECT_EQ(v->vPers->text(), QStringLiteral("CAJERO"));
  EXPECT_FALSE(v->bEditUsr->isEnabled());
  caja(*v, 132)->boton(0)->click();
  EXPECT_EQ(caja(*v, 132)->Value(), 0u);
}

TEST_F(ModSeguridadTest, AGroupWhoseModulesHaveNoRightsShowsNoBoxesAndNoTitle) {
  seguridad::DisenoStore diseno(sesion_);
  // "Operación" is selected first so that the title has text. Switching to a group whose only
  // module has no rights then shows no box and clears the title.
  const int g = diseno.AgregaGrupo(QStringLiteral("Vacío"), 0);
  diseno.AgregaModulo(g, 1, QStringLiteral("Definición de la seguridad"));  // module 1 has no rights rows
  auto v = abre(0x3);
  grupo(*v, QStringLiteral("Operación"));
  EXPECT_FALSE(v->Title->text().isEmpty());
  grupo(*v, QStringLiteral("Vacío"));
  EXPECT_TRUE(modulosVisibles(*v).isEmpty());
  EXPECT_TRUE(v->Title->text().isEmpty());
}

}  // namespace
