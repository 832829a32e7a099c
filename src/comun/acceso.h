#pragma once
// The authorisation dialog "Acceso al sistema": another user logs on to the
// company database on a connection of the dialog's own (dialect 1), so that
// user may authorise one action. The main window's connections and
// transactions are never touched: a failed logon here reports its own error
// and leaves whatever a window has pending on the update transaction as it was.
//
// It is a plain dialog rather than a module window: the module-window base
// lives in the shell, above this folder.

#include "plataforma/fb/fb.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace comun {

class TfAcceso : public QDialog {
  Q_OBJECT
 public:
  explicit TfAcceso(QWidget* parent = nullptr);
  ~TfAcceso() override;

  QLineEdit* vUser = nullptr;
  QLineEdit* vPass = nullptr;
  QPushButton* bOk = nullptr;
  QPushButton* bCancel = nullptr;

  // The dialog's own connection to the company database, its transaction and statement.
  fb::Database IBLocal;
  fb::Transaction Transaction;
  fb::Query Query;

  QString userid;           // the typed user without blanks
  QString usuarioServidor;  // the name the server authenticated the connection as
  bool cancelar = true;     // false after Cancel

  void bOkClick();
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void creaControles();
  bool conecta();
};

}  // namespace comun
