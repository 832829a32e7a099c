/*
 * Converts the exact numbers Numerico (an integer `valor` and a decimal `escala`) to and from
 * doubles, text and valores::Dinero. A positive scale counts decimals and a negative one counts
 * trailing zeros, so {12345, 2} is 123.45 and {5, -2} is 500.
 */
#include "plataforma/fb/interno.h"

#include <algorithm>
#include <cmath>

namespace fb {

double Numerico::aDouble() const {
  if (escala >= 0) return static_cast<double>(valor) / std::pow(10.0, escala);
  return static_cast<double>(valor) * std::pow(10.0, -escala);
}

std::optional<Numerico> numericoDeDouble(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  // The scale is the negated exponent that valores::cifrasDe gives for v, held between 0 and 9
  // decimals.
  const int escala = std::clamp(-valores::cifrasDe(v).exponente, 0, 9);
  const auto valor = escalaDouble(v, escala);
  if (!valor) return std::nullopt;
  return Numerico{*valor, escala};
}

// "-12.345" and "12" as exact numbers; nullopt for anything else.
std::optional<Numerico> numericoDeTexto(const QString& texto) {
  const QString t = texto.trimmed();
  const auto punto = t.indexOf(u'.');
  // The point is dropped so the digits parse as one integer: "-12.345" becomes "-12345", with the
  // point found at 3.
  const QString entero = punto < 0 ? t : t.left(punto) + t.mid(punto + 1);
  const bool conSigno = entero.startsWith(u'-') || entero.startsWith(u'+');
  // Empty text and a bare sign have no digits.
  if (entero.size() == (conSigno ? 1 : 0)) return std::nullopt;
  for (qsizetype i = conSigno ? 1 : 0; i < entero.size(); ++i) {
    // isDigit also accepts non-ASCII digits, so the code check keeps only 0 to 9. A second point
    // would still be present here, so it fails.
    if (!entero[i].isDigit() || entero[i].unicode() > 127) return std::nullopt;
  }
  bool ok = false;
  const qlonglong valor = entero.toLongLong(&ok);
  if (!ok) return std::nullopt;
  // The scale is the count of characters after the point: "-12.345" has size 7 and the point at 3,
  // so the scale is 3.
  return Numerico{valor, punto < 0 ? 0 : static_cast<int>(t.size() - punto - 1)};
}

valores::Dinero Numerico::aDinero() const { return valores::Dinero::deEscalado(valor, escala); }

QString textoNumerico(const Numerico& n) {
  if (n.escala <= 0) return QString::number(n.valor) + QString(-n.escala, u'0');
  // The magnitude is taken as unsigned, so the lowest qlonglong is negated without overflow.
  const auto a = n.valor < 0 ? 0 - static_cast<unsigned long long>(n.valor) : static_cast<unsigned long long>(n.valor);
  QString digitos = QString::number(a);
  // Short digits get leading zeros: valor 5 at scale 3 gives "0005", then "0.005".
  if (digitos.size() <= n.escala) digitos = QString(n.escala + 1 - digitos.size(), u'0') + digitos;
  digitos.insert(digitos.size() - n.escala, u'.');
  return n.valor < 0 ? u'-' + digitos : digitos;
}

}  // namespace fb
