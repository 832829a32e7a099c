#pragma once
// Exact decimal arithmetic on scaled 64-bit integers (value / 10^scale),
// shared by the money type and the Firebird layer's NUMERIC values. A
// rounding is half away from zero unless a rule is named, and a result that
// does not fit in 64 bits is reported (nullopt), never wrapped.

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace valores {

// How a result halfway between two neighbours is taken.
enum class Redondeo {
  MitadLejosDeCero,  // 0.5 -> 1, -0.5 -> -1, 1.5 -> 2
  MitadAlPar,        // 0.5 -> 0, -0.5 -> 0, 1.5 -> 2, 2.5 -> 2
};

// `valor` at scale `escalaOrigen` brought to `escalaDestino`.
std::optional<std::int64_t> reescala(std::int64_t valor, int escalaOrigen, int escalaDestino,
                                     Redondeo regla = Redondeo::MitadLejosDeCero);

// The decimal digits of the shortest text that reads back as a double:
// v = ±digitos × 10^exponente, `digitos` without leading zeros (empty for 0).
// Rounding works on these digits, so 1.005 rounds as written although its
// binary value is slightly less.
struct Cifras {
  bool negativo = false;
  std::string digitos;
  int exponente = 0;
};
Cifras cifrasDe(double v);  // v must be finite

// v × 10^escala rounded to an integer; nullopt when v is not finite or the
// result does not fit.
std::optional<std::int64_t> escalaDouble(double v, int escala);

// `valor` × (digitos × 10^exponente), then / 10^escala, rounded; nullopt on overflow.
std::optional<std::int64_t> multiplica(std::int64_t valor, const Cifras& factor, int escala);
// `valor` times every factor, then / 10^escala, exact and rounded once by
// `regla`; nullopt when the result does not fit in 64 bits or the exact
// product before the rounding not in 38 digits.
std::optional<std::int64_t> multiplica(std::int64_t valor, std::initializer_list<Cifras> factores, int escala,
                                       Redondeo regla);
// `valor` × num / den exactly, rounded once by `regla`; nullopt when den is 0
// or the result does not fit.
std::optional<std::int64_t> fraccion(std::int64_t valor, std::int64_t num, std::int64_t den, Redondeo regla);
// 100 − v exactly, as digits (v a percentage); nullopt when that takes more than 38 digits.
std::optional<Cifras> complemento100(const Cifras& v);

// A number written out in decimal digits, for display.
struct Partes {
  bool negativo = false;  // never set for a value that shows as all zeros
  QString enteros;        // at least one digit
  QString fraccion;       // the decimals
};
// `p` rounded to `decimales` places (padded with zeros when it has fewer).
Partes redondeaPartes(Partes p, int decimales);
// "12.5", "-3", "0.125": without trailing zeros or leading ones.
QString textoCorto(Partes p);

}  // namespace valores
