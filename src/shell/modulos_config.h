#pragma once
// Plugs the configuration window into the module launcher as module 10;
// re-opening the module re-shows the window and reads its label and
// collector settings again. The start-up code calls it once the main
// window's launcher exists.

namespace shell {

class Lanzador;

void RegistraModulosConfig(Lanzador& lanzador);

}  // namespace shell
