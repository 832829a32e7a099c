/*
 * Works out a line's net amount through NetoLinea and reads the header's currency: -1 for "--1" or
 * any non-integer text.
 */
#include "compras/linea_compra.h"

#include "compras/importes_compra.h"

namespace compras {

Dinero LineaCompra::Neto() const { return NetoLinea(Importe, Cantidad, Descuento); }

int EncabezadoCompra::moneda() const {
  if (vMonedas == QLatin1String("--1")) return -1;
  bool ok = false;
  const int m = vMonedas.toInt(&ok);
  return ok ? m : -1;
}

}  // namespace compras
