#pragma once
// Plugs the purchase windows into the module launcher: until the purchase
// list exists, module 129 ("Compras" on the ribbon) opens a new purchase in
// the purchase editor through the shell's command Comando::NuevaCompra.

namespace shell {
class Lanzador;
}

namespace compras {

void RegistraModulosCompras(shell::Lanzador& lanzador);

}  // namespace compras
