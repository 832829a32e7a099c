/*
 * Converts one fetched column value (v_, null when nulo_) to whatever type the caller asks for.
 * Each reader returns a default for null. Scaled Numerico values are converted exactly where the
 * target allows it. Texts, including byte arrays decoded as Windows-1252, are parsed, and a value
 * that does not convert ends in noConvierte(), which names the field.
 */
#include "plataforma/fb/interno.h"

#include <cmath>
#include <limits>

namespace fb {
namespace {

const Numerico* comoNumerico(const QVariant& v) {
  // Points into v_'s own storage, so the pointer is valid only while that variant is.
  return v.metaType() == QMetaType::fromType<Numerico>() ? static_cast<const Numerico*>(v.constData()) : nullptr;
}

bool esTexto(const QVariant& v) {
  return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

QString comoTexto(const QVariant& v) {
  // Byte arrays hold Windows-1252 text and are decoded before any parsing.
  return v.typeId() == QMetaType::QByteArray ? deWin1252(v.toByteArray()) : v.toString();
}

[[noreturn]] void noConvierte(const QString& nombre, const char* aQue) {
  fallaUso(QStringLiteral("El campo %1 no se puede leer como %2").arg(nombre, QLatin1String(aQue)));
}

std::optional<std::int64_t> redondeaDouble(double d) {
  // The bound keeps llround() inside the int64 range (about 9.22e18), and NaN and infinities are
  // rejected. Halves round away from zero, so 2.5 gives 3.
  if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
  return std::llround(d);
}

QString horaEnTexto(const QTime& t) {
  // Milliseconds are written only when there are some: 10:05:00.250, but 10:05:00.
  return t.toString(t.msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
}

}  // namespace

// Numerico and numeric text are both rescaled to scale 0 through reescala(), and a Bool counts as
// 0 or 1. A date or any other type leaves r empty and throws.
std::int64_t Campo::aInt64() const {
  if (nulo_) return 0;
  std::optional<std::int64_t> r;
  if (const Numerico* n = comoNumerico(v_)) r = reescala(n->valor, n->escala, 0);
  else if (v_.typeId() == QMetaType::Double) r = redondeaDouble(v_.toDouble());
  else if (v_.typeId() == QMetaType::Int || v_.typeId() == QMetaType::LongLong || v_.typeId() == QMetaType::Bool)
    r = v_.toLongLong();
  else if (esTexto(v_)) {
    const auto n = numericoDeTexto(comoTexto(v_));
    if (n) r = reescala(n->valor, n->escala, 0);
  }
  if (!r) noConvierte(nombre_, "entero");
  return *r;
}

std::int32_t Campo::aInt() const {
  const std::int64_t v = aInt64();
  // Rejects values outside int32; 3000000000, for example, fails here rather than wrapping.
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    noConvierte(nombre_, "entero de 32 bits");
  return static_cast<std::int32_t>(v);
}

double Campo::aDouble() const {
  if (nulo_) return 0;
  if (const Numerico* n = comoNumerico(v_)) return n->aDouble();
  if (esTexto(v_)) {
    bool ok = false;
    // Text is trimmed first, so " 12.5 " reads as 12.5.
    const double d = comoTexto(v_).trimmed().toDouble(&ok);
    if (!ok) noConvierte(nombre_, "número");
    return d;
  }
  bool ok = false;
  const double d = v_.toDouble(&ok);
  if (!ok) noConvierte(nombre_, "número");
  return d;
}

// Integers become scale-0 Numericos, and doubles and texts are parsed by the helpers. Null gives a
// default-constructed Numerico.
Numerico Campo::aNumerico() const {
  if (nulo_) return {};
  if (const Numerico* n = comoNumerico(v_)) return *n;
  std::optional<Numerico> r;
  if (v_.typeId() == QMetaType::Double) r = numericoDeDouble(v_.toDouble());
  else if (v_.typeId() == QMetaType::Int || v_.typeId() == QMetaType::LongLong || v_.typeId() == QMetaType::Bool)
    r = Numerico{v_.toLongLong(), 0};
  else if (esTexto(v_)) r = numericoDeTexto(comoTexto(v_));
  if (!r) noConvierte(nombre_, "número");
  return *r;
}

valores::Dinero Campo::aDinero() const {
  if (nulo_) return {};
  try {
    return aNumerico().aDinero();
  } catch (const valores::ErrorDinero& e) {
    // Rethrows Dinero's range error with the field name added.
    fallaUso(QStringLiteral("El campo %1 no se puede leer como importe: %2").arg(nombre_, e.texto()));
  }
}

QString Campo::aString() const {
  if (nulo_) return {};
  if (const Numerico* n = comoNumerico(v_)) return textoNumerico(*n);
  switch (v_.typeId()) {
    case QMetaType::QByteArray: return deWin1252(v_.toByteArray());
    case QMetaType::Double: return QString::number(v_.toDouble(), 'g', QLocale::FloatingPointShortest);
    // Booleans come out as TRUE/FALSE and dates in ISO form; doubles use the shortest text that
    // reads back the same.
    case QMetaType::Bool: return v_.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QDate: return v_.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: return horaEnTexto(v_.toTime());
    case QMetaType::QDateTime: {
      const QDateTime fh = v_.toDateTime();
      return fh.date().toString(Qt::ISODate) + u' ' + horaEnTexto(fh.time());
    }
    default: return v_.toString();
  }
}

QByteArray Campo::aBytes() const {
  if (nulo_) return {};
  // Bytes as stored; every other value is turned to text and encoded as Windows-1252.
  if (v_.typeId() == QMetaType::QByteArray) return v_.toByteArray();
  return aWin1252(aString());
}

QDate Campo::aFecha() const {
  if (nulo_) return {};
  if (v_.typeId() == QMetaType::QDateTime) return v_.toDateTime().date();
  // Text must be an ISO date; anything else yields an invalid QDate rather than an error.
  if (esTexto(v_)) return QDate::fromString(comoTexto(v_).trimmed(), Qt::ISODate);
  return v_.toDate();
}

QTime Campo::aHora() const {
  if (nulo_) return {};
  if (v_.typeId() == QMetaType::QDateTime) return v_.toDateTime().time();
  if (esTexto(v_)) return QTime::fromString(comoTexto(v_).trimmed(), Qt::ISODateWithMs);
  return v_.toTime();
}

QDateTime Campo::aFechaHora() const {
  if (nulo_) return {};
  // A bare date becomes that date at midnight.
  if (v_.typeId() == QMetaType::QDate) return QDateTime(v_.toDate(), QTime(0, 0));
  if (esTexto(v_)) return QDateTime::fromString(comoTexto(v_).trimmed(), Qt::ISODateWithMs);
  return v_.toDateTime();
}

// Flags in the ERP's tables are 'S'/'N' characters; numbers count as true when not zero.
bool Campo::aBool() const {
  if (nulo_) return false;
  if (const Numerico* n = comoNumerico(v_)) return n->valor != 0;
  if (esTexto(v_)) {
    const QString t = comoTexto(v_).trimmed().toUpper();
    // Any other text, "N" or "0" among them, is false.
    return t == u"S" || t == u"T" || t == u"Y" || t == u"1" || t == u"TRUE" || t == u"SI";
  }
  return v_.toBool();
}

// Scaled numbers come back as double here, the type grids and generic code
// understand; aNumerico() keeps them exact.
QVariant Campo::aVariant() const {
  if (nulo_) return {};
  // Null comes back as an invalid QVariant.
  if (const Numerico* n = comoNumerico(v_)) return n->aDouble();
  return v_;
}

}  // namespace fb
