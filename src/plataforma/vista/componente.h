#pragma once
// A child widget created with the component name the windows' tests and
// settings find it by.

#include <QString>
#include <QWidget>

#include <utility>

namespace vista {

// `new W(args..., padre)` named `nombre`.
template <class W, class... Args>
W* componente(QWidget* padre, const QString& nombre, Args&&... args) {
  auto* w = new W(std::forward<Args>(args)..., padre);
  w->setObjectName(nombre);
  return w;
}

}  // namespace vista
