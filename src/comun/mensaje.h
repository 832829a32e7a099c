#pragma once
// Messages of the program. Every box goes through the one message seam
// (vista::Dialogos), system-modal, after the hourglass cursor is taken away.

#include "comun/unidad_trabajo.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <vector>

namespace fb {
class Database;
}

namespace comun {

class Sesion;

// Windows message-box flags the program passes to Mensaje.
namespace caja {
inline constexpr int informacion = 64;
inline constexpr int error = 16;
inline constexpr int advertencia = 48;
inline constexpr int siNoSi = 36;   // question icon, Yes/No, Yes is the default
inline constexpr int siNoNo = 292;  // question icon, Yes/No, No is the default
inline constexpr int modalSistema = 4096;
}  // namespace caja

// Buttons as Mensaje returns them.
inline constexpr int kOk = 1;
inline constexpr int kSi = 6;
inline constexpr int kNo = 7;

// Resets the cursor, then shows `texto` captioned `titulo` with `flags` plus
// the system-modal flag; returns the button pressed (1 OK, 6 Yes, 7 No).
int Mensaje(const QString& texto, const QString& titulo, int flags);

// "Aviso", "Error" or "Ex" (an operation that cannot be done); any other
// kind shows nothing.
void MensajeTipo(const QString& texto, const QString& tipo);

// The session's attachment of `db` (Sesion::Conecta), its failure shown;
// whether it connected. The logon's and the authorisation's connection.
bool Conectar(Sesion& sesion, fb::Database& db);
// The configuration database of the session in force connected and its
// transaction started, a failure shown; whether it is reachable.
bool ConnectConfig();

// Shows the exception's text captioned "Error". It ends no transaction: the
// unit of work that failed has rolled back already.
void ErrorTransaccion(const std::exception& e);

// Shows TextoErrorDatos through Mensaje with the error icon; returns Mensaje's answer.
// It does not roll back: the routine does that before it reports.
int MensajeErrorDatos(const std::exception& e, const TextosError& textos = {});

// Shows a refusal of a unit of work: a notice with the information icon,
// an error with the error icon, captioned as the refusal says; returns Mensaje's answer.
int MuestraRechazo(const Rechazo& r);

}  // namespace comun
