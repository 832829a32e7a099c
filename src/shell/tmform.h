#pragma once
// The base of every module window. A module window lives inside the main
// window's client area (opened by the launcher) or runs modally (document
// windows created by their list windows), so it is a dialog that can also be
// embedded as a plain child widget.
//
// Construction happens in two steps because the base's work (the width cap,
// presetting the date pickers by tag) must see the components a descendant
// makes in its own constructor: create module windows through TMForm::Crea,
// which runs the descendant's constructor, then TerminaCreacion, then the
// descendant's FormCreate.

#include "shell/teclas.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <functional>

class QAbstractButton;
class QMenuBar;

namespace shell {

// What a window's close handler decides about a window being closed.
enum class AccionCierre { Nada, Ocultar, Liberar };

class TMForm : public QDialog, public ReceptorTeclas {
  Q_OBJECT
 public:
  explicit TMForm(QWidget* owner = nullptr);
  ~TMForm() override;

  template <class T, class... Args>
  static T* Crea(Args&&... args) {
    T* forma = new T(std::forward<Args>(args)...);
    forma->TerminaCreacion();
    return forma;
  }

  bool Editing = true;        // true until the construction ends; then the descendant's own use
  bool AllowResize = true;
  bool DestroyOnce = false;   // true once created
  bool AllowF10 = true;
  bool CloseAllowed = false;  // descendants use it to allow their closing
  std::uint32_t Acceso = 0;   // the user's rights word of the window's module
  QAbstractButton* ToolButton = nullptr;  // shown pressed whenever the window is activated
  QMenuBar* MainMenu = nullptr;           // owned by the window
  QString CustomTitle;        // the title under which the window was registered
  QStringList Filtro;         // filters offered in the main window's strip
  int FiltroIndex = -1;

  // The close handler. A descendant may set its own; the launcher replaces
  // it with the main window's CierraVentana. Without one the window hides.
  std::function<void(TMForm* sender, AccionCierre& accion)> OnClose;

  virtual void DoIt(const QString& clave) { (void)clave; }
  virtual void DoFiltroChange(QObject* sender) { (void)sender; }

  // The class name the open-window registry keys the window by (without namespace).
  virtual QString NombreClase() const;

  // The window's activation: presses ToolButton. Top-level windows run it on
  // their own activation; the launcher runs it when it brings an embedded
  // window to the front.
  void Activa();

  // The key-up handling of the window: F5 to F12 click every enabled button
  // whose tag is -5 to -12.
  void KeyUp(int key);

  // Fills `area` (the window's parent) and keeps filling it when it is resized.
  void Maximiza();

  // Whether the window has been handed over for release (it closes and goes
  // at the next turn of the event loop).
  bool liberandose() const { return liberandose_; }

  void TerminaCreacion();

 protected:
  // The descendant's creation code that needs the base's work done first.
  virtual void FormCreate() {}

  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void limitaAncho();
  void fijaFechas();

  bool maximizada_ = false;
  bool liberandose_ = false;
};

}  // namespace shell
