#include "seguridad/modulos_seguridad.h"

#include "seguridad/mod_seguridad.h"
#include "shell/lanzador.h"

namespace seguridad {

void RegistraModulosSeguridad(shell::Lanzador& lanzador) {
  lanzador.modulos()[2].crea = [] { return shell::TMForm::Crea<TfModSeguridad>(); };
}

}  // namespace seguridad
