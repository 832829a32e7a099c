#pragma once
// The arithmetic of purchase lines and their totals, apart from any window.
// Each rounding keeps its own name because the purchase amounts depend on
// which one runs where; one rounding everywhere moves cents:
// - ComoMoneda: a value taken as money (line products, procedure prices,
//   running sums, the extra discount's percentage) rounds its fourth decimal
//   to the nearest, ties to even;
// - Redondea2: an amount to cents, halves away from zero;
// - UnidadesEnteras: a line's units in the unit count, ties to even.
//
//   const Dinero neto = compras::NetoLinea(Dinero::lee("10.3333").value(), 3, 10);  // 27.90
//   const auto t = compras::Totales::de(netos, {.valor = Dinero::dePesos(10), .tipo = TipoDescuento::Importe});

#include "compras/codigos_compra.h"
#include "plataforma/fb/fb.h"
#include "plataforma/valores/dinero.h"

#include <QString>

#include <optional>
#include <vector>

namespace compras {

using valores::Dinero;

// A NUMERIC of the ERP (a procedure's price) as money, ties to even.
Dinero ComoMoneda(const fb::Numerico& n);
// A text of the registry or a cell read as a number at four decimals; nullopt when it is none.
std::optional<Dinero> LeeMoneda(const QString& texto);

// Cents: Int(X) + Int(Frac(X) × 2) over X = V × 100, Int and Frac toward zero.
Dinero Redondea2(Dinero v);

// Units counted as a whole number, ties to even (0.5 -> 0, 1.5 -> 2).
long long UnidadesEnteras(double cantidad);

// The amount of a line: price × units taken as money, less the discount
// when it is above 0, rounded to cents.
Dinero NetoLinea(Dinero importe, double cantidad, double descuento);

// vTipoDesc's items: "porcentaje" and "importe".
TipoDescuento TipoDescuentoDe(const QString& texto);

struct DescuentoExtra {
  Dinero valor;  // vDescExtra
  TipoDescuento tipo = TipoDescuento::Porcentaje;
};

// One line as the totals see it.
struct ImporteLinea {
  Dinero neto;
  double porcImpuesto = 0;
  double cantidad = 0;
};

struct Totales {
  Dinero SubTotal;     // after the extra discount
  Dinero PreSubTotal;  // before it
  Dinero Impuestos;    // after it
  Dinero DescPor;      // the extra discount as a percentage
  Dinero DescImp;      // and as an amount
  Dinero Total;
  int Partidas = 0;
  long long Unidades = 0;

  static Totales de(const std::vector<ImporteLinea>& lineas, const DescuentoExtra& extra);
  // From the sums of the lines' amounts and of their taxes (each taken as money).
  static Totales deSumas(Dinero subTotal, Dinero impuestos, int partidas, long long unidades,
                         const DescuentoExtra& extra);
};

// What one line adds to the sums of the totals.
struct AporteLinea {
  Dinero neto;
  Dinero impuestos;  // its tax taken as money
  long long unidades = 0;
  int partidas = 0;
  static AporteLinea de(const ImporteLinea& l);
};

// The footer labels.
QString TextoPartidas(int partidas);       // "Partidas: 2"
QString TextoUnidades(long long unidades);  // "Unidades: 2"
QString TextoTotal(Dinero total);           // "Total: $1,234.50" ("#,###,###.00")

// The check of a price against the line's reference price: whether it moved
// further than `pct` per cent either way (the bounds themselves pass), and
// the move in per cent rounded to hundredths. Exact: 110 against 100 at 10 %
// does not ask.
struct VariacionPrecio {
  bool excede = false;
  Dinero porcentaje;  // (nuevo / referencia − 1) × 100, to hundredths
};
VariacionPrecio Variacion(Dinero nuevo, Dinero referencia, Dinero pct);
// "El precio de compra cambia en 10.01% con respecto de la úlitma compra al proveedor. ..."
QString PreguntaVariacion(Dinero porcentaje);

}  // namespace compras
