/*
 * Runs the collector article file window: one toolbar button writes the file through
 * GeneraArchivoColectora and echoes each line it reports into vLog, and a popup menu's two actions
 * call SubeArticulos with their model. Each time the program shows the window, the buttons are
 * enabled from the form's Acceso bits. Every failure from reading settings, generating or
 * uploading is caught in its handler and shown by muestraFalla, so none leaves a slot.
 */
#include "inventario/col_articulos.h"

#include "comun/mensaje.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "inventario/ajustes_colectora.h"
#include "inventario/archivo_colectora.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace inventario {
namespace {

// Bits of Acceso tested in showEvent: kGenerar enables bGenera and kSubir enables bSubir; a form
// with neither bit set shows both disabled.
constexpr std::uint32_t kGenerar = 0x2;
constexpr std::uint32_t kSubir = 0x4;

QToolButton* boton(QWidget* padre, const char* nombre, const QString& texto, QStyle::StandardPixmap icono) {
  auto* b = new QToolButton(padre);
  b->setObjectName(QLatin1String(nombre));
  b->setText(texto);
  b->setIcon(padre->style()->standardIcon(icono));
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setAutoRaise(true);
  return b;
}

// A refusal as it is worded; anything else (a database error, a file that
// could not be written) with its own text.
void muestraFalla(const std::exception_ptr& falla) {
  try {
    std::rethrow_exception(falla);
  } catch (const comun::Rechazo& r) {
    comun::MuestraRechazo(r);
  } catch (const std::exception& e) {
    comun::Mensaje(comun::TextoExcepcion(e), QStringLiteral("Error"), comun::caja::error);
  }
}

}  // namespace

Tfcol_articulos::Tfcol_articulos(QWidget* owner) : TMForm(owner) {
  setObjectName(QStringLiteral("fcol_articulos"));
  setWindowTitle(QStringLiteral("Archivo de artículos"));

  auto* barra = new QWidget(this);
  barra->setObjectName(QStringLiteral("barraHerramientas"));
  bGenera = boton(barra, "bGenera", QStringLiteral("Generar el archivo"), QStyle::SP_FileIcon);
  bSubir = boton(barra, "bSubir", QStringLiteral("Subir a la colectora"), QStyle::SP_ArrowUp);
  // InstantPopup makes a click on bSubir only open the menu, so an upload starts only from one of
  // the two model actions.
  bSubir->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(bSubir);
  mHT630 = menu->addAction(QStringLiteral("HT-630"));
  mHT630->setObjectName(QStringLiteral("mHT630"));
  mPT630 = menu->addAction(QStringLiteral("PT-630"));
  mPT630->setObjectName(QStringLiteral("mPT630"));
  bSubir->setMenu(menu);
  auto* h = new QHBoxLayout(barra);
  h->addWidget(bGenera);
  h->addWidget(bSubir);
  h->addStretch();

  vLog = new QPlainTextEdit(this);
  vLog->setObjectName(QStringLiteral("vLog"));
  vLog->setReadOnly(true);
  vLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  vLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->addWidget(barra);
  capa->addWidget(vLog, 1);

  connect(bGenera, &QToolButton::clicked, this, &Tfcol_articulos::bGeneraClick);
  connect(mHT630, &QAction::triggered, this, [this] { subeClick(ModeloColectora::HT630); });
  connect(mPT630, &QAction::triggered, this, [this] { subeClick(ModeloColectora::PT630); });
}

void Tfcol_articulos::showEvent(QShowEvent* e) {
  TMForm::showEvent(e);
  // Spontaneous shows, such as a restore from minimized, keep the enabled state; only shows the
  // program sends read the rights again.
  if (e->spontaneous()) return;
  bGenera->setEnabled((Acceso & kGenerar) != 0);
  bSubir->setEnabled((Acceso & kSubir) != 0);
}

void Tfcol_articulos::agregaLinea(const QString& linea) {
  vLog->appendPlainText(linea);
  // Let the window repaint between rows; the user's clicks wait for the end.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Tfcol_articulos::bGeneraClick() {
  int idPrecio = 0;
  QString ruta;
  try {
    // Settings first: reading one that is missing commits the update
    // transaction. The articles are read on the view transaction alone.
    idPrecio = LeeListaPreciosColectora();
    ruta = RutaArchivoColectora();
  } catch (...) {
    muestraFalla(std::current_exception());
    return;
  }
  // The button is disabled and repainted at once so the window shows it off while the file is
  // written.
  bGenera->setEnabled(false);
  repaint();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The failure is held until the cursor is restored and the button re-enabled, so the message box
  // appears with a normal cursor and the window stays usable whatever was thrown.
  std::exception_ptr falla;
  try {
    comun::Sesion& s = comun::Sesion::actual();
    GeneraArchivoColectora(s.fbDatabase, s.fbViewTrans, idPrecio, ruta,
                           [this](const QString& linea) { agregaLinea(linea); });
  } catch (...) {
    falla = std::current_exception();
  }
  QApplication::restoreOverrideCursor();
  bGenera->setEnabled(true);
  if (falla) muestraFalla(falla);
}

void Tfcol_articulos::subeClick(ModeloColectora modelo) {
  try {
    SubeArticulos(modelo);
  } catch (...) {
    muestraFalla(std::current_exception());
  }
}

}  // namespace inventario
