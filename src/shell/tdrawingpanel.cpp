/*
 * A widget that fills its own background and then lets its owner paint on top through OnPaint.
 */
#include "shell/tdrawingpanel.h"

#include <QPainter>

namespace shell {

TDrawingPanel::TDrawingPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pParent"));
  setAutoFillBackground(true);
}

void TDrawingPanel::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  // With no OnPaint assigned, only the filled background shows.
  if (!OnPaint) return;
  QPainter canvas(this);
  OnPaint(this, canvas);
}

}  // namespace shell
