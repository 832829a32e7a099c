/*
 * Builds the argument list for the price procedure from its declared input count, and derives the
 * label prices from its result with the article's discount.
 */
#include "etiquetas/precio_etiqueta.h"


namespace etiquetas {

std::optional<std::vector<fb::Valor>> ArgumentosPrecio(int entradas, const EntradaPrecio& e) {
  const QString S = QStringLiteral("S"), N = QStringLiteral("N"), P = QStringLiteral("P");
  if (entradas == 12)
    // The twelfth input keeps its default: it is not bound.
    return std::vector<fb::Valor>{e.articulo, e.lista, S, 654321, e.moneda, e.hoy, P, 0, S, 0, N, fb::nulo};
  // Counts 9 to 11 share nine base values: 10 adds the branch and 11 also adds a trailing 0.
  if (entradas < 9 || entradas > 11) return std::nullopt;
  std::vector<fb::Valor> v{e.articulo, e.lista, S, P, 0, 0, 0, N, S};
  if (entradas >= 10) v.emplace_back(e.sucursal);
  if (entradas == 11) v.emplace_back(0);
  return v;
}

valores::Dinero Descontado(valores::Dinero resultado, double dscto) {
  return resultado.porDescontado(1, dscto, valores::Redondeo::MitadAlPar);
}

PrecioEtiqueta CalculaPrecio(valores::Dinero resultado, double dscto, bool precioPromo) {
  // A negative result gives a default price and an empty precioSN.
  if (resultado.esNegativo()) return {};
  const valores::Dinero descontado = Descontado(resultado, dscto);
  return {precioPromo ? resultado : descontado, descontado};
}

}  // namespace etiquetas
