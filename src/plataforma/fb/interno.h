#pragma once
// Pieces shared by the layer's sources and nobody else: the client's headers,
// the status wrapper that turns every FbException into fb::Error, and the
// private state behind Database, Transaction and Query.

#include "plataforma/fb/fb.h"
#include "plataforma/valores/decimal.h"

#include <firebird/Interface.h>

#include <utility>
#include <vector>

namespace fb {

Firebird::IMaster* maestro();
Firebird::IUtil* util();

// The error the server reported in `status`, with its codes in order.
Error errorDe(const Firebird::IStatus* status);
// Misuse of the layer (an unknown field, a bad identifier): code 0.
[[noreturn]] void fallaUso(const QString& texto);
// A statement's automatic commit (the spy is told it was one).
void commitAutomatico(Transaction& t);

// A status object for one call; the client's status is disposed on exit.
class Estado {
 public:
  Estado() : w_(maestro()->getStatus()) {}
  ~Estado() { w_.dispose(); }
  Estado(const Estado&) = delete;
  Estado& operator=(const Estado&) = delete;
  Firebird::ThrowStatusWrapper* operator->() { return &w_; }
  Firebird::ThrowStatusWrapper* get() { return &w_; }

 private:
  Firebird::ThrowStatusWrapper w_;
};

// Runs `f(status)` and turns the client's exception into fb::Error, so nothing
// from the client library crosses the layer's boundary.
template <class F>
decltype(auto) llama(F&& f) {
  Estado st;
  try {
    return f(st.get());
  } catch (const Firebird::FbException& e) {
    throw errorDe(e.getStatus());
  }
}

// Releases a reference-counted interface on scope exit unless taken.
template <class T>
class Ref {
 public:
  explicit Ref(T* p = nullptr) : p_(p) {}
  ~Ref() { reset(); }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T* take() { return std::exchange(p_, nullptr); }
  void reset(T* p = nullptr) {
    if (p_) p_->release();
    p_ = p;
  }

 private:
  T* p_;
};

// A DPB or TPB built by `llenar(builder, status)`, copied out of the builder.
template <class F>
QByteArray construyeXpb(unsigned tipo, F&& llenar) {
  return llama([&](Firebird::ThrowStatusWrapper* st) {
    Firebird::IXpbBuilder* b = util()->getXpbBuilder(st, tipo, nullptr, 0);
    struct Fin {
      Firebird::IXpbBuilder* b;
      ~Fin() { b->dispose(); }
    } fin{b};
    llenar(b, st);
    return QByteArray(reinterpret_cast<const char*>(b->getBuffer(st)), static_cast<int>(b->getBufferLength(st)));
  });
}

// What aWin1252 says of the character at `i`, which Windows-1252 lacks.
QString textoNoWin1252(const QString& texto, qsizetype i);

// --- SQL text ---

// A statement with its :NAMED parameters replaced by '?'.
struct SqlConParametros {
  QString sql;                      // what the server prepares
  std::vector<int> nombrePorPosicion;  // index into `nombres` for each '?'; -1 for a bare '?'
  QStringList nombres;              // distinct names, upper case, in order of first use
};
SqlConParametros extraeParametros(const QString& sql);

// Where the literal or comment that starts at `i` ends (one past it), or -1
// when none starts there. Literals: '...', "..." and q'x...x'. Comments: -- and /* */.
int finLiteral(const QString& s, int i);
int finComentario(const QString& s, int i);

// --- values ---

// The shape of one message field, as IMessageMetadata describes it.
struct Forma {
  unsigned tipo = 0;  // SQL type without the nullable bit
  int subTipo = 0;
  unsigned longitud = 0;
  int escala = 0;
  unsigned charset = 0;
  bool operator==(const Forma&) const = default;
};
Forma formaDe(Firebird::IMessageMetadata* m, unsigned i);

// One input value converted for the message: its shape (the declared one, or
// the value's own when it does not fit and the server must convert) and bytes.
struct Entrada {
  Forma forma;
  bool nulo = false;
  std::vector<unsigned char> datos;  // exactly what goes at the field's offset
  QByteArray blob;                   // contents of a blob to create at bind time
};
Entrada convierteEntrada(const Valor& v, const Forma& declarada);

// Reads one output field into a Campo (blobs through `att`/`tra`).
Campo leeCampo(const QString& nombre, const Forma& f, const unsigned char* dato, bool nulo, bool recorta,
               Firebird::IAttachment* att, Firebird::ITransaction* tra);

// Numeric helpers, exact and rounding half away from zero.
using valores::escalaDouble;
using valores::reescala;
QString textoNumerico(const Numerico& n);
std::optional<Numerico> numericoDeDouble(double v);  // as many decimals as its shortest text, up to 9
std::optional<Numerico> numericoDeTexto(const QString& texto);

// --- private state ---

// A prepared statement the attachment keeps for the next Query of its text
// (Query::setConservada), by the text the server prepared.
struct Conservada {
  QString sql;
  Firebird::IStatement* st = nullptr;
};

struct Database::Impl {
  Firebird::IAttachment* att = nullptr;
  std::vector<Query::Impl*> consultas;  // every Query made on this database
  std::vector<Conservada> conservadas;  // the oldest first

  // The kept statement of `sql`, taken out of the keeping; nullptr when none.
  Firebird::IStatement* tomaConservada(const QString& sql) noexcept;
  // Keeps `st` (prepared from `sql`), letting the oldest go past the limit.
  void conserva(const QString& sql, Firebird::IStatement* st) noexcept;
  void sueltaConservadas() noexcept;
};

struct Transaction::Impl {
  Firebird::ITransaction* tra = nullptr;
  bool dbViva = true;
  std::vector<Query::Impl*> consultas;  // every Query running on this transaction
};

// A message layout: its metadata with each field's shape and where its
// value and null flag go, read once so executing does not ask again.
struct Mensaje {
  Firebird::IMessageMetadata* meta = nullptr;
  std::vector<Forma> formas;
  std::vector<unsigned> datos, nulos;  // offsets
  unsigned longitud = 0;

  void toma(Firebird::IMessageMetadata* m);  // takes over the reference
  void suelta() noexcept;
};

struct Query::Impl {
  Database* db = nullptr;     // null once the database object is gone
  Transaction* tr = nullptr;  // null once the transaction object is gone
  bool paramCheck = true;

  SqlConParametros partes;
  std::vector<Valor> valores;  // one per distinct name; Nulo when unbound

  QString preparada;  // text `st` was prepared from; empty when none
  QString enviada;    // what the server prepared (partes.sql then)
  bool conservar = false;  // setConservada
  Firebird::IStatement* st = nullptr;
  unsigned tipoSentencia = 0;
  bool conCursor = false;
  Mensaje entrada;   // as the server described the parameters
  Mensaje ajustada;  // last layout built for values that did not fit `entrada`
  Mensaje salida;
  QStringList alias, campos;  // upper case, for lookups by name
  QStringList nombres;        // as the server gives them (alias, else field)

  std::vector<unsigned char> bufEntrada, bufSalida;
  Firebird::IResultSet* rs = nullptr;
  std::optional<std::vector<Campo>> pendiente;  // singleton row waiting for fetch()
  std::vector<Campo> fila;
  bool hayFila = false;
  bool contable = false;              // the last run executed a statement without a cursor
  std::optional<int> afectadas;       // its affected-row count, once asked for

  void cierraCursor() noexcept;
  void liberaSentencia() noexcept;
  void olvidaDb() noexcept;
  void olvidaTr() noexcept;
};

}  // namespace fb
