/*
 * Sets the launcher's create functions for modules 131, 132 and 133, each building its window
 * through TMForm::Crea, and leaves the entries of other modules untouched.
 */
#include "inventario/modulos_inventario.h"

#include "inventario/lista_inventarios.h"
#include "inventario/rep_diferencias.h"
#include "inventario/lista_movimientos.h"
#include "shell/lanzador.h"

namespace inventario {

void RegistraModulosInventario(shell::Lanzador& lanzador) {
  lanzador.modulos()[131].crea = [] { return shell::TMForm::Crea<TfListaMovimientos>(); };
  lanzador.modulos()[132].crea = [] { return shell::TMForm::Crea<TfListaInventarios>(); };
  lanzador.modulos()[133].crea = [] { return shell::TMForm::Crea<TfRep_Diferencias>(); };
}

}  // namespace inventario
