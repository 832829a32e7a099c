// The main window as a user meets it, offscreen: ribbon, showing, first
// activation, module commands, keys for the current window, about box.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "plataforma/sistema/version.h"
#include "plataforma/vista/ribbon.h"
#include "plataforma/vista/tag.h"
#include "shell/main.h"
#include "shell/presentacion.h"
#include "shell/tdrawingpanel.h"
#include "shell/teclas.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using shell::TfMain;

// Each test gets a fresh `guion_`, which records the modal dialogs, messages and shell openings
// the window asks for and lets a test script how a modal dialog answers.
class MainTest : public ::testing::Test {
 protected:
  // Runs once per suite, before any widget is built, so every test finds an application object in
  // place.
  static void SetUpTestSuite() { apoyo::aseguraAplicacion(); }

  // Searches every button of the ribbon, whatever its tab or group, and returns the first whose
  // caption matches exactly, or nullptr when none does.
  QToolButton* boton(TfMain& w, const QString& texto) {
    for (QToolButton* b : w.dxRibbon->botones())
      if (b->text() == texto) return b;
    return nullptr;
  }

  // Shows the window and waits for its first activation to have run.
  void muestra(TfMain& w) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // qWaitForWindowActive returns as soon as the window is active; the short extra wait gives the
    // work queued by that first activation a chance to be processed before the test looks.
    QTest::qWait(10);
  }

  apoyo::DialogosGuion guion_;
};

// One expected ribbon command: where it sits (tab and group), its caption, the object name of its
// default action and the module number tagged on that action.
struct Comando {
  const char* pestana;
  const char* grupo;
  const char* texto;
  const char* accion;  // "" for the button without an action
  int modulo;
};

TEST_F(MainTest, RibbonHoldsTheFourTabsWithTheirCommands) {
  TfMain w;
  EXPECT_EQ(w.dxRibbon->pestanas(),
            (QStringList{"Operaciones", "Etiquetas", "Reportes", "Sistema"}));
  const Comando comandos[] = {
      {"Operaciones", "Inventarios", "Quolmera", "accQuolmera", 132},
      {"Operaciones", "Inventarios", "Movimientos", "Movimientos", 131},
      {"Operaciones", "Compras", "Compras", "AccCompras", 129},
      {"Operaciones", "Colectora", "Subir a\nColectora", "SubirColectora", 128},
      {"Etiquetas", "Etiquetas", "Imprimir Etiquetas", "actEtiq", 90},
      {"Reportes", "Reportes", "Reporte Diferencias", "accRdif", 133},
      {"Sistema", "Seguridad", "Permisos", "aSisPermisos", 2},
      {"Sistema", "Seguridad", "Diseño", "aSisPermisosDes", 1},
      {"Sistema", "Sistema", "Base de Datos", "", -1},
      {"Sistema", "Sistema", "Configuración", "aSisConfiguracion", 10},
      {"Sistema", "Sistema", "Acerca de", "acc_AcercaDe", 0},
  };
  for (const Comando& c : comandos) {
    SCOPED_TRACE(c.texto);
    // The tab is found by caption, then the group by title inside that tab, then the button by
    // caption inside that group; the loops do not stop early, so the last match wins.
    const int pestana = w.dxRibbon->pestanas().indexOf(QString::fromUtf8(c.pestana));
    vista::RibbonGrupo* grupo = nullptr;
    for (vista::RibbonGrupo* g : w.dxRibbon->grupos(pestana))
      if (g->titulo() == QString::fromUtf8(c.grupo)) grupo = g;
    ASSERT_TRUE(grupo);
    QToolButton* b = nullptr;
    for (QToolButton* x : grupo->botones())
      if (x->text() == QString::fromUtf8(c.texto)) b = x;
    ASSERT_TRUE(b);
    // An empty action name has a NUL first character; that marks "Base de Datos", which must have
    // no default action at all.
    if (*c.accion == 0) {
      EXPECT_EQ(b->defaultAction(), nullptr);
      continue;
    }
    ASSERT_TRUE(b->defaultAction());
    EXPECT_EQ(b->defaultAction()->objectName(), QString::fromUtf8(c.accion));
    // The tag carries the module number that module commands pass on, e.g. 131 for Movimientos.
    EXPECT_EQ(vista::tagDe(b->defaultAction()), c.modulo);
  }
  // Rights design stays out of sight; the reports tab has an empty group besides its own.
  EXPECT_TRUE(boton(w, QStringLiteral("Diseño"))->isHidden());
  // Index 2 is "Reportes" in the tab order checked above.
  EXPECT_EQ(w.dxRibbon->grupos(2).size(), 2);
  EXPECT_EQ(w.dxBarLargeButton37->defaultAction(), w.accQuolmera);
  EXPECT_EQ(w.dxBarLargeButton50->defaultAction(), w.Movimientos);
}

TEST_F(MainTest, ShowingFitsTheScreenShowsTheSplashAndSelectsOperaciones) {
  TfMain w;
  int logons = 0;
  w.logon = [&](TfMain&) { ++logons; return false; };
  // Starting on "Sistema" and at 5000×4000 makes both the switch to "Operaciones" and the fitting
  // to the screen visible.
  w.dxRibbon->setPestanaActiva(QStringLiteral("Sistema"));
  w.resize(5000, 4000);
  // The fitted size is taken while the splash is up: the window is maximised
  // 50 ms after its first activation, which a slow run may already have seen.
  QSize alMostrar;
  // The splash is the first modal; answering it with Rejected lets showing go on while the size at
  // that moment is kept.
  guion_.respondeModal([&](QDialog&) {
    alMostrar = w.frameGeometry().size();
    return QDialog::Rejected;
  });
  muestra(w);

  const auto modales = guion_.llamadas(apoyo::Llamada::Tipo::Modal);
  ASSERT_FALSE(modales.empty());
  EXPECT_EQ(modales.front().nombre, QStringLiteral("fPresentacion"));
  EXPECT_EQ(w.dxRibbon->barra()->tabText(w.dxRibbon->pestanaActiva()), QStringLiteral("Operaciones"));
  const QSize pantalla = w.screen()->geometry().size();
  // The fitted frame is at most the screen less 50 pixels, with one pixel of slack: on a 1920-wide
  // screen, at most 1871.
  EXPECT_LE(alMostrar.width(), pantalla.width() - 50 + 1);
  EXPECT_LE(alMostrar.height(), pantalla.height() - 50 + 1);
  EXPECT_EQ(logons, 1);
  EXPECT_EQ(w.windowTitle(), TfMain::captionInicial());
  // 50 ms after the first activation the window is maximised.
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.isMaximized(); }, 2000));
}

// Right after the logon the active tab, "Operaciones", shows its groups with
// their buttons laid out and visible; the first command folds the ribbon again.
TEST_F(MainTest, RightAfterLogonOperacionesShowsItsButtons) {
  TfMain w;
  // Every hook is stubbed so the logon succeeds and module commands need no database.
  w.logon = [](TfMain&) { return true; };
  w.abreModulo = [](int, const QString&) {};
  w.revisaBaseDatos = [](bool) { return true; };
  muestra(w);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.isMaximized(); }, 2000));
  QTabBar* barra = w.dxRibbon->barra();
  ASSERT_EQ(barra->tabText(barra->currentIndex()), QStringLiteral("Operaciones"));
  ASSERT_TRUE(w.dxRibbon->gruposVisibles());
  const auto grupos = w.dxRibbon->grupos(barra->currentIndex());
  // Three groups, matching the table: Inventarios, Compras and Colectora.
  ASSERT_EQ(grupos.size(), 3);
  for (vista::RibbonGrupo* g : grupos) {
    SCOPED_TRACE(g->titulo().toStdString());
    EXPECT_TRUE(g->isVisible());
    for (QToolButton* b : g->botones()) {
      SCOPED_TRACE(b->text().toStdString());
      EXPECT_TRUE(b->isVisible());
      // A non-empty visible region means the button is really on screen, not covered or clipped
      // away.
      EXPECT_GE(b->width(), 64);
      EXPECT_FALSE(b->visibleRegion().isEmpty());
    }
  }
  // This button's action is accQuolmera; running a command folds the ribbon back.
  QTest::mouseClick(w.dxBarLargeButton37, Qt::LeftButton);
  EXPECT_FALSE(w.dxRibbon->gruposVisibles());
  EXPECT_TRUE(w.dxRibbon->minimizado());
}

// A logon that did not happen leaves the ribbon folded.
TEST_F(MainTest, WithoutALogonTheRibbonStaysFolded) {
  TfMain w;
  w.logon = [](TfMain&) { return false; };
  muestra(w);
  EXPECT_FALSE(w.dxRibbon->gruposVisibles());
}

TEST_F(MainTest, OnlyTheFirstActivationRunsTheLogon) {
  TfMain w;
  int logons = 0;
  // The title is built from the user and company the logon leaves: "CAJERO - Demo".
  w.logon = [&](TfMain& m) {
    ++logons;
    m.Usuario() = QStringLiteral("CAJERO");
    m.NomEmp() = QStringLiteral("Demo");
    return true;
  };
  muestra(w);
  EXPECT_EQ(logons, 1);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("CAJERO - Demo"));

  // Activating another window and coming back is a second activation, which must not run the logon
  // again.
  QWidget otra;
  otra.show();
  otra.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&otra));
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_EQ(logons, 1);
}

TEST_F(MainTest, AModuleCommandChecksTheSchemaBeforeOpening) {
  // A temporary ERP connected to the window's session gives the module commands a database to
  // check.
  apoyo::ErpTemporal erp;
  TfMain w;
  erp.conecta(w.sesion());
  QList<int> abiertos;
  bool vigente = false;
  // The command asks for a non-silent check; while it answers false, no module opens.
  w.revisaBaseDatos = [&](bool silencioso) {
    EXPECT_FALSE(silencioso);
    return vigente;
  };
  w.abreModulo = [&](int modulo, const QString& clave) {
    EXPECT_TRUE(clave.isEmpty());
    abiertos << modulo;
  };
  w.accQuolmera->trigger();
  EXPECT_TRUE(abiertos.isEmpty());
  vigente = true;
  w.Movimientos->trigger();
  w.accRdif->trigger();
  // The opened modules are the tags of the two actions, 131 and 133, in trigger order.
  EXPECT_EQ(abiertos, (QList<int>{131, 133}));
  // The demo company numbers physical inventories automatically.
  EXPECT_TRUE(w.sesion().FolioAutomatico);
}

// No database is connected here, so the command reports an error titled "Error" instead of
// opening.
TEST_F(MainTest, AModuleCommandWithoutADatabaseShowsTheErrorAndOpensNothing) {
  TfMain w;
  bool abierto = false;
  w.abreModulo = [&](int, const QString&) { abierto = true; };
  w.AccCompras->trigger();
  EXPECT_FALSE(abierto);
  ASSERT_TRUE(guion_.ultimoMensaje());
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Error"));
}

class VentanaConTeclas : public QLineEdit, public shell::ReceptorTeclas {
 public:
  using QLineEdit::QLineEdit;
  void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers) override {
    remitente = sender;
    abajo << key;
    if (key == Qt::Key_F5) key = 0;  // consumed: the editor never sees it
  }
  void FormKeyUp(QObject*, int& key, Qt::KeyboardModifiers) override { arriba << key; }
  void FormKeyPress(QObject*, QChar& key) override { pulsadas += key; }
  QObject* remitente = nullptr;
  QList<int> abajo, arriba;
  QString pulsadas;
};

TEST_F(MainTest, KeysOfChildControlsReachTheCurrentWindowFirst) {
  TfMain w;
  w.logon = [](TfMain&) { return true; };
  muestra(w);
  // Made a child of the window's parent panel and set as the current window, so keys typed in it
  // are first offered to it.
  auto* ventana = new VentanaConTeclas(w.pParent);
  ventana->show();
  ventana->setFocus();
  w.CurrentForm = ventana;
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == ventana; }, 1000));

  QTest::keyClick(ventana, Qt::Key_A);
  QTest::keyClick(ventana, Qt::Key_F5);
  // Both keys were seen going down and up, but only 'a' gives a character; F5 was zeroed, so the
  // editor never acts on it.
  EXPECT_EQ(ventana->abajo, (QList<int>{Qt::Key_A, Qt::Key_F5}));
  EXPECT_EQ(ventana->arriba, (QList<int>{Qt::Key_A, Qt::Key_F5}));
  EXPECT_EQ(ventana->pulsadas, QStringLiteral("a"));
  // The sender is the main window, which shows that the keys were forwarded by it and not
  // delivered directly.
  EXPECT_EQ(ventana->remitente, &w);
  EXPECT_EQ(ventana->text(), QStringLiteral("a"));

  // Without a current window the keys go only where they were sent.
  w.CurrentForm = nullptr;
  QTest::keyClick(ventana, Qt::Key_B);
  // With no current window, B skips the forwarding (still two key-downs) but the editor gets it,
  // giving "ab".
  EXPECT_EQ(ventana->abajo.size(), 2);
  EXPECT_EQ(ventana->text(), QStringLiteral("ab"));
}

TEST_F(MainTest, TheAboutCommandShowsTheAboutBoxModally) {
  TfMain w;
  int tipo = -1;
  QString version, titulo;
  guion_.respondeModal([&](QDialog& d) {
    // The modal shown is a TfPresentacion; showing it for a moment lets its title and version
    // label be read.
    auto& p = static_cast<shell::TfPresentacion&>(d);
    tipo = p.Tipo;
    d.show();
    titulo = d.windowTitle();
    version = d.findChild<QLabel*>(QStringLiteral("lbVersion"))->text();
    d.close();
    return 0;
  });
  w.acc_AcercaDe->trigger();
  EXPECT_EQ(tipo, 1);
  EXPECT_EQ(titulo, QStringLiteral("Acerca de..."));
  EXPECT_EQ(version, sistema::VersionPrograma());
  EXPECT_EQ(version.split(u'.').size(), 4);
}

TEST_F(MainTest, SplashClosesItselfAndIgnoresClicksWhileTheAboutBoxClosesOnAClick) {
  // Kind 0 is the splash: it ignores the click yet hides by itself within three seconds.
  shell::TfPresentacion splash(0);
  splash.show();
  QTest::mouseClick(&splash, Qt::LeftButton);
  EXPECT_TRUE(splash.isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }, 3000));

  shell::TfPresentacion acerca(1);
  acerca.show();
  // Longer than the splash needs, so a visible about box shows it does not close on the same
  // timer.
  QTest::qWait(1200);
  EXPECT_TRUE(acerca.isVisible());  // the about box waits 45 seconds
  QTest::mouseClick(acerca.findChild<QLabel*>(QStringLiteral("Img")), Qt::LeftButton);
  EXPECT_FALSE(acerca.isVisible());
  EXPECT_EQ(acerca.Tipo, 0);
}

TEST_F(MainTest, TheWebLabelOpensTheAddressThroughTheShell) {
  shell::TfPresentacion acerca(1);
  acerca.show();
  QTest::mouseClick(acerca.findChild<QLabel*>(QStringLiteral("lbWeb")), Qt::LeftButton);
  // The guion records shell openings instead of launching anything, so exactly one call with the
  // address is expected.
  const auto abiertos = guion_.llamadas(apoyo::Llamada::Tipo::AbrirConShell);
  ASSERT_EQ(abiertos.size(), 1u);
  EXPECT_EQ(abiertos.front().texto, shell::TfPresentacion::direccionWeb());
}

}  // namespace
