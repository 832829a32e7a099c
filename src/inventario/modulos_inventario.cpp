#include "inventario/modulos_inventario.h"

#include "inventario/lista_inventarios.h"
#include "inventario/lista_movimientos.h"
#include "shell/lanzador.h"

namespace inventario {

void RegistraModulosInventario(shell::Lanzador& lanzador) {
  lanzador.modulos()[131].crea = [] { return shell::TMForm::Crea<TfListaMovimientos>(); };
  lanzador.modulos()[132].crea = [] { return shell::TMForm::Crea<TfListaInventarios>(); };
}

}  // namespace inventario
