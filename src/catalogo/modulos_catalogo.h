#pragma once
// Plugs the article list into the module launcher: module 9 opens it as the
// article picker (picker mode only when the window is new) and module 72 as
// the article catalogue (catalogue mode at every opening). The start-up
// code calls it once the main window's launcher exists.

namespace shell {
class Lanzador;
}

namespace catalogo {

void RegistraModulosCatalogo(shell::Lanzador& lanzador);

}  // namespace catalogo
