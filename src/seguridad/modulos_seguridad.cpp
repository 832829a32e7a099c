#include "seguridad/modulos_seguridad.h"

#include "seguridad/mod_seguridad.h"
#include "seguridad/sis_diseno.h"
#include "shell/lanzador.h"

namespace seguridad {

void RegistraModulosSeguridad(shell::Lanzador& lanzador) {
  lanzador.modulos()[1].crea = [] { return shell::TMForm::Crea<Tfsis_diseno>(); };
  lanzador.modulos()[2].crea = [] { return shell::TMForm::Crea<TfModSeguridad>(); };
}

}  // namespace seguridad
