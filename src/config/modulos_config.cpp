#include "config/modulos_config.h"

#include "config/configuracion.h"
#include "shell/lanzador.h"

namespace config {

void RegistraModulosConfig(shell::Lanzador& lanzador) {
  shell::ModuloLanzable& m = lanzador.modulos()[10];
  m.crea = [] { return shell::TMForm::Crea<TfConfig>(); };
  // A new window reads its settings as it is shown; an open one is shown already.
  m.prepara = [](shell::TMForm& f, bool nueva) {
    if (auto* c = qobject_cast<TfConfig*>(&f); c && !nueva) c->FormShow();
  };
}

}  // namespace config
