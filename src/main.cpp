/*
 * Starts the program by handing its arguments to shell::EjecutaPrograma, together with a callback
 * that registers each module group with the launcher of the main window it receives.
 */
#include "catalogo/modulos_catalogo.h"
#include "compras/modulos_compras.h"
#include "etiquetas/modulo_etiquetas.h"
#include "inventario/modulo_colectora.h"
#include "inventario/modulos_inventario.h"
#include "seguridad/modulos_seguridad.h"
#include "shell/arranque.h"
#include "shell/main.h"
#include "shell/modulos_config.h"

int main(int argc, char** argv) {
  // The process exit code is EjecutaPrograma's result; the lambda only registers modules,
  // dereferencing principal.lanzador for each call.
  return shell::EjecutaPrograma(argc, argv, [](shell::TfMain& principal) {
    catalogo::RegistraModulosCatalogo(*principal.lanzador);
    compras::RegistraModulosCompras(*principal.lanzador);
    etiquetas::RegistraModuloEtiquetas(*principal.lanzador);
    inventario::RegistraModulosInventario(*principal.lanzador);
    inventario::RegistraModuloColectora(*principal.lanzador);
    seguridad::RegistraModulosSeguridad(*principal.lanzador);
    shell::RegistraModulosConfig(*principal.lanzador);
  });
}
