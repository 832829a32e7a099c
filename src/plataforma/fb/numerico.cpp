#include "plataforma/fb/interno.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace fb {
namespace {

using Entero = __int128;  // room for a 64-bit value times a power of ten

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

// Decimal digits and exponent of the shortest text that reads back as `v`
// (v = 0.d1d2... * 10^(exp+1)): rounding works on what the user typed, so
// 1.00005 rounds to 1.0001 although its binary value is slightly less.
struct Decimal {
  bool negativo = false;
  std::string digitos;
  int exponente = 0;
};

Decimal decimalDe(double v) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string texto(buf, res.ptr);
  Decimal d;
  std::size_t i = 0;
  if (texto[i] == '-') {
    d.negativo = true;
    ++i;
  }
  const std::size_t e = texto.find('e');
  for (; i < e; ++i) {
    if (texto[i] != '.') d.digitos += texto[i];
  }
  d.exponente = std::stoi(texto.substr(e + 1));
  return d;
}

}  // namespace

double Numerico::aDouble() const {
  if (escala >= 0) return static_cast<double>(valor) / std::pow(10.0, escala);
  return static_cast<double>(valor) * std::pow(10.0, -escala);
}

std::optional<std::int64_t> reescala(std::int64_t valor, int escalaOrigen, int escalaDestino) {
  if (escalaDestino >= escalaOrigen) {
    const int d = escalaDestino - escalaOrigen;
    if (valor == 0) return 0;
    if (d > 19) return std::nullopt;
    return cabe64(Entero(valor) * potencia10(d));
  }
  const int d = escalaOrigen - escalaDestino;
  if (d > 19) return 0;  // 10^20 is more than twice any 64-bit value
  return cabe64(divideRedondeando(valor, potencia10(d)));
}

std::optional<std::int64_t> escalaDouble(double v, int escala) {
  if (!std::isfinite(v)) return std::nullopt;
  if (v == 0) return 0;
  const Decimal d = decimalDe(v);
  const int k = static_cast<int>(d.digitos.size());
  const int p = d.exponente - (k - 1) + escala;  // v * 10^escala = digitos * 10^p
  Entero m = 0;
  if (p >= 0) {
    if (p > 20) return std::nullopt;
    for (char c : d.digitos) m = m * 10 + (c - '0');
    m *= potencia10(p);
  } else {
    const int quedan = k + p;
    if (quedan < 0) return 0;
    for (int i = 0; i < quedan; ++i) m = m * 10 + (d.digitos[i] - '0');
    if (d.digitos[quedan] >= '5') ++m;
  }
  return cabe64(d.negativo ? -m : m);
}

std::optional<Numerico> numericoDeDouble(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  int escala = 0;
  if (v != 0) {
    const Decimal d = decimalDe(v);
    escala = std::clamp(static_cast<int>(d.digitos.size()) - 1 - d.exponente, 0, 9);
  }
  const auto valor = escalaDouble(v, escala);
  if (!valor) return std::nullopt;
  return Numerico{*valor, escala};
}

// "-12.345" and "12" as exact numbers; nullopt for anything else.
std::optional<Numerico> numericoDeTexto(const QString& texto) {
  const QString t = texto.trimmed();
  const auto punto = t.indexOf(u'.');
  const QString entero = punto < 0 ? t : t.left(punto) + t.mid(punto + 1);
  const bool conSigno = entero.startsWith(u'-') || entero.startsWith(u'+');
  if (entero.size() == (conSigno ? 1 : 0)) return std::nullopt;
  for (qsizetype i = conSigno ? 1 : 0; i < entero.size(); ++i) {
    if (!entero[i].isDigit() || entero[i].unicode() > 127) return std::nullopt;
  }
  bool ok = false;
  const qlonglong valor = entero.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return Numerico{valor, punto < 0 ? 0 : static_cast<int>(t.size() - punto - 1)};
}

QString textoNumerico(const Numerico& n) {
  if (n.escala <= 0) return QString::number(n.valor) + QString(-n.escala, u'0');
  const Entero v = n.valor;
  const Entero a = v < 0 ? -v : v;
  QString digitos = QString::number(static_cast<unsigned long long>(a));
  if (digitos.size() <= n.escala) digitos = QString(n.escala + 1 - digitos.size(), u'0') + digitos;
  digitos.insert(digitos.size() - n.escala, u'.');
  return v < 0 ? u'-' + digitos : digitos;
}

}  // namespace fb
