/*
 * Builds the prompt for asking the password again when the server refuses the logon one while
 * reattaching. It shows a wrapped notice naming the user, with the caller's reason above it when
 * one is given, a masked entry, and Accept and Cancel buttons wired to the dialog's accept and
 * reject. The caller runs the dialog and reads the typed text through clave().
 */
#include "comun/clave_conexion.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace comun {

TfClaveConexion::TfClaveConexion(const QString& usuario, const QString& aviso, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fClaveConexion"));
  setWindowTitle(QStringLiteral("Conexión con el servidor"));
  auto* columna = new QVBoxLayout(this);
  lbAviso = new QLabel(this);
  lbAviso->setObjectName(QStringLiteral("lbAviso"));
  lbAviso->setWordWrap(true);
  QString texto = QStringLiteral("Se perdió la conexión con el servidor y no aceptó la contraseña con la que entró.\n"
                                 "Escriba la contraseña de %1 para conectarse de nuevo:")
                      .arg(usuario);
  // A non-empty reason goes on its own line before the standard text, so the user reads why they
  // are asked again first.
  if (!aviso.isEmpty()) texto = aviso + QLatin1Char('\n') + texto;
  lbAviso->setText(texto);
  columna->addWidget(lbAviso);

  vPass = new QLineEdit(this);
  vPass->setObjectName(QStringLiteral("vPass"));
  vPass->setEchoMode(QLineEdit::Password);
  vPass->setMaxLength(31);
  columna->addWidget(vPass);

  auto* botones = new QDialogButtonBox(this);
  bOk = botones->addButton(QStringLiteral("&Aceptar"), QDialogButtonBox::AcceptRole);
  bOk->setObjectName(QStringLiteral("bOk"));
  bOk->setEnabled(false);
  bCancel = botones->addButton(QStringLiteral("Ca&ncelar"), QDialogButtonBox::RejectRole);
  bCancel->setObjectName(QStringLiteral("bCancel"));
  columna->addWidget(botones);
  connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Accept starts disabled and is enabled only while the field holds text, so an empty password
  // cannot be accepted through that button.
  connect(vPass, &QLineEdit::textChanged, this, [this](const QString& t) { bOk->setEnabled(!t.isEmpty()); });
  vPass->setFocus();
}

// The text as typed, blanks included: nothing is trimmed or checked here.
QString TfClaveConexion::clave() const { return vPass->text(); }

}  // namespace comun
