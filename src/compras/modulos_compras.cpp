#include "compras/modulos_compras.h"

#include "compras/cmp_detalle.h"
#include "shell/lanzador.h"

namespace compras {

void RegistraModulosCompras(shell::Lanzador& lanzador) {
  lanzador.nuevaCompra = &AbreNuevaCompra;
  lanzador.modulos()[129].abre = [] { shell::EjecutaComando(shell::Comando::NuevaCompra); };
}

}  // namespace compras
