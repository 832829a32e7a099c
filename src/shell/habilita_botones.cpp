/*
 * Walks every tool button under the window and sets its default action's enabled state from the
 * rights word at the action's tag. Negative-tag buttons and buttons without an action are skipped,
 * and out-of-range tags disable the action.
 */
#include "shell/habilita_botones.h"

#include "plataforma/vista/tag.h"

#include <QAction>
#include <QToolButton>
#include <QWidget>

namespace shell {

void HabilitaBotones(QWidget& ventana, const std::array<std::uint32_t, comun::kModulos>& accesos) {
  for (QToolButton* boton : ventana.findChildren<QToolButton*>()) {
    QAction* accion = boton->defaultAction();
    if (vista::tagDe(boton) < 0 || !accion) continue;
    const int modulo = vista::tagDe(accion);
    const bool permitido = modulo >= 0 && modulo < comun::kModulos && accesos[static_cast<std::size_t>(modulo)] != 0;
    accion->setEnabled(permitido);
  }
}

}  // namespace shell
