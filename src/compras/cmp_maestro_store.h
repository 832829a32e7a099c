#pragma once
// The reads of the list of purchase documents: the rows of a FiltroCompras
// copied into the list's memory table mCompras. It only reads, on the
// transaction it is given.

#include "compras/filtro_compras.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/fb/fb.h"

namespace compras {

// Fields of mCompras, in their order.
namespace campo_cm {
inline constexpr int docto_cm_id = 0;
inline constexpr int folio = 1;      // without the zeros after the letters
inline constexpr int fecha = 2;      // the document's date at the time of day of its last change
inline constexpr int proveedor = 3;
inline constexpr int almacen = 4;
inline constexpr int Estatus = 5;    // the letter as stored; the grid shows its text, the rows their EstatusCompra
inline constexpr int Tipo = 6;       // the letter as stored, likewise
inline constexpr int CFD = 7;        // the document has an electronic invoice: shown as a check box
}  // namespace campo_cm

class CmpMaestroStore {
 public:
  CmpMaestroStore(fb::Database& db, fb::Transaction& tr) : db_(db), tr_(tr) {}

  static void CreaCampos(datos::MemTable& m);
  // Empties mCompras (its indexes too) and copies the documents of the filter into it; the rows copied.
  int Carga(datos::MemTable& m, const FiltroCompras& filtro);

 private:
  fb::Database& db_;
  fb::Transaction& tr_;
};

}  // namespace compras
