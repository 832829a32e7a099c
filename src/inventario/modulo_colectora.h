#pragma once
// Plugs the collector article file into the module launcher: module 128
// opens Tfcol_articulos. The start-up code calls it once the main window's
// launcher exists.

namespace shell {
class Lanzador;
}

namespace inventario {

void RegistraModuloColectora(shell::Lanzador& lanzador);

}  // namespace inventario
