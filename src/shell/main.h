#pragma once
// The main window: owner of the session (connections, transactions, shared
// statements) for the whole run, the ribbon from which every module opens,
// and the client area in which module windows live.

#include "comun/sesion.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPixmap>

#include <cstdint>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QTimer;
class QToolButton;

namespace vista {
class Ribbon;
}

namespace shell {

class Lanzador;
class TDrawingPanel;

class TfMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfMain(QWidget* parent = nullptr);
  ~TfMain() override;

  comun::Sesion& sesion() { return sesion_; }

  // The logon chain, run once on the first activation. True when a user is
  // logged on with a current schema (or is the administrator); false when
  // the connection dialog was cancelled (the program has been told to end)
  // or a user other than the administrator met an outdated schema.
  bool Acceso();
  // Connects `db` with its parameters; on failure reports it and returns false.
  bool Conectar(fb::Database& db);
  // Enables each ribbon command by the user's rights word for its module.
  void HabilitaBotones();

  // Ribbon handler of every module command (the action's tag is the module number).
  void NavegaMod(QAction* sender);
  void BaseDatosClick();
  void AcercaDeClick();

  std::int64_t GetNextCatId() { return sesion_.GetNextCatId(); }
  std::int64_t GetNextFolioDoc(bool incrementa) { return sesion_.GetNextFolioDoc(incrementa); }
  std::int64_t GetNextID(const QString& tabla, int suma) { return sesion_.GetNextID(tabla, suma); }
  bool LeeFolioAutomatico() { return sesion_.LeeFolioAutomatico(); }

  // The caption before logon: the product name, " v" and the version.
  static QString captionInicial();

  // Fields of the running program.
  QString& Usuario() { return sesion_.Usuario; }
  QString& NomEmp() { return sesion_.NomEmp; }
  bool FirstTime = true;
  QWidget* CurrentForm = nullptr;
  QPixmap BackImage;

  // Components, named as the rest of the program refers to them.
  vista::Ribbon* dxRibbon = nullptr;
  QWidget* Panel1 = nullptr;
  QLabel* Modulo = nullptr;
  QToolButton* bClose = nullptr;
  QComboBox* vFiltro = nullptr;
  TDrawingPanel* pParent = nullptr;
  QTimer* ttStart = nullptr;
  QTimer* tForma = nullptr;
  QList<QIcon> imgBarra;
  // The module launcher with the registry of open windows; it drives bClose and tForma.
  Lanzador* lanzador = nullptr;

  QAction* accQuolmera = nullptr;
  QAction* Movimientos = nullptr;
  QAction* AccCompras = nullptr;
  QAction* SubirColectora = nullptr;
  QAction* actEtiq = nullptr;
  QAction* accRdif = nullptr;
  QAction* aSisPermisos = nullptr;
  QAction* aSisPermisosDes = nullptr;
  QAction* aSisConfiguracion = nullptr;
  QAction* acc_AcercaDe = nullptr;
  QToolButton* dxBarLargeButton37 = nullptr;  // physical inventories
  QToolButton* dxBarLargeButton50 = nullptr;  // inventory movements
  QToolButton* bBaseDatos = nullptr;          // "Base de Datos": no action

  // Where the parts that plug into the main window attach. Each has a plain
  // default until its own window exists.
  std::function<bool(TfMain&)> logon;                   // the logon chain
  std::function<bool(bool silencioso)> revisaBaseDatos; // ERP-version and schema check
  std::function<void(int modulo, const QString& clave)> abreModulo;
  std::function<void()> abreInstalador;                 // the schema installer, modal

 protected:
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void creaRibbon();
  void creaPanelModulo();
  QAction* accion(const QString& nombre, int modulo);
  void FormShow();
  void FormActivate();
  void ttStartTimer();
  void pintaFondo(QObject* sender, QPainter& canvas);
  bool reenviaTecla(QObject* o, QEvent* e);
  bool accesoErp();
  void accesoAdministrador();
  bool accesoUsuario();

  comun::Sesion sesion_;
};

// The main window of the run (null before it exists and after it is gone).
TfMain* fMain();

}  // namespace shell
