#pragma once
// The password asked again when the server refuses the one the logon gave
// while the program attaches again after a lost link. The password is only
// handed to the caller: never shown, logged or kept by the dialog.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace comun {

class TfClaveConexion : public QDialog {
  Q_OBJECT
 public:
  // `usuario`: the ERP user whose password is asked; `aviso`: why it is
  // asked again (empty the first time).
  TfClaveConexion(const QString& usuario, const QString& aviso, QWidget* parent = nullptr);
  QString clave() const;

  QLabel* lbAviso = nullptr;
  QLineEdit* vPass = nullptr;
  QPushButton* bOk = nullptr;
  QPushButton* bCancel = nullptr;
};

}  // namespace comun
