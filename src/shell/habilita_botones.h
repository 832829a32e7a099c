#pragma once
// The ribbon's commands after logon: each command bound to a module's
// action is enabled exactly when the user's rights word for that module is
// not 0.

#include "comun/sesion.h"

#include <array>
#include <cstdint>

class QWidget;

namespace shell {

// Every tool button of `ventana` whose tag is not negative and which has an
// action gets that action enabled by the rights word of the action's tag (a
// tag outside the modules counts as no right). The action is what a command
// runs, so its button follows it. Buttons without an action are not touched.
void HabilitaBotones(QWidget& ventana, const std::array<std::uint32_t, comun::kModulos>& accesos);

}  // namespace shell
