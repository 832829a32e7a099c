/*
 * Registers the creator of the label window as launcher module 90.
 */
#include "etiquetas/modulo_etiquetas.h"

#include "etiquetas/col_cenefa.h"
#include "shell/lanzador.h"

namespace etiquetas {

void RegistraModuloEtiquetas(shell::Lanzador& lanzador) {
  lanzador.modulos()[90].crea = [] { return shell::TMForm::Crea<Tfcol_Cenefa>(); };
}

}  // namespace etiquetas
