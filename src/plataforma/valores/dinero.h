#pragma once
// The program's money: a 64-bit count of ten-thousandths of a peso, as the
// ERP's four-decimal currency columns hold it. Sums, differences and
// comparisons are exact; a product with a quantity or a percentage is worked
// out exactly on the factors' decimal digits and rounded once to the
// ten-thousandth, half away from zero (1.00005 -> 1.0001, -1.00005 ->
// -1.0001) unless the caller names ties to even (Redondeo::MitadAlPar:
// 1.00005 -> 1.0000, 1.00015 -> 1.0002), as the purchase amounts and the
// label prices take them; so do the conversions and the rounding to cents. A
// result beyond ±922,337,203,685,477.5807 throws ErrorDinero: money never wraps.
//
// Texts use the program's fixed formats whatever the machine's locale: "$"
// for the currency, "," between thousands, "." before the decimals.
//
//   const Dinero precio = *Dinero::lee(QStringLiteral("$1,005.125"));
//   const Dinero total = (precio * 3.0).porcentaje(16.0).centavos();
//   total.texto(2, Dinero::Estilo::Moneda);  // "$482.46"

#include "plataforma/valores/decimal.h"

#include <QMetaType>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace valores {

class ErrorDinero : public std::runtime_error {
 public:
  explicit ErrorDinero(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
  const QString& texto() const { return texto_; }

 private:
  QString texto_;
};

class Dinero {
 public:
  static constexpr int kEscala = 4;                  // decimals held
  static constexpr std::int64_t kPorPeso = 10000;    // ten-thousandths in one peso

  constexpr Dinero() = default;  // 0
  static constexpr Dinero deDiezmilesimos(std::int64_t v) { return Dinero(v); }
  // valor / 10^escala (any scale, negative ones too), rounded to four decimals.
  static Dinero deEscalado(std::int64_t valor, int escala, Redondeo regla = Redondeo::MitadLejosDeCero);
  static Dinero dePesos(std::int64_t pesos) { return deEscalado(pesos, 0); }
  // Through the shortest decimal text of `d`, so 1.005 is 1.005 (not the
  // binary 1.00499...); NaN and infinity throw ErrorDinero.
  static Dinero deDouble(double d);
  // "-1,234.5", "$1,234.50", "-$0.125", "12": an optional sign, an optional
  // "$", digits with "," between groups of three (or none), an optional "."
  // and decimals; blanks around it are ignored. nullopt when the text is not
  // such a number; ErrorDinero when it is one beyond the range.
  static std::optional<Dinero> lee(const QString& texto);
  static constexpr Dinero maximo() { return Dinero(INT64_MAX); }
  static constexpr Dinero minimo() { return Dinero(INT64_MIN); }

  constexpr std::int64_t diezmilesimos() const { return v_; }
  // The amount at another scale (for a NUMERIC(p, escala)), rounded; ErrorDinero when it does not fit.
  std::int64_t aEscala(int escala) const;
  double aDouble() const { return static_cast<double>(v_) / kPorPeso; }
  constexpr bool esCero() const { return v_ == 0; }
  constexpr bool esNegativo() const { return v_ < 0; }

  Dinero operator+(Dinero o) const;
  Dinero operator-(Dinero o) const;
  Dinero operator-() const;
  Dinero& operator+=(Dinero o) { return *this = *this + o; }
  Dinero& operator-=(Dinero o) { return *this = *this - o; }
  Dinero absoluto() const { return v_ < 0 ? -*this : *this; }
  // The amount times a quantity (taken at its shortest decimal text).
  Dinero por(double cantidad, Redondeo regla = Redondeo::MitadLejosDeCero) const;
  Dinero operator*(double cantidad) const { return por(cantidad); }
  // `pct` per cent of the amount: porcentaje(16) of 100 is 16.
  Dinero porcentaje(double pct, Redondeo regla = Redondeo::MitadLejosDeCero) const;
  // The amount times `cantidad` less `pct` per cent (× cantidad × (100 − pct)
  // / 100), rounded once: porDescontado(3, 10) of 10 is 27.
  Dinero porDescontado(double cantidad, double pct, Redondeo regla = Redondeo::MitadLejosDeCero) const;
  // The amount × num / den, rounded once (den must not be 0).
  Dinero porFraccion(std::int64_t num, std::int64_t den, Redondeo regla = Redondeo::MitadLejosDeCero) const;
  // Rounded to `decimales` places (0 to 4).
  Dinero redondeado(int decimales, Redondeo regla = Redondeo::MitadLejosDeCero) const;
  Dinero centavos() const { return redondeado(2); }

  constexpr auto operator<=>(const Dinero&) const = default;

  // The digits rounded to `decimales` places (any number: more than four pads zeros).
  Partes partes(int decimales) const;
  enum class Estilo {
    Simple,  // "-1234.50"
    Miles,   // "-1,234.50"
    Moneda,  // "-$1,234.50"
  };
  QString texto(int decimales, Estilo estilo = Estilo::Simple) const;
  // Shortest exact text: "12.5", "-3", "0.0001".
  QString texto() const;

 private:
  constexpr explicit Dinero(std::int64_t v) : v_(v) {}
  std::int64_t v_ = 0;
};

inline Dinero operator*(double cantidad, Dinero d) { return d * cantidad; }

// Thousands separators in a run of integer digits: "1234567" -> "1,234,567".
QString agrupaMiles(const QString& enteros);

}  // namespace valores

Q_DECLARE_METATYPE(valores::Dinero)
