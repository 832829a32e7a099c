/*
 * Keeps a row of check buttons in step with the GrupoDerechos they show. fijaItems sizes the
 * buttons and right positions to the item list. Every tick change goes through grupo_ first,
 * whether it comes from a click (pulsa) or from setValue, and refleja then copies each button's
 * state back. acomoda places the buttons column by column and runs again on resize and font
 * change.
 */
#include "seguridad/tsafecheckgroup.h"

#include <QEvent>
#include <QFontMetrics>
#include <QSignalBlocker>

#include <algorithm>

namespace seguridad {

void TCheckButton::mouseDoubleClickEvent(QMouseEvent* e) {
  (void)e;
  // click() emits clicked, so a double click reaches pulsa the same way a single press does.
  click();
}

TSafeCheckGroup::TSafeCheckGroup(QWidget* parent) : QGroupBox(parent) {}

void TSafeCheckGroup::fijaItems(const QStringList& items, const std::vector<int>& lugares) {
  items_ = items;
  std::vector<int> pos(lugares);
  // Pads with 0 or cuts `lugares` to one position per item, e.g. 3 items with positions {4, 7}
  // give {4, 7, 0}.
  pos.resize(static_cast<std::size_t>(items.size()), 0);
  grupo_.fijaLugares(std::move(pos));
  while (botones_.size() > static_cast<std::size_t>(items.size())) {
    delete botones_.back();
    botones_.pop_back();
  }
  while (botones_.size() < static_cast<std::size_t>(items.size())) {
    auto* b = new TCheckButton(this);
    const int i = static_cast<int>(botones_.size());
    // Buttons are only ever removed from the end, so the index captured here stays the button's
    // slot for as long as it exists.
    connect(b, &QCheckBox::clicked, this, [this, i] { pulsa(i); });
    // A new button takes the box's current enabled state. show() is needed because a child added
    // to a widget that is already visible stays hidden.
    b->setEnabled(isEnabled());
    b->show();
    botones_.push_back(b);
  }
  for (int i = 0; i < items.size(); ++i) {
    botones_[static_cast<std::size_t>(i)]->setText(items[i]);
    botones_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("Boton%1").arg(i + 1));
  }
  refleja();
  acomoda();
}

void TSafeCheckGroup::setValue(std::uint32_t v) {
  grupo_.fijaValue(v);
  refleja();
}

void TSafeCheckGroup::setColumns(int c) {
  columnas_ = std::clamp(c, 1, 16);
  acomoda();
}

void TSafeCheckGroup::pulsa(int i) {
  // grupo_ decides the resulting ticks, and the Primary rule may change other buttons, so every
  // button is read back before the signal goes out.
  grupo_.clic(i);
  refleja();
  emit OnButtonClick(botones_[static_cast<std::size_t>(i)]);
}

void TSafeCheckGroup::refleja() {
  for (std::size_t i = 0; i < botones_.size(); ++i) {
    // Signals are blocked while mirroring, so setting the state from grupo_ fires no toggled
    // signal of its own.
    const QSignalBlocker bloqueo(botones_[i]);
    botones_[i]->setChecked(grupo_.marcado(static_cast<int>(i)));
  }
}

void TSafeCheckGroup::acomoda() {
  const int n = static_cast<int>(botones_.size());
  if (n == 0) return;
  const int texto = QFontMetrics(font()).height();
  // Buttons fill columns top to bottom: 7 items in 3 columns give filas 3, so items 0-2 go in
  // column 0, items 3-5 in column 1 and item 6 in column 2.
  const int filas = (n + columnas_ - 1) / columnas_;
  const int ancho = (width() - 10) / columnas_;
  const int alto = std::max(1, (height() - texto - 5) / filas);
  // The height left over after whole rows is split in two, centring the rows below the title line.
  const int margen = (height() - texto - 5) % filas / 2;
  for (int i = 0; i < n; ++i) {
    const int col = i / filas;
    const int fila = i % filas;
    int x = col * ancho + 8;
    if (layoutDirection() == Qt::RightToLeft) x = width() - x - ancho;
    botones_[static_cast<std::size_t>(i)]->setGeometry(x, fila * alto + margen + texto + 1, ancho, alto);
  }
}

void TSafeCheckGroup::resizeEvent(QResizeEvent* e) {
  QGroupBox::resizeEvent(e);
  acomoda();
}

void TSafeCheckGroup::changeEvent(QEvent* e) {
  QGroupBox::changeEvent(e);
  if (e->type() == QEvent::FontChange) acomoda();
}

}  // namespace seguridad
