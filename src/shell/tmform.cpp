#include "shell/tmform.h"

#include "comun/fecha_util.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/tag.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>

namespace shell {
namespace {

// F5..F12 are bound to the buttons tagged -5..-12; 0 for any other key.
int tagDeTecla(int key) {
  if (key < Qt::Key_F5 || key > Qt::Key_F12) return 0;
  return -(5 + (key - Qt::Key_F5));
}

}  // namespace

TMForm::TMForm(QWidget* owner) : QDialog(owner) {
  // Embedded in the main window's client area the window is a child widget,
  // which paints no background of its own: the main window's drawing would
  // show through wherever no child covers it.
  setAutoFillBackground(true);
  // The menu belongs to the window and goes with it.
  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName(QStringLiteral("MainMenu"));
  MainMenu->hide();
}

TMForm::~TMForm() = default;

QString TMForm::NombreClase() const {
  const QString completo = QString::fromLatin1(metaObject()->className());
  return completo.mid(completo.lastIndexOf(QStringLiteral("::")) + 1).remove(u':');
}

void TMForm::TerminaCreacion() {
  DestroyOnce = true;
  limitaAncho();
  AllowResize = true;
  FiltroIndex = -1;
  fijaFechas();
  AllowF10 = true;
  ToolButton = nullptr;
  CloseAllowed = false;
  Editing = false;
  FormCreate();
}

void TMForm::limitaAncho() {
  const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!pantalla) return;
  const int ancho = pantalla->geometry().width();
  if (ancho >= width()) return;
  // A window of a fixed size gives way too: its layout wraps or scrolls
  // what does not fit, instead of leaving it past the screen's edge.
  if (minimumWidth() > ancho) setMinimumWidth(ancho);
  resize(ancho, height());
}

void TMForm::fijaFechas() {
  const QDate hoy = sistema::Hoy();
  for (QDateTimeEdit* fecha : findChildren<QDateTimeEdit*>()) {
    switch (vista::tagDe(fecha)) {
      case 1: fecha->setDate(comun::PrimerDiaMes(hoy)); break;
      case 2: fecha->setDate(comun::UltimoDiaMes(hoy)); break;
      default: fecha->setDate(hoy); break;
    }
  }
}

void TMForm::Activa() {
  if (!ToolButton) return;
  if (ToolButton->isCheckable()) ToolButton->setChecked(true);
  else ToolButton->setDown(true);
}

void TMForm::KeyUp(int key) {
  const int tag = tagDeTecla(key);
  if (tag == 0) return;
  for (QAbstractButton* boton : findChildren<QAbstractButton*>())
    if (vista::tagDe(boton) == tag && boton->isEnabled()) boton->click();
}

void TMForm::Maximiza() {
  QWidget* area = parentWidget();
  if (!area || isWindow()) return;
  if (!maximizada_) area->installEventFilter(this);
  maximizada_ = true;
  setGeometry(area->rect());
}

bool TMForm::eventFilter(QObject* o, QEvent* e) {
  if (maximizada_ && o == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QDialog::eventFilter(o, e);
}

void TMForm::keyPressEvent(QKeyEvent* e) {
  // A module window has no implicit default or cancel button: Enter and
  // Escape go to the window like any other key instead of accepting or
  // rejecting it, which would hide an embedded window behind the launcher's back.
  switch (e->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      QWidget::keyPressEvent(e);
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

void TMForm::keyReleaseEvent(QKeyEvent* e) {
  QDialog::keyReleaseEvent(e);
  // A held key repeats its releases; the button is clicked once, when the key goes up.
  if (!e->isAutoRepeat()) KeyUp(e->key());
}

void TMForm::closeEvent(QCloseEvent* e) {
  AccionCierre accion = AccionCierre::Ocultar;
  if (OnClose) OnClose(this, accion);
  switch (accion) {
    case AccionCierre::Nada:
      e->ignore();
      return;
    case AccionCierre::Ocultar:
      e->accept();
      return;
    case AccionCierre::Liberar:
      e->accept();
      liberandose_ = true;
      deleteLater();
      return;
  }
}

void TMForm::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isWindow() && isActiveWindow()) Activa();
}

}  // namespace shell
