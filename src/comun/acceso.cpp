/*
 * Logon dialog that reconnects the IBLocal connection as another user while keeping the session's
 * database. The user name is forced to capitals as typed, and Enter steps from user to password to
 * Aceptar. bOkClick builds the connection parameters and tries conecta. Success accepts the dialog
 * with userid and usuarioServidor filled; failure shows a message, disconnects and puts the focus
 * back on the user box.
 */
#include "comun/acceso.h"

#include "comun/generales.h"
#include "comun/mensaje.h"
#include "comun/sesion.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace comun {

// A tool window with only the title and close hints, so it has no minimise or maximise button.
TfAcceso::TfAcceso(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Transaction(IBLocal),
      Query(IBLocal, Transaction) {
  setObjectName(QStringLiteral("fAcceso"));
  setWindowTitle(QStringLiteral("Acceso al sistema"));
  creaControles();
  setFixedSize(325, 103);
}

TfAcceso::~TfAcceso() = default;

void TfAcceso::creaControles() {
  auto* rejilla = new QGridLayout(this);
  rejilla->addWidget(new QLabel(QStringLiteral("Usuario:"), this), 0, 0);
  vUser = new QLineEdit(this);
  vUser->setObjectName(QStringLiteral("vUser"));
  // The user is typed in capitals, as the ERP names its users.
  connect(vUser, &QLineEdit::textEdited, this, [this](const QString& texto) {
    // setText puts the cursor at the end, so its position is saved and restored to allow typing in
    // the middle of the name.
    const int cursor = vUser->cursorPosition();
    vUser->setText(texto.toUpper());
    vUser->setCursorPosition(cursor);
  });
  rejilla->addWidget(vUser, 0, 1);
  rejilla->addWidget(new QLabel(QStringLiteral("Contraseña:"), this), 1, 0);
  vPass = new QLineEdit(this);
  vPass->setObjectName(QStringLiteral("vPass"));
  vPass->setEchoMode(QLineEdit::Password);
  vPass->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  rejilla->addWidget(vPass, 1, 1);

  bOk = new QPushButton(QStringLiteral("&Aceptar"), this);
  bOk->setObjectName(QStringLiteral("bOk"));
  bCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
  bCancel->setObjectName(QStringLiteral("bCancel"));
  // Enter moves from field to field; only a button with the focus takes it.
  bOk->setAutoDefault(false);
  bCancel->setAutoDefault(false);
  auto* botones = new QHBoxLayout;
  botones->addStretch(1);
  botones->addWidget(bOk);
  botones->addWidget(bCancel);
  rejilla->addLayout(botones, 2, 0, 1, 2);

  connect(bOk, &QPushButton::clicked, this, &TfAcceso::bOkClick);
  connect(bCancel, &QPushButton::clicked, this, &TfAcceso::reject);
  vUser->installEventFilter(this);
  vPass->installEventFilter(this);
  bOk->installEventFilter(this);
}

void TfAcceso::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  vUser->setFocus();
}

bool TfAcceso::eventFilter(QObject* o, QEvent* e) {
  // Only Return and Enter are taken; every other key and event goes on as usual.
  if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
  const int tecla = static_cast<QKeyEvent*>(e)->key();
  if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return QDialog::eventFilter(o, e);
  if (o == vUser) vPass->setFocus();
  else if (o == vPass) bOk->setFocus();
  else if (o == bOk) bOk->click();
  // Consumed, so Enter never reaches the dialog's own handling. It moves the focus, and clicks
  // Aceptar only when that button has the focus.
  return true;
}

void TfAcceso::reject() {
  cancelar = false;
  QDialog::reject();
}

void TfAcceso::bOkClick() {
  const Sesion& sesion = Sesion::actual();
  userid = QuitaEspacios(vUser->text());
  // The connection is dropped before its parameters change. Only the database comes from the
  // session; user, password, role and dialect come from this logon.
  IBLocal.desconectar();
  fb::ParametrosConexion p;
  p.base = sesion.fbDatabase.parametros().base;
  p.lcCtype = QStringLiteral("NONE");
  p.usuario = userid;
  p.password = vPass->text();
  p.rol = QStringLiteral("USUARIO_MICROSIP");
  p.dialecto = 1;
  IBLocal.setParametros(p);
  if (conecta()) {
    accept();
    return;
  }
  // On failure the dialog stays open with the focus back on the user box.
  vUser->setFocus();
}

// Logs the authorising user on with the messages of the logon. Unlike the
// main window's Conectar it rolls nothing back: the main update transaction
// may hold a document's pending work, which a mistyped password must not lose.
bool TfAcceso::conecta() {
  // Cleared first, so a failed attempt leaves no name from an earlier one.
  usuarioServidor.clear();
  try {
    IBLocal.conectar();
    // The server's own name for the user, trimmed and in capitals, which may differ from what was
    // typed.
    usuarioServidor = IBLocal.usuarioConectado().trimmed().toUpper();
    return true;
  } catch (const fb::Error& e) {
    // A login failure gets a fixed message; any other database error shows its code and text.
    const QString texto = e.codigo() == fb::codigo::login
                              ? QStringLiteral("El nombre de usuario o contraseña no es válido")
                              : QStringLiteral("Error %1\r%2").arg(e.codigo()).arg(e.texto());
    Mensaje(texto, QStringLiteral("Error de datos"), caja::error);
  } catch (const std::exception& e) {
    Mensaje(QStringLiteral("Ocurrió un error al conectarse a la base de datos:\r") + QString::fromLocal8Bit(e.what()),
            QStringLiteral("Aviso del sistema"), caja::informacion);
  }
  // Any failure leaves IBLocal disconnected.
  IBLocal.desconectar();
  return false;
}

}  // namespace comun
