/*
 * Builds the splash and the about box by hand on a fixed 357×370 white window: a painted logo, a
 * two-tone caption, a version label and an address label. Each show starts the close timer and
 * fills in the version. The timer runs one second, or 45 seconds for the about box. An event
 * filter on the logo and the address label handles their clicks and the hover underline. done
 * stops the timer and sets Tipo to 0, so later clicks no longer close the dialog.
 */
#include "shell/presentacion.h"

#include "plataforma/sistema/version.h"
#include "plataforma/vista/dialogos.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace shell {
namespace {

// The logo is painted afresh at each call onto a 250×160 pixmap. Each of the four bars is 12
// pixels shorter than the one before it: 70, 58, 46 and 34.
QPixmap logo() {
  QPixmap p(250, 160);
  p.fill(Qt::white);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(0, 0, 128));
  g.drawRoundedRect(QRectF(20, 20, 210, 120), 18, 18);
  g.setBrush(QColor(192, 220, 192));
  for (int i = 0; i < 4; ++i) g.drawRect(QRectF(45 + i * 42, 45, 28, 70 - i * 12));
  return p;
}

// The font is set before adjustSize, so the label is sized to its bold text and placed with its
// top-left corner at (x, y).
QLabel* etiqueta(QWidget* parent, const QString& texto, const QColor& color, int x, int y) {
  auto* l = new QLabel(texto, parent);
  QFont f(QStringLiteral("Tahoma"), 12);
  f.setBold(true);
  l->setFont(f);
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, color);
  l->setPalette(pal);
  l->move(x, y);
  l->adjustSize();
  return l;
}

}  // namespace

QString TfPresentacion::direccionWeb() { return QStringLiteral("https://quolmera.example"); }

TfPresentacion::TfPresentacion(int tipo, QWidget* parent) : QDialog(parent), Tipo(tipo) {
  setObjectName(QStringLiteral("fPresentacion"));
  // The about box has a dialog border; the splash none. Flags are set before
  // the first show, since changing them on a shown window hides it.
  setWindowFlags(tipo == 1 ? Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           : Qt::Dialog | Qt::FramelessWindowHint);
  // The fixed size matches the frame's geometry below, so the box border runs along the window's
  // edges.
  setFixedSize(357, 370);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);

  auto* marco = new QFrame(this);
  marco->setFrameShape(QFrame::Box);
  marco->setGeometry(0, 0, 357, 370);

  Img_ = new QLabel(this);
  Img_->setObjectName(QStringLiteral("Img"));
  Img_->setPixmap(logo());
  Img_->move(52, 33);
  Img_->adjustSize();
  // Presses on the logo reach eventFilter, which closes the about box.
  Img_->installEventFilter(this);

  // The caption twice, silver under navy, gives the raised look of the logo text.
  etiqueta(this, QStringLiteral("Quolmera"), QColor(192, 192, 192), 111, 212);
  etiqueta(this, QStringLiteral("Quolmera"), QColor(0, 0, 128), 111, 210);

  auto* image2 = new QLabel(this);
  image2->setObjectName(QStringLiteral("Image2"));
  image2->setGeometry(36, 250, 285, 60);

  lbVersion_ = new QLabel(this);
  lbVersion_->setObjectName(QStringLiteral("lbVersion"));
  lbVersion_->setAlignment(Qt::AlignHCenter);
  lbVersion_->setGeometry(36, 330, 285, 16);

  lbWeb_ = new QLabel(direccionWeb(), this);
  lbWeb_->setObjectName(QStringLiteral("lbWeb"));
  QPalette web = lbWeb_->palette();
  web.setColor(QPalette::WindowText, QColor(0, 102, 204));
  lbWeb_->setPalette(web);
  lbWeb_->setCursor(Qt::PointingHandCursor);
  lbWeb_->setGeometry(36, 348, 285, 16);
  lbWeb_->setAlignment(Qt::AlignHCenter);
  // The filter turns a press on this label into opening the address and turns hovering into
  // underlining.
  lbWeb_->installEventFilter(this);

  tClose_ = new QTimer(this);
  tClose_->setObjectName(QStringLiteral("tClose"));
  // One second is the splash's time; for the about box FormShow raises it to 45 seconds before
  // starting the timer.
  tClose_->setInterval(1000);
  connect(tClose_, &QTimer::timeout, this, &TfPresentacion::tCloseTimer);
}

void TfPresentacion::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // FormShow runs on every show, after the base class has shown the dialog, so each show restarts
  // the timer.
  FormShow();
}

void TfPresentacion::FormShow() {
  if (Tipo == 1) {
    tClose_->setInterval(45000);
    setWindowTitle(QStringLiteral("Acerca de..."));
  }
  tClose_->start();
  // The version text is read at show time, not when the dialog is built.
  lbVersion_->setText(sistema::VersionPrograma());
}

void TfPresentacion::tCloseTimer() {
  // The timer repeats, so it is stopped before closing. Otherwise it would keep firing every
  // interval on the hidden dialog.
  tClose_->stop();
  close();
}

void TfPresentacion::mousePressEvent(QMouseEvent* e) {
  QDialog::mousePressEvent(e);
  // Only the about box closes on a click; the splash waits for its timer.
  if (Tipo == 1) close();
}

bool TfPresentacion::eventFilter(QObject* o, QEvent* e) {
  if (o == Img_ && e->type() == QEvent::MouseButtonPress && Tipo == 1) {
    close();
    // The press is consumed here and goes no further.
    return true;
  }
  if (o == lbWeb_) {
    if (e->type() == QEvent::MouseButtonPress) {
      // The address is opened through the platform's shell, and the press is consumed.
      vista::Dialogos::actual().abrirConShell(direccionWeb());
      return true;
    }
    if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
      QFont f = lbWeb_->font();
      // The underline is added on Enter and removed on Leave.
      f.setUnderline(e->type() == QEvent::Enter);
      lbWeb_->setFont(f);
    }
  }
  // Every other event, on any object, goes on to the base class.
  return QDialog::eventFilter(o, e);
}

void TfPresentacion::done(int r) {
  tClose_->stop();
  // However the dialog ends (timer, click, Escape), a pending timeout can no longer fire. With
  // Tipo at 0, clicks stop closing the dialog.
  Tipo = 0;
  QDialog::done(r);
}

}  // namespace shell
