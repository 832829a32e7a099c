/*
 * Implements Dinero on top of the scaled-integer helpers in decimal.h. Conversions, products and
 * roundings hand their exact work to reescala, multiplica, fraccion and complemento100, and exige
 * turns any nullopt they return into an ErrorDinero naming the largest amount. Sums and
 * differences use the compiler's overflow-checked builtins to the same effect. Parsing and display
 * work on decimal digits as text: lee builds the ten-thousandths digit by digit, while partes
 * writes them out and hands them to redondeaPartes for texto.
 */
#include "plataforma/valores/dinero.h"

#include <QStringList>

#include <cmath>

namespace valores {
namespace {

[[noreturn]] void desborde() {
  // The maximum shows as "$922,337,203,685,477.5807".
  throw ErrorDinero(QStringLiteral("El importe excede el máximo que se puede manejar (%1)")
                        .arg(Dinero::maximo().texto(4, Dinero::Estilo::Moneda)));
}

std::int64_t exige(std::optional<std::int64_t> v) {
  if (!v) desborde();
  return *v;
}

Cifras cifrasFactor(double factor) {
  if (!std::isfinite(factor)) throw ErrorDinero(QStringLiteral("El factor de un importe no es un número"));
  return cifrasDe(factor);
}

bool sonDigitos(const QString& s) {
  for (QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// Integer digits without separators, or with "," between groups of three.
std::optional<QString> enterosDe(const QString& s) {
  // An empty run passes here, so ".5" reads; lee refuses the text only when the decimals are empty
  // too.
  if (!s.contains(u',')) return sonDigitos(s) ? std::optional(s) : std::nullopt;
  const QStringList grupos = s.split(u',');
  for (qsizetype i = 0; i < grupos.size(); ++i) {
    const auto n = grupos[i].size();
    // The first group takes one to three digits, every later one exactly three: "1,234" passes,
    // "12,34" and ",123" do not.
    if (!sonDigitos(grupos[i]) || (i == 0 ? (n < 1 || n > 3) : n != 3)) return std::nullopt;
  }
  return grupos.join(QString());
}

}  // namespace

Dinero Dinero::deEscalado(std::int64_t valor, int escala, Redondeo regla) {
  return Dinero(exige(reescala(valor, escala, kEscala, regla)));
}

Dinero Dinero::deDouble(double d) {
  if (!std::isfinite(d)) throw ErrorDinero(QStringLiteral("El importe no es un número"));
  return Dinero(exige(escalaDouble(d, kEscala)));
}

std::optional<Dinero> Dinero::lee(const QString& texto) {
  QString t = texto.trimmed();
  bool negativo = false;
  if (t.startsWith(u'-') || t.startsWith(u'+')) {
    negativo = t.front() == u'-';
    t.remove(0, 1);
  }
  // The "$" is accepted only after the sign, so "-$0.125" reads but "$-1" does not.
  if (t.startsWith(u'$')) t.remove(0, 1);
  const auto punto = t.indexOf(u'.');
  const QString fraccion = punto < 0 ? QString() : t.mid(punto + 1);
  const auto enteros = enterosDe(punto < 0 ? t : t.left(punto));
  if (!enteros || !sonDigitos(fraccion) || (enteros->isEmpty() && fraccion.isEmpty())) return std::nullopt;
  // Exact digit by digit: the first dropped decimal decides the rounding.
  __int128 v = 0;
  // Decimals are cut or zero-padded to four. For "12.34567" the digits are "123456", and the
  // dropped "7" then makes it 123457, that is 12.3457.
  for (QChar c : *enteros + fraccion.left(kEscala).leftJustified(kEscala, u'0')) {
    v = v * 10 + (c.unicode() - u'0');
    if (v > __int128(INT64_MAX) + 1) desborde();
  }
  // Rounded on the magnitude, before the sign, so a tie goes away from zero either way.
  if (fraccion.size() > kEscala && fraccion[kEscala] >= u'5') ++v;
  if (negativo) v = -v;
  if (v > INT64_MAX || v < INT64_MIN) desborde();
  return Dinero(static_cast<std::int64_t>(v));
}

std::int64_t Dinero::aEscala(int escala) const { return exige(reescala(v_, kEscala, escala)); }

Dinero Dinero::operator+(Dinero o) const {
  std::int64_t r;
  if (__builtin_add_overflow(v_, o.v_, &r)) desborde();
  return Dinero(r);
}

Dinero Dinero::operator-(Dinero o) const {
  std::int64_t r;
  if (__builtin_sub_overflow(v_, o.v_, &r)) desborde();
  return Dinero(r);
}

// Negating by subtraction makes -minimo() throw instead of wrapping.
Dinero Dinero::operator-() const { return Dinero() - *this; }

Dinero Dinero::por(double cantidad, Redondeo regla) const {
  return Dinero(exige(multiplica(v_, {cifrasFactor(cantidad)}, 0, regla)));
}

Dinero Dinero::porcentaje(double pct, Redondeo regla) const {
  // Scale 2 divides by 100: 100.0000 is 1000000 ten-thousandths, × 16 / 100 = 160000, that is 16.
  return Dinero(exige(multiplica(v_, {cifrasFactor(pct)}, 2, regla)));
}

Dinero Dinero::porDescontado(double cantidad, double pct, Redondeo regla) const {
  // complemento100(10) is 90, and 10.0000 × 3 × 90 / 100 gives 27 with a single rounding.
  const std::optional<Cifras> resta = complemento100(cifrasFactor(pct));
  if (!resta) desborde();
  return Dinero(exige(multiplica(v_, {cifrasFactor(cantidad), *resta}, 2, regla)));
}

Dinero Dinero::porFraccion(std::int64_t num, std::int64_t den, Redondeo regla) const {
  if (den == 0) throw ErrorDinero(QStringLiteral("División de un importe entre cero"));
  return Dinero(exige(fraccion(v_, num, den, regla)));
}

Dinero Dinero::redondeado(int decimales, Redondeo regla) const {
  if (decimales < 0 || decimales > kEscala) throw ErrorDinero(QStringLiteral("Decimales no válidos para un importe: %1").arg(decimales));
  const int quita = kEscala - decimales;
  // Drops quita digits and then restores them: redondeado(2) of 1.2346 gives 123 at scale 0 (46 is
  // below half), then 12300, that is 1.23.
  return Dinero(exige(reescala(exige(reescala(v_, quita, 0, regla)), 0, quita)));
}

Partes Dinero::partes(int decimales) const {
  Partes p;
  p.negativo = v_ < 0;
  // Unsigned negation gives the magnitude even for INT64_MIN, which has no positive int64.
  const auto magnitud = p.negativo ? 0 - static_cast<unsigned long long>(v_) : static_cast<unsigned long long>(v_);
  // Padding to five characters leaves at least one integer digit: 5 becomes "00005", enteros "0",
  // fraccion "0005".
  const QString s = QString::number(magnitud).rightJustified(kEscala + 1, u'0');
  p.enteros = s.left(s.size() - kEscala);
  p.fraccion = s.right(kEscala);
  return redondeaPartes(p, decimales);
}

QString Dinero::texto(int decimales, Estilo estilo) const {
  const Partes p = partes(decimales);
  QString r = estilo == Estilo::Simple ? p.enteros : agrupaMiles(p.enteros);
  if (!p.fraccion.isEmpty()) r += u'.' + p.fraccion;
  if (estilo == Estilo::Moneda) r.prepend(u'$');
  return p.negativo ? u'-' + r : r;
}

QString Dinero::texto() const { return textoCorto(partes(kEscala)); }

QString agrupaMiles(const QString& enteros) {
  QString r;
  const auto n = enteros.size();
  for (qsizetype i = 0; i < n; ++i) {
    // A comma goes before each digit whose count to the end is a multiple of three: for "1234567",
    // before indexes 1 and 4.
    if (i > 0 && (n - i) % 3 == 0) r += u',';
    r += enteros[i];
  }
  return r;
}

}  // namespace valores
