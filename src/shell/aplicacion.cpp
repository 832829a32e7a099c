/*
 * Wraps every event delivery so that a thrown exception becomes an error box and the event counts
 * as unhandled (false).
 */
#include "shell/aplicacion.h"

#include "comun/mensaje.h"

#include <stdexcept>

namespace shell {

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv) {}

bool Aplicacion::notify(QObject* receptor, QEvent* evento) {
  try {
    return QApplication::notify(receptor, evento);
  } catch (const std::exception& e) {
    MuestraExcepcion(e);
  } catch (...) {
    // Exceptions not derived from std::exception get a generic text.
    MuestraExcepcion(std::runtime_error("Error desconocido"));
  }
  return false;
}

void MuestraExcepcion(const std::exception& e) {
  comun::Mensaje(comun::TextoExcepcion(e), QApplication::applicationName(), comun::caja::error);
}

}  // namespace shell
