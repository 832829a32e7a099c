#include "plataforma/vista/visor_texto.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <cstring>

namespace vista {
namespace {

constexpr int kMargen = 4;

qsizetype saltaMarca(const QByteArray& b) { return b.startsWith("\xEF\xBB\xBF") ? 3 : 0; }

}  // namespace

VisorTexto::VisorTexto(QWidget* padre) : QAbstractScrollArea(padre) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
}

void VisorTexto::setTexto(const QByteArray& utf8) {
  bytes_ = utf8;
  inicios_.clear();
  masLarga_ = 0;
  const char* d = bytes_.constData();
  const qsizetype n = bytes_.size();
  qsizetype inicio = saltaMarca(bytes_);
  if (inicio < n) {
    // A line per "\n", and the one after the last (empty when the text ends with it).
    for (;;) {
      inicios_.push_back(inicio);
      const void* fin = std::memchr(d + inicio, '\n', static_cast<std::size_t>(n - inicio));
      const qsizetype k = fin ? static_cast<const char*>(fin) - d : n;
      masLarga_ = std::max(masLarga_, k - inicio);
      if (!fin) break;
      inicio = k + 1;
    }
  }
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  ajustaBarras();
  viewport()->update();
}

QString VisorTexto::linea(int i) const {
  if (i < 0 || i >= lineas()) return {};
  const auto u = static_cast<std::size_t>(i);
  const qsizetype inicio = inicios_[u];
  qsizetype fin = u + 1 < inicios_.size() ? inicios_[u + 1] - 1 : bytes_.size();
  if (fin > inicio && bytes_[fin - 1] == '\r') --fin;
  return QString::fromUtf8(bytes_.constData() + inicio, fin - inicio);
}

QString VisorTexto::toPlainText() const {
  QString t = QString::fromUtf8(bytes_.constData() + saltaMarca(bytes_), bytes_.size() - saltaMarca(bytes_));
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

int VisorTexto::primeraVisible() const { return verticalScrollBar()->value(); }

int VisorTexto::lineasEnVista() const {
  return std::max(1, (viewport()->height() - kMargen) / std::max(1, fontMetrics().lineSpacing()));
}

void VisorTexto::ajustaBarras() {
  const int enVista = lineasEnVista();
  QScrollBar* v = verticalScrollBar();
  v->setRange(0, std::max(0, lineas() - enVista));
  v->setPageStep(enVista);
  v->setSingleStep(1);
  // The longest line in bytes at the widest character: never narrower than the text.
  const int letra = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('M')));
  const qsizetype ancho = masLarga_ * letra + 2 * kMargen;
  QScrollBar* h = horizontalScrollBar();
  const int libre = viewport()->width();
  h->setRange(0, static_cast<int>(std::min<qsizetype>(std::max<qsizetype>(0, ancho - libre), 1 << 30)));
  h->setPageStep(libre);
  h->setSingleStep(letra);
}

void VisorTexto::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  ajustaBarras();
}

QString VisorTexto::tramo(int i, qsizetype desde, qsizetype cuantos) const {
  const auto u = static_cast<std::size_t>(i);
  const qsizetype inicio = inicios_[u];
  qsizetype fin = u + 1 < inicios_.size() ? inicios_[u + 1] - 1 : bytes_.size();
  if (fin > inicio && bytes_[fin - 1] == '\r') --fin;
  const auto sigue = [this](qsizetype k) { return (static_cast<unsigned char>(bytes_[k]) & 0xC0) == 0x80; };
  qsizetype a = inicio + desde;
  while (a < fin && sigue(a)) ++a;  // from a character's first byte
  if (a >= fin) return {};
  qsizetype b = std::min(fin, a + cuantos);
  while (b < fin && sigue(b)) --b;  // to a character's end
  return QString::fromUtf8(bytes_.constData() + a, b - a);
}

void VisorTexto::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  const QFontMetrics fm = fontMetrics();
  // Only the part of each line in sight is decoded and painted: from the
  // byte the bar has scrolled to (the bar counts the widest letter per
  // byte), as many bytes as the view could show at one pixel a character.
  // A line of megabytes then costs what a short one does, and the painter is
  // never handed a text wider than its coordinates can place.
  const int letra = std::max(1, fm.horizontalAdvance(QLatin1Char('M')));
  const int desplazado = horizontalScrollBar()->value();
  const qsizetype desde = desplazado / letra;
  const int x = kMargen - static_cast<int>(desplazado - desde * letra);
  const qsizetype cuantos = 4 * (static_cast<qsizetype>(viewport()->width()) + 8);
  int y = kMargen / 2 + fm.ascent();
  for (int i = primeraVisible(); i < lineas() && y - fm.ascent() < viewport()->height(); ++i, y += fm.lineSpacing())
    p.drawText(x, y, tramo(i, desde, cuantos));
}

void VisorTexto::keyPressEvent(QKeyEvent* e) {
  if (e->matches(QKeySequence::Copy)) {
    QGuiApplication::clipboard()->setText(toPlainText());
    return;
  }
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  QScrollBar* v = verticalScrollBar();
  QScrollBar* h = horizontalScrollBar();
  switch (e->key()) {
    case Qt::Key_Up: v->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Down: v->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_PageUp: v->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: v->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_Left: h->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Right: h->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_Home: (ctrl ? v : h)->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case Qt::Key_End: (ctrl ? v : h)->triggerAction(QAbstractSlider::SliderToMaximum); break;
    default: QAbstractScrollArea::keyPressEvent(e); return;
  }
  e->accept();
}

}  // namespace vista
