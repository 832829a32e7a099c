/*
 * Turns exceptions into user-facing messages and ends the transactions of units of work. A
 * fb::Error with a nonzero code counts as a server error: a lost link gets a fixed text, and other
 * codes are matched to the caller's TextosError. Anything else is worded from its own text.
 * Rechazo carries a kind, a text and a title, with a default title for each kind. UnidadTrabajo
 * works either on the session's update transaction or, when built through EnConfig, on its
 * configuration transaction; confirma and deshace end that transaction under a thread-local flag
 * that terminando() reports. falla rolls back before it maps the exception.
 */
#include "comun/unidad_trabajo.h"

#include "comun/sesion.h"
#include "plataforma/fb/fb.h"

#include <algorithm>

namespace comun {
namespace {

// The layer's own refusals (a bad identifier, a conversion) carry code 0:
// they are not the server's, so they are worded like any other exception.
const fb::Error* errorDeBase(const std::exception& e) {
  const auto* error = dynamic_cast<const fb::Error*>(&e);
  return error && error->codigo() != 0 ? error : nullptr;
}

QString textoPorCodigo(const fb::Error& e, const TextosError& t) {
  const std::int64_t c = e.codigo();
  const auto& dup = t.codigosDuplicado;
  // Checked in order (deadlock, lock conflict, foreign key, listed duplicate codes). An empty text
  // for a category falls through to the generic form, e.g. a duplicate code with an empty
  // duplicado gives prefijoOtro, the code, "\r" and the server's text.
  if (c == fb::codigo::deadlock && !t.bloqueo.isEmpty()) return t.bloqueo;
  if (c == fb::codigo::lockConflict && !t.conflicto.isEmpty()) return t.conflicto;
  if (c == fb::codigo::foreignKey && !t.llaveForanea.isEmpty()) return t.llaveForanea;
  if (std::find(dup.begin(), dup.end(), c) != dup.end() && !t.duplicado.isEmpty()) return t.duplicado;
  return t.prefijoOtro + QString::number(c) + QLatin1Char('\r') + e.texto();
}

QString tituloPorOmision(Rechazo::Tipo tipo) {
  switch (tipo) {
    case Rechazo::Tipo::Aviso: return QStringLiteral("Aviso del sistema");
    case Rechazo::Tipo::ErrorDatos: return QStringLiteral("Error de datos");
    case Rechazo::Tipo::Error: break;
  }
  return QStringLiteral("Error");
}

// Per thread, so a unit ending on one thread is not seen by another.
thread_local bool t_terminando = false;

// Marks the guard's own end of a transaction while it runs.
template <class F>
void termina(F&& fin) {
  t_terminando = true;
  try {
    fin();
  } catch (...) {
    // Cleared on a throw too, so a failed commit cannot leave the flag set.
    t_terminando = false;
    throw;
  }
  t_terminando = false;
}

}  // namespace

QString TextoConexionPerdida() { return QStringLiteral("Se perdió la conexión con el servidor."); }

bool EsConexionPerdida(const std::exception& e) {
  const fb::Error* error = errorDeBase(e);
  return error && error->categoria() == fb::Categoria::ConexionPerdida;
}

QString TextoExcepcion(const std::exception& e) {
  if (EsConexionPerdida(e)) return TextoConexionPerdida();
  // Errors of code 0 show their own text rather than what().
  if (const auto* error = dynamic_cast<const fb::Error*>(&e)) return error->texto();
  return QString::fromUtf8(e.what());
}

AvisoError TextoErrorDatos(const std::exception& e, const TextosError& textos) {
  if (EsConexionPerdida(e)) return {TextoConexionPerdida(), QStringLiteral("Error de datos")};
  if (const fb::Error* error = errorDeBase(e))
    return {textoPorCodigo(*error, textos), QStringLiteral("Error de datos")};
  return {textos.prefijoExcepcion + TextoExcepcion(e), textos.tituloExcepcion};
}

// The std::runtime_error base gets the same text converted to a standard string; an empty title
// becomes the default for the kind.
Rechazo::Rechazo(Tipo tipo, QString texto, QString titulo)
    : std::runtime_error(texto.toStdString()),
      tipo_(tipo),
      texto_(std::move(texto)),
      titulo_(titulo.isEmpty() ? tituloPorOmision(tipo) : std::move(titulo)) {}

Rechazo Rechazo::ErrorTipo(const QString& texto) { return {Tipo::Error, QStringLiteral("Error: ") + texto}; }

Rechazo Rechazo::De(const std::exception& e, const TextosError& textos) {
  // An existing Rechazo passes through unchanged, and the given texts are ignored.
  if (const auto* r = dynamic_cast<const Rechazo*>(&e)) return *r;
  const AvisoError aviso = TextoErrorDatos(e, textos);
  // A lost link is also a server error here, so it takes the ErrorDatos kind.
  return {errorDeBase(e) ? Tipo::ErrorDatos : Tipo::Error, aviso.texto, aviso.titulo};
}

UnidadTrabajo::UnidadTrabajo(Sesion& sesion, TextosError textos)
    : s_(sesion), mapeo_([textos = std::move(textos)](const std::exception& e) { return Rechazo::De(e, textos); }) {}

UnidadTrabajo::UnidadTrabajo(Sesion& sesion, Mapeo mapeo) : s_(sesion), mapeo_(std::move(mapeo)) {}

UnidadTrabajo UnidadTrabajo::EnConfig(Sesion& sesion, Mapeo mapeo) {
  UnidadTrabajo u(sesion, std::move(mapeo));
  u.config_ = true;
  return u;
}

Rechazo UnidadTrabajo::ComoError(const std::exception& e) {
  // Unlike falla, this neither rolls back nor uses the unit's mapping.
  if (const auto* r = dynamic_cast<const Rechazo*>(&e)) return *r;
  return {Rechazo::Tipo::Error, TextoExcepcion(e)};
}

bool UnidadTrabajo::terminando() { return t_terminando; }

void UnidadTrabajo::inicia() {
  if (config_) s_.StartConfig();
  else s_.StartUpdate();
}

void UnidadTrabajo::confirma() {
  termina([this] { config_ ? s_.CommitConfig() : s_.CommitUpdate(); });
}

void UnidadTrabajo::deshace() {
  termina([this] { config_ ? s_.RollbackConfig() : s_.RollbackUpdate(); });
}

Rechazo UnidadTrabajo::falla(const std::exception& e) {
  // Nothing of the attempt may stay pending while the user reads why.
  deshace();
  if (const auto* r = dynamic_cast<const Rechazo*>(&e)) return *r;
  // A lost link is no failure of the routine's own: it is worded the same
  // for every unit, and the message that shows it attaches again.
  if (EsConexionPerdida(e)) return Rechazo::De(e);
  return mapeo_(e);
}

}  // namespace comun
