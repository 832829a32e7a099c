#include "etiquetas/precio_etiqueta.h"

#include <cmath>
#include <cstdint>

namespace etiquetas {

std::optional<std::vector<fb::Valor>> ArgumentosPrecio(int entradas, const EntradaPrecio& e) {
  const QString S = QStringLiteral("S"), N = QStringLiteral("N"), P = QStringLiteral("P");
  if (entradas == 12)
    // The twelfth input keeps its default: it is not bound.
    return std::vector<fb::Valor>{e.articulo, e.lista, S, 654321, e.moneda, e.hoy, P, 0, S, 0, N, fb::nulo};
  if (entradas < 9 || entradas > 11) return std::nullopt;
  std::vector<fb::Valor> v{e.articulo, e.lista, S, P, 0, 0, 0, N, S};
  if (entradas >= 10) v.emplace_back(e.sucursal);
  if (entradas == 11) v.emplace_back(0);
  return v;
}

valores::Dinero Descontado(valores::Dinero resultado, double dscto) {
  // The discount as millionths of a per cent (the ERP keeps six decimals),
  // so the product is exact and only the final rounding decides.
  const auto millon = static_cast<__int128>(100'000'000);
  const auto pct = static_cast<__int128>(std::llround(dscto * 1'000'000.0));
  const __int128 numerador = static_cast<__int128>(resultado.diezmilesimos()) * (millon - pct);
  __int128 cociente = numerador / millon;
  __int128 resto = numerador % millon;
  if (resto < 0) resto = -resto;
  const int signo = numerador < 0 ? -1 : 1;
  if (resto * 2 > millon || (resto * 2 == millon && (cociente % 2) != 0)) cociente += signo;
  return valores::Dinero::deDiezmilesimos(static_cast<std::int64_t>(cociente));
}

PrecioEtiqueta CalculaPrecio(valores::Dinero resultado, double dscto, bool precioPromo) {
  if (resultado.esNegativo()) return {};
  const valores::Dinero descontado = Descontado(resultado, dscto);
  return {precioPromo ? resultado : descontado, descontado};
}

}  // namespace etiquetas
