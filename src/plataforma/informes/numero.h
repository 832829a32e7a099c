#pragma once
// The numbers a report shows and adds up. The database's scaled numbers
// (NUMERIC, DECIMAL: the ERP's money and quantities) stay exact through
// sums, so a column of amounts totals to the cent; a value that only exists
// as a double (a FLOAT column, an average) is kept as one. Rounding for
// display is done on the decimal digits, half away from zero, so 2.675
// shows as 2.68 whichever way it was stored.

#include "plataforma/fb/fb.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace informes {

class Numero {
 public:
  Numero() = default;  // exact 0
  explicit Numero(const fb::Numerico& n) : n_(n) {}
  explicit Numero(std::int64_t entero) : n_{entero, 0} {}
  explicit Numero(double d) : exacto_(false), d_(d) {}

  // The number a row value holds: int, qlonglong, double or fb::Numerico
  // (as DatosReporte keeps scaled columns). nullopt for a null value and
  // anything that is not a number.
  static std::optional<Numero> de(const QVariant& v);

  bool esExacto() const { return exacto_; }
  double aDouble() const;
  bool esCero() const;

  // Exact while both sides are and the result fits in 64 bits; a double otherwise.
  Numero operator+(const Numero& o) const;
  bool operator<(const Numero& o) const;
  Numero entre(std::int64_t divisor) const;  // always a double
  Numero absoluto() const;

  struct Decimal {
    bool negativo = false;  // never set for a value that shows as all zeros
    QString enteros;        // at least one digit
    QString fraccion;       // exactly the decimals asked for
  };
  // The digits rounded half away from zero to `decimales` places.
  Decimal redondeado(int decimales) const;
  // Shortest decimal text: "12.5", "-3", "0.125".
  QString texto() const;

 private:
  Decimal digitos() const;  // every significant digit (shortest round-trip text for a double)

  bool exacto_ = true;
  fb::Numerico n_{};
  double d_ = 0;
};

}  // namespace informes
