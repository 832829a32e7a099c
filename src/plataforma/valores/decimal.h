#pragma once
// Exact decimal arithmetic on scaled 64-bit integers (value / 10^scale),
// shared by the money type and the Firebird layer's NUMERIC values. Every
// rounding here is half away from zero, and a result that does not fit in
// 64 bits is reported (nullopt), never wrapped.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace valores {

// `valor` at scale `escalaOrigen` brought to `escalaDestino`.
std::optional<std::int64_t> reescala(std::int64_t valor, int escalaOrigen, int escalaDestino);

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
