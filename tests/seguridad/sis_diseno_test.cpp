// The rights design window as a user meets it: the buttons a rights word
// allows, adding and deleting groups, and naming a module's rights.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/lista_seleccion.h"
#include "comun/sesion.h"
#include "seguridad/sis_diseno.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using seguridad::Tfsis_diseno;

// Fixture for the design window. The rights word of module 1, set in abre before the window is
// built, decides which buttons are enabled.
class SisDisenoTest : public ::testing::Test {
 protected:
  SisDisenoTest() { apoyo::aseguraAplicacion(); }
  void SetUp() override { erp_.conecta(sesion_); }
  void TearDown() override { comun::Sesion::instalar(nullptr); }

  std::unique_ptr<Tfsis_diseno> abre(std::uint32_t acceso) {
    // With 0x2 only adding is enabled, and 0xFFFFF enables every button these tests press.
    sesion_.Accesos[1] = acceso;
    std::unique_ptr<Tfsis_diseno> v(shell::TMForm::Crea<Tfsis_diseno>());
    v->show();
    return v;
  }

  static void elige(Tfsis_diseno& v, const QString& titulo) {
    // Asserts exactly one match anywhere in the tree and selects it, making it the parent for mAdd
    // or the target of bDel.
    const auto n = v.Lista->findItems(titulo, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(n.size(), 1) << titulo.toStdString();
    v.Lista->setCurrentItem(n.front());
  }

  // Either action opens the title editor, and bSave stores what Edit2 holds. mAddInd adds a
  // top-level group, and mAdd adds a child of the current one, as the delete test's tree shows.
  static void agrega(Tfsis_diseno& v, QAction* como, const QString& titulo) {
    como->trigger();
    v.Edit2->setText(titulo);
    v.bSave->click();
  }

  void nombra(const QString& nombre) {
    // Queues the answer to the next TfCheckButton dialog: the name goes into vValor and Aceptar is
    // clicked. The dialog's own result is returned rather than Accepted, so a refused name does
    // not count as accepted.
    guion_.respondeModal([nombre](QDialog& d) {
      auto& c = static_cast<seguridad::TfCheckButton&>(d);
      c.vValor->setText(nombre);
      c.bAceptar->click();
      return c.result();
    });
  }

  int grupos() {
    // Counts every group row. The installed company has 4, so the count is 5 after Ventas and 8
    // after A to D.
    return erp_.valor(erp::Base::Empresa, QStringLiteral("select count(*) from kvr_menusistema"))->aInt();
  }

  apoyo::ErpTemporal erp_{{.conDemo = false, .instalada = true}};
  comun::Sesion sesion_;
  apoyo::DialogosGuion guion_;
};

TEST_F(SisDisenoTest, WithTheRightToAddOnlyGroupsCanOnlyBeAdded) {
  auto v = abre(0x2);
  EXPECT_EQ(v->windowTitle(), QStringLiteral("Diseño de la seguridad"));
  EXPECT_TRUE(v->bNew->isEnabled());
  EXPECT_FALSE(v->bEdit->isEnabled());
  EXPECT_FALSE(v->bDel->isEnabled());
  EXPECT_FALSE(v->bAddServ->isEnabled());
  // The title is trimmed in the tree. Because only adding is allowed, Modificar stays off even
  // with the new group current.
  agrega(*v, v->mAddInd, QStringLiteral("  Ventas  "));
  EXPECT_EQ(v->Lista->findItems(QStringLiteral("Ventas"), Qt::MatchExactly).size(), 1);
  EXPECT_EQ(v->Lista->currentItem()->text(0), QStringLiteral("Ventas"));
  EXPECT_FALSE(v->bEdit->isEnabled());

  // A blank title is refused with a message while the editor stays open. bCancel is needed to
  // leave it, and the count shows that nothing more was added.
  v->mAddInd->trigger();
  v->Edit2->setText(QStringLiteral("   "));
  v->bSave->click();
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("Debe escribir un título para el menú"));
  EXPECT_TRUE(v->bSave->isEnabled()) << "the title is still being typed";
  v->bCancel->click();
  EXPECT_EQ(grupos(), 5);
}

TEST_F(SisDisenoTest, DeletingAGroupDeletesItsFourGroupsFromTableAndTree) {
  auto v = abre(0xFFFFF);
  agrega(*v, v->mAddInd, QStringLiteral("A"));
  elige(*v, QStringLiteral("A"));
  agrega(*v, v->mAdd, QStringLiteral("B"));
  elige(*v, QStringLiteral("A"));
  agrega(*v, v->mAdd, QStringLiteral("C"));
  elige(*v, QStringLiteral("C"));
  agrega(*v, v->mAdd, QStringLiteral("D"));
  EXPECT_EQ(grupos(), 8);
  elige(*v, QStringLiteral("A"));
  // Queues the answer to the delete confirmation before bDel opens it.
  guion_.responde(6);
  v->bDel->click();
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("¿Desea borrar \"A\"?"));
  // The four rows of A's subtree go, bringing the count from 8 back to 4, and none of the four
  // titles stays in the tree.
  EXPECT_EQ(grupos(), 4);
  for (const char* t : {"A", "B", "C", "D"})
    EXPECT_TRUE(v->Lista->findItems(QString::fromUtf8(t), Qt::MatchExactly | Qt::MatchRecursive).isEmpty()) << t;
}

TEST_F(SisDisenoTest, RightsAreNamedAndNumberedAfterTheLastPosition) {
  auto v = abre(0xFFFFF);
  elige(*v, QStringLiteral("Reportes"));
  // "Reportes" has one module with three rights. BitBtn1 adds a right named in the dialog,
  // trimmed, at position 4, after the last one.
  ASSERT_EQ(v->cxGrid1->rowCount(), 1);
  ASSERT_EQ(v->cxGrid2->rowCount(), 3);
  nombra(QStringLiteral(" Enviar "));
  v->BitBtn1->click();
  ASSERT_EQ(v->cxGrid2->rowCount(), 4);
  EXPECT_EQ(v->cxGrid2->item(3, 0)->text(), QStringLiteral("4"));
  EXPECT_EQ(v->cxGrid2->item(3, 1)->text(), QStringLiteral("Enviar"));
  // BitBtn2 deletes the right in row 1, leaving 3 rows. The next right still goes after the last
  // position, 4, so it gets 5 instead of filling the gap.
  v->cxGrid2->setCurrentCell(1, 0);
  v->BitBtn2->click();
  nombra(QStringLiteral("Otro"));
  v->BitBtn1->click();
  ASSERT_EQ(v->cxGrid2->rowCount(), 4);
  EXPECT_EQ(v->cxGrid2->item(3, 0)->text(), QStringLiteral("5"));

  nombra(QStringLiteral("  "));  // refused: the dialog stays, then is cancelled
  v->BitBtn1->click();
  // The blank name is refused with this message, and no row is added.
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("Debe escribir el nombre de la opción"));
  EXPECT_EQ(v->cxGrid2->rowCount(), 4);
}

}  // namespace
