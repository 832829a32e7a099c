/*
 * Wires purchases into the launcher: the new-purchase hook points at AbreNuevaCompra, and module
 * 129 is built as a Tfcmp_maestro form with no open handler.
 */
#include "compras/modulos_compras.h"

#include "compras/cmp_detalle.h"
#include "compras/cmp_maestro.h"
#include "shell/lanzador.h"

namespace compras {

void RegistraModulosCompras(shell::Lanzador& lanzador) {
  lanzador.nuevaCompra = &AbreNuevaCompra;
  shell::ModuloLanzable& m = lanzador.modulos()[129];
  m.abre = nullptr;
  m.crea = [] { return shell::TMForm::Crea<Tfcmp_maestro>(); };
}

}  // namespace compras
