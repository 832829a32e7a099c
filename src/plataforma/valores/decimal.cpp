#include "plataforma/valores/decimal.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace valores {
namespace {

using Entero = __int128;  // room for a 64-bit value times a power of ten

constexpr int kMaxPotencia = 38;  // 10^38 < 2^127

Entero potencia10(int n) {
  Entero r = 1;
  while (n-- > 0) r *= 10;
  return r;
}

std::optional<std::int64_t> cabe64(Entero v) {
  if (v < std::numeric_limits<std::int64_t>::min() || v > std::numeric_limits<std::int64_t>::max()) return std::nullopt;
  return static_cast<std::int64_t>(v);
}

Entero divideRedondeando(Entero v, Entero d) {
  Entero q = v / d;
  const Entero r = v % d;
  if (2 * (r < 0 ? -r : r) >= d) q += v < 0 ? -1 : 1;
  return q;
}

// v × 10^p (p may be negative: a rounded division), or nullopt beyond 64 bits.
// |v| must stay below 10^37 so that the steps cannot overflow 128 bits.
std::optional<std::int64_t> porPotencia(Entero v, int p) {
  if (v == 0) return 0;
  if (p >= 0) {
    // One step at a time, so a large |v| cannot overflow 128 bits either.
    for (std::optional<std::int64_t> r = cabe64(v);; r = cabe64(v *= 10)) {
      if (!r) return std::nullopt;
      if (p-- == 0) return r;
    }
  }
  if (-p > kMaxPotencia - 1) return 0;  // 10^37 is more than twice |v|
  return cabe64(divideRedondeando(v, potencia10(-p)));
}

bool todoCeros(const QString& s) {
  for (QChar c : s)
    if (c != u'0') return false;
  return true;
}

// Adds one to the last digit of a run of decimal digits, carrying left.
QString masUno(QString digitos) {
  for (auto i = digitos.size() - 1; i >= 0; --i) {
    if (digitos[i] != u'9') {
      digitos[i] = QChar(digitos[i].unicode() + 1);
      return digitos;
    }
    digitos[i] = u'0';
  }
  return u'1' + digitos;
}

}  // namespace

std::optional<std::int64_t> reescala(std::int64_t valor, int escalaOrigen, int escalaDestino) {
  return porPotencia(valor, escalaDestino - escalaOrigen);
}

Cifras cifrasDe(double v) {
  Cifras c;
  if (v == 0) return c;
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string texto(buf, res.ptr);
  std::size_t i = 0;
  if (texto[i] == '-') {
    c.negativo = true;
    ++i;
  }
  const std::size_t e = texto.find('e');
  for (; i < e; ++i)
    if (texto[i] != '.') c.digitos += texto[i];
  // d.ddd e X = dddd × 10^(X - (k - 1))
  c.exponente = std::stoi(texto.substr(e + 1)) - static_cast<int>(c.digitos.size() - 1);
  return c;
}

std::optional<std::int64_t> multiplica(std::int64_t valor, const Cifras& factor, int escala) {
  if (valor == 0 || factor.digitos.empty()) return 0;
  Entero d = 0;
  for (char c : factor.digitos) d = d * 10 + (c - '0');  // at most 17 digits
  Entero v = Entero(valor) * d;                         // below 10^36
  if (factor.negativo) v = -v;
  return porPotencia(v, factor.exponente - escala);
}

std::optional<std::int64_t> escalaDouble(double v, int escala) {
  if (!std::isfinite(v)) return std::nullopt;
  return multiplica(1, cifrasDe(v), -escala);
}

Partes redondeaPartes(Partes d, int decimales) {
  decimales = std::max(decimales, 0);
  if (d.fraccion.size() <= decimales) {
    d.fraccion += QString(decimales - d.fraccion.size(), u'0');
  } else {
    const bool sube = d.fraccion[decimales] >= u'5';
    QString todo = d.enteros + d.fraccion.left(decimales);
    if (sube) todo = masUno(todo);
    d.enteros = todo.left(todo.size() - decimales);
    d.fraccion = todo.right(decimales);
  }
  if (d.enteros.isEmpty()) d.enteros = QStringLiteral("0");
  if (todoCeros(d.enteros) && todoCeros(d.fraccion)) d.negativo = false;
  return d;
}

QString textoCorto(Partes d) {
  while (d.fraccion.endsWith(u'0')) d.fraccion.chop(1);
  if (todoCeros(d.enteros) && d.fraccion.isEmpty()) return QStringLiteral("0");
  while (d.enteros.size() > 1 && d.enteros.startsWith(u'0')) d.enteros.remove(0, 1);
  QString s = d.enteros;
  if (!d.fraccion.isEmpty()) s += u'.' + d.fraccion;
  return d.negativo ? u'-' + s : s;
}

}  // namespace valores
