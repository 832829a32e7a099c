#pragma once
// Units of work on the update transaction and the one refusal they end in.
//
// A store routine never shows nor asks: it completes, or it throws one
// comun::Rechazo that carries its kind and the text the user is to read. The
// window's actions class catches it and shows it (comun::MuestraRechazo), so
// whatever a routine refuses reaches the user worded once, in one place.
//
//   return comun::UnidadTrabajo(sesion_).corre([&] {
//     ...statements on sesion_.fbUpdateTrans...
//     if (nadaQueHacer) throw comun::Rechazo::Aviso(QStringLiteral("..."));
//     return id;
//   });
//
// The unit starts the update transaction, commits it when the body returns
// and rolls it back when anything leaves the body: a Rechazo leaves as it is,
// any other exception as the Rechazo its mapping makes of it (by default a
// database error worded by TextoErrorDatos).
//
// The settings statements commit the update transaction by themselves after
// every write and after a read that creates a missing value. Inside a unit
// they therefore go first (reads) or last (writes): an automatic commit in
// between would make half of the unit durable.

#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace comun {

class Sesion;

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

// What the user reads when the link to the server went away in the middle of
// an action, whatever the action would have said of its own failures.
QString TextoConexionPerdida();

// Whether `e` is the database reporting a lost link to the server.
bool EsConexionPerdida(const std::exception& e);

// The text and caption for `e`: a database error (fb::Error with a code) is
// captioned "Error de datos" and worded by its code; anything else by its text.
AvisoError TextoErrorDatos(const std::exception& e, const TextosError& textos = {});

// The text of any exception as the program shows it (the server's text for a
// database error; TextoConexionPerdida() for a lost link).
QString TextoExcepcion(const std::exception& e);

// What a unit of work refuses, worded for the user.
class Rechazo : public std::runtime_error {
 public:
  enum class Tipo {
    Aviso,       // a notice: information icon, "Aviso del sistema" unless another caption is given
    ErrorDatos,  // a database error: error icon, "Error de datos"
    Error,       // any other failure: error icon, "Error" unless another caption is given
  };

  Rechazo(Tipo tipo, QString texto, QString titulo = {});

  static Rechazo Aviso(const QString& texto, const QString& titulo = {}) { return {Tipo::Aviso, texto, titulo}; }
  // "Error: " + texto, captioned "Error" (the error form of MensajeTipo).
  static Rechazo ErrorTipo(const QString& texto);
  // `e` worded as the save routines word a failure: a Rechazo as it is, a
  // database error by its code, anything else as "Error: \r" + its text.
  static Rechazo De(const std::exception& e, const TextosError& textos = {});

  Tipo tipo() const { return tipo_; }
  const QString& texto() const { return texto_; }
  const QString& titulo() const { return titulo_; }

 private:
  Tipo tipo_;
  QString texto_;
  QString titulo_;
};

// One unit of work on the session's update transaction (or, made with
// EnConfig, on the configuration database's transaction).
class UnidadTrabajo {
 public:
  using Mapeo = std::function<Rechazo(const std::exception&)>;

  explicit UnidadTrabajo(Sesion& sesion, TextosError textos = {});
  // A unit whose failures the routine words itself (`mapeo` sees every
  // exception but a Rechazo, which always leaves as it is).
  UnidadTrabajo(Sesion& sesion, Mapeo mapeo);
  // A unit on the configuration database (report folders and templates, the
  // view periods, the logon's records there).
  static UnidadTrabajo EnConfig(Sesion& sesion, Mapeo mapeo);
  // `e` as a plain error with its own text, for a routine that only tells
  // (or logs) what failed.
  static Rechazo ComoError(const std::exception& e);

  // Whether a unit is ending its transaction right now (a commit or a
  // rollback of the session's shared transactions is a unit's only then,
  // short of the settings statements' automatic commits).
  static bool terminando();

  // Starts the update transaction (when not active), runs `cuerpo`, commits;
  // rolls back and throws a Rechazo when anything fails. Returns what `cuerpo` returns.
  template <class F>
  auto corre(F&& cuerpo) -> std::invoke_result_t<F&> {
    try {
      inicia();
      return luego(cuerpo, [this] { confirma(); });
    } catch (const std::exception& e) {
      throw falla(e);
    }
  }

  // A trial run (a preview): the update transaction is rolled back after
  // `cuerpo` whatever happens, so nothing it wrote stays; a failure leaves as
  // it came. Returns what `cuerpo` returns.
  template <class F>
  auto ensaya(F&& cuerpo) -> std::invoke_result_t<F&> {
    inicia();
    try {
      return luego(cuerpo, [this] { deshace(); });
    } catch (...) {
      deshace();
      throw;
    }
  }

 private:
  // `cuerpo`, then `fin`; what `cuerpo` returns.
  template <class F, class Fin>
  static auto luego(F& cuerpo, Fin&& fin) -> std::invoke_result_t<F&> {
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
      cuerpo();
      fin();
    } else {
      auto r = cuerpo();
      fin();
      return r;
    }
  }

  void inicia();
  void confirma();
  void deshace();  // never throws
  Rechazo falla(const std::exception& e);  // rolls back; the Rechazo to throw

  Sesion& s_;
  Mapeo mapeo_;
  bool config_ = false;
};

}  // namespace comun
