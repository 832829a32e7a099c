#pragma once
// The two lookups of the Excel import of purchase lines: an article by its
// name, and by a key of any role. Both are prepared once for the whole
// import and run on the update transaction (started when not active), so a
// workbook of many rows costs one round trip per lookup and nothing more.
//
//   compras::ImportaExcelStore store(sesion);
//   int id = store.PorNombre(nombre);
//   if (id <= 0) id = store.PorClave(clave);

#include "plataforma/fb/fb.h"

#include <QString>

namespace comun {
class Sesion;
}

namespace compras {

class ImportaExcelStore {
 public:
  explicit ImportaExcelStore(comun::Sesion& sesion);

  // ARTICULO_ID of the article named exactly `nombre`; 0 when none (also
  // for a text longer than a name or a key can be).
  int PorNombre(const QString& nombre);
  // ARTICULO_ID of the key `clave` of any role; 0 when none.
  int PorClave(const QString& clave);

 private:
  comun::Sesion& s_;
  fb::Query qNombre_;
  fb::Query qClave_;
};

}  // namespace compras
