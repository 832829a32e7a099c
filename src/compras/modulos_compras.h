#pragma once
// Plugs the purchase windows into the module launcher: module 129
// ("Compras" on the ribbon) opens the list of purchase documents; the
// shell's command Comando::NuevaCompra begins a new purchase in the purchase
// editor without it.

namespace shell {
class Lanzador;
}

namespace compras {

void RegistraModulosCompras(shell::Lanzador& lanzador);

}  // namespace compras
