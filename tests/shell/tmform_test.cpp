// The module-window base: what its creation leaves in place, the date
// pickers preset by tag, the width cap, the tool button pressed on
// activation, and the registry of open windows it is keyed in.

#include "apoyo/dialogos_guion.h"
#include "comun/fecha_util.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/tag.h"
#include "shell/modulo_pendiente.h"
#include "shell/registro_formas.h"
#include "shell/tmform.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using shell::TMForm;

class VentanaFechas : public TMForm {
 public:
  explicit VentanaFechas(int ancho, bool fija = false) {
    for (int tag : {1, 2, 0, 7}) {
      auto* f = new QDateEdit(QDate(2001, 1, 1), this);
      vista::fijaTag(f, tag);
      fechas << f;
    }
    if (fija) setFixedSize(ancho, 300);  // a fixed border, as the document windows have
    else resize(ancho, 300);
    editandoAlConstruir = Editing;
  }
  void FormCreate() override { fechaAlCrear = fechas[0]->date(); }
  QList<QDateEdit*> fechas;
  bool editandoAlConstruir = false;
  QDate fechaAlCrear;
};

class TMFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { apoyo::aseguraAplicacion(); }
};

TEST_F(TMFormTest, CreationPresetsTheDatePickersByTagAndLeavesTheFieldsInPlace) {
  // The program's clock, not the machine's, gives the day.
  const QDate hoy(2024, 2, 10);
  sistema::RelojFijo reloj(hoy);
  std::unique_ptr<VentanaFechas> v(TMForm::Crea<VentanaFechas>(400));
  EXPECT_EQ(v->fechas[0]->date(), comun::PrimerDiaMes(hoy));
  EXPECT_EQ(v->fechas[1]->date(), comun::UltimoDiaMes(hoy));
  EXPECT_EQ(v->fechas[2]->date(), hoy);
  EXPECT_EQ(v->fechas[3]->date(), hoy);
  // The descendant's creation code runs after the base's work.
  EXPECT_EQ(v->fechaAlCrear, comun::PrimerDiaMes(hoy));
  EXPECT_TRUE(v->editandoAlConstruir);
  EXPECT_FALSE(v->Editing);
  EXPECT_TRUE(v->DestroyOnce);
  EXPECT_TRUE(v->AllowResize);
  EXPECT_TRUE(v->AllowF10);
  EXPECT_FALSE(v->CloseAllowed);
  EXPECT_EQ(v->FiltroIndex, -1);
  EXPECT_TRUE(v->Filtro.isEmpty());
  EXPECT_EQ(v->ToolButton, nullptr);
  ASSERT_NE(v->MainMenu, nullptr);
  EXPECT_EQ(v->MainMenu->parent(), v.get());
  EXPECT_EQ(v->width(), 400);
}

TEST_F(TMFormTest, AWindowWiderThanTheScreenTakesTheScreensWidth) {
  const int pantalla = QGuiApplication::primaryScreen()->geometry().width();
  for (const bool fija : {false, true}) {
    SCOPED_TRACE(fija ? "fixed size" : "sizeable");
    std::unique_ptr<VentanaFechas> v(TMForm::Crea<VentanaFechas>(pantalla + 300, fija));
    EXPECT_EQ(v->width(), pantalla);
  }
}

TEST_F(TMFormTest, ActivationPressesTheToolButton) {
  std::unique_ptr<VentanaFechas> v(TMForm::Crea<VentanaFechas>(300));
  QToolButton boton;
  boton.setCheckable(true);
  v->Activa();  // without a tool button nothing happens
  v->ToolButton = &boton;
  v->Activa();
  EXPECT_TRUE(boton.isChecked());
}

TEST_F(TMFormTest, TheRegistryKeysByClassAndTitleAndForgetsDestroyedWindows) {
  shell::RegistroFormas r;
  auto* a = TMForm::Crea<TMForm>();
  auto b = std::unique_ptr<TMForm>(TMForm::Crea<shell::TfModuloPendiente>(QStringLiteral("TfLista"), QStringLiteral("Lista")));
  b->CustomTitle = QStringLiteral("Lista");
  // The class name goes without its namespace.
  EXPECT_EQ(shell::RegistroFormas::ClaveDe(*a), QStringLiteral("TMForm"));
  EXPECT_EQ(shell::RegistroFormas::ClaveDe(*b), QStringLiteral("TfListaLista"));
  r.Agrega(shell::RegistroFormas::ClaveDe(*a), a);
  r.Agrega(shell::RegistroFormas::ClaveDe(*b), b.get());
  EXPECT_EQ(r.Busca(QStringLiteral("TfListaLista")), b.get());
  EXPECT_FALSE(r.Quita(QStringLiteral("Otra")));
  delete a;
  EXPECT_EQ(r.Claves(), QStringList{QStringLiteral("TfListaLista")});
  EXPECT_EQ(r.Busca(QStringLiteral("TMForm")), nullptr);
  EXPECT_TRUE(r.Quita(b.get()));
  EXPECT_FALSE(r.Quita(b.get()));
  EXPECT_EQ(r.Cuenta(), 0);
}

}  // namespace
