#pragma once
// The memory tables behind the purchase editor's header boxes and its page
// "Otros datos": the currencies of vMonedas, the supplier list of vProv
// (read once per window, the first time it is asked for), the warehouses
// of vAlmacenes and the related documents the edit holds. The tables
// belong to the window given at construction, so they outlive its combos
// and grids.
//
//   compras::TablasCompra tablas(ventana, sesion);
//   vMonedas->setLookup(tablas.mMonedas, "Moneda_id", "Nombre");
//   vMonedas->setKeyValue(tablas.CargaMonedas());

#include "compras/cmp_detalle_store.h"
#include "compras/guarda_compra_store.h"

#include <QVariant>

#include <vector>

class QObject;

namespace datos {
class MemTable;
}

namespace compras {

class TablasCompra {
 public:
  TablasCompra(QObject* dueno, comun::Sesion& sesion);

  datos::MemTable* mMonedas;    // Moneda_id, Nombre, ClaveFiscal
  datos::MemTable* mProvs;      // id, clave, nombre, rfc, Moneda_id; by nombre
  datos::MemTable* mAlmacenes;  // ID, Nombre, Predet
  datos::MemTable* mRelacion;   // Liga_id, Documento, Folio, Fecha, docto_fte_id, docto_dest_id
  bool ProvListos = false;      // mProvs was read

  // Every currency; the default one (nothing when none is). Throws what the store throws.
  QVariant CargaMonedas();
  // The suppliers whose estatus is "N", by name; pending events run every 55 rows.
  void CargaProveedores();
  void CargaAlmacenes(const std::vector<AlmacenCompra>& almacenes);
  void MuestraRelacion(const std::vector<DocumentoRelacionado>& documentos);

 private:
  CmpDetalleStore store_;
};

}  // namespace compras
