#include "plataforma/valores/decimal.h"

#include <algorithm>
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

// v / d (d > 0) rounded by `regla`; the doubled rest is compared unsigned,
// so a divisor up to 10^38 cannot overflow it.
Entero divideRedondeando(Entero v, Entero d, Redondeo regla) {
  using Natural = unsigned __int128;
  Entero q = v / d;
  const Entero r = v % d;
  const Natural doble = static_cast<Natural>(r < 0 ? -r : r) * 2;
  const bool mitad = doble == static_cast<Natural>(d);
  if (doble > static_cast<Natural>(d) || (mitad && (regla == Redondeo::MitadLejosDeCero || q % 2 != 0)))
    q += v < 0 ? -1 : 1;
  return q;
}

// v × 10^p (p may be negative: a rounded division), or nullopt beyond 64 bits.
std::optional<std::int64_t> porPotencia(Entero v, int p, Redondeo regla = Redondeo::MitadLejosDeCero) {
  if (v == 0) return 0;
  if (p >= 0) {
    // One step at a time, so a large |v| cannot overflow 128 bits either.
    for (std::optional<std::int64_t> r = cabe64(v);; r = cabe64(v *= 10)) {
      if (!r) return std::nullopt;
      if (p-- == 0) return r;
    }
  }
  if (-p > kMaxPotencia) return 0;  // 10^39 is more than twice any |v|
  return cabe64(divideRedondeando(v, potencia10(-p), regla));
}

// The digits of `c` as one integer with its sign; nullopt past 38 digits.
std::optional<Entero> mantisa(const Cifras& c) {
  if (c.digitos.size() > static_cast<std::size_t>(kMaxPotencia)) return std::nullopt;
  Entero d = 0;
  for (char x : c.digitos) d = d * 10 + (x - '0');
  return c.negativo ? -d : d;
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

std::optional<std::int64_t> reescala(std::int64_t valor, int escalaOrigen, int escalaDestino, Redondeo regla) {
  return porPotencia(valor, escalaDestino - escalaOrigen, regla);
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
  return multiplica(valor, {factor}, escala, Redondeo::MitadLejosDeCero);
}

std::optional<std::int64_t> multiplica(std::int64_t valor, std::initializer_list<Cifras> factores, int escala,
                                       Redondeo regla) {
  Entero v = valor;
  int p = -escala;
  for (const Cifras& f : factores) {
    if (v == 0 || f.digitos.empty()) return 0;
    const std::optional<Entero> d = mantisa(f);
    if (!d || __builtin_mul_overflow(v, *d, &v)) return std::nullopt;
    p += f.exponente;
  }
  return porPotencia(v, p, regla);
}

std::optional<std::int64_t> fraccion(std::int64_t valor, std::int64_t num, std::int64_t den, Redondeo regla) {
  if (den == 0) return std::nullopt;
  Entero v = Entero(valor) * num;  // below 2^126
  Entero d = den;
  if (d < 0) {
    v = -v;
    d = -d;
  }
  return cabe64(divideRedondeando(v, d, regla));
}

std::optional<Cifras> complemento100(const Cifras& c) {
  const std::optional<Entero> d = mantisa(c);
  if (!d) return std::nullopt;
  // 100 − d × 10^e at the exponent of the smaller unit of the two.
  const int e = std::min(c.exponente, 0);
  const int desplaza = c.exponente - e;  // the digits' own shift, when e is 0
  if (-e > kMaxPotencia - 3 || desplaza + static_cast<int>(c.digitos.size()) > kMaxPotencia - 1) return std::nullopt;
  const Entero r = 100 * potencia10(-e) - *d * potencia10(desplaza);
  Cifras out;
  out.negativo = r < 0;
  out.exponente = e;
  for (Entero m = r < 0 ? -r : r; m > 0; m /= 10) out.digitos.insert(out.digitos.begin(), char('0' + int(m % 10)));
  return out;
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
