#pragma once
// Plugs the inventory windows into the module launcher: module 132 opens the
// list of count documents (after the launcher's folio checks), module 131
// the list of inventory movements, module 133 the differences report. The start-up
// code calls it once the main window's launcher exists.

namespace shell {
class Lanzador;
}

namespace inventario {

void RegistraModulosInventario(shell::Lanzador& lanzador);

}  // namespace inventario
