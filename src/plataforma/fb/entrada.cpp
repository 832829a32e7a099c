/*
 * Turns a bound Valor into an Entrada: a Forma plus the bytes of one input-message slot, shaped
 * for the type the statement declares for the parameter. convierteEntrada sends nulls straight to
 * a null entry and otherwise picks aTexto, aEntero, aReal, aFecha, aBooleano or aBlob by the
 * declared type. Each of these converts what it can; anything else falls back to propia, which
 * describes the value in its own type so the server converts it or raises its own error. formaDe
 * reads the declared description from the statement's metadata.
 */
#include "plataforma/fb/interno.h"

#include <cstring>
#include <limits>

namespace fb {
namespace {

template <class T>
void ponBytes(Entrada& e, const T& v) {
  // The slot takes exactly sizeof(T) bytes, copied in the host's byte order.
  e.datos.resize(sizeof(T));
  std::memcpy(e.datos.data(), &v, sizeof(T));
}

void ponVarying(Entrada& e, const QByteArray& b) {
  // VARCHAR slot layout: a two-byte length, then the bytes themselves.
  const auto n = static_cast<std::uint16_t>(b.size());
  e.datos.resize(sizeof n + static_cast<std::size_t>(b.size()));
  std::memcpy(e.datos.data(), &n, sizeof n);
  std::memcpy(e.datos.data() + sizeof n, b.constData(), static_cast<std::size_t>(b.size()));
}

void ponEntero(Entrada& e, unsigned tipo, std::int64_t v) {
  // Each integer type gets its own width: SMALLINT 2 bytes, INTEGER 4, and SQL_INT64 or any other
  // type the full 8.
  if (tipo == SQL_SHORT) ponBytes(e, static_cast<std::int16_t>(v));
  else if (tipo == SQL_LONG) ponBytes(e, static_cast<std::int32_t>(v));
  else ponBytes(e, v);
}

ISC_DATE fecha(const QDate& d) {
  return util()->encodeDate(static_cast<unsigned>(d.year()), static_cast<unsigned>(d.month()),
                            static_cast<unsigned>(d.day()));
}

ISC_TIME hora(const QTime& t) {
  // encodeTime counts fractions in ten-thousandths of a second, so milliseconds are multiplied by
  // 10: 250 ms becomes 2500.
  return util()->encodeTime(static_cast<unsigned>(t.hour()), static_cast<unsigned>(t.minute()),
                            static_cast<unsigned>(t.second()), static_cast<unsigned>(t.msec()) * 10);
}

ISC_TIMESTAMP fechaHora(const QDate& d, const QTime& t) { return ISC_TIMESTAMP{fecha(d), hora(t)}; }

Forma forma(unsigned tipo, unsigned longitud, int escala = 0) { return Forma{tipo, 0, longitud, escala, 0}; }

Entrada con(Forma f) {
  Entrada e;
  e.forma = f;
  return e;
}

template <class T>
Entrada fijo(Forma f, const T& v) {
  Entrada e = con(f);
  ponBytes(e, v);
  return e;
}

Entrada texto(const QByteArray& b) {
  // The declared length is at least 1, so an empty text is described as a VARCHAR(1) whose stored
  // length is 0.
  Entrada e = con(forma(SQL_VARYING, static_cast<unsigned>(std::max<qsizetype>(1, b.size()))));
  ponVarying(e, b);
  return e;
}

// Each value in its own type.
Entrada propiaDe(Nulo) {
  // A null with no type of its own is described as a null INTEGER.
  Entrada e = con(forma(SQL_LONG, 4));
  e.nulo = true;
  return e;
}
Entrada propiaDe(bool b) { return fijo(forma(SQL_BOOLEAN, 1), static_cast<unsigned char>(b ? 1 : 0)); }
Entrada propiaDe(std::int32_t i) { return fijo(forma(SQL_LONG, 4), i); }
Entrada propiaDe(std::int64_t i) { return fijo(forma(SQL_INT64, 8), i); }
Entrada propiaDe(double d) { return fijo(forma(SQL_DOUBLE, 8), d); }
Entrada propiaDe(const Numerico& n) { return fijo(forma(SQL_INT64, 8, -n.escala), n.valor); }
Entrada propiaDe(const valores::Dinero& d) { return propiaDe(Numerico::deDinero(d)); }
Entrada propiaDe(const QString& s) { return texto(aWin1252(s)); }
Entrada propiaDe(const QByteArray& b) { return texto(b); }
Entrada propiaDe(const QDate& d) { return fijo(forma(SQL_TYPE_DATE, 4), fecha(d)); }
Entrada propiaDe(const QTime& t) { return fijo(forma(SQL_TYPE_TIME, 4), hora(t)); }
Entrada propiaDe(const QDateTime& fh) { return fijo(forma(SQL_TIMESTAMP, 8), fechaHora(fh.date(), fh.time())); }

// The value described in its own type, for the server to convert to the
// parameter's (text to a number, a date to text...) and to raise its own
// error when it cannot, or when the value is out of the parameter's range.
Entrada propia(const Valor& v) {
  // std::visit picks the propiaDe overload matching the alternative the variant holds.
  return std::visit([](const auto& x) { return propiaDe(x); }, v);
}

std::optional<QByteArray> bytesDe(const Valor& v) {
  if (const auto* s = std::get_if<QString>(&v)) return aWin1252(*s);
  if (const auto* b = std::get_if<QByteArray>(&v)) return *b;
  return std::nullopt;
}

// Text longer than the parameter goes as a longer VARCHAR: a comparison with
// it is simply false, and an assignment raises the server's truncation error.
Entrada aTexto(const Valor& v, const Forma& d) {
  const auto b = bytesDe(v);
  if (!b) return propia(v);
  Entrada e;
  e.forma = d;
  const auto n = static_cast<unsigned>(b->size());
  // Text longer than the declared length is re-described as a VARCHAR of its own length, keeping
  // the parameter's character set: 12 bytes for a CHAR(10) go as a VARCHAR(12).
  if (n > d.longitud) {
    e.forma = Forma{SQL_VARYING, 0, n, 0, d.charset};
    ponVarying(e, *b);
  } else if (d.tipo == SQL_TEXT) {
    e.datos.assign(d.longitud, ' ');
    std::memcpy(e.datos.data(), b->constData(), n);
  } else {
    ponVarying(e, *b);
  }
  return e;
}

// The value times 10^escala, rounded half away from zero; nullopt when it
// is not a number or does not fit in 64 bits.
std::optional<std::int64_t> escalado(const Valor& v, int escala) {
  if (const auto* b = std::get_if<bool>(&v)) return reescala(*b ? 1 : 0, 0, escala);
  if (const auto* i = std::get_if<std::int32_t>(&v)) return reescala(*i, 0, escala);
  if (const auto* l = std::get_if<std::int64_t>(&v)) return reescala(*l, 0, escala);
  if (const auto* d = std::get_if<double>(&v)) return escalaDouble(*d, escala);
  if (const auto* n = std::get_if<Numerico>(&v)) return reescala(n->valor, n->escala, escala);
  if (const auto* m = std::get_if<valores::Dinero>(&v)) return reescala(m->diezmilesimos(), valores::Dinero::kEscala, escala);
  return std::nullopt;
}

bool cabe(unsigned tipo, std::int64_t v) {
  if (tipo == SQL_SHORT) return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
  if (tipo == SQL_LONG) return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
  return true;
}

Entrada aEntero(const Valor& v, const Forma& d) {
  // A declared scale of -2 asks for 2 digits after the point. Numerico{12350, 4} (1.2350) becomes
  // 124, per the rounding described above. Text, dates and values beyond 64 bits give nullopt and
  // go in their own type.
  const auto x = escalado(v, -d.escala);
  if (!x) return propia(v);
  Entrada e;
  // Out of the column's range: as a BIGINT of the same scale, so the server
  // reports the overflow.
  e.forma = cabe(d.tipo, *x) ? d : Forma{SQL_INT64, 0, 8, d.escala, 0};
  ponEntero(e, e.forma.tipo, *x);
  return e;
}

std::optional<double> realDe(const Valor& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
  if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
  if (const auto* l = std::get_if<std::int64_t>(&v)) return static_cast<double>(*l);
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* n = std::get_if<Numerico>(&v)) return n->aDouble();
  if (const auto* m = std::get_if<valores::Dinero>(&v)) return m->aDouble();
  return std::nullopt;
}

Entrada aReal(const Valor& v, const Forma& d) {
  const auto x = realDe(v);
  if (!x) return propia(v);
  Entrada e;
  e.forma = d;
  // FLOAT takes a 4-byte float; DOUBLE and D_FLOAT take the 8-byte double.
  if (d.tipo == SQL_FLOAT) ponBytes(e, static_cast<float>(*x));
  else ponBytes(e, *x);
  return e;
}

Entrada aFecha(const Valor& v, const Forma& d) {
  Entrada e;
  e.forma = d;
  const auto* f = std::get_if<QDate>(&v);
  const auto* fh = std::get_if<QDateTime>(&v);
  const auto* h = std::get_if<QTime>(&v);
  // A DATE takes a QDate or a QDateTime's date, and a TIME takes a QTime or a QDateTime's time. A
  // TIMESTAMP built from a bare QDate uses midnight. Any other pairing, such as a QTime for a
  // TIMESTAMP, goes in its own type.
  if (d.tipo == SQL_TYPE_DATE && (f || fh)) ponBytes(e, fecha(f ? *f : fh->date()));
  else if (d.tipo == SQL_TYPE_TIME && (h || fh)) ponBytes(e, hora(h ? *h : fh->time()));
  else if (d.tipo == SQL_TIMESTAMP && (f || fh)) ponBytes(e, f ? fechaHora(*f, QTime(0, 0)) : fechaHora(fh->date(), fh->time()));
  else return propia(v);
  return e;
}

Entrada aBooleano(const Valor& v, const Forma& d) {
  std::optional<bool> x;
  // Only bools and integers map here, with any nonzero integer meaning true; doubles and text go
  // in their own type.
  if (const auto* b = std::get_if<bool>(&v)) x = *b;
  if (const auto* i = std::get_if<std::int32_t>(&v)) x = *i != 0;
  if (const auto* l = std::get_if<std::int64_t>(&v)) x = *l != 0;
  if (!x) return propia(v);
  Entrada e;
  e.forma = d;
  ponBytes(e, static_cast<unsigned char>(*x ? 1 : 0));
  return e;
}

// The blob itself is created when the message is built: it needs the transaction.
Entrada aBlob(const Valor& v, const Forma& d) {
  const auto b = bytesDe(v);
  if (!b) return propia(v);
  Entrada e;
  e.forma = d;
  // The bytes wait in blob, not datos, until the message is built with the transaction.
  e.blob = *b;
  return e;
}

// Dates, times and timestamps Qt cannot represent stand for "no value".
bool esNulo(const Valor& v) {
  if (std::holds_alternative<Nulo>(v)) return true;
  // An invalid QDate, QTime or QDateTime is bound as NULL instead of being encoded.
  if (const auto* f = std::get_if<QDate>(&v)) return !f->isValid();
  if (const auto* h = std::get_if<QTime>(&v)) return !h->isValid();
  if (const auto* fh = std::get_if<QDateTime>(&v)) return !fh->isValid();
  return false;
}

}  // namespace

Forma formaDe(Firebird::IMessageMetadata* m, unsigned i) {
  return llama([&](Firebird::ThrowStatusWrapper* st) {
    // The low bit of getType marks a nullable parameter. Clearing it lets tipo compare equal to
    // the plain SQL_ constants in convierteEntrada's switch.
    return Forma{m->getType(st, i) & ~1u, m->getSubType(st, i), m->getLength(st, i), m->getScale(st, i),
                 m->getCharSet(st, i)};
  });
}

Entrada convierteEntrada(const Valor& v, const Forma& d) {
  // Nulls are handled first, so an invalid date never reaches aFecha; the null entry keeps the
  // parameter's own Forma.
  if (esNulo(v)) {
    Entrada e;
    e.forma = d;
    e.nulo = true;
    return e;
  }
  switch (d.tipo) {
    case SQL_TEXT:
    case SQL_VARYING: return aTexto(v, d);
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return aEntero(v, d);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return aReal(v, d);
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP: return aFecha(v, d);
    case SQL_BOOLEAN: return aBooleano(v, d);
    case SQL_BLOB: return aBlob(v, d);
    // A declared type without a case here gets the value in its own type, leaving the conversion
    // to the server.
    default: return propia(v);
  }
}

}  // namespace fb
