/*
 * Runs the logon dialog. On its first show it loads the ERP connection list through ConexionesErp
 * and restores the last user and connection, and Aceptar stays enabled only while a user, a
 * password and a connection are given. Accepting goes from bOkClick to aceptar and then to Conecta
 * on the configuration database. That step reads the user's companies from AccesoStore, hands its
 * parameters to the session's company database and lets eligeEmpresa connect it. The last user is
 * then stored, the metadata database connected and the schema checked, while RutaConexion holds
 * program-wide state that every Conecta call overwrites.
 */
#include "shell/conecta.h"

#include "comun/generales.h"
#include "comun/mensaje.h"
#include "comun/revision.h"
#include "comun/sesion.h"
#include "plataforma/vista/dialogos.h"
#include "shell/empresas.h"
#include "shell/rutas_erp.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>

namespace shell {
namespace {

const QString kAviso = QStringLiteral("Aviso del sistema");

// Draws the logo at 303×64, the size of the Image1 label it fills: a navy disc at the left and the
// program name, vertically centred, in the remaining 239 pixels.
QPixmap logo() {
  QPixmap p(303, 64);
  p.fill(Qt::white);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setBrush(QColor(0, 0, 128));
  g.setPen(Qt::NoPen);
  g.drawEllipse(QRect(4, 8, 48, 48));
  QFont f(QStringLiteral("Tahoma"), 20);
  f.setBold(true);
  g.setFont(f);
  g.setPen(QColor(0, 0, 128));
  g.drawText(QRect(64, 0, 239, 64), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Trelvik"));
  return p;
}

QLabel* etiqueta(QWidget* padre, const QString& texto, int y) {
  auto* l = new QLabel(texto, padre);
  l->setGeometry(24, y, 120, 21);
  return l;
}

// The hourglass of the logon, taken away whatever way the accept ends.
struct Reloj {
  Reloj() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  // Pops every override cursor still set, not only its own, so the normal cursor is back when the
  // block ends, also by an exception.
  ~Reloj() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
};

bool esEnter(QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  const int tecla = static_cast<QKeyEvent*>(e)->key();
  return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

}  // namespace

// A function-local static, so there is one path for the whole program; after a full accept it
// holds the metadata database's path, the last one Conecta set.
QString& RutaConexion() {
  static QString ruta;
  return ruta;
}

TfConecta::TfConecta(comun::Sesion& sesion, QWidget* parent) : QDialog(parent), s_(sesion), store_(sesion) {
  setObjectName(QStringLiteral("fConecta"));
  setWindowTitle(QStringLiteral("Trelvik"));
  setFixedSize(351, 264);
  QPalette blanco = palette();
  blanco.setColor(QPalette::Window, Qt::white);
  setPalette(blanco);
  setAutoFillBackground(true);
  // Public and replaceable; aceptar calls it silently (true) once the metadata database has
  // connected.
  revisaBaseDatos = [](bool silencioso) { return comun::RevisaBaseDatos(silencioso); };
  creaControles();
}

TfConecta::~TfConecta() = default;

void TfConecta::creaControles() {
  auto* imagen = new QLabel(this);
  imagen->setObjectName(QStringLiteral("Image1"));
  imagen->setPixmap(logo());
  imagen->setGeometry(24, 12, 303, 64);

  etiqueta(this, QStringLiteral("Nombre de usuario:"), 96);
  etiqueta(this, QStringLiteral("Conexión:"), 130);
  etiqueta(this, QStringLiteral("Contraseña:"), 164);

  vUsuario = new QLineEdit(this);
  vUsuario->setObjectName(QStringLiteral("vUsuario"));
  vUsuario->setMaxLength(31);
  vUsuario->setGeometry(150, 96, 177, 23);
  vConexiones = new QComboBox(this);
  vConexiones->setObjectName(QStringLiteral("vConexiones"));
  vConexiones->setEditable(false);
  vConexiones->setGeometry(150, 130, 177, 23);
  vPass = new QLineEdit(this);
  vPass->setObjectName(QStringLiteral("vPass"));
  vPass->setMaxLength(31);
  vPass->setEchoMode(QLineEdit::Password);
  vPass->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
  vPass->setGeometry(150, 164, 177, 23);

  bOk = new QPushButton(QStringLiteral("&Aceptar"), this);
  bOk->setObjectName(QStringLiteral("bOk"));
  bOk->setEnabled(false);
  // The dialog's default button: Enter accepts wherever the fields do not
  // take it for moving on.
  bOk->setDefault(true);
  bOk->setGeometry(150, 216, 85, 27);
  bCancel = new QPushButton(QStringLiteral("Ca&ncelar"), this);
  bCancel->setObjectName(QStringLiteral("bCancel"));
  bCancel->setGeometry(242, 216, 85, 27);

  for (QWidget* w : {static_cast<QWidget*>(vUsuario), static_cast<QWidget*>(vConexiones), static_cast<QWidget*>(vPass)})
    w->installEventFilter(this);
  connect(vUsuario, &QLineEdit::textChanged, this, &TfConecta::actualizaOk);
  connect(vPass, &QLineEdit::textChanged, this, &TfConecta::actualizaOk);
  connect(vConexiones, &QComboBox::currentIndexChanged, this, &TfConecta::actualizaOk);
  connect(bOk, &QPushButton::clicked, this, &TfConecta::bOkClick);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfConecta::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only the first show the program itself makes runs FormShow; window-system (spontaneous) shows
  // and later shows do not reload the list.
  if (!e->spontaneous() && !mostrado_) {
    mostrado_ = true;
    FormShow();
  }
}

void TfConecta::FormShow() {
  Empresa.clear();
  conexiones.Carga();
  for (const QString& error : conexiones.errores)
    comun::Mensaje(QStringLiteral("No fue posible cargar la configuración XML\r") + error, kAviso,
                   comun::caja::informacion);
  llenaConexiones();
  if (comun::EstaVacio(vUsuario->text())) vUsuario->setFocus();
  else vPass->setFocus();
}

void TfConecta::llenaConexiones() {
  vConexiones->clear();
  // Each item's data is its index in conexiones.conexiones, which prefijoSeleccionado maps back to
  // the entry.
  for (int i = 0; i < conexiones.conexiones.size(); ++i) vConexiones->addItem(conexiones.conexiones[i].nombre, i);
  vUsuario->setText(conexiones.usuario);
  const int ultima = vConexiones->findText(conexiones.ultimaConexion, Qt::MatchExactly);
  // The last connection is matched by exact name; when it is gone the first entry is chosen, and
  // with no entries none (-1), which keeps Aceptar disabled.
  vConexiones->setCurrentIndex(ultima >= 0 ? ultima : (vConexiones->count() > 0 ? 0 : -1));
  // Called directly because setText and setCurrentIndex emit no signal when nothing changes.
  actualizaOk();
}

void TfConecta::actualizaOk() {
  // The user is tested with comun::EstaVacio, but the password only for being non-empty, so a
  // password of spaces counts.
  bOk->setEnabled(!comun::EstaVacio(vUsuario->text()) && !vPass->text().isEmpty() && vConexiones->currentIndex() >= 0);
}

bool TfConecta::eventFilter(QObject* o, QEvent* e) {
  if (esEnter(e)) {
    if (o == vUsuario) vConexiones->setFocus();
    else if (o == vConexiones) vPass->setFocus();
    // The password is the last thing typed: Enter there accepts, as the
    // default button does (nothing happens while Aceptar is disabled).
    else if (o == vPass && bOk->isEnabled()) bOk->click();
    // Every Enter in the three fields is consumed, even on the password while Aceptar is disabled,
    // so the default button never fires from them.
    if (o == vUsuario || o == vConexiones || o == vPass) return true;
  }
  return QDialog::eventFilter(o, e);
}

QString TfConecta::prefijoSeleccionado() const {
  const int i = vConexiones->currentData().toInt();
  if (vConexiones->currentIndex() < 0 || i < 0 || i >= conexiones.conexiones.size()) return {};
  return conexiones.conexiones[i].conn.DB;
}

// Only here does the password leave the dialog: into the connection's
// parameters, never into a message or a file.
fb::ParametrosConexion TfConecta::parametros(const QString& ruta) const {
  fb::ParametrosConexion p;
  p.base = ruta;
  p.usuario = userid;
  p.password = vPass->text();
  p.rol = QStringLiteral("USUARIO_MICROSIP");
  p.lcCtype = QStringLiteral("NONE");
  return p;
}

bool TfConecta::Conecta(fb::Database& db, bool metadatos) {
  userid = comun::QuitaEspacios(vUsuario->text());
  db.desconectar();
  const QString prefijo = prefijoSeleccionado();
  RutaConexion() = RutaSistema(prefijo, metadatos ? QStringLiteral("Metadatos.fdb") : QStringLiteral("Config.fdb"));
  db.setParametros(parametros(RutaConexion()));
  // The metadata database needs only the connection; the company steps below belong to the
  // configuration database.
  if (metadatos) return comun::Conectar(s_, db);

  // Reset first, so EmpresaID stays 0 until a company database has connected.
  EmpresaID = 0;
  if (!comun::Conectar(s_, db)) return false;
  usuarioServidor = db.usuarioConectado();
  s_.StartConfig();
  // Companies are looked up by the upper-cased user, while userid itself keeps its case.
  const QString usuario = userid.toUpper();
  empresas_ = store_.EmpresasDe(usuario);
  Empresa = store_.UltimaEmpresa(usuario);
  // The session's company database takes the configuration database's parameters (user, password,
  // role); eligeEmpresa then changes only the base path.
  s_.fbDatabase.desconectar();
  s_.fbDatabase.setParametros(db.parametros());
  return eligeEmpresa(prefijo);
}

bool TfConecta::eligeEmpresa(const QString& prefijo) {
  QString elegida;
  // Exactly one company is taken without a dialog; with none or several, TfEmpresas opens with the
  // last company preselected, and cancelling fails the accept.
  if (empresas_.size() == 1) {
    elegida = empresas_.front();
  } else {
    TfEmpresas dialogo(this);
    dialogo.Empresa = Empresa;
    dialogo.agregaEmpresas(empresas_);
    if (vista::Dialogos::actual().modal(dialogo) != QDialog::Accepted) return false;
    elegida = dialogo.seleccionada();
  }
  if (elegida.isEmpty()) return false;
  const QString ruta = RutaEmpresa(prefijo, elegida);
  // An empty path means the short name cannot form a file name; the message lists the characters
  // that are rejected.
  if (ruta.isEmpty()) {
    comun::Mensaje(QStringLiteral("El nombre corto de la empresa \"%1\" no puede formar el nombre de su base de datos: "
                                  "no debe contener \"\\\", \"/\", \"..\" ni \":\".")
                       .arg(elegida),
                   kAviso, comun::caja::informacion);
    return false;
  }
  Empresa = elegida;
  fb::ParametrosConexion p = s_.fbDatabase.parametros();
  p.base = ruta;
  s_.fbDatabase.setParametros(p);
  if (!comun::Conectar(s_, s_.fbDatabase)) return false;
  EmpresaID = store_.EmpresaId(elegida);
  return true;
}

void TfConecta::GuardaUltimo() {
  conexiones.GuardaUltimo(userid, vConexiones->currentText());
  // The user and connection go back to where ConexionesErp read them; the company id is stored
  // against the upper-cased user only when one connected.
  if (EmpresaID > 0) store_.GuardaUltimaEmpresa(userid.toUpper(), EmpresaID);
}

void TfConecta::bOkClick() {
  // Both Enter in the password and the default button reach here; a disabled Aceptar does nothing.
  if (!bOk->isEnabled()) return;
  bool aceptado = false;
  {
    // The wait cursor lives only inside this block, so it is gone before accept() closes the
    // dialog.
    Reloj reloj;
    try {
      aceptado = aceptar();
    } catch (const std::exception& e) {
      // The logon's writes are units of their own: nothing is left pending.
      comun::MensajeErrorDatos(e);
    }
  }
  if (aceptado) accept();
}

bool TfConecta::aceptar() {
  // The order matters: this connection sets userid and EmpresaID, which GuardaUltimo stores, so
  // the last user is saved even when the metadata step later fails.
  if (!Conecta(s_.fbConfig, false)) return false;
  GuardaUltimo();
  // A metadata database that did not connect has already been reported; the
  // version check must not run on it.
  if (!Conecta(s_.fbMetadatos, true)) return false;
  // SYSDBA skips the schema check. For anyone else a failing check puts SYSDBA in the user field,
  // clears the password and keeps the dialog open, so the next accept runs as that user once its
  // password is typed.
  if (usuarioServidor == QStringLiteral("SYSDBA") || revisaBaseDatos(true)) return true;
  vUsuario->setText(QStringLiteral("SYSDBA"));
  comun::Mensaje(QStringLiteral("Es necesario actualizar la base de datos, para hacerlo debe entrar con el usuario SYSDBA"),
                 kAviso, comun::caja::informacion);
  vPass->clear();
  vPass->setFocus();
  return false;
}

}  // namespace shell
