#include "inventario/modulos_inventario.h"

#include "inventario/lista_inventarios.h"
#include "shell/lanzador.h"

namespace inventario {

void RegistraModulosInventario(shell::Lanzador& lanzador) {
  lanzador.modulos()[132].crea = [] { return shell::TMForm::Crea<TfListaInventarios>(); };
}

}  // namespace inventario
