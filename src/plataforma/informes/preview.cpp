/*
 * Builds the report preview dialog: a tool bar of buttons and two edit boxes above the report
 * viewer, with a label under it that shows the viewer's status text. Tool bar actions are passed
 * to the viewer (page moves, zoom, print, cancel). The viewer's signals come back to refresh the
 * page and percentage boxes, the status label and the busy state. The three zoom buttons form a
 * group that sueltaZoom keeps to at most one checked button, and a typed percentage unchecks all
 * three. A timer maximises the dialog shortly after its first show, and a finished print closes it
 * with result 1.
 */
#include "plataforma/informes/preview.h"

#include "plataforma/informes/errores.h"
#include "plataforma/informes/visor_reporte.h"
#include "plataforma/vista/dialogos.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace informes {
namespace {

// Delay in ms from the first show to maximising; tShowTimer stops the timer, so it fires only
// once.
constexpr int kMsShow = 50;
constexpr int kIconoError = 16;

// The leading digits of a box's text; nullopt when it does not start with one.
std::optional<int> numeroDe(const QString& texto) {
  // Example: " 125 %" trims to "125 %", the loop stops at i = 3, and the result is 125; "" or "%"
  // gives nullopt. The boxes hold at most 5 characters, so the digits always fit in an int.
  const QString t = texto.trimmed();
  int i = 0;
  while (i < t.size() && t[i].isDigit()) ++i;
  if (i == 0) return std::nullopt;
  return t.left(i).toInt();
}

}  // namespace

TfPreview::TfPreview(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fPreview"));
  setWindowTitle(QStringLiteral("Vista previa"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  // The viewer must exist before creaBarra runs, because the tool bar connects its buttons
  // straight to the viewer's slots.
  ppViewer = new VisorReporte(this);
  ppViewer->setObjectName(QStringLiteral("ppViewer"));
  pnlStatusBar = new QLabel(this);
  pnlStatusBar->setObjectName(QStringLiteral("pnlStatusBar"));
  pnlStatusBar->setFrameShape(QFrame::StyledPanel);
  tShow = new QTimer(this);
  tShow->setObjectName(QStringLiteral("tShow"));
  tShow->setInterval(kMsShow);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  capas->addWidget(creaBarra());
  // Stretch factor 1 gives the viewer all the extra height; the bar and status label keep their
  // natural height.
  capas->addWidget(ppViewer, 1);
  capas->addWidget(pnlStatusBar);
  connect(tShow, &QTimer::timeout, this, &TfPreview::tShowTimer);
  connect(ppViewer, &VisorReporte::paginaCambiada, this, &TfPreview::ppViewerPageChange);
  connect(ppViewer, &VisorReporte::estadoCambiado, pnlStatusBar, &QLabel::setText);
  connect(ppViewer, &VisorReporte::ocupadoCambiado, this, &TfPreview::ppViewerBusy);
  resize(800, 600);
}

QToolButton* TfPreview::boton(const QString& nombre, const QString& texto, const QString& hint) {
  // pnlPreviewBar must already be set, so boton is only called from creaBarra after the panel is
  // created.
  auto* b = new QToolButton(pnlPreviewBar);
  b->setObjectName(nombre);
  b->setText(texto);
  b->setToolTip(hint);
  b->setAutoRaise(true);
  return b;
}

QWidget* TfPreview::creaBarra() {
  pnlPreviewBar = new QWidget(this);
  pnlPreviewBar->setObjectName(QStringLiteral("pnlPreviewBar"));
  // StrongFocus lets zoomClick move focus onto the bar and away from the edit boxes.
  pnlPreviewBar->setFocusPolicy(Qt::StrongFocus);
  spbPreviewPrint = boton(QStringLiteral("spbPreviewPrint"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
  spbPreviewWhole = boton(QStringLiteral("spbPreviewWhole"), QStringLiteral("Página"), QStringLiteral("Whole Page"));
  spbPreviewWidth = boton(QStringLiteral("spbPreviewWidth"), QStringLiteral("Ancho"), QStringLiteral("Page Width"));
  spbPreview100Percent = boton(QStringLiteral("spbPreview100Percent"), QStringLiteral("100 %"), QStringLiteral("100 %"));
  spbPreviewFirst = boton(QStringLiteral("spbPreviewFirst"), QStringLiteral("|<"), QStringLiteral("First Page"));
  spbPreviewPrior = boton(QStringLiteral("spbPreviewPrior"), QStringLiteral("<"), QStringLiteral("Prior Page"));
  spbPreviewNext = boton(QStringLiteral("spbPreviewNext"), QStringLiteral(">"), QStringLiteral("Next Page"));
  spbPreviewLast = boton(QStringLiteral("spbPreviewLast"), QStringLiteral(">|"), QStringLiteral("Last Page"));
  spbPreviewCancel = boton(QStringLiteral("spbPreviewCancel"), QStringLiteral("Cancelar"), QStringLiteral("Cancelar"));
  // Cancel starts disabled; ppViewerBusy enables it only while the viewer is busy.
  spbPreviewCancel->setEnabled(false);
  // One group that may be all up: a typed percentage releases the three.
  for (QToolButton* z : {spbPreviewWhole, spbPreviewWidth, spbPreview100Percent}) {
    z->setCheckable(true);
    connect(z, &QToolButton::clicked, this, [this, z] { zoomClick(z); });
  }
  // setChecked does not emit clicked, so this only marks the button and does not call zoomClick or
  // change the viewer.
  spbPreviewWhole->setChecked(true);
  mskPreviewPercentage = new QLineEdit(pnlPreviewBar);
  mskPreviewPercentage->setObjectName(QStringLiteral("mskPreviewPercentage"));
  mskPreviewPercentage->setMaxLength(5);
  // Accepts up to three digits, an optional space and an optional percent sign, so "150 %" fits
  // the 5-character limit and an empty box is accepted too.
  mskPreviewPercentage->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3} ?%?")), mskPreviewPercentage));
  mskPreviewPage = new QLineEdit(pnlPreviewBar);
  mskPreviewPage->setObjectName(QStringLiteral("mskPreviewPage"));
  mskPreviewPage->setMaxLength(5);
  // An empty text matches, so Enter can arrive with an empty page box; mskPreviewPageEnter handles
  // that case.
  mskPreviewPage->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), mskPreviewPage));
  for (QLineEdit* caja : {mskPreviewPercentage, mskPreviewPage}) {
    caja->setFocusPolicy(Qt::ClickFocus);  // not reached by Tab
    caja->setFixedWidth(56);
  }
  connect(spbPreviewPrint, &QToolButton::clicked, this, &TfPreview::spbPreviewPrintClick);
  connect(spbPreviewFirst, &QToolButton::clicked, ppViewer, &VisorReporte::primera);
  connect(spbPreviewPrior, &QToolButton::clicked, ppViewer, &VisorReporte::anterior);
  connect(spbPreviewNext, &QToolButton::clicked, ppViewer, &VisorReporte::siguiente);
  connect(spbPreviewLast, &QToolButton::clicked, ppViewer, &VisorReporte::ultima);
  connect(spbPreviewCancel, &QToolButton::clicked, ppViewer, &VisorReporte::cancela);
  connect(mskPreviewPercentage, &QLineEdit::returnPressed, this, &TfPreview::mskPreviewPercentageEnter);
  connect(mskPreviewPage, &QLineEdit::returnPressed, this, &TfPreview::mskPreviewPageEnter);
  auto* fila = new QHBoxLayout(pnlPreviewBar);
  fila->setContentsMargins(4, 2, 4, 2);
  for (QWidget* w : std::initializer_list<QWidget*>{spbPreviewPrint, spbPreviewWhole, spbPreviewWidth, spbPreview100Percent,
                                                    mskPreviewPercentage, spbPreviewFirst, spbPreviewPrior, mskPreviewPage,
                                                    spbPreviewNext, spbPreviewLast})
    fila->addWidget(w);
  // The stretch pushes Cancel to the far right, away from the navigation buttons.
  fila->addStretch(1);
  fila->addWidget(spbPreviewCancel);
  return pnlPreviewBar;
}

void TfPreview::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only the first show maximises; showing the dialog again keeps the size the user left it at.
  if (!primeraVez_) return;
  primeraVez_ = false;
  // Maximising from the timer lets this show event finish before the window changes size.
  tShow->start();
}

void TfPreview::tShowTimer() {
  tShow->stop();
  showMaximized();
}

void TfPreview::spbPreviewPrintClick() {
  try {
    // imprime returning false, when the job was stopped, leaves the preview open; only a finished
    // print closes it with result 1.
    if (ppViewer->imprime()) done(1);
  } catch (const std::exception& e) {
    // A printing exception becomes an error message, and the dialog stays open.
    muestraError(e);
  }
}

void TfPreview::sueltaZoom(QToolButton* excepto) {
  // Only `excepto` stays checked; passing nullptr unchecks all three buttons.
  for (QToolButton* z : {spbPreviewWhole, spbPreviewWidth, spbPreview100Percent}) z->setChecked(z == excepto);
}

void TfPreview::zoomClick(QToolButton* boton) {
  // Clicking an already checked button unchecks it before clicked is emitted; sueltaZoom checks it
  // again.
  sueltaZoom(boton);
  if (boton == spbPreviewWhole) ppViewer->setZoom(VisorReporte::Zoom::PaginaCompleta);
  else if (boton == spbPreviewWidth) ppViewer->setZoom(VisorReporte::Zoom::AnchoPagina);
  else ppViewer->setPorcentaje(100);
  // The box shows the percentage the viewer ends up at, so the whole-page and page-width zooms
  // also show their actual value.
  mskPreviewPercentage->setText(QStringLiteral("%1 %").arg(ppViewer->porcentaje()));
  pnlPreviewBar->setFocus();
}

void TfPreview::mskPreviewPercentageEnter() {
  // Only a text that is not a number means 100 %; a number the viewer cannot
  // show ("0") becomes its nearest zoom, which the box then shows.
  const auto n = numeroDe(mskPreviewPercentage->text());
  // Example: "75 %" sets 75, and "%" or an empty box sets 100.
  ppViewer->setPorcentaje(n ? *n : 100);
  sueltaZoom(nullptr);
  mskPreviewPercentage->setText(QStringLiteral("%1 %").arg(ppViewer->porcentaje()));
}

// Like the platform's conversion of a typed text to a number, an empty box is
// an error in the error box; the preview stays open.
void TfPreview::mskPreviewPageEnter() {
  const auto n = numeroDe(mskPreviewPage->text());
  if (!n) {
    vista::Dialogos::actual().mensaje(QStringLiteral("'%1' no es un valor entero válido").arg(mskPreviewPage->text()),
                                      QGuiApplication::applicationDisplayName(), kIconoError);
    return;
  }
  ppViewer->irAPagina(*n);
  // The box is rewritten with the viewer's current page after the move, so it shows the page the
  // viewer actually reached.
  mskPreviewPage->setText(QString::number(ppViewer->pagina()));
}

void TfPreview::ppViewerPageChange() {
  mskPreviewPage->setText(QString::number(ppViewer->pagina()));
  mskPreviewPercentage->setText(QStringLiteral("%1 %").arg(ppViewer->porcentaje()));
}

void TfPreview::ppViewerBusy(bool ocupado) {
  mskPreviewPercentage->setEnabled(!ocupado);
  mskPreviewPage->setEnabled(!ocupado);
  const QCursor cursor(ocupado ? Qt::WaitCursor : Qt::ArrowCursor);
  // The casts give the initializer list a single element type, QWidget*.
  for (QWidget* w : {pnlPreviewBar, static_cast<QWidget*>(ppViewer), static_cast<QWidget*>(pnlStatusBar)}) w->setCursor(cursor);
  // This is set after the loop so that Cancel keeps an arrow cursor instead of the wait cursor it
  // would inherit from pnlPreviewBar.
  spbPreviewCancel->setCursor(Qt::ArrowCursor);
  spbPreviewCancel->setEnabled(ocupado);
  // Putting the pointer back where it is makes the new cursor show at once.
  QCursor::setPos(QCursor::pos());
}

}  // namespace informes
