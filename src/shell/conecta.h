#pragma once
// The connection dialog of the logon: the ERP's connections, the user and
// the password. Accepting it logs the user on to the ERP's configuration
// database, lets the user choose a company (TfEmpresas) and connects the
// company and metadata databases of the main window's session; it closes
// accepted only when the program's schema is current or the user is
// "SYSDBA".

#include "shell/acceso_store.h"
#include "shell/conexiones_erp.h"

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace comun {
class Sesion;
}
namespace fb {
class Database;
}

namespace shell {

// The full path of the last ERP system database given to a connection.
QString& RutaConexion();

class TfConecta : public QDialog {
  Q_OBJECT
 public:
  explicit TfConecta(comun::Sesion& sesion, QWidget* parent = nullptr);
  ~TfConecta() override;

  // The ERP-version and schema check (comun::RevisaBaseDatos unless replaced).
  std::function<bool(bool silencioso)> revisaBaseDatos;

  // Connects the configuration database (and, through it, the company
  // database) or the metadata database with the typed user and password.
  bool Conecta(fb::Database& db, bool metadatos);

  QString userid;              // the typed user without blanks, case kept
  QString usuarioServidor;     // the name the server authenticated it as
  QString Empresa;             // short name of the chosen company
  int EmpresaID = 0;           // its id, 0 until a company is connected
  ConexionesErp conexiones;    // the connection list and the last-user store

  QLineEdit* vUsuario = nullptr;
  QComboBox* vConexiones = nullptr;
  QLineEdit* vPass = nullptr;
  QPushButton* bOk = nullptr;
  QPushButton* bCancel = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void creaControles();
  void FormShow();
  void llenaConexiones();
  void actualizaOk();
  void bOkClick();
  bool aceptar();
  bool eligeEmpresa(const QString& prefijo);
  void GuardaUltimo();
  QString prefijoSeleccionado() const;
  fb::ParametrosConexion parametros(const QString& ruta) const;

  comun::Sesion& s_;
  AccesoStore store_;
  QStringList empresas_;
  bool mostrado_ = false;
};

}  // namespace shell
