#pragma once
// The module launcher: turns a module number into a window. Modules 1 and 2
// run as modal dialogs; every other module window lives in the main
// window's client area, one window per class and title, kept in the
// registry of open windows. The main window's side of the protocol (the
// current window, closing it, showing the next one after a close) is here
// too, bound to the main window's bClose and tForma.
//
// The launcher belongs to the main window (TfMain::lanzador); the free
// routines at the end reach it through fMain().

#include "shell/registro_formas.h"
#include "shell/tmform.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace shell {

class TfMain;

// How a module opens: its window class (the registry's class name), its
// title in the registry, whether it runs modally, how its window is made,
// and what the launcher does with the window after AbreForma (nueva: it was
// just created).
struct ModuloLanzable {
  QString clase;
  QString titulo;
  bool modal = false;
  std::function<TMForm*()> crea;
  std::function<void(TMForm& forma, bool nueva)> prepara;
  // A module that runs a command instead of opening a window of its own.
  std::function<void()> abre;
};

// A setting of the settings store: folders c1 and c2, value name.
using LectorAjuste = std::function<QString(const QString& c1, const QString& c2, const QString& nombre)>;

// The refusal a module meets before anything opens (modules 90 and 132);
// empty when it may open.
QString RechazoModulo(int modulo, bool folioAutomatico, const LectorAjuste& leeAjuste);

// The launch table: every module that opens something, with the window it
// opens today (modules whose window is not built yet open a TfModuloPendiente).
QMap<int, ModuloLanzable> TablaModulos();

class Lanzador : public QObject {
  Q_OBJECT
 public:
  explicit Lanzador(TfMain& main);
  ~Lanzador() override;

  void AbreModulo(int modulo, const QString& clave);
  // Opens or re-shows the registered window of that class and title. True
  // when it created a new window. `global` is the module's window variable.
  bool AbreForma(QPointer<TMForm>& global, const ModuloLanzable& m, bool mostrar, const QString& titulo);
  void MuestraFiltro(TMForm* forma);
  void QuitaForma(TMForm* forma);
  void LiberaForma(const QString& nombre);

  // The main window's side.
  void AgregaForma(TMForm* f);
  void CierraVentana(TMForm* sender, AccionCierre& accion);
  void tFormaTimer();
  void bCloseClick();

  RegistroFormas& registro() { return registro_; }
  // The window a module opened last (its global), nullptr when it is gone.
  TMForm* Forma(int modulo) const { return globales_.value(modulo).data(); }
  // The launch table in force (TablaModulos() at first); a module's window is plugged in here.
  QMap<int, ModuloLanzable>& modulos() { return modulos_; }
  // Where the settings the refusals check are read (the settings store at first).
  LectorAjuste leeAjuste;
  // What Comando::NuevaCompra opens; the purchases plug it in.
  std::function<TMForm*()> nuevaCompra;

 private:
  void abreModal(int modulo, const ModuloLanzable& m);
  void muestraRegistrada(TMForm* forma);
  void llenaFiltro(TMForm* forma);
  void fijaModulo(const QString& texto);
  void fallaCreacion(TMForm* forma, bool registrada, const QString& clave, const QString& texto);

  TfMain& main_;
  RegistroFormas registro_;
  QMap<int, ModuloLanzable> modulos_;
  QMap<int, QPointer<TMForm>> globales_;
  QMetaObject::Connection conexionFiltro_;
  int moduloActual_ = 0;   // of the AbreModulo in course
  QString claveActual_;
};

// The commands by which one window opens another module: named for what
// they open, so a window never reaches into the ribbon for a button.
enum class Comando {
  InventariosFisicos,  // the ribbon's physical-inventory command: brings the list of counts forward
  ListaDeArticulos,    // the article picker (module 9): created once, re-shown unchanged while open
  Movimientos,         // the ribbon's inventory-movement command: brings the list of movements forward
  NuevaCompra,         // a new purchase in the purchase editor
};
// Runs `comando` as its ribbon command or launcher call does (the ribbon's
// command only while it is enabled). The window it opened or brought
// forward; nullptr when there is no main window or nothing opened.
TMForm* EjecutaComando(Comando comando);

// The same routines on the main window's launcher (nothing when there is none).
void AbreModulo(int modulo, const QString& clave);
void MuestraFiltro(TMForm* forma);
void QuitaForma(TMForm* forma);
void LiberaForma(const QString& nombre);

}  // namespace shell
