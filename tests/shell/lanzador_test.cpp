// The module launcher inside the main window, offscreen: the registry of
// open windows, the strip above the client area, the refusals, the modal
// security windows and a window that fails while it is being made.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/registro.h"
#include "plataforma/vista/tag.h"
#include "shell/lanzador.h"
#include "shell/main.h"
#include "shell/modulo_pendiente.h"
#include "shell/tdrawingpanel.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

using shell::Lanzador;
using shell::ModuloLanzable;
using shell::TfMain;
using shell::TfModuloPendiente;
using shell::TMForm;

// A module window with filters, function-key buttons and its own close handler.
class VentanaFiltros : public TMForm {
 public:
  // Tags -10, -5 and 0: the function-key test shows F5 clicking the -5 button and F10 the -10 one
  // only once it is enabled, while the 0 button never answers a key.
  VentanaFiltros() {
    setWindowTitle(QStringLiteral("Con filtros"));
    Filtro = {QStringLiteral("Todos"), QStringLiteral("Pendientes del almacén central")};
    // Counts its own closes and asks to be hidden; the strip test shows a close still frees the
    // window, so the launcher's handler takes this one's place.
    OnClose = [this](TMForm*, shell::AccionCierre& a) {
      ++cierresPropios;
      a = shell::AccionCierre::Ocultar;
    };
    for (int tag : {-10, -5, 0}) {
      auto* b = new QPushButton(QString::number(tag), this);
      vista::fijaTag(b, tag);
      connect(b, &QPushButton::clicked, this, [this, tag] { clics << tag; });
      botones << b;
    }
    // The -10 button starts disabled, so the first F10 in the function-key test clicks nothing.
    botones[0]->setEnabled(false);
  }
  // The strip test expects the filter box to open at index 1 and filling it to raise no change.
  void FormCreate() override { FiltroIndex = 1; }
  // Records the sender of each filter change; the tests expect it to be the main window's filter
  // box.
  void DoFiltroChange(QObject* sender) override { cambios << sender; }
  QList<QObject*> cambios;
  QList<int> clics;
  QList<QPushButton*> botones;
  int cierresPropios = 0;
};

// A window whose DoIt fails: the launcher calls it half-way through the creation.
class VentanaFallida : public TMForm {
 public:
  // Kept through a QPointer so the failure test can see that the half-made window was deleted.
  VentanaFallida() { ultima = this; }
  // The exception text becomes the second line of the launcher's error message, after "\r".
  void DoIt(const QString&) override { throw std::runtime_error("sin almacén"); }
  static inline QPointer<TMForm> ultima;
};

// Builds a launcher entry under the given class name whose creator makes a T; the tests store it
// in place of module 131's window, so the registry key stays "TfListaMovimientos".
template <class T>
ModuloLanzable modulo(const QString& clase) {
  ModuloLanzable m;
  m.clase = clase;
  m.crea = [] { return TMForm::Crea<T>(); };
  return m;
}

class LanzadorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { apoyo::aseguraAplicacion(); }

  // Logon and database check always succeed, and every settings read is logged as "c1/c2/name" and
  // answered from ajustes_; a name not set there yields an empty string, since operator[] inserts
  // one.
  void SetUp() override {
    w_.logon = [](TfMain&) { return true; };
    w_.revisaBaseDatos = [](bool) { return true; };
    w_.lanzador->leeAjuste = [this](const QString& c1, const QString& c2, const QString& nombre) {
      ajustesLeidos_ << c1 + u'/' + c2 + u'/' + nombre;
      return ajustes_[c1 + u'/' + c2 + u'/' + nombre];
    };
    w_.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w_));
    guion_.limpia();  // the splash
  }

  Lanzador& l() { return *w_.lanzador; }
  // Null when no window is current or the current one is no TMForm.
  TMForm* actual() { return qobject_cast<TMForm*>(w_.CurrentForm); }
  // Closes the current window with the strip's close button and lets the 50 ms timer run.
  void cierraActual() {
    w_.bClose->click();
    esperaSiguiente();
  }
  // The main window's 50 ms timer that shows the next window after a close
  // has run, however loaded the machine.
  void esperaSiguiente() {
    // 60 ms outlasts the 50 ms timer; the poll then allows up to 10 s on a loaded machine, and
    // processEvents runs what the timer's slot posted.
    QTest::qWait(60);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w_.tForma->isActive(); }, 10000));
    QApplication::processEvents();
  }
  void esperaLiberacion() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // Declared before w_, so the scripted seam is built before the main window and destroyed after
  // it.
  apoyo::DialogosGuion guion_;
  TfMain w_;
  std::map<QString, QString> ajustes_;
  QStringList ajustesLeidos_;
};

TEST_F(LanzadorTest, Module131TwiceShowsOneWindowAndClosedAndReopenedMakesANewOne) {
  // 0x2A is checked below as the window's Acceso, copied from the session.
  w_.sesion().Accesos[131] = 0x2A;
  shell::AbreModulo(131, QString());
  QPointer<TMForm> primera = actual();
  ASSERT_TRUE(primera);
  EXPECT_EQ(l().registro().Claves(), QStringList{QStringLiteral("TfListaMovimientos")});
  EXPECT_EQ(primera->parentWidget(), w_.pParent);
  EXPECT_FALSE(primera->isWindow());
  EXPECT_TRUE(primera->isVisible());
  // The window fills the client area exactly, and the resize below checks it keeps doing so.
  EXPECT_EQ(primera->geometry(), w_.pParent->rect());
  // Embedded, it paints its own background: the main window's drawing does not show through.
  EXPECT_TRUE(primera->autoFillBackground());
  EXPECT_EQ(vista::tagDe(primera), 131);
  EXPECT_EQ(primera->Acceso, 0x2Au);
  EXPECT_EQ(w_.Modulo->text(), QStringLiteral("Movimientos"));
  EXPECT_TRUE(w_.bClose->isVisible());
  EXPECT_FALSE(w_.vFiltro->isVisible());

  shell::AbreModulo(131, QString());
  EXPECT_EQ(actual(), primera.data());
  EXPECT_EQ(l().registro().Cuenta(), 1);
  // Only one TMForm lives in the client area after two requests.
  EXPECT_EQ(w_.pParent->findChildren<TMForm*>().size(), 1);

  // The client area keeps the window filled when it changes size.
  w_.resize(w_.width() + 40, w_.height() + 30);
  QTest::qWait(20);
  EXPECT_EQ(primera->geometry(), w_.pParent->rect());

  cierraActual();
  // A null QPointer here means the close deleted the window rather than hiding it.
  EXPECT_FALSE(primera);
  EXPECT_EQ(l().registro().Cuenta(), 0);
  // No window left: no title, no close button, no filter box.
  EXPECT_TRUE(w_.Modulo->text().isEmpty());
  EXPECT_FALSE(w_.bClose->isVisible());
  EXPECT_FALSE(w_.vFiltro->isVisible());
  EXPECT_EQ(w_.CurrentForm, nullptr);

  shell::AbreModulo(131, QString());
  ASSERT_TRUE(actual());
  EXPECT_EQ(l().registro().Cuenta(), 1);
  EXPECT_TRUE(actual()->isVisible());
}

// Module 9 is a picker (Tipo 2) and 72 the catalogue (Tipo 1) over the same class; the picker's
// registry key is the class name followed by its title, so both can stay open.
TEST_F(LanzadorTest, PickerAndCatalogueOpenSideBySideAndAReopenedPickerKeepsItsMode) {
  auto& accesos = w_.sesion().Accesos;
  accesos[130] = 0x15;
  accesos[72] = 0x3;
  shell::AbreModulo(9, QString());
  auto* selector = qobject_cast<TfModuloPendiente*>(actual());
  ASSERT_TRUE(selector);
  // Module 9 had no access entry; opening it copies module 130's 0x15 into it and into the window.
  EXPECT_EQ(accesos[9], 0x15u);
  EXPECT_EQ(selector->Acceso, 0x15u);
  EXPECT_EQ(selector->Tipo, 2);
  EXPECT_EQ(selector->windowTitle(), QStringLiteral("Lista de Artículos"));
  EXPECT_EQ(selector->CustomTitle, QStringLiteral("Lista de Artículos"));
  EXPECT_EQ(l().Forma(9), selector);

  shell::AbreModulo(72, QString());
  auto* catalogo = qobject_cast<TfModuloPendiente*>(actual());
  ASSERT_TRUE(catalogo);
  EXPECT_NE(catalogo, selector);
  EXPECT_EQ(catalogo->Tipo, 1);
  EXPECT_EQ(catalogo->Acceso, 0x3u);
  EXPECT_EQ(l().registro().Claves(),
            (QStringList{QStringLiteral("Tfcat_articulos_listaLista de Artículos"), QStringLiteral("Tfcat_articulos_lista")}));

  // A second picker request re-shows it as it is and hands it the key text;
  // the catalogue gets its mode back at every opening.
  selector->Tipo = 1;
  catalogo->Tipo = 2;
  shell::AbreModulo(9, QStringLiteral("TORNILLO"));
  EXPECT_EQ(actual(), selector);
  EXPECT_EQ(selector->Tipo, 1);
  EXPECT_EQ(selector->claves, QStringList{QStringLiteral("TORNILLO")});
  EXPECT_EQ(w_.Modulo->text(), QStringLiteral("Lista de Artículos"));
  shell::AbreModulo(72, QString());
  EXPECT_EQ(actual(), catalogo);
  EXPECT_EQ(catalogo->Tipo, 1);
  EXPECT_TRUE(catalogo->claves.isEmpty());
  EXPECT_EQ(l().registro().Cuenta(), 2);
}

TEST_F(LanzadorTest, TheStripShowsTheFiltersAndAfterACloseTheNextWindowTakesOver) {
  // Same class name as the real module 131, so registry keys and the title logic stay the same.
  l().modulos()[131] = modulo<VentanaFiltros>(QStringLiteral("TfListaMovimientos"));
  shell::AbreModulo(131, QString());
  auto* conFiltros = dynamic_cast<VentanaFiltros*>(actual());
  ASSERT_TRUE(conFiltros);
  QComboBox* box = w_.vFiltro;
  EXPECT_TRUE(box->isVisible());
  ASSERT_EQ(box->count(), 2);
  EXPECT_EQ(box->currentIndex(), 1);
  EXPECT_TRUE(conFiltros->cambios.isEmpty());  // filling the box raises nothing
  // The box sits 15 px right of the title label and is as wide as its longest filter's text plus
  // 25 px, here "Pendientes del almacén central".
  EXPECT_EQ(box->x(), w_.Modulo->x() + w_.Modulo->width() + 15);
  const QFontMetrics medida(box->font());
  EXPECT_EQ(box->width(), medida.horizontalAdvance(QStringLiteral("Pendientes del almacén central")) + 25);
  // A change made by the user reaches DoFiltroChange once, with the box as sender.
  box->setCurrentIndex(0);
  EXPECT_EQ(conFiltros->cambios, QList<QObject*>{box});

  // A window without filters hides the box.
  shell::AbreModulo(133, QString());
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(w_.Modulo->text(), QStringLiteral("Reporte Diferencias"));

  // FiltroIndex is set to 1 while the box last showed 0; after the takeover the expectations are
  // index 0 and exactly one change raised by the box.
  conFiltros->FiltroIndex = 1;
  conFiltros->cambios.clear();
  cierraActual();
  EXPECT_EQ(actual(), conFiltros);
  EXPECT_EQ(w_.Modulo->text(), QStringLiteral("Con filtros"));
  EXPECT_TRUE(w_.bClose->isVisible());
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->currentIndex(), 0);
  EXPECT_EQ(conFiltros->cambios, QList<QObject*>{box});

  // The launcher's close handler replaced the window's own: closing frees it.
  QPointer<TMForm> vivo(conFiltros);
  cierraActual();
  EXPECT_FALSE(vivo);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(l().registro().Cuenta(), 0);
}

TEST_F(LanzadorTest, FunctionKeysClickOnlyEnabledButtonsTaggedForThem) {
  l().modulos()[131] = modulo<VentanaFiltros>(QStringLiteral("TfListaMovimientos"));
  shell::AbreModulo(131, QString());
  auto* v = dynamic_cast<VentanaFiltros*>(actual());
  ASSERT_TRUE(v);
  v->botones[2]->setFocus();
  // Only F10 matches tag -10, and that button is disabled, so no click.
  QTest::keyClick(v->botones[2], Qt::Key_F10);
  EXPECT_TRUE(v->clics.isEmpty());
  // F4 has no button tagged -4; F5 clicks the -5 button, giving exactly one click.
  QTest::keyClick(v->botones[2], Qt::Key_F4);
  QTest::keyClick(v->botones[2], Qt::Key_F5);
  EXPECT_EQ(v->clics, QList<int>{-5});
  v->botones[0]->setEnabled(true);
  QTest::keyClick(v->botones[2], Qt::Key_F10);
  EXPECT_EQ(v->clics, (QList<int>{-5, -10}));

  // Escape is no cancel key in a module window: the window stays open and registered.
  QTest::keyClick(v->botones[2], Qt::Key_Escape);
  EXPECT_TRUE(v->isVisible());
  EXPECT_EQ(l().registro().Cuenta(), 1);
}

// The message is "Ocurrio un error al crear la ventana\r" plus the exception text, titled "Error";
// the half-made window is deleted and neither registered nor current.
TEST_F(LanzadorTest, AWindowThatFailsHalfWayIsReportedFreedAndUnregistered) {
  l().modulos()[131] = modulo<VentanaFallida>(QStringLiteral("TfListaMovimientos"));
  shell::AbreModulo(131, QStringLiteral("A-1"));
  ASSERT_TRUE(guion_.ultimoMensaje());
  EXPECT_EQ(guion_.ultimoTexto(), QStringLiteral("Ocurrio un error al crear la ventana\rsin almacén"));
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Error"));
  // Only the low 12 bits of the flags are compared.
  EXPECT_EQ(guion_.ultimoMensaje()->flags & 0xFFF, 16);
  EXPECT_FALSE(VentanaFallida::ultima);
  EXPECT_EQ(l().registro().Cuenta(), 0);
  EXPECT_EQ(l().Forma(131), nullptr);
  EXPECT_EQ(w_.CurrentForm, nullptr);
  // After the timer runs the strip has no close button and the client area no window.
  esperaSiguiente();
  EXPECT_FALSE(w_.bClose->isVisible());
  EXPECT_TRUE(w_.pParent->findChildren<TMForm*>().isEmpty());
}

// Modules 1 and 2 open the dialogs named fsis_diseno and fModSeguridad modally, each tagged with
// its number; the answered dialog is deleted afterwards, so visto ends null, and nothing is
// registered.
TEST_F(LanzadorTest, TheSecurityWindowsRunModallyAndAreReleased) {
  for (int numero : {1, 2}) {
    QPointer<QDialog> visto;
    int tag = 0;
    guion_.respondeModal([&](QDialog& d) {
      visto = &d;
      tag = vista::tagDe(&d);
      return QDialog::Accepted;
    });
    shell::AbreModulo(numero, QString());
    EXPECT_EQ(tag, numero);
    EXPECT_FALSE(visto) << numero;
  }
  const auto modales = guion_.llamadas(apoyo::Llamada::Tipo::Modal);
  ASSERT_EQ(modales.size(), 2u);
  EXPECT_EQ(modales[0].nombre, QStringLiteral("fsis_diseno"));
  EXPECT_EQ(modales[1].nombre, QStringLiteral("fModSeguridad"));
  EXPECT_EQ(l().registro().Cuenta(), 0);
  EXPECT_EQ(w_.CurrentForm, nullptr);

  // Numbers without a window open nothing and say nothing.
  for (int numero : {0, 3, 75, 130, 134}) shell::AbreModulo(numero, QString());
  EXPECT_EQ(guion_.llamadas().size(), 2u);
  EXPECT_EQ(l().registro().Cuenta(), 0);
}

// Module 90 is refused without a label key role and 132 without a folio, each with one notice
// titled "Aviso del sistema"; the log shows the settings paths each one reads.
TEST_F(LanzadorTest, LabelsAndCountsAreRefusedWithTheirMessagesAndOpenNothing) {
  shell::AbreModulo(90, QString());
  shell::AbreModulo(132, QString());
  EXPECT_EQ(guion_.textos(), (QStringList{QStringLiteral("Seleccione un rol para la clave de las etiquetas."),
                                          QStringLiteral("Configure el folio en el apartado de configuración.")}));
  for (const auto& m : guion_.llamadas(apoyo::Llamada::Tipo::Mensaje)) {
    EXPECT_EQ(m.titulo, QStringLiteral("Aviso del sistema"));
    EXPECT_EQ(m.flags & 0xFFF, 64);
  }
  EXPECT_EQ(l().registro().Cuenta(), 0);
  EXPECT_EQ(ajustesLeidos_, (QStringList{QStringLiteral("Inventarios//Rol_clave_etiquetas"),
                                          QStringLiteral("Quolmera/Inventarios/Folio Inventario")}));

  // With a role set, module 90 opens its window, registered as Tfcol_Cenefa.
  ajustes_[QStringLiteral("Inventarios//Rol_clave_etiquetas")] = QStringLiteral("18");
  shell::AbreModulo(90, QString());
  EXPECT_EQ(l().registro().Claves(), QStringList{QStringLiteral("Tfcol_Cenefa")});

  // A settings store that cannot be read opens nothing and says why.
  guion_.limpia();
  // A reader that throws fb::Error makes 132 show a message titled "Error de datos" and open
  // nothing.
  l().leeAjuste = [](const QString&, const QString&, const QString&) -> QString {
    throw fb::Error({335544345}, QStringLiteral("lock conflict on no wait transaction"));
  };
  shell::AbreModulo(132, QString());
  ASSERT_TRUE(guion_.ultimoMensaje());
  EXPECT_EQ(guion_.ultimoMensaje()->titulo, QStringLiteral("Error de datos"));
  // The one registered window is the Tfcol_Cenefa opened above.
  EXPECT_EQ(l().registro().Cuenta(), 1);
}

// One case of RechazoModulo: module, folio and role setting values, the session's automatic-folio
// flag and the expected refusal, empty when the module may open.
struct CasoRechazo {
  int modulo;
  const char* folio;
  const char* rol;
  bool folioAutomatico;
  const char* rechazo;
};

// Module 132 checks the folio first, so an empty folio gives sinFolio whatever the automatic flag;
// with a folio, a false flag gives sinAutomatico. Module 90 needs only the role and ignores the
// flag; 131 and 9 are never refused.
TEST(RechazoModulo, OnlyLabelsAndCountsHaveConditions) {
  const char* sinFolio = "Configure el folio en el apartado de configuración.";
  const char* sinAutomatico =
      "Active la opción de folio automático en la sección de inventarios físicos de su sistema Microsip. ";
  const char* sinRol = "Seleccione un rol para la clave de las etiquetas.";
  const CasoRechazo casos[] = {
      {132, "", "", true, sinFolio},          {132, "", "", false, sinFolio},
      {132, "A000000001", "", false, sinAutomatico}, {132, "A000000001", "", true, ""},
      {90, "", "", true, sinRol},             {90, "A000000001", "17", false, ""},
      {131, "", "", false, ""},               {9, "", "", false, ""},
  };
  for (const auto& c : casos) {
    // Answers the folio for the name "Folio Inventario" and the role for any other name.
    const auto lee = [&](const QString&, const QString&, const QString& nombre) {
      return QString::fromUtf8(nombre == QLatin1String("Folio Inventario") ? c.folio : c.rol);
    };
    EXPECT_EQ(shell::RechazoModulo(c.modulo, c.folioAutomatico, lee), QString::fromUtf8(c.rechazo))
        << c.modulo << " " << c.folio << " " << c.folioAutomatico;
  }
}

// The refusal of module 132 reads the program's own settings store.
TEST(LanzadorAjustes, TheCountsWaitForTheFolioInTheSettingsStore) {
  // Uses the program's real settings store on a temporary ERP without the demo; FolioAutomatico is
  // true, so only the missing folio can refuse module 132.
  apoyo::aseguraAplicacion();
  apoyo::ErpTemporal erp({.conDemo = false, .instalada = true});
  apoyo::DialogosGuion guion;
  TfMain w;
  erp.conecta(w.sesion());
  w.sesion().FolioAutomatico = true;
  shell::AbreModulo(132, QString());
  EXPECT_EQ(guion.ultimoTexto(), QStringLiteral("Configure el folio en el apartado de configuración."));
  EXPECT_EQ(w.lanzador->registro().Cuenta(), 0);

  QString folio = QStringLiteral("A000000001");
  // With the folio written under Quolmera/Inventarios the same request passes and opens
  // TfListaInventarios.
  comun::ValorRegistro(QString(), QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                       QStringLiteral("Folio Inventario"), folio, false);
  guion.limpia();
  shell::AbreModulo(132, QString());
  EXPECT_TRUE(guion.textos().isEmpty());
  EXPECT_EQ(w.lanzador->registro().Claves(), QStringList{QStringLiteral("TfListaInventarios")});
}

}  // namespace
