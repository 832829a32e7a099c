#include "plataforma/vista/dialogos.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <utility>
#include <vector>

namespace vista {
namespace {

// Windows message-box identifiers of the buttons.
constexpr int kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7;

// The low four bits of the flags choose the button set, in the order shown.
std::vector<int> botonesDe(int flags) {
  switch (flags & 0xF) {
    case 1: return {kOk, kCancel};
    case 2: return {kAbort, kRetry, kIgnore};
    case 3: return {kYes, kNo, kCancel};
    case 4: return {kYes, kNo};
    case 5: return {kRetry, kCancel};
    default: return {kOk};
  }
}

// 256 makes the second button the default, 512 the third.
std::size_t indicePorDefecto(int flags, std::size_t botones) {
  const auto i = static_cast<std::size_t>((flags >> 8) & 0xF);
  return i < botones ? i : 0;
}

QMessageBox::StandardButton botonQt(int id) {
  switch (id) {
    case kCancel: return QMessageBox::Cancel;
    case kAbort: return QMessageBox::Abort;
    case kRetry: return QMessageBox::Retry;
    case kIgnore: return QMessageBox::Ignore;
    case kYes: return QMessageBox::Yes;
    case kNo: return QMessageBox::No;
    default: return QMessageBox::Ok;
  }
}

// The captions a Spanish desktop gives these buttons: the program's boxes
// must not say "Yes" to a Spanish question.
QString textoBoton(int id) {
  switch (id) {
    case kCancel: return QStringLiteral("Cancelar");
    case kAbort: return QStringLiteral("&Anular");
    case kRetry: return QStringLiteral("&Reintentar");
    case kIgnore: return QStringLiteral("&Omitir");
    case kYes: return QStringLiteral("&Sí");
    case kNo: return QStringLiteral("&No");
    default: return QStringLiteral("Aceptar");
  }
}

QMessageBox::Icon iconoDe(int flags) {
  switch (flags & 0xF0) {
    case 16: return QMessageBox::Critical;
    case 32: return QMessageBox::Question;
    case 48: return QMessageBox::Warning;
    case 64: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// The program's texts break lines with a lone carriage return, which Qt
// would show as nothing.
QString lineasQt(QString texto) {
  texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return texto;
}

// A box owned by no window while a modal window is up would sit behind it,
// blocked by it: when no window is active (a notice replayed just after
// another closed), the modal window owns it.
QWidget* duenoCaja() {
  if (QWidget* w = QApplication::activeWindow()) return w;
  return QApplication::activeModalWidget();
}

int muestraCaja(const QString& texto, const QString& titulo, QMessageBox::Icon icono, int flags) {
  QMessageBox caja(icono, titulo, lineasQt(texto), QMessageBox::NoButton, duenoCaja());
  caja.setTextFormat(Qt::PlainText);
  const std::vector<int> ids = botonesDe(flags);
  std::vector<std::pair<QPushButton*, int>> botones;
  for (int id : ids) {
    QPushButton* b = caja.addButton(botonQt(id));
    b->setText(textoBoton(id));
    botones.emplace_back(b, id);
  }
  caja.setDefaultButton(botones[indicePorDefecto(flags, ids.size())].first);
  // System-modal (4096) and task-modal (8192) boxes block the whole program and stay on top.
  if (flags & (4096 | 8192)) {
    caja.setWindowModality(Qt::ApplicationModal);
    caja.setWindowFlag(Qt::WindowStaysOnTopHint);
  }
  caja.exec();
  for (const auto& [boton, id] : botones)
    if (caja.clickedButton() == boton) return id;
  // Closed without a button: what the box's escape button would have answered.
  return ids.size() == 1 ? ids.front() : (ids.back() == kCancel ? kCancel : kNo);
}

QString carpetaInicial(const ArchivoPedido& p) {
  if (p.nombre.isEmpty()) return p.carpeta;
  if (p.carpeta.isEmpty()) return p.nombre;
  return p.carpeta + QLatin1Char('/') + p.nombre;
}

DialogosQt& implementacionQt() {
  static DialogosQt qt;
  return qt;
}

Dialogos* instalado = nullptr;

}  // namespace

int Dialogos::respuestaPorDefecto(int flags) {
  const std::vector<int> ids = botonesDe(flags);
  return ids[indicePorDefecto(flags, ids.size())];
}

Dialogos& Dialogos::actual() { return instalado ? *instalado : implementacionQt(); }

void Dialogos::instalar(Dialogos* d) { instalado = d; }

int DialogosQt::mensaje(const QString& texto, const QString& titulo, int flags) {
  return muestraCaja(texto, titulo, iconoDe(flags), flags);
}

int DialogosQt::dialogoEstandar(const QString& texto, TipoDialogo tipo, int botones) {
  QMessageBox::Icon icono = QMessageBox::NoIcon;
  switch (tipo) {
    case TipoDialogo::Aviso: icono = QMessageBox::Warning; break;
    case TipoDialogo::Error: icono = QMessageBox::Critical; break;
    case TipoDialogo::Informacion: icono = QMessageBox::Information; break;
    case TipoDialogo::Confirmacion: icono = QMessageBox::Question; break;
    case TipoDialogo::Personalizado: break;
  }
  return muestraCaja(texto, QApplication::applicationDisplayName(), icono, botones & 0xF);
}

QString DialogosQt::abrirArchivo(const ArchivoPedido& p) {
  return QFileDialog::getOpenFileName(duenoCaja(), p.titulo, carpetaInicial(p),
                                      p.filtros.join(QStringLiteral(";;")));
}

QString DialogosQt::guardarArchivo(const ArchivoPedido& p) {
  return QFileDialog::getSaveFileName(duenoCaja(), p.titulo, carpetaInicial(p),
                                      p.filtros.join(QStringLiteral(";;")));
}

QString DialogosQt::elegirCarpeta(const QString& titulo, const QString& carpeta) {
  return QFileDialog::getExistingDirectory(duenoCaja(), titulo, carpeta);
}

bool DialogosQt::abrirConShell(const QString& archivoODireccion) {
  // A path that exists is a file to open; anything else is an address.
  const QUrl url = QFileInfo::exists(archivoODireccion) ? QUrl::fromLocalFile(archivoODireccion)
                                                        : QUrl::fromUserInput(archivoODireccion);
  return url.isValid() && QDesktopServices::openUrl(url);
}

int DialogosQt::modal(QDialog& dialogo) { return dialogo.exec(); }

}  // namespace vista
