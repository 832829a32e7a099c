/*
 * Registers module 128, so the launcher creates a Tfcol_articulos window through TMForm::Crea.
 */
#include "inventario/modulo_colectora.h"

#include "inventario/col_articulos.h"
#include "shell/lanzador.h"

namespace inventario {

void RegistraModuloColectora(shell::Lanzador& lanzador) {
  lanzador.modulos()[128].crea = [] { return shell::TMForm::Crea<Tfcol_articulos>(); };
}

}  // namespace inventario
