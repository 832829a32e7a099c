#pragma once
// Plugs the security windows into the module launcher: module 1 opens the
// rights design, module 2 the rights administration. The start-up code calls it once the main window's
// launcher exists.

namespace shell {
class Lanzador;
}

namespace seguridad {

void RegistraModulosSeguridad(shell::Lanzador& lanzador);

}  // namespace seguridad
