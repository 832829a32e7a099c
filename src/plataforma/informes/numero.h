#pragma once
// The numbers a report shows and adds up. Money and every other exact number
// that fits four decimals (the database's NUMERIC and DECIMAL values, whole
// numbers) is a valores::Dinero, so a column of amounts totals to the cent;
// a value that only exists as a double (a FLOAT column, an average, a
// NUMERIC with more decimals than money holds, a sum past Dinero's range) is
// kept as one. Rounding for display is done on the decimal digits, half away
// from zero, so 2.675 shows as 2.68 whichever way it was stored.

#include "plataforma/fb/fb.h"
#include "plataforma/valores/dinero.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <variant>

namespace informes {

class Numero {
 public:
  Numero() = default;  // exact 0
  explicit Numero(valores::Dinero d) : v_(d) {}
  explicit Numero(const fb::Numerico& n);  // exact when it fits in Dinero without rounding
  explicit Numero(std::int64_t entero);
  explicit Numero(double d) : v_(d) {}

  // The number a row value holds: int, qlonglong, double, fb::Numerico (as
  // DatosReporte keeps scaled columns) or valores::Dinero. nullopt for a
  // null value and anything that is not a number.
  static std::optional<Numero> de(const QVariant& v);

  bool esExacto() const { return std::holds_alternative<valores::Dinero>(v_); }
  double aDouble() const;
  bool esCero() const { return aDouble() == 0; }

  // Exact while both sides are and the result fits; a double otherwise.
  Numero operator+(const Numero& o) const;
  bool operator<(const Numero& o) const;
  Numero entre(std::int64_t divisor) const;  // always a double
  Numero absoluto() const;

  using Decimal = valores::Partes;
  // The digits rounded half away from zero to `decimales` places.
  Decimal redondeado(int decimales) const;
  // Shortest decimal text: "12.5", "-3", "0.125".
  QString texto() const;

 private:
  Decimal digitos() const;  // every significant digit (shortest round-trip text for a double)

  std::variant<valores::Dinero, double> v_;
};

}  // namespace informes
