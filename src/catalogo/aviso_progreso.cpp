/*
 * Throttles progress notices during a row-by-row copy; the clock is read only when the count is a
 * positive multiple of kCadaFilas.
 */
#include "catalogo/aviso_progreso.h"

#include <QDeadlineTimer>

namespace catalogo {

namespace {
qint64 ahora() { return QDeadlineTimer::current().deadline(); }
}  // namespace

AvisoProgreso::AvisoProgreso(Reloj reloj) : reloj_(reloj ? std::move(reloj) : Reloj(ahora)), inicio_(reloj_()) {}

bool AvisoProgreso::fila(int copiadas) {
  if (copiadas <= 0 || copiadas % kCadaFilas != 0) return false;
  const qint64 t = reloj_();
  if (t - inicio_ <= limite_) return false;
  // The interval restarts here, and every later notice waits kSiguientes.
  inicio_ = t;
  limite_ = kSiguientes;
  return true;
}

}  // namespace catalogo
