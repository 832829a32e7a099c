/*
 * Builds and runs the main window: a ribbon whose actions carry module numbers as tags, a module
 * strip with a title, a filter combo and a close button, and a painted client area that shows the
 * company name. The constructor installs the window's session as the current one and sets the
 * default report connection; the destructor undoes both. The first requested show fits the window
 * to the screen and runs the splash. The first activation runs the logon, which sets the rights,
 * the company name and the title, and a short timer then maximises the window. Each ribbon action
 * goes through NavegaMod, which refreshes the automatic folio and checks the schema before the
 * launcher opens the module.
 */
#include "shell/main.h"

#include "comun/mensaje.h"
#include "comun/revision.h"
#include "config/dbscript.h"
#include "plataforma/informes/reporte.h"
#include "plataforma/sistema/aplicacion.h"
#include "plataforma/sistema/version.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/ribbon.h"
#include "plataforma/vista/tag.h"
#include "shell/acceso_store.h"
#include "shell/administrador.h"
#include "shell/conecta.h"
#include "shell/habilita_botones.h"
#include "shell/lanzador.h"
#include "shell/presentacion.h"
#include "shell/tdrawingpanel.h"
#include "shell/teclas.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace shell {
namespace {

// The one main window: set by the constructor and cleared by its destructor; fMain() returns
// nullptr before or after it.
TfMain* g_fMain = nullptr;

// The tile of the client area's background.
QPixmap fondo() {
  // A 64-pixel square of pale fill with a slightly darker horizontal line every 8 pixels, 8 lines
  // in all.
  QPixmap p(64, 64);
  p.fill(QColor(250, 250, 252));
  QPainter g(&p);
  g.setPen(QColor(236, 238, 244));
  for (int i = 0; i < 64; i += 8) g.drawLine(0, i, 64, i);
  return p;
}

}  // namespace

TfMain* fMain() { return g_fMain; }

QString TfMain::captionInicial() {
  // The title until logon, when FormActivate replaces it with the user and the company.
  return QStringLiteral("Quolmera v") + sistema::VersionPrograma();
}

TfMain::TfMain(QWidget* parent) : QMainWindow(parent) {
  // Set first, so that any routine reaching fMain() or the current session while the widgets below
  // are built sees this window's.
  g_fMain = this;
  comun::Sesion::instalar(&sesion_);
  // Report templates read their data from the company database through the view transaction.
  informes::Reporte::setConexionPorDefecto(&sesion_.fbDatabase, &sesion_.fbViewTrans);
  setObjectName(QStringLiteral("fMain"));

  // The company name starts empty, so the background shows no name until logon.
  NomEmp().clear();
  setWindowTitle(captionInicial());
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto* central = new QWidget(this);
  auto* columna = new QVBoxLayout(central);
  columna->setContentsMargins(0, 0, 0, 0);
  columna->setSpacing(0);
  setCentralWidget(central);

  creaRibbon();
  columna->addWidget(dxRibbon);
  creaPanelModulo();
  columna->addWidget(Panel1);

  pParent = new TDrawingPanel(central);
  pParent->OnPaint = [this](QObject* sender, QPainter& canvas) { pintaFondo(sender, canvas); };
  BackImage = fondo();
  columna->addWidget(pParent, 1);

  const QStyle* st = style();
  // Six standard icons in this order; index 4 is the reload icon, which is handed to the schema
  // installer below.
  for (auto icono : {QStyle::SP_FileIcon, QStyle::SP_DialogSaveButton, QStyle::SP_DialogCancelButton,
                     QStyle::SP_DialogOkButton, QStyle::SP_BrowserReload, QStyle::SP_TrashIcon})
    imgBarra << st->standardIcon(icono);

  ttStart = new QTimer(this);
  ttStart->setObjectName(QStringLiteral("ttStart"));
  // ttStart fires once: ttStartTimer stops it before maximising, 50 ms after the first activation
  // starts it.
  ttStart->setInterval(50);
  connect(ttStart, &QTimer::timeout, this, &TfMain::ttStartTimer);
  tForma = new QTimer(this);
  tForma->setObjectName(QStringLiteral("tForma"));
  tForma->setInterval(50);
  lanzador = new Lanzador(*this);
  // abreModulo and abreInstalador are replaceable callbacks; NavegaMod and BaseDatosClick do
  // nothing when they are empty.
  abreModulo = [this](int modulo, const QString& clave) { lanzador->AbreModulo(modulo, clave); };

  // The schema installer: modal, released when it closes; its button shows
  // the refresh image of the main window's list.
  abreInstalador = [this] {
    // The installer lives on the stack, so it is destroyed as soon as its modal run returns.
    config::TfDBScript instalador(this, imgBarra.value(4));
    vista::Dialogos::actual().modal(instalador);
  };

  resize(849, 562);
  // Keys of every child window pass through the main window first.
  qApp->installEventFilter(this);
  // Replaceable as well; its argument asks for a silent check.
  revisaBaseDatos = [](bool silencioso) { return comun::RevisaBaseDatos(silencioso); };
}

TfMain::~TfMain() {
  // The key filter, the report connection, the session and the current user are undone first. The
  // current session is uninstalled only if it is still this one, and g_fMain is cleared only if it
  // still points here.
  qApp->removeEventFilter(this);
  informes::Reporte::setConexionPorDefecto(nullptr, nullptr);
  sesion_.desconectar();
  comun::UsuarioActual().clear();
  if (comun::Sesion::hayActual() && &comun::Sesion::actual() == &sesion_) comun::Sesion::instalar(nullptr);
  if (g_fMain == this) g_fMain = nullptr;
}

// Each ribbon action carries its module number as a tag and goes through NavegaMod when triggered;
// Movimientos, for example, carries 131.
QAction* TfMain::accion(const QString& nombre, int modulo) {
  auto* a = new QAction(this);
  a->setObjectName(nombre);
  vista::fijaTag(a, modulo);
  connect(a, &QAction::triggered, this, [this, a] { NavegaMod(a); });
  return a;
}

void TfMain::creaRibbon() {
  dxRibbon = new vista::Ribbon(this);
  dxRibbon->setObjectName(QStringLiteral("dxRibbon"));

  const int operaciones = dxRibbon->agregaPestana(QStringLiteral("Operaciones"));
  const int etiquetas = dxRibbon->agregaPestana(QStringLiteral("Etiquetas"));
  const int reportes = dxRibbon->agregaPestana(QStringLiteral("Reportes"));
  const int sistema = dxRibbon->agregaPestana(QStringLiteral("Sistema"));

  accQuolmera = accion(QStringLiteral("accQuolmera"), 132);
  Movimientos = accion(QStringLiteral("Movimientos"), 131);
  AccCompras = accion(QStringLiteral("AccCompras"), 129);
  SubirColectora = accion(QStringLiteral("SubirColectora"), 128);
  actEtiq = accion(QStringLiteral("actEtiq"), 90);
  accRdif = accion(QStringLiteral("accRdif"), 133);
  aSisPermisos = accion(QStringLiteral("aSisPermisos"), 2);
  aSisPermisosDes = accion(QStringLiteral("aSisPermisosDes"), 1);
  aSisConfiguracion = accion(QStringLiteral("aSisConfiguracion"), 10);
  // Acerca de carries tag 0 and has its own handler, so it bypasses NavegaMod and the schema
  // check.
  acc_AcercaDe = new QAction(this);
  acc_AcercaDe->setObjectName(QStringLiteral("acc_AcercaDe"));
  vista::fijaTag(acc_AcercaDe, 0);
  connect(acc_AcercaDe, &QAction::triggered, this, &TfMain::AcercaDeClick);

  auto* inventarios = dxRibbon->agregaGrupo(operaciones, QStringLiteral("Inventarios"));
  dxBarLargeButton37 = inventarios->agregaBoton(QStringLiteral("dxBarLargeButton37"), QStringLiteral("Quolmera"), accQuolmera);
  dxBarLargeButton50 = inventarios->agregaBoton(QStringLiteral("dxBarLargeButton50"), QStringLiteral("Movimientos"), Movimientos);
  dxRibbon->agregaGrupo(operaciones, QStringLiteral("Compras"))
      ->agregaBoton(QStringLiteral("dxBarAccCompras"), QStringLiteral("Compras"), AccCompras);
  dxRibbon->agregaGrupo(operaciones, QStringLiteral("Colectora"))
      ->agregaBoton(QStringLiteral("dxBarSubirColectora"), QStringLiteral("Subir a\nColectora"), SubirColectora);
  dxRibbon->agregaGrupo(etiquetas, QStringLiteral("Etiquetas"))
      ->agregaBoton(QStringLiteral("dxBarActEtiq"), QStringLiteral("Imprimir Etiquetas"), actEtiq);
  dxRibbon->agregaGrupo(reportes, QStringLiteral("Reportes"))
      ->agregaBoton(QStringLiteral("dxBarAccRdif"), QStringLiteral("Reporte Diferencias"), accRdif);
  // An empty, untitled group is added to the reports tab.
  dxRibbon->agregaGrupo(reportes, QString());

  auto* seguridad = dxRibbon->agregaGrupo(sistema, QStringLiteral("Seguridad"));
  seguridad->agregaBoton(QStringLiteral("dxBarASisPermisos"), QStringLiteral("Permisos"), aSisPermisos);
  // Rights design is kept out of sight: nothing shows its button again.
  seguridad->agregaBoton(QStringLiteral("dxBarASisPermisosDes"), QStringLiteral("Diseño"), aSisPermisosDes)->setVisible(false);
  auto* grupoSistema = dxRibbon->agregaGrupo(sistema, QStringLiteral("Sistema"));
  // Base de Datos has no action: its click goes straight to BaseDatosClick, and logon sets whether
  // it is enabled.
  bBaseDatos = grupoSistema->agregaBoton(QStringLiteral("bBaseDatos"), QStringLiteral("Base de Datos"), nullptr);
  connect(bBaseDatos, &QToolButton::clicked, this, &TfMain::BaseDatosClick);
  grupoSistema->agregaBoton(QStringLiteral("dxBarASisConfiguracion"), QStringLiteral("Configuración"), aSisConfiguracion);
  grupoSistema->agregaBoton(QStringLiteral("dxBarAccAcercaDe"), QStringLiteral("Acerca de"), acc_AcercaDe);

  // The ribbon starts folded; FormActivate shows its groups after a successful logon.
  dxRibbon->setMinimizado(true);
}

void TfMain::creaPanelModulo() {
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  // The children are placed by fixed geometry, except bClose, which the stretch pushes to the
  // right edge.
  Panel1->setFixedHeight(25);
  Panel1->setAutoFillBackground(true);
  QPalette blanco = Panel1->palette();
  blanco.setColor(QPalette::Window, Qt::white);
  Panel1->setPalette(blanco);
  QFont negrita(QStringLiteral("Tahoma"), 12);
  negrita.setBold(true);
  Panel1->setFont(negrita);

  Modulo = new QLabel(Panel1);
  Modulo->setObjectName(QStringLiteral("Modulo"));
  Modulo->setGeometry(8, 2, 170, 21);

  vFiltro = new QComboBox(Panel1);
  vFiltro->setObjectName(QStringLiteral("vFiltro"));
  vFiltro->setEditable(false);
  vFiltro->setGeometry(185, 1, 173, 23);
  QFont filtro = vFiltro->font();
  filtro.setPointSize(11);
  filtro.setBold(true);
  vFiltro->setFont(filtro);
  vFiltro->setStyleSheet(QStringLiteral("QComboBox { color: #000080; background-color: #C0DCC0; }"));
  // The filter combo and the close button stay hidden until the module side shows them.
  vFiltro->hide();

  bClose = new QToolButton(Panel1);
  bClose->setObjectName(QStringLiteral("bClose"));
  bClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  bClose->setFixedSize(42, 23);
  bClose->hide();

  auto* fila = new QHBoxLayout(Panel1);
  fila->setContentsMargins(0, 1, 0, 1);
  fila->addStretch(1);
  fila->addWidget(bClose);
}

void TfMain::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TfMain::FormShow() {
  // A side of the frame larger than the screen becomes the screen's size less 50, and the frame's
  // margin is then taken off because resize sets the client size. With a 16 by 39 margin, the 865
  // by 601 frame on a 1024 by 600 screen becomes 865 by 550, so resize gets 849 by 511.
  if (QScreen* pantalla = screen()) {
    const QSize tam = pantalla->geometry().size();
    QSize ventana = frameGeometry().size();
    const QSize marco = ventana - size();
    if (tam.width() < ventana.width()) ventana.setWidth(tam.width() - 50);
    if (tam.height() < ventana.height()) ventana.setHeight(tam.height() - 50);
    if (ventana != frameGeometry().size()) resize(ventana - marco);
  }
  // The splash runs modally with 0; AcercaDeClick shows the same window with 1.
  TfPresentacion splash(0, this);
  vista::Dialogos::actual().modal(splash);
  dxRibbon->setPestanaActiva(QStringLiteral("Operaciones"));
}

void TfMain::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  // Only the first activation runs the logon; FirstTime is cleared at once, so activating the
  // window again after a dialog does not repeat it.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && FirstTime) FormActivate();
}

void TfMain::FormActivate() {
  FirstTime = false;
  ttStart->start();
  dxRibbon->resize(centralWidget()->width(), dxRibbon->height());
  if (Acceso()) {
    setWindowTitle(Usuario() + QStringLiteral(" - ") + NomEmp());
    show();
    raise();
    // The user meets the active tab's commands at once, not a bare strip of
    // tab captions; the ribbon folds again when the first command runs.
    dxRibbon->muestraGrupos();
  }
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

bool TfMain::Acceso() {
  // A logon hook, when set, takes the place of the whole ERP logon.
  if (logon) return logon(*this);
  try {
    return accesoErp();
  } catch (const std::exception& e) {
    // The logon only reads the company database: nothing is left to undo.
    comun::MensajeErrorDatos(e);
    return false;
  }
}

bool TfMain::accesoErp() {
  TfConecta conecta(sesion_, this);
  if (revisaBaseDatos) conecta.revisaBaseDatos = revisaBaseDatos;
  if (vista::Dialogos::actual().modal(conecta) != QDialog::Accepted) {
    // Cancelling the connection dialog ends the application.
    sistema::TerminaAplicacion();
    return false;
  }
  // The user name is kept in upper case.
  comun::UsuarioActual() = conecta.userid.toUpper();
  // The administrator is recognised by the name the server authenticated,
  // never by what was typed.
  if (EsAdministrador(conecta.usuarioServidor)) accesoAdministrador();
  else if (!accesoUsuario()) return false;

  sesion_.StartUpdate();
  NomEmp() = AccesoStore(sesion_).NombreEmpresa();
  // An empty company name from the database falls back to the one chosen in the connection dialog.
  if (NomEmp().isEmpty()) NomEmp() = conecta.Empresa;
  // Repaints so the background shows the new company name.
  pParent->update();
  // Entry 0 of the rights is set to 1 on both paths, before the buttons are enabled from the
  // rights.
  sesion_.Accesos[0] = 1;
  HabilitaBotones();
  Usuario() = comun::UsuarioActual();
  return true;
}

void TfMain::accesoAdministrador() {
  // The administrator gets every entry of the rights filled with one fixed value and gets the
  // database button; a failing non-silent schema check opens the installer at once.
  sesion_.Accesos.fill(0xFFFFF);
  bBaseDatos->setEnabled(true);
  if (revisaBaseDatos && !revisaBaseDatos(false)) BaseDatosClick();
}

bool TfMain::accesoUsuario() {
  // A plain user starts with no rights and no database button. An outdated schema stops the logon
  // with a notice; otherwise the user's rights are loaded.
  bBaseDatos->setEnabled(false);
  sesion_.Accesos.fill(0);
  sesion_.StartUpdate();
  if (revisaBaseDatos && !revisaBaseDatos(true)) {
    comun::Mensaje(
        QStringLiteral("Es necesario actualizar la base de datos, para eso necesita entrar al sistema con el usuario SYSDBA"),
        QStringLiteral("Aviso del sistema"), comun::caja::informacion);
    return false;
  }
  AccesoStore(sesion_).CargaAccesos(comun::UsuarioActual());
  return true;
}

bool TfMain::Conectar(fb::Database& db) { return comun::Conectar(sesion_, db); }

void TfMain::HabilitaBotones() { shell::HabilitaBotones(*this, sesion_.Accesos); }

void TfMain::ttStartTimer() {
  ttStart->stop();
  showMaximized();
}

void TfMain::NavegaMod(QAction* sender) {
  try {
    // Refreshed before each module opens; on failure the error is shown and nothing opens.
    sesion_.RefrescaFolioAutomatico();
  } catch (const std::exception& e) {
    comun::Mensaje(QStringLiteral("Error: \r") + QString::fromUtf8(e.what()), QStringLiteral("Error"), 16);
    return;
  }
  // Without a check routine the schema counts as current; an outdated schema opens nothing.
  const bool vigente = revisaBaseDatos ? revisaBaseDatos(false) : true;
  // The module number comes from the action's tag, and the key is empty.
  if (vigente && abreModulo) abreModulo(vista::tagDe(sender), QString());
}

void TfMain::BaseDatosClick() {
  if (abreInstalador) abreInstalador();
}

void TfMain::AcercaDeClick() {
  TfPresentacion acerca(1, this);
  vista::Dialogos::actual().modal(acerca);
}

void TfMain::pintaFondo(QObject* sender, QPainter& canvas) {
  auto* panel = static_cast<QWidget*>(sender);
  if (!BackImage.isNull()) {
    // Tile counts rounded with halves to the even neighbour,
    // taken from the main window's size; both ends inclusive.
    const int columnas = static_cast<int>(std::nearbyint(double(width()) / BackImage.width()));
    const int filas = static_cast<int>(std::nearbyint(double(height()) / BackImage.height()));
    // With a 1000-pixel-wide window and 64-pixel tiles, 15.625 rounds to 16, so columns 0 to 16
    // are drawn, covering 1088 pixels.
    for (int fila = 0; fila <= filas; ++fila)
      for (int col = 0; col <= columnas; ++col)
        canvas.drawPixmap(col * BackImage.width(), fila * BackImage.height(), BackImage);
  }
  QFont f(QStringLiteral("Tahoma"), 26);
  canvas.setFont(f);
  canvas.setBackgroundMode(Qt::TransparentMode);
  const QRect area = panel->rect();
  // The name is drawn twice, a grey copy one pixel down and to the right under the black one,
  // which gives it a shadow.
  canvas.setPen(QColor(192, 192, 192));
  canvas.drawText(area.translated(11, 11), Qt::AlignLeft | Qt::AlignTop, NomEmp());
  canvas.setPen(Qt::black);
  canvas.drawText(area.translated(10, 10), Qt::AlignLeft | Qt::AlignTop, NomEmp());
}

bool TfMain::eventFilter(QObject* o, QEvent* e) {
  switch (e->type()) {
    // Presses and releases both go to reenviaTecla; the filter returns true only where the key is
    // swallowed.
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return reenviaTecla(o, e);
    default:
      return QMainWindow::eventFilter(o, e);
  }
}

bool TfMain::reenviaTecla(QObject* o, QEvent* e) {
  auto* destino = qobject_cast<QWidget*>(o);
  auto* receptor = dynamic_cast<ReceptorTeclas*>(CurrentForm);
  // Nothing is forwarded unless the current window takes keys and the target is the main window or
  // one of its descendants.
  if (!receptor || !destino || !(destino == this || isAncestorOf(destino))) return false;
  // A key event climbs the parents that ignore it; only its first receiver
  // (the focused control, or the window itself) is forwarded.
  QWidget* foco = QApplication::focusWidget();
  if (destino != (foco ? foco : static_cast<QWidget*>(this))) return false;

  auto* tecla = static_cast<QKeyEvent*>(e);
  int key = tecla->key();
  // The event stops here when key is 0 after the receiver's call; otherwise it goes on to its
  // target.
  if (e->type() == QEvent::KeyRelease) {
    receptor->FormKeyUp(this, key, tecla->modifiers());
    return key == 0;
  }
  receptor->FormKeyDown(this, key, tecla->modifiers());
  if (key == 0) return true;
  // A key with text also goes to FormKeyPress with its first character; a null character after
  // that call consumes the event.
  if (!tecla->text().isEmpty()) {
    QChar c = tecla->text().front();
    receptor->FormKeyPress(this, c);
    if (c.isNull()) return true;
  }
  return false;
}

}  // namespace shell
