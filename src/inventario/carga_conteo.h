#pragma once
// The reads that fill the count window with a stored count: the program's
// own lines of a pending (or cancelled, never sent) count, and the ERP
// document's lines of a sent or applied one. Each read is one statement
// that brings the lines with their stock, read in the server once per
// article and warehouse (BloqueConExistencia) and kept in the window's
// CapturaClave for the load, so opening a count of thousands of lines costs
// a few round trips and no row of stock besides its lines.
// They read on the view transaction: a count is written by units of work
// that commit, so what was saved is there to read back.

#include "inventario/captura_clave.h"
#include "inventario/detalle_documento.h"
#include "plataforma/fb/fb.h"

#include <vector>

namespace comun {
class Sesion;
}

namespace inventario {

// The lines of a statement that names its columns ID (line), DOCUMENTO,
// ARTICULO_ID, CLAVE, NOMBRE, UNIDAD_VENTA and CANTIDAD, in any order: the
// columns are looked up once, after the statement runs, for the many rows
// of a count.
class LectorDetalle {
 public:
  explicit LectorDetalle(const fb::Query& q);
  LineaDetalle lee(const fb::Query& q) const;  // the current row

 private:
  int id_, documento_, articulo_, clave_, nombre_, unidad_, cantidad_;
};

class CargaConteo {
 public:
  CargaConteo(comun::Sesion& sesion, CapturaClave& existencias);

  // KVR_INVENTARIO_FISICO_DET of `documentos`, stock in each line's warehouse;
  // by capture moment when `porCaptura` (a combination), else by name when `ordenarAlf`.
  std::vector<LineaDetalle> LineasPropias(const std::vector<int>& documentos, bool ordenarAlf, bool porCaptura = false);
  // DOCTOS_INVFIS_DET of the ERP document linked to count `documento`, stock in `almacen`.
  std::vector<LineaDetalle> LineasErp(int documento, int almacen, bool ordenarAlf);
  // The header's ESCRITORIO is "S".
  bool Escritorio(int documento);

 private:
  comun::Sesion& s_;
  CapturaClave& existencias_;
};

}  // namespace inventario
