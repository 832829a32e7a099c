/*
 * Carries out the purchase arithmetic over Dinero, which counts in ten-thousandths: line amounts,
 * what each line adds, the totals with the extra discount, the footer texts and the
 * price-variation check. Totales::de passes each line through AporteLinea::de into four sums and
 * hands them to deSumas. deSumas applies the extra discount and rounds to cents. The rounding
 * chosen at each step decides the final cents.
 */
#include "compras/importes_compra.h"

#include <cfenv>
#include <cmath>
#include <cstdint>

namespace compras {

namespace {
// A value taken as money: its fourth decimal to the nearest, ties to even.
constexpr auto kComoMoneda = valores::Redondeo::MitadAlPar;
// A percentage of money (ten-thousandths) against one hundred per cent.
constexpr std::int64_t kCienPorCiento = 100 * Dinero::kPorPeso;
}  // namespace

// Rescales the NUMERIC's integer value from its own scale to four decimals, rounding ties to even.
Dinero ComoMoneda(const fb::Numerico& n) { return Dinero::deEscalado(n.valor, n.escala, kComoMoneda); }

std::optional<Dinero> LeeMoneda(const QString& texto) {
  try {
    // Any text that Dinero::lee rejects with ErrorDinero yields nullopt instead of an exception.
    return Dinero::lee(texto);
  } catch (const valores::ErrorDinero&) {
    return std::nullopt;
  }
}

// Int(X) + Int(Frac(X) × 2) is the rounding to cents with halves away from zero.
Dinero Redondea2(Dinero v) { return v.centavos(); }

long long UnidadesEnteras(double cantidad) {
  // nearbyint rounds in the current floating-point mode, so the mode is set to nearest (ties to
  // even) for this call only and then restored: 2.5 gives 2, 3.5 gives 4.
  const int antes = std::fegetround();
  if (antes != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(cantidad);
  if (antes != FE_TONEAREST) std::fesetround(antes);
  return static_cast<long long>(r);
}

Dinero NetoLinea(Dinero importe, double cantidad, double descuento) {
  // A discount of zero or below skips the discounted product. Either way the product is first
  // taken as money and only then rounded to cents.
  if (descuento <= 0) return Redondea2(importe.por(cantidad, kComoMoneda));
  return Redondea2(importe.porDescontado(cantidad, descuento, kComoMoneda));
}

TipoDescuento TipoDescuentoDe(const QString& texto) {
  // Only the exact text "importe" means an amount; any other text, empty included, is a
  // percentage.
  return texto == QLatin1String("importe") ? TipoDescuento::Importe : TipoDescuento::Porcentaje;
}

AporteLinea AporteLinea::de(const ImporteLinea& l) {
  // Each line counts as one item. Its tax is porcImpuesto per cent of the net, rounded as money
  // and not to cents, so cents are set only after the sums.
  return {l.neto, l.neto.porcentaje(l.porcImpuesto, kComoMoneda), UnidadesEnteras(l.cantidad), 1};
}

Totales Totales::de(const std::vector<ImporteLinea>& lineas, const DescuentoExtra& extra) {
  // With no lines every sum stays zero, so the totals are zeros with no items.
  AporteLinea suma;
  for (const ImporteLinea& l : lineas) {
    const AporteLinea a = AporteLinea::de(l);
    suma.neto += a.neto;
    suma.impuestos += a.impuestos;
    suma.unidades += a.unidades;
    suma.partidas += a.partidas;
  }
  return deSumas(suma.neto, suma.impuestos, suma.partidas, suma.unidades, extra);
}

Totales Totales::deSumas(Dinero subTotal, Dinero impuestos, int partidas, long long unidades,
                         const DescuentoExtra& extra) {
  Totales t;
  t.SubTotal = subTotal;
  t.Impuestos = impuestos;
  t.Partidas = partidas;
  t.Unidades = unidades;
  // The discount applies only when both it and the subtotal are above zero; otherwise DescPor
  // stays 0 and the step below only rounds to cents. An amount of 10 on a subtotal of 200 gives
  // DescPor = 100 × 10 / 200 = 5, and then a subtotal of 200 × 95 / 100 = 190.
  if (extra.valor > Dinero() && t.SubTotal > Dinero()) {
    if (extra.tipo == TipoDescuento::Porcentaje) {
      t.DescImp = Redondea2(t.SubTotal.porFraccion(extra.valor.diezmilesimos(), kCienPorCiento, kComoMoneda));
      t.DescPor = extra.valor;
    } else {
      t.DescImp = extra.valor;
      t.DescPor = Dinero::deDiezmilesimos(kCienPorCiento)
                      .porFraccion(t.DescImp.diezmilesimos(), t.SubTotal.diezmilesimos(), kComoMoneda);
    }
  }
  // × (100 − DescPor) / 100, both in ten-thousandths.
  const std::int64_t resta = kCienPorCiento - t.DescPor.diezmilesimos();
  t.PreSubTotal = t.SubTotal;
  t.SubTotal = Redondea2(t.SubTotal.porFraccion(resta, kCienPorCiento, kComoMoneda));
  // Taxes shrink by the same share as the subtotal, and the total adds the two after each is
  // rounded to cents.
  t.Impuestos = Redondea2(t.Impuestos.porFraccion(resta, kCienPorCiento, kComoMoneda));
  t.Total = t.SubTotal + t.Impuestos;
  return t;
}

QString TextoPartidas(int partidas) { return QStringLiteral("Partidas: %1").arg(partidas); }

QString TextoUnidades(long long unidades) { return QStringLiteral("Unidades: %1").arg(unidades); }

QString TextoTotal(Dinero total) {
  // "#,###,###.00": no digit before the point when the whole part is 0.
  const valores::Partes p = total.partes(2);
  // A total of 0.50 reads "Total: $.50"; a negative total puts its sign after the dollar sign.
  const QString enteros = p.enteros == QLatin1String("0") ? QString() : valores::agrupaMiles(p.enteros);
  return QStringLiteral("Total: $") + (p.negativo ? QStringLiteral("-") : QString()) + enteros +
         QLatin1Char('.') + p.fraccion;
}

VariacionPrecio Variacion(Dinero nuevo, Dinero referencia, Dinero pct) {
  VariacionPrecio v;
  // A reference of zero or below returns no move and no excess, and the code never divides by it.
  if (referencia <= Dinero()) return v;
  using Ancho = __int128;
  const Ancho n = nuevo.diezmilesimos();
  const Ancho c = referencia.diezmilesimos();
  // V = (n / c − 1) × 100 in hundredths, rounded half away from zero.
  const Ancho num = (n - c) * 100 * 100;
  // The 128-bit type keeps products of ten-thousandth amounts from overflowing. A price of 100.015
  // against 100 gives num = 150 × 10000 = 1,500,000, which is 1 hundredth with a remainder of half
  // of c, so it rounds up to 0.02 %.
  Ancho centesimos = num / c;
  const Ancho resto = num % c;
  if ((resto < 0 ? -resto : resto) * 2 >= c) centesimos += num < 0 ? -1 : 1;
  v.porcentaje = Dinero::deDiezmilesimos(static_cast<std::int64_t>(centesimos * 100));
  // |V| > P exactly: |n − c| × 100 > P × c, both in ten-thousandths squared.
  const Ancho dif = (n - c) < 0 ? -(n - c) : (n - c);
  // The comparison cross-multiplies instead of dividing: 110 against 100 at 10 % puts 10^11 on
  // both sides, so the result does not exceed.
  v.excede = dif * 100 * Dinero::kPorPeso > static_cast<Ancho>(pct.diezmilesimos()) * c;
  return v;
}

QString PreguntaVariacion(Dinero porcentaje) {
  return QStringLiteral("El precio de compra cambia en ") + porcentaje.texto(2, Dinero::Estilo::Miles) +
         QStringLiteral("% con respecto de la úlitma compra al proveedor. ¿Está correcto el precio de compra "
                        "indicado?");
}

}  // namespace compras
