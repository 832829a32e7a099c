#include "compras/importes_compra.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace compras {

Dinero ComoMoneda(long double diezmilesimos) {
  if (!std::isfinite(diezmilesimos))
    throw valores::ErrorDinero(QStringLiteral("Importe fuera de rango"));
  // nearbyint rounds as the floating-point environment says: to the
  // nearest, ties to even, unless someone changed it.
  const int antes = std::fegetround();
  if (antes != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const long double r = std::nearbyintl(diezmilesimos);
  if (antes != FE_TONEAREST) std::fesetround(antes);
  constexpr long double kLimite = 9.2e18L;
  if (r > kLimite || r < -kLimite) throw valores::ErrorDinero(QStringLiteral("Importe fuera de rango"));
  return Dinero::deDiezmilesimos(static_cast<std::int64_t>(r));
}

Dinero ComoMoneda(const fb::Numerico& n) {
  if (n.escala <= Dinero::kEscala) return Dinero::deEscalado(n.valor, n.escala);
  // More decimals than money holds: the exact quotient and its remainder
  // decide, ties to even.
  std::int64_t divisor = 1;
  for (int i = Dinero::kEscala; i < n.escala; ++i) divisor *= 10;
  std::int64_t q = n.valor / divisor;
  const std::int64_t r = n.valor % divisor;
  const std::int64_t doble = (r < 0 ? -r : r) * 2;
  if (doble > divisor || (doble == divisor && (q % 2) != 0)) q += r < 0 ? -1 : 1;
  return Dinero::deDiezmilesimos(q);
}

std::optional<Dinero> LeeMoneda(const QString& texto) {
  try {
    return Dinero::lee(texto);
  } catch (const valores::ErrorDinero&) {
    return std::nullopt;
  }
}

Dinero Redondea2(Dinero v) {
  const std::int64_t d = v.diezmilesimos();
  // Whole cents toward zero, and one more cent (of the value's sign) when
  // the rest is half a cent or more.
  const std::int64_t centavos = d / 100 + (d % 100) * 2 / 100;
  return Dinero::deDiezmilesimos(centavos * 100);
}

long long UnidadesEnteras(double cantidad) {
  const int antes = std::fegetround();
  if (antes != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(cantidad);
  if (antes != FE_TONEAREST) std::fesetround(antes);
  return static_cast<long long>(r);
}

Dinero NetoLinea(Dinero importe, double cantidad, double descuento) {
  const long double producto = static_cast<long double>(importe.diezmilesimos()) * cantidad;
  if (descuento <= 0) return Redondea2(ComoMoneda(producto));
  return Redondea2(ComoMoneda(producto * ((100.0L - descuento) / 100.0L)));
}

long double ImpuestosLinea(double porcImpuesto, Dinero neto) {
  return static_cast<long double>(porcImpuesto) / 100.0L * static_cast<long double>(neto.diezmilesimos());
}

TipoDescuento TipoDescuentoDe(const QString& texto) {
  return texto == QLatin1String("importe") ? TipoDescuento::Importe : TipoDescuento::Porcentaje;
}

AporteLinea AporteLinea::de(const ImporteLinea& l) {
  return {l.neto, ComoMoneda(ImpuestosLinea(l.porcImpuesto, l.neto)), UnidadesEnteras(l.cantidad), 1};
}

Totales Totales::de(const std::vector<ImporteLinea>& lineas, const DescuentoExtra& extra) {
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
  if (extra.valor > Dinero() && t.SubTotal > Dinero()) {
    const long double sub = static_cast<long double>(t.SubTotal.diezmilesimos());
    if (extra.tipo == TipoDescuento::Porcentaje) {
      t.DescImp = Redondea2(ComoMoneda(sub * static_cast<long double>(extra.valor.diezmilesimos()) /
                                       (100.0L * Dinero::kPorPeso)));
      t.DescPor = extra.valor;
    } else {
      t.DescImp = extra.valor;
      t.DescPor = ComoMoneda(static_cast<long double>(t.DescImp.diezmilesimos()) * 100.0L / sub *
                             Dinero::kPorPeso);
    }
  }
  // (100 − DescPor) / 100 as a fraction of ten-thousandths.
  const long double factor = (100.0L * Dinero::kPorPeso - t.DescPor.diezmilesimos()) / (100.0L * Dinero::kPorPeso);
  t.PreSubTotal = t.SubTotal;
  t.SubTotal = Redondea2(ComoMoneda(static_cast<long double>(t.SubTotal.diezmilesimos()) * factor));
  t.Impuestos = Redondea2(ComoMoneda(static_cast<long double>(t.Impuestos.diezmilesimos()) * factor));
  t.Total = t.SubTotal + t.Impuestos;
  return t;
}

QString TextoPartidas(int partidas) { return QStringLiteral("Partidas: %1").arg(partidas); }

QString TextoUnidades(long long unidades) { return QStringLiteral("Unidades: %1").arg(unidades); }

QString TextoTotal(Dinero total) {
  // "#,###,###.00": no digit before the point when the whole part is 0.
  const valores::Partes p = total.partes(2);
  const QString enteros = p.enteros == QLatin1String("0") ? QString() : valores::agrupaMiles(p.enteros);
  return QStringLiteral("Total: $") + (p.negativo ? QStringLiteral("-") : QString()) + enteros +
         QLatin1Char('.') + p.fraccion;
}

VariacionPrecio Variacion(Dinero nuevo, Dinero referencia, Dinero pct) {
  VariacionPrecio v;
  if (referencia <= Dinero()) return v;
  using Ancho = __int128;
  const Ancho n = nuevo.diezmilesimos();
  const Ancho c = referencia.diezmilesimos();
  // V = (n / c − 1) × 100 in hundredths, rounded half away from zero.
  const Ancho num = (n - c) * 100 * 100;
  Ancho centesimos = num / c;
  const Ancho resto = num % c;
  if ((resto < 0 ? -resto : resto) * 2 >= c) centesimos += num < 0 ? -1 : 1;
  v.porcentaje = Dinero::deDiezmilesimos(static_cast<std::int64_t>(centesimos * 100));
  // |V| > P exactly: |n − c| × 100 > P × c, both in ten-thousandths squared.
  const Ancho dif = (n - c) < 0 ? -(n - c) : (n - c);
  v.excede = dif * 100 * Dinero::kPorPeso > static_cast<Ancho>(pct.diezmilesimos()) * c;
  return v;
}

QString PreguntaVariacion(Dinero porcentaje) {
  return QStringLiteral("El precio de compra cambia en ") + porcentaje.texto(2, Dinero::Estilo::Miles) +
         QStringLiteral("% con respecto de la úlitma compra al proveedor. ¿Está correcto el precio de compra "
                        "indicado?");
}

}  // namespace compras
