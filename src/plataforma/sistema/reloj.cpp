/*
 * Keeps the test overrides as file-level pointers. Each RelojFijo or TecladoFijo remembers the one
 * it replaced, which forms a stack, and Ahora and MomentoTecla consult the top of that stack
 * before the real clocks.
 */
#include "plataforma/sistema/reloj.h"

#include <QElapsedTimer>

namespace sistema {
namespace {

RelojFijo* g_reloj = nullptr;
const QDateTime* g_momento = nullptr;
TecladoFijo* g_teclado = nullptr;

}  // namespace

QDateTime Ahora() { return g_momento ? *g_momento : QDateTime::currentDateTime(); }

QDate Hoy() { return Ahora().date(); }

RelojFijo::RelojFijo(const QDateTime& momento) : momento_(momento), anterior_(g_reloj) {
  g_reloj = this;
  g_momento = &momento_;
}

RelojFijo::RelojFijo(const QDate& dia) : RelojFijo(QDateTime(dia, QTime(12, 0))) {}

RelojFijo::~RelojFijo() {
  if (g_reloj != this) return;  // destroyed out of order: the later one stays in force
  g_reloj = anterior_;
  // This points at the earlier instance's own moment, so a fija on that instance is still seen.
  g_momento = anterior_ ? &anterior_->momento_ : nullptr;
}

void RelojFijo::fija(const QDateTime& momento) { momento_ = momento; }

qint64 MomentoTecla(quint64 sello) {
  if (g_teclado) return g_teclado->ms();
  // A zero stamp means the event gave none.
  if (sello != 0) return static_cast<qint64>(sello);
  static const QElapsedTimer reloj = [] {
    QElapsedTimer r;
    r.start();
    return r;
  }();
  return reloj.elapsed();
}

TecladoFijo::TecladoFijo(qint64 ms) : ms_(ms), anterior_(g_teclado) { g_teclado = this; }

TecladoFijo::~TecladoFijo() {
  if (g_teclado == this) g_teclado = anterior_;
}

}  // namespace sistema
