/*
 * Keeps each report number as either an exact valores::Dinero or a double. The Numerico and
 * integer constructors pick Dinero whenever the value converts to money's scale and back
 * unchanged, and a double otherwise. Sums and comparisons stay in Dinero while both sides are
 * exact and fall back to doubles when one is not. Display goes through digitos(), which yields the
 * decimal digits of either form, so rounding and short text work on decimal digits rather than on
 * binary values.
 */
#include "plataforma/informes/numero.h"

#include <charconv>
#include <cmath>

namespace informes {
namespace {

using valores::Dinero;

// Splits unsigned decimal text at its first point into whole and fraction digits, with the sign
// given apart: "12.5" gives 12 and 5, "3" gives 3 and an empty fraction, and empty whole digits
// become "0".
Numero::Decimal partes(bool negativo, const QString& texto) {
  Numero::Decimal d;
  d.negativo = negativo;
  const auto punto = texto.indexOf(u'.');
  d.enteros = punto < 0 ? texto : texto.left(punto);
  d.fraccion = punto < 0 ? QString() : texto.mid(punto + 1);
  if (d.enteros.isEmpty()) d.enteros = QStringLiteral("0");
  return d;
}

// valor / 10^escala as money when no digit is lost on the way.
std::optional<Dinero> exacto(std::int64_t valor, int escala) {
  // Rescales to money's scale and back. If the round trip does not return `valor`, or the rescale
  // fails, digits were lost and nullopt sends the caller to a double.
  const auto v = valores::reescala(valor, escala, Dinero::kEscala);
  if (!v || valores::reescala(*v, Dinero::kEscala, escala) != valor) return std::nullopt;
  return Dinero::deDiezmilesimos(*v);
}

}  // namespace

Numero::Numero(const fb::Numerico& n) {
  if (auto d = exacto(n.valor, n.escala)) v_ = *d;
  else v_ = n.aDouble();
}

Numero::Numero(std::int64_t entero) {
  if (auto d = exacto(entero, 0)) v_ = *d;
  else v_ = static_cast<double>(entero);
}

std::optional<Numero> Numero::de(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  if (v.metaType() == QMetaType::fromType<fb::Numerico>()) return Numero(v.value<fb::Numerico>());
  if (v.metaType() == QMetaType::fromType<Dinero>()) return Numero(v.value<Dinero>());
  // Every other type, strings and unsigned 64-bit values among them, counts as not a number.
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
      return Numero(static_cast<std::int64_t>(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
      return Numero(v.toDouble());
    default:
      return std::nullopt;
  }
}

double Numero::aDouble() const {
  if (const auto* d = std::get_if<Dinero>(&v_)) return d->aDouble();
  return std::get<double>(v_);
}

Numero Numero::operator+(const Numero& o) const {
  if (esExacto() && o.esExacto()) {
    try {
      return Numero(std::get<Dinero>(v_) + std::get<Dinero>(o.v_));
    } catch (const valores::ErrorDinero&) {
      // past the money range: the sum goes on as a double
    }
  }
  return Numero(aDouble() + o.aDouble());
}

// A mixed or inexact pair compares as doubles.
bool Numero::operator<(const Numero& o) const {
  if (esExacto() && o.esExacto()) return std::get<Dinero>(v_) < std::get<Dinero>(o.v_);
  return aDouble() < o.aDouble();
}

Numero Numero::entre(std::int64_t divisor) const {
  // A zero divisor gives 0 rather than a division by zero.
  return Numero(divisor == 0 ? 0.0 : aDouble() / static_cast<double>(divisor));
}

Numero Numero::absoluto() const {
  // Dinero::minimo() is not passed to Dinero::absoluto; it, and every double, goes through
  // std::fabs instead.
  if (const auto* d = std::get_if<Dinero>(&v_); d && *d != Dinero::minimo()) return Numero(d->absoluto());
  return Numero(std::fabs(aDouble()));
}

Numero::Decimal Numero::digitos() const {
  if (const auto* d = std::get_if<Dinero>(&v_)) return d->partes(Dinero::kEscala);
  const double x = std::get<double>(v_);
  if (!std::isfinite(x)) return partes(false, QStringLiteral("0"));
  // The shortest text that reads back as the same double: what the value "is" to a reader.
  char buf[400];
  // Fixed notation never uses an exponent. The magnitude is written and the sign kept apart
  // through signbit, so -0.0 marks the digits negative.
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::fixed);
  return partes(std::signbit(x), QString::fromLatin1(buf, static_cast<int>(r.ptr - buf)));
}

Numero::Decimal Numero::redondeado(int decimales) const { return valores::redondeaPartes(digitos(), decimales); }

QString Numero::texto() const { return valores::textoCorto(digitos()); }

}  // namespace informes
