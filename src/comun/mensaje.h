#pragma once
// Messages of the program. Every box goes through the one message seam
// (vista::Dialogos), system-modal, after the hourglass cursor is taken away.

#include <QString>

#include <cstdint>
#include <exception>
#include <vector>

namespace comun {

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

// Rolls the update transaction back (when a session is installed) and shows
// the exception's text captioned "Error".
void ErrorTransaccion(const std::exception& e);

// The texts a save routine shows for a failure. Each routine has its own
// duplicate and related-catalogue texts; an empty one means that code gets
// the generic "Error <code>" text like any other.
struct TextosError {
  QString bloqueo = QStringLiteral("Bloqueo de datos, vuelva a guardar en un momento");      // 335544336
  QString conflicto = QStringLiteral("Conflicto de datos, vuelva a guardar en un momento");  // 335544345
  QString duplicado;     // the unique-key codes below
  QString llaveForanea;  // 335544466
  std::vector<std::int64_t> codigosDuplicado{335544349, 335544548, 335544665};
  // Any other database error: prefijoOtro + code + "\r" + the server's text.
  QString prefijoOtro = QStringLiteral("Error ");
  // An exception that is not the database's: prefijoExcepcion + its text, captioned tituloExcepcion.
  QString prefijoExcepcion = QStringLiteral("Error: \r");
  QString tituloExcepcion = QStringLiteral("Error");
};

struct AvisoError {
  QString texto;
  QString titulo;
};

// The text and caption for `e`: a database error (fb::Error with a code) is
// captioned "Error de datos" and worded by its code; anything else by its text.
AvisoError TextoErrorDatos(const std::exception& e, const TextosError& textos = {});

// Shows TextoErrorDatos through Mensaje with the error icon; returns Mensaje's answer.
// It does not roll back: the routine does that before it reports.
int MensajeErrorDatos(const std::exception& e, const TextosError& textos = {});

// The text of any exception as the program shows it (the server's text for a database error).
QString TextoExcepcion(const std::exception& e);

}  // namespace comun
