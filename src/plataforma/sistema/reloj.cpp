#include "plataforma/sistema/reloj.h"

namespace sistema {
namespace {

RelojFijo* g_reloj = nullptr;
const QDateTime* g_momento = nullptr;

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
  g_momento = anterior_ ? &anterior_->momento_ : nullptr;
}

void RelojFijo::fija(const QDateTime& momento) { momento_ = momento; }

}  // namespace sistema
