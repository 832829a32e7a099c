#pragma once
// The price a label shows for one price list. The ERP's procedure
// PRECIO_CON_IMPTO_SI adds the taxes to the list price; its inputs differ
// between versions of the ERP, so the values it is given depend on how many
// inputs the installed one declares. The article's discount then comes off
// the result, rounded half to even at four decimals over the whole result
// (1.2345 at 10 % is 1.1110, 1.2355 at 10 % is 1.1120).

#include "plataforma/fb/fb.h"
#include "plataforma/valores/dinero.h"

#include <QDate>

#include <optional>
#include <vector>

namespace etiquetas {

struct EntradaPrecio {
  int articulo = 0;
  valores::Dinero lista;  // the list's price in the label currency (0 when it has none)
  int moneda = 0;         // the label currency (setting moneda1)
  QDate hoy;
  int sucursal = 0;       // the head office, 0 when the ERP has no branches
};

// The values for a procedure of `entradas` inputs, in order; nullopt for a
// count no version of the ERP declares (then no call: the price is 0).
std::optional<std::vector<fb::Valor>> ArgumentosPrecio(int entradas, const EntradaPrecio& e);

// `resultado` less `dscto` per cent, rounded half to even at four decimals.
valores::Dinero Descontado(valores::Dinero resultado, double dscto);

// The two prices of a list on the label: `precio` and `precioSN` (the
// discounted one, empty when the procedure gave a negative result, which
// shows as a price of 0). With `precioPromo` the first is the price before
// the discount, else both are the discounted price.
struct PrecioEtiqueta {
  valores::Dinero precio;
  std::optional<valores::Dinero> precioSN;
};
PrecioEtiqueta CalculaPrecio(valores::Dinero resultado, double dscto, bool precioPromo);

}  // namespace etiquetas
