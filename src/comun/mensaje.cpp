#include "comun/mensaje.h"

#include "comun/sesion.h"
#include "plataforma/fb/fb.h"
#include "plataforma/vista/dialogos.h"

#include <QGuiApplication>


namespace comun {
namespace {

// The hourglass of a long operation must not stay over a message.
void restauraCursor() {
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

}  // namespace

int Mensaje(const QString& texto, const QString& titulo, int flags) {
  restauraCursor();
  return vista::Dialogos::actual().mensaje(texto, titulo, flags | caja::modalSistema);
}

void MensajeTipo(const QString& texto, const QString& tipo) {
  if (tipo == QLatin1String("Aviso"))
    Mensaje(texto, QStringLiteral("Aviso"), caja::informacion);
  else if (tipo == QLatin1String("Error"))
    Mensaje(QStringLiteral("Error: ") + texto, QStringLiteral("Error"), caja::error);
  else if (tipo == QLatin1String("Ex"))
    Mensaje(QStringLiteral("Aviso: ") + texto, QStringLiteral("No se puede realizar la operación"),
            caja::advertencia);
}

void ErrorTransaccion(const std::exception& e) {
  if (Sesion::hayActual()) RollbackUpdate();
  Mensaje(TextoExcepcion(e), QStringLiteral("Error"), caja::error);
}

int MensajeErrorDatos(const std::exception& e, const TextosError& textos) {
  const AvisoError aviso = TextoErrorDatos(e, textos);
  return Mensaje(aviso.texto, aviso.titulo, caja::error);
}

int MuestraRechazo(const Rechazo& r) {
  return Mensaje(r.texto(), r.titulo(), r.tipo() == Rechazo::Tipo::Aviso ? caja::informacion : caja::error);
}

}  // namespace comun
