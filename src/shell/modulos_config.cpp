#include "shell/modulos_config.h"

#include "shell/configuracion.h"
#include "shell/lanzador.h"

namespace shell {

void RegistraModulosConfig(Lanzador& lanzador) {
  ModuloLanzable& m = lanzador.modulos()[10];
  m.crea = [] { return TMForm::Crea<TfConfig>(); };
  // A new window reads its settings as it is shown; an open one is shown already.
  m.prepara = [](TMForm& f, bool nueva) {
    if (auto* c = qobject_cast<TfConfig*>(&f); c && !nueva) c->FormShow();
  };
}

}  // namespace shell
