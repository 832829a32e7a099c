#include "apoyo/dialogos_guion.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace apoyo {

void aseguraAplicacion() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The application lives to the end of the process: argc and argv must outlive it,
  // and destroying it after main() would run into Qt's own static teardown.
  static int argc = 1;
  static char nombre[] = "prueba";
  static char* argv[] = {nombre, nullptr};
  new QApplication(argc, argv);
}

DialogosGuion::DialogosGuion() : anterior_(&vista::Dialogos::actual()) { vista::Dialogos::instalar(this); }

DialogosGuion::~DialogosGuion() {
  if (&vista::Dialogos::actual() == this) vista::Dialogos::instalar(anterior_);
}

DialogosGuion& DialogosGuion::responde(int boton) {
  respuestas_.push_back(boton);
  return *this;
}

DialogosGuion& DialogosGuion::respondeArchivo(const QString& ruta) {
  archivos_.push_back(ruta);
  return *this;
}

DialogosGuion& DialogosGuion::respondeModal(Manejador manejador) {
  manejadores_.push_back(std::move(manejador));
  return *this;
}

bool DialogosGuion::esMensaje(const Llamada& l) {
  return l.tipo == Llamada::Tipo::Mensaje || l.tipo == Llamada::Tipo::DialogoEstandar;
}

std::vector<Llamada> DialogosGuion::llamadas(Llamada::Tipo tipo) const {
  std::vector<Llamada> r;
  std::copy_if(llamadas_.begin(), llamadas_.end(), std::back_inserter(r),
               [tipo](const Llamada& l) { return l.tipo == tipo; });
  return r;
}

QStringList DialogosGuion::textos() const {
  QStringList r;
  for (const Llamada& l : llamadas_)
    if (esMensaje(l)) r << l.texto;
  return r;
}

const Llamada* DialogosGuion::ultimoMensaje() const {
  const auto it = std::find_if(llamadas_.rbegin(), llamadas_.rend(), esMensaje);
  return it == llamadas_.rend() ? nullptr : &*it;
}

QString DialogosGuion::ultimoTexto() const {
  const Llamada* l = ultimoMensaje();
  return l ? l->texto : QString();
}

int DialogosGuion::cuenta(const QString& texto) const { return static_cast<int>(textos().count(texto)); }

void DialogosGuion::limpia() {
  llamadas_.clear();
  respuestas_.clear();
  archivos_.clear();
  manejadores_.clear();
}

void DialogosGuion::muestraAviso(const QString& texto) {
  if (duracionAvisos_ <= 0) return;
  QPointer<QWidget> previa = QApplication::activeWindow();
  QDialog aviso;
  aviso.setObjectName(QStringLiteral("avisoGuion"));
  aviso.setWindowTitle(texto);
  // Modal for the whole program, as a message box is: the window system's
  // keys for the other windows are dropped while it is up.
  aviso.setWindowModality(Qt::ApplicationModal);
  auto* aceptar = new QPushButton(QStringLiteral("Aceptar"), &aviso);
  aceptar->setDefault(true);
  QEventLoop espera;
  // The notice may end (its time up, or answered) while it is still being
  // activated, before the loop runs: a quit then would be lost, and the
  // loop would wait for good.
  bool terminado = false;
  const auto termina = [&] {
    terminado = true;
    espera.quit();
  };
  QObject::connect(&aviso, &QDialog::finished, &espera, termina);
  QTimer::singleShot(duracionAvisos_, &espera, termina);
  const auto activa = [](QWidget* w) {
    w->activateWindow();
    QElapsedTimer reloj;
    reloj.start();
    while (!w->isActiveWindow() && reloj.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  };
  aviso.show();
  activa(&aviso);
  aceptar->setFocus();
  if (!terminado) espera.exec();
  aviso.hide();
  if (previa) activa(previa);
}

int DialogosGuion::respuestaMensaje(Llamada& llamada, int flagsBotones) {
  llamada.conGuion = !respuestas_.empty();
  if (llamada.conGuion) {
    llamada.respuesta = respuestas_.front();
    respuestas_.pop_front();
  } else {
    llamada.respuesta = respuestaPorDefecto(flagsBotones);
  }
  // Recorded as it opens: what happens while it is up comes after it.
  llamadas_.push_back(llamada);
  const int respuesta = llamada.respuesta;
  muestraAviso(llamada.texto);
  return respuesta;
}

int DialogosGuion::mensaje(const QString& texto, const QString& titulo, int flags) {
  Llamada l;
  l.tipo = Llamada::Tipo::Mensaje;
  l.texto = texto;
  l.titulo = titulo;
  l.flags = flags;
  return respuestaMensaje(l, flags);
}

int DialogosGuion::dialogoEstandar(const QString& texto, vista::TipoDialogo tipo, int botones) {
  Llamada l;
  l.tipo = Llamada::Tipo::DialogoEstandar;
  l.texto = texto;
  l.titulo = QApplication::applicationDisplayName();
  l.flags = botones;
  l.tipoDialogo = tipo;
  return respuestaMensaje(l, botones & 0xF);  // its default is always the first button
}

QString DialogosGuion::respuestaArchivo(Llamada l) {
  l.conGuion = !archivos_.empty();
  if (l.conGuion) {
    l.archivo = archivos_.front();
    archivos_.pop_front();
  }
  llamadas_.push_back(l);
  return l.archivo;
}

namespace {

Llamada llamada(Llamada::Tipo tipo, const QString& texto, const QString& nombre = {}) {
  Llamada l;
  l.tipo = tipo;
  l.texto = texto;
  l.nombre = nombre;
  return l;
}

}  // namespace

QString DialogosGuion::abrirArchivo(const vista::ArchivoPedido& pedido) {
  return respuestaArchivo(llamada(Llamada::Tipo::AbrirArchivo, pedido.titulo, pedido.nombre));
}

QString DialogosGuion::guardarArchivo(const vista::ArchivoPedido& pedido) {
  return respuestaArchivo(llamada(Llamada::Tipo::GuardarArchivo, pedido.titulo, pedido.nombre));
}

QString DialogosGuion::elegirCarpeta(const QString& titulo, const QString& carpeta) {
  return respuestaArchivo(llamada(Llamada::Tipo::ElegirCarpeta, titulo, carpeta));
}

bool DialogosGuion::abrirConShell(const QString& archivoODireccion) {
  Llamada l = llamada(Llamada::Tipo::AbrirConShell, archivoODireccion);
  l.respuesta = shellAbre_ ? 1 : 0;
  llamadas_.push_back(l);
  return shellAbre_;
}

int DialogosGuion::modal(QDialog& dialogo) {
  Llamada l = llamada(Llamada::Tipo::Modal, QString::fromLatin1(dialogo.metaObject()->className()),
                      dialogo.objectName());
  l.titulo = dialogo.windowTitle();
  l.respuesta = QDialog::Rejected;
  // The record goes in first, so calls the handler causes (a message from
  // the dialog's OK button) follow it in order.
  const std::size_t indice = llamadas_.size();
  llamadas_.push_back(l);
  if (manejadores_.empty()) return QDialog::Rejected;
  const Manejador manejador = std::move(manejadores_.front());
  manejadores_.pop_front();
  QPointer<QDialog> vivo(&dialogo);
  dialogo.show();
  const int resultado = manejador(dialogo);
  if (vivo && vivo->isVisible()) vivo->hide();
  llamadas_[indice].respuesta = resultado;
  llamadas_[indice].conGuion = true;
  return resultado;
}

}  // namespace apoyo
