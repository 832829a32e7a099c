#pragma once
// Plugs the label window into the module launcher: module 90 opens
// Tfcol_Cenefa. The start-up code calls it once the main window's launcher exists.

namespace shell {
class Lanzador;
}

namespace etiquetas {

void RegistraModuloEtiquetas(shell::Lanzador& lanzador);

}  // namespace etiquetas
