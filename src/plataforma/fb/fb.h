#pragma once
// The program's Firebird layer: a small vocabulary over the client library
// (attachment, transaction, statement, row value, error). Nothing outside this
// folder includes the client's headers.
//
// Text columns of the ERP's databases use character set NONE and hold bytes
// written by Windows programs (Windows-1252): the layer converts at its
// boundary, so callers only see QString. A text with a character that
// Windows-1252 lacks is refused (Error) instead of being stored changed, and
// so is a double that is not a number (NaN, infinity).

#include "plataforma/valores/dinero.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace fb {

// Firebird error codes the program reacts to by number.
namespace codigo {
inline constexpr std::int64_t deadlock = 335544336;        // row conflict with another transaction
inline constexpr std::int64_t lockConflict = 335544345;    // lock conflict on no-wait transaction
inline constexpr std::int64_t updateConflict = 335544451;  // second code of a row conflict
inline constexpr std::int64_t foreignKey = 335544466;
inline constexpr std::int64_t login = 335544472;
inline constexpr std::int64_t noDup = 335544349;           // unique index
inline constexpr std::int64_t uniqueKey = 335544665;       // unique / primary key constraint
inline constexpr std::int64_t noDupAlt = 335544548;
inline constexpr std::int64_t network = 335544721;
inline constexpr std::int64_t shutdown = 335544528;
inline constexpr std::int64_t netRead = 335544726;         // error reading data from the connection
inline constexpr std::int64_t netWrite = 335544727;        // error writing data to the connection
inline constexpr std::int64_t connectReject = 335544421;   // the link was refused while being made
inline constexpr std::int64_t attShutdown = 335544856;     // the attachment was shut down (killed, database shut down)
inline constexpr std::int64_t ioError = 335544344;         // I/O error on the database file
// Second code of an I/O error: the file is open in another process whose
// engine does not share it (an engine in its exclusive mode).
inline constexpr std::int64_t otroMotor = 335545107;
inline constexpr std::int64_t lostConnection = 335544741;  // connection lost to database
inline constexpr std::int64_t connLost = 335544648;        // connection lost to pipe server
}  // namespace codigo

// What callers react to, derived from the status vector.
enum class Categoria { Otra, Bloqueo, Conflicto, Duplicado, LlaveForanea, Login, ConexionPerdida };

// One error type for everything the database reports. `codigo()` is the first
// code of the status vector (the one the program's messages are keyed on);
// `codigos()` keeps the whole vector's error codes in order.
class Error : public std::runtime_error {
 public:
  Error(std::vector<std::int64_t> codigos, QString texto, QString sqlState = {});
  std::int64_t codigo() const { return codigos_.empty() ? 0 : codigos_.front(); }
  const std::vector<std::int64_t>& codigos() const { return codigos_; }
  bool contiene(std::int64_t c) const;
  const QString& texto() const { return texto_; }      // the server's text
  const QString& sqlState() const { return sqlState_; }
  Categoria categoria() const;

 private:
  std::vector<std::int64_t> codigos_;
  QString texto_;
  QString sqlState_;
};

// Whether any call of the layer reported a lost link (Categoria::ConexionPerdida)
// since the last OlvidaEnlacePerdido(): the cheap sign, checked where the
// program reports a failure, that an attachment may need attaching again.
bool EnlacePerdido();
void OlvidaEnlacePerdido();

// A scaled exact number (NUMERIC/DECIMAL): valor / 10^escala.
struct Numerico {
  std::int64_t valor = 0;
  int escala = 0;  // digits after the point (4 for the ERP's money columns)
  double aDouble() const;
  // Money at four decimals: a wider scale rounds half away from zero; a value
  // beyond the money range throws valores::ErrorDinero.
  valores::Dinero aDinero() const;
  static Numerico deDinero(valores::Dinero d) { return Numerico{d.diezmilesimos(), valores::Dinero::kEscala}; }
  bool operator==(const Numerico&) const = default;
};

struct Nulo {
  bool operator==(const Nulo&) const = default;
};
inline constexpr Nulo nulo{};

// A value bound to a parameter. QString binds text and text blobs; QByteArray
// binds raw bytes (binary blobs, or text already in the database's bytes);
// Dinero binds as a NUMERIC of four decimals.
using Valor = std::variant<Nulo, bool, std::int32_t, std::int64_t, double, Numerico, QString,
                           QByteArray, QDate, QTime, QDateTime, valores::Dinero>;

// True when `nombre` may be spliced into SQL as an identifier.
bool esIdentificador(const QString& nombre);
// Throws Error when `nombre` is not an identifier; returns it otherwise.
const QString& exigeIdentificador(const QString& nombre);

// Windows-1252 at the database boundary. aWin1252 throws Error (code 0)
// naming the first character that Windows-1252 cannot hold ("日", U+65E5)
// rather than storing a "?" in its place; `primerNoWin1252` is its position
// (-1 when every character can be stored).
qsizetype primerNoWin1252(const QString& texto);
QByteArray aWin1252(const QString& texto);
QString deWin1252(const QByteArray& bytes);

struct ParametrosConexion {
  QString base;        // "path" (embedded engine), "host:path" or "host/port:path" (server)
  QString usuario;
  QString password;
  QString rol;         // "USUARIO_MICROSIP" at logon
  QString lcCtype = QStringLiteral("NONE");
  int dialecto = 3;
  // Only when the database is created: whether the engine writes every page
  // to disk before it answers (forced writes, kept in the file's header). A
  // real company's database needs it; a throwaway test database does not.
  bool escrituraForzada = true;
};

class Transaction;
class Query;

// One attachment. Long-lived and not copyable: the owner keeps it from creation
// to shut-down and connects it when the logon has the parameters.
class Database {
 public:
  Database();
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void setParametros(const ParametrosConexion& p) { params_ = p; }
  const ParametrosConexion& parametros() const { return params_; }

  void conectar();                                  // with parametros(); reconnects when connected
  void conectar(const ParametrosConexion& p) { setParametros(p); conectar(); }
  // Rolls back active transactions (they stay usable for the next connection)
  // and drops prepared statements (each Query prepares again on its next run).
  void desconectar();
  bool conectado() const;
  // Connected and the server still answers on the attachment (one round trip).
  bool vive();
  // The prepared statements the attachment keeps for later queries (Query::setConservada).
  std::size_t sentenciasConservadas() const;
  int dialecto() const { return params_.dialecto; }

  // The user name the server authenticated this attachment as (CURRENT_USER).
  QString usuarioConectado();

  // Creates an empty database file (dialect 3, page size 8192) and attaches to it.
  void crear(const ParametrosConexion& p, int pageSize = 8192);
  // Drops the attached database (tests).
  void eliminar();

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  friend class Transaction;
  ParametrosConexion params_;
  std::unique_ptr<Impl> impl_;
  std::vector<Transaction*> transacciones_;
};

enum class Aislamiento { ReadCommittedRecVersion, ReadCommittedNoRecVersion, Concurrency, Consistency };

struct ParametrosTransaccion {
  bool escritura = true;
  bool espera = false;                // false: "nowait"
  Aislamiento aislamiento = Aislamiento::ReadCommittedRecVersion;
  // Tables reserved for protected writing when the transaction starts (table reservation).
  QStringList reservarEscritura;
};

// One transaction on one attachment; several may share an attachment.
// start/commit/rollback keep the same object usable for the next unit of work.
class Transaction {
 public:
  explicit Transaction(Database& db, ParametrosTransaccion p = {});
  ~Transaction();  // rolls back when still active
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void start();           // throws Error when already active
  void commit();          // full commit: ends the transaction (closes the cursors of its queries)
  void commitRetaining();
  void rollback();
  bool activa() const;
  Database& database() { return db_; }
  const ParametrosTransaccion& parametros() const { return params_; }

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  friend class Database;
  void olvidar();  // the attachment went away
  Database& db_;
  ParametrosTransaccion params_;
  std::unique_ptr<Impl> impl_;
};

// Tests watch who ends a transaction: the spy is told of every commit that
// succeeded and every rollback, and whether a statement's automatic
// commit made it. None is installed outside tests; the last one installed wins.
enum class FinTransaccion { Commit, Rollback };
using EspiaTransacciones = std::function<void(const Transaction&, FinTransaccion, bool automatico)>;
void InstalaEspiaTransacciones(EspiaTransacciones espia);  // empty: none

// Rolls back in its destructor unless commit() ran; for code that opens its own unit of work.
class TransactionGuard {
 public:
  explicit TransactionGuard(Transaction& t) : t_(t) {
    if (!t_.activa()) t_.start();
  }
  ~TransactionGuard() {
    if (!hecho_ && t_.activa()) {
      try { t_.rollback(); } catch (...) {}
    }
  }
  void commit() { t_.commit(); hecho_ = true; }
  TransactionGuard(const TransactionGuard&) = delete;
  TransactionGuard& operator=(const TransactionGuard&) = delete;

 private:
  Transaction& t_;
  bool hecho_ = false;
};

// Runs `cuerpo` as one unit of work on `t`, a transaction its caller owns
// (not one of the session's shared ones, whose units go through
// comun::UnidadTrabajo): started when not active, committed when `cuerpo`
// returns, rolled back when anything leaves it. Returns what `cuerpo` returns.
template <class F>
auto EnTransaccion(Transaction& t, F&& cuerpo) -> std::invoke_result_t<F&> {
  TransactionGuard guarda(t);
  if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
    cuerpo();
    guarda.commit();
  } else {
    auto r = cuerpo();
    guarda.commit();
    return r;
  }
}

// A read-only transaction of its own for as long as the object lives:
// started when made and ended when it goes, so nothing read through it can
// write and nothing is left open. `p` gives the isolation; it is made
// read-only and reserves no table.
class TransaccionLectura {
 public:
  explicit TransaccionLectura(Database& db, ParametrosTransaccion p = {});
  ~TransaccionLectura();
  TransaccionLectura(const TransaccionLectura&) = delete;
  TransaccionLectura& operator=(const TransaccionLectura&) = delete;

  Transaction& transaccion() { return tr_; }

 private:
  Transaction tr_;
};

// The declared type of a result column.
enum class TipoColumna { Texto, Entero, Entero64, Numerico, Doble, Fecha, Hora, FechaHora, Booleano, BlobTexto, BlobBinario, Otro };
struct InfoColumna {
  TipoColumna tipo = TipoColumna::Otro;
  int longitud = 0;  // bytes of a text column (characters, in character set NONE)
  int escala = 0;    // digits after the point of a NUMERIC/DECIMAL column
};

// A field of the current row.
class Campo {
 public:
  bool esNulo() const { return nulo_; }
  QString nombre() const { return nombre_; }
  std::int32_t aInt() const;        // 0 when null
  std::int64_t aInt64() const;
  double aDouble() const;
  Numerico aNumerico() const;       // NUMERIC/DECIMAL exactly, with the column's scale
  valores::Dinero aDinero() const;  // money (0 when null); Error when it is beyond the money range
  QString aString() const;          // text and text blobs; numbers in decimal
  QByteArray aBytes() const;        // raw bytes (binary blobs; text as its Windows-1252 bytes)
  QDate aFecha() const;
  QTime aHora() const;
  QDateTime aFechaHora() const;
  bool aBool() const;
  // null -> invalid QVariant; NUMERIC -> double (aNumerico() keeps it exact);
  // text and text blobs -> QString; binary blobs and OCTETS text -> QByteArray.
  QVariant aVariant() const;

  // The value as read: int (SMALLINT, INTEGER), qlonglong (BIGINT), Numerico
  // (scaled), double, QString, QByteArray, QDate, QTime, QDateTime or bool.
  // Conversions that cannot be made (a letter as a number, a BIGINT beyond
  // aInt) throw Error with code 0.

  Campo(QString nombre, QVariant v, bool nulo) : nombre_(std::move(nombre)), v_(std::move(v)), nulo_(nulo) {}

 private:
  QString nombre_;
  QVariant v_;
  bool nulo_;
};

// A statement with :NAMED parameters (a name may appear several times and is
// case-insensitive). Prepared once per SQL text, executed as often as needed.
//
//   fb::Query q(db, tr);
//   q.setSql("select nombre from articulos where articulo_id = :id");
//   q.bind("id", 12);
//   q.exec();
//   while (q.fetch()) use(q.campo("NOMBRE").aString());
//
// Statements that return one row without a cursor (EXECUTE PROCEDURE,
// INSERT ... RETURNING) hand that row to the first fetch().
// One row of a result, copied out of its statement.
struct Fila {
  std::vector<Campo> campos;
  const Campo& operator[](const QString& nombre) const;  // throws Error when missing
  const Campo& operator[](int i) const { return campos.at(static_cast<std::size_t>(i)); }
};

class Query {
 public:
  Query(Database& db, Transaction& tr);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // Closes, unprepares when the text changes, and leaves every parameter
  // unbound (NULL): bind after setSql.
  void setSql(const QString& sql);
  const QString& sql() const { return sql_; }
  void setAutoStart(bool on) { autoStart_ = on; }     // start the transaction when not active
  void setAutoCommit(bool on) { autoCommit_ = on; }   // full commit after each statement without a result set
  void setTrimText(bool on) { trim_ = on; }           // trailing blanks of text fields (default on)
  // On: the prepared statement outlives this object. When the Query lets it
  // go (destroyed, or given another text) the attachment keeps it, and the
  // next Query on the attachment with the same text, kept too, takes it
  // instead of preparing it again: through a server a prepare is a round trip
  // and a compile. For statements a window runs on every open. The attachment
  // keeps the last few, and lets them all go when it disconnects and when a
  // statement on it changes the schema. Default off.
  void setConservada(bool on);
  // Off: the text goes to the server as it is, without looking for :NAMED
  // parameters (DDL whose procedure bodies name variables as :VAR, an
  // EXECUTE BLOCK whose body names its own parameters); its '?' markers are
  // then bound by position with bind(int, ...). Default on.
  void setParamCheck(bool on);
  Transaction& transaction() { return tr_; }
  Database& database() { return db_; }

  // Throws Error when the statement has no such parameter, and when the
  // value cannot be stored as it is: a double that is not a number (NaN,
  // infinity), a text with a character Windows-1252 lacks. The value is
  // converted to the parameter's type (a scaled number rounds half away from
  // zero to the column's scale); what cannot be converted here, or does not
  // fit, goes in its own type and the server converts it or refuses it.
  Query& bind(const QString& nombre, const Valor& v);
  // The `posicion`-th '?' (from 0) of a statement with the parameter check off.
  Query& bind(int posicion, const Valor& v);
  void clearBindings();
  QStringList parametros() const;        // distinct parameter names, upper case, in order of first use

  void prepare();
  // Of the prepared statement, as the engine tells its type: a select (a
  // selectable procedure's or a select block's rows included, FOR UPDATE
  // too), nothing that the engine runs as a change or a procedure call.
  bool esConsulta() const;
  void exec();                            // prepares when needed; opens the cursor for selects
  bool fetch();                           // next row; false at the end (and then the cursor closes)
  // The shape of every one-row read: exec, the first row (nullopt when there
  // is none), close. The statement stays prepared for the next call.
  std::optional<Fila> unaFila();
  void close();
  bool abierta() const;                   // a cursor is open
  // Rows the last executed statement inserted, updated or deleted. Asked of
  // the server on the first call after each exec (a round trip through a
  // server), so statements whose count nobody reads cost none.
  int filasAfectadas() const;

  int numCampos() const;
  QString nombreCampo(int i) const;
  InfoColumna infoCampo(int i) const;     // known once the statement is prepared
  Campo campo(int i) const;
  Campo campo(const QString& nombre) const;   // throws Error when there is no such field
  bool tieneCampo(const QString& nombre) const;
  // The place of the field so named (an alias wins over a column's name), for
  // reads of many rows that look the name up once before their loop; throws
  // Error when there is no such field. Known once the statement is prepared.
  int indiceCampo(const QString& nombre) const;
  // indiceCampo of each name, in the order given.
  std::vector<int> indicesCampos(const QStringList& nombres) const;

  struct Impl;

 private:
  Database& db_;
  Transaction& tr_;
  QString sql_;
  bool autoStart_ = true;
  bool autoCommit_ = false;
  bool trim_ = true;
  std::unique_ptr<Impl> impl_;
};

// The distinct :NAMED parameters of a statement text (upper case, in order of
// first use), read as the layer reads them: whole names, never inside string
// literals or comments.
QStringList parametrosDe(const QString& sql);

// The statement text with each :NAMED parameter (read as parametrosDe reads
// them) replaced by `texto(NAME)`, the name in upper case. Literals and
// comments stay as they are. Only for texts the program makes itself (an
// integer's digits): outside input is bound, never spliced.
QString sustituyeParametros(const QString& sql, const std::function<QString(const QString& nombre)>& texto);

// Convenience: one statement, first row's first field (or nullopt when no row).
std::optional<Campo> valorUnico(Database& db, Transaction& tr, const QString& sql,
                                const std::vector<std::pair<QString, Valor>>& binds = {});

// The next value of generator `nombre` (checked as an identifier), advanced by `paso`.
std::int64_t genId(Database& db, Transaction& tr, const QString& nombre, std::int64_t paso = 1);

// Executable stored procedure called by name with positional arguments; the
// outputs are the fields of the returned row (none when it returns nothing).
std::optional<Fila> ejecutaProcedimiento(Database& db, Transaction& tr, const QString& nombre,
                                         const std::vector<Valor>& argumentos);

// DDL scripts: statements split on the terminator (";" unless SET TERM changed
// it), comments (-- and /* */) skipped, quoted text respected.
class Script {
 public:
  static QStringList dividir(const QString& texto);

  // Called when a statement fails: return true to go on with the next one.
  using AlFallar = std::function<bool(const QString& sentencia, const Error& e)>;

  // Runs each statement on `tr` (started when not active) and commits after
  // each one, since DDL must be committed before later statements can use its
  // objects. A failed statement's transaction is rolled back; without
  // `alFallar`, or when it returns false, the failure is thrown. Returns the
  // number of statements that failed and were skipped. COMMIT [WORK] commits.
  // Statements go to the server as written: no :NAMED parameters.
  static int ejecutar(Database& db, Transaction& tr, const QString& texto, const AlFallar& alFallar = {});
};

}  // namespace fb
