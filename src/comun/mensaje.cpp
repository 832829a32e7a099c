#include "comun/mensaje.h"

#include "comun/sesion.h"
#include "plataforma/fb/fb.h"
#include "plataforma/vista/dialogos.h"

#include <QGuiApplication>

#include <algorithm>

namespace comun {
namespace {

// The hourglass of a long operation must not stay over a message.
void restauraCursor() {
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

// The layer's own refusals (a bad identifier, a conversion) carry code 0:
// they are not the server's, so they are worded like any other exception.
const fb::Error* errorDeBase(const std::exception& e) {
  const auto* error = dynamic_cast<const fb::Error*>(&e);
  return error && error->codigo() != 0 ? error : nullptr;
}

QString textoPorCodigo(const fb::Error& e, const TextosError& t) {
  const std::int64_t c = e.codigo();
  const auto& dup = t.codigosDuplicado;
  if (c == fb::codigo::deadlock && !t.bloqueo.isEmpty()) return t.bloqueo;
  if (c == fb::codigo::lockConflict && !t.conflicto.isEmpty()) return t.conflicto;
  if (c == fb::codigo::foreignKey && !t.llaveForanea.isEmpty()) return t.llaveForanea;
  if (std::find(dup.begin(), dup.end(), c) != dup.end() && !t.duplicado.isEmpty()) return t.duplicado;
  return t.prefijoOtro + QString::number(c) + QLatin1Char('\r') + e.texto();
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

QString TextoExcepcion(const std::exception& e) {
  if (const auto* error = dynamic_cast<const fb::Error*>(&e)) return error->texto();
  return QString::fromUtf8(e.what());
}

void ErrorTransaccion(const std::exception& e) {
  if (Sesion::hayActual()) RollbackUpdate();
  Mensaje(TextoExcepcion(e), QStringLiteral("Error"), caja::error);
}

AvisoError TextoErrorDatos(const std::exception& e, const TextosError& textos) {
  if (const fb::Error* error = errorDeBase(e))
    return {textoPorCodigo(*error, textos), QStringLiteral("Error de datos")};
  return {textos.prefijoExcepcion + TextoExcepcion(e), textos.tituloExcepcion};
}

int MensajeErrorDatos(const std::exception& e, const TextosError& textos) {
  const AvisoError aviso = TextoErrorDatos(e, textos);
  return Mensaje(aviso.texto, aviso.titulo, caja::error);
}

}  // namespace comun
