#include "plataforma/sistema/aplicacion.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace sistema {
namespace {

Terminador& terminador() {
  static Terminador t;
  return t;
}

void terminaPorOmision() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // Queued: exit() only ends a loop that is running, and the caller (a
  // logon step inside the first activation) still has to return.
  QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

}  // namespace

void TerminaAplicacion() {
  if (terminador()) terminador()();
  else terminaPorOmision();
}

Terminador InstalaTerminador(Terminador nuevo) {
  Terminador anterior = std::move(terminador());
  terminador() = std::move(nuevo);
  return anterior;
}

}  // namespace sistema
