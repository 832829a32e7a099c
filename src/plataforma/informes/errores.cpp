#include "plataforma/informes/errores.h"

#include "plataforma/fb/fb.h"
#include "plataforma/vista/dialogos.h"

#include <QGuiApplication>

namespace informes {

namespace {
constexpr int kIconoError = 16;
}

QString textoDe(const std::exception& e) {
  if (const auto* r = dynamic_cast<const ErrorReporte*>(&e)) return r->texto();
  if (const auto* f = dynamic_cast<const fb::Error*>(&e)) return f->texto();
  return QString::fromUtf8(e.what());
}

void muestraError(const std::exception& e) {
  // The hourglass of the failed action must not stay over the box.
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  vista::Dialogos::actual().mensaje(textoDe(e), QGuiApplication::applicationDisplayName(), kIconoError);
}

}  // namespace informes
