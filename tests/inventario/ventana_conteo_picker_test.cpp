// The count window handing itself to the article picker inside the main
// window, as a user meets it: F4, a search in the picker, "Agregar", and the
// count shown again with the picked line.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "catalogo/cat_articulos_lista.h"
#include "catalogo/modulos_catalogo.h"
#include "comun/mensaje.h"
#include "comun/sesion.h"
#include "inventario/ventana_conteo.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/sistema/registro.h"
#include "shell/lanzador.h"
#include "shell/main.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using inventario::Tfinv_mov;

class ListaDeConteos : public inventario::ContextoListaConteo {
 public:
  inventario::FilaConteo filaActual() const override { return {}; }
  std::vector<inventario::FilaConteo> elegidos() const override { return {}; }
  bool mueve(int) override { return false; }
  void refresca() override {}
};

class ConteoConListaDeArticulosTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { apoyo::aseguraAplicacion(); }
  ConteoConListaDeArticulosTest() : erp_({.conDemo = true, .instalada = true}) {
    sistema::Registro::fijaCarpetaRaiz(registro_.path());
    w_.logon = [](shell::TfMain&) { return true; };
    erp_.conecta(w_.sesion());
    catalogo::RegistraModulosCatalogo(*w_.lanzador);
    w_.sesion().Accesos[130] = 0x2;    // the picker may be opened
    w_.sesion().Accesos[132] = 0x3FF;  // every right of the count window
    w_.show();
    QTest::qWait(20);
  }
  ~ConteoConListaDeArticulosTest() override { sistema::Registro::fijaCarpetaRaiz(QString()); }

  QTemporaryDir registro_;
  apoyo::DialogosGuion guion_;
  apoyo::ErpTemporal erp_;
  shell::TfMain w_;
  ListaDeConteos lista_;
};

TEST_F(ConteoConListaDeArticulosTest, F4AbreLaListaQueAgregaYMuestraDeNuevoElConteoQueAunPreguntaAlCerrar) {
  QPointer<Tfinv_mov> conteo = shell::TMForm::Crea<Tfinv_mov>(inventario::ModoConteo::Nuevo, &lista_);
  conteo->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(conteo.data()));
  QTest::keyClick(conteo->cxGrid1, Qt::Key_F4);
  EXPECT_FALSE(conteo->isVisible());
  EXPECT_FALSE(lista_.PrimeraVez);

  catalogo::Tfcat_articulos_lista* picker = catalogo::fcat_articulos_lista();
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([picker] { return !picker->PrimeraVez && !picker->tInicio->isActive(); }, 10000));
  picker->vBusca->clear();
  QTest::keyClicks(picker->vBusca, QStringLiteral("01 martillo"));
  ASSERT_EQ(picker->mArt->recordCount(), 1);
  picker->bAgregar->click();

  ASSERT_FALSE(conteo.isNull());
  EXPECT_TRUE(conteo->isVisible());
  const auto& l = conteo->detalle().lineas();
  ASSERT_FALSE(l.empty()) << guion_.textos().join('|').toStdString();
  EXPECT_EQ(l.front().Clave, QStringLiteral("A0001"));
  EXPECT_DOUBLE_EQ(l.front().Cantidad, 1);

  // The hand-over saved nothing: closing still asks, and No keeps the capture;
  // either answer brings the main window's physical inventories forward.
  w_.accQuolmera->setEnabled(true);
  QSignalSpy inventarios(w_.accQuolmera, &QAction::triggered);
  guion_.responde(comun::kNo);
  conteo->close();
  EXPECT_EQ(guion_.cuenta(QStringLiteral("¿Desea cancelar la edición del documento?")), 1);
  EXPECT_TRUE(conteo->isVisible());
  EXPECT_EQ(inventarios.count(), 1);
  // The named command runs the ribbon's only while the user may use it.
  w_.accQuolmera->setEnabled(false);
  EXPECT_EQ(shell::EjecutaComando(shell::Comando::InventariosFisicos), nullptr);
  EXPECT_EQ(inventarios.count(), 1);
  conteo->doc.Editado = false;
  delete conteo.data();
}

}  // namespace
