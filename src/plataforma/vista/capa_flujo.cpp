/*
 * Implements the wrapping layout. setGeometry and heightForWidth both run acomoda, which places
 * items left to right at their size hints and starts a new row when the next item would pass the
 * right edge; heightForWidth only measures. The layout owns its items and deletes them when it is
 * destroyed.
 */
#include "plataforma/vista/capa_flujo.h"

#include <QWidget>

#include <algorithm>

namespace vista {

CapaFlujo::CapaFlujo(QWidget* padre) : QLayout(padre) {}

CapaFlujo::~CapaFlujo() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void CapaFlujo::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* CapaFlujo::takeAt(int i) { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }

QSize CapaFlujo::minimumSize() const {
  // As narrow as its widest item, so the window decides where the rows break.
  QSize s;
  for (const QLayoutItem* item : items_) s = s.expandedTo(item->sizeHint());
  const QMargins m = contentsMargins();
  return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void CapaFlujo::setGeometry(const QRect& r) {
  QLayout::setGeometry(r);
  acomoda(r, true);
}

int CapaFlujo::acomoda(const QRect& r, bool coloca) const {
  const QRect area = r.marginsRemoved(contentsMargins());
  const int hueco = std::max(spacing(), 0);
  int x = area.x();
  int y = area.y();
  int altoFila = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;  // hidden widgets take no place
    const QSize s = item->sizeHint();
    // Requiring x past the row start keeps an item wider than the area alone on its row, instead
    // of leaving an empty row before it.
    if (x > area.x() && x + s.width() > area.right() + 1) {
      x = area.x();
      y += altoFila + hueco;
      altoFila = 0;
    }
    if (coloca) item->setGeometry(QRect(QPoint(x, y), s));
    x += s.width() + hueco;
    altoFila = std::max(altoFila, s.height());
  }
  // The height runs from r's top, top margin included, to the bottom of the last row, plus the
  // bottom margin.
  return y + altoFila - r.y() + contentsMargins().bottom();
}

}  // namespace vista
