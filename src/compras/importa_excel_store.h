#pragma once
// The two lookups of the Excel import of purchase lines: an article by its
// name, and by a key of any role. Both are prepared once for the whole
// import and run on the view transaction (the import reads committed
// articles and writes nothing); Busca makes both lookups of up to a
// thousand rows in one round trip.
//
//   compras::ImportaExcelStore store(sesion);
//   int id = store.PorNombre(nombre);
//   if (id <= 0) id = store.PorClave(clave);
//   const std::vector<int> ids = store.Busca({{nombre, clave}, ...});

#include "plataforma/fb/fb.h"

#include <QString>

#include <vector>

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

  // A row's two texts: the article's name, and the key tried when the name
  // finds none (either may be empty).
  struct Busqueda {
    QString nombre;
    QString clave;
  };
  // The article of each row as PorNombre, then PorClave, would find it (0:
  // none), up to kPorLote rows to a statement, as many as a packed text holds.
  std::vector<int> Busca(const std::vector<Busqueda>& filas);

  static constexpr int kPorLote = 1000;

 private:
  fb::Query qNombre_;
  fb::Query qClave_;
  fb::Query qLote_;
};

}  // namespace compras
