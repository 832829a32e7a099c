#pragma once
// What the document lists read for their own filters: the warehouses of
// the company for the warehouse combo, on the view transaction.

#include <QString>

#include <vector>

namespace comun {
class Sesion;
}

namespace shell {

struct AlmacenLista {
  int id = 0;
  QString nombre;  // at most 30 characters, as the combo's table holds them
};

class ListaDocumentosStore {
 public:
  explicit ListaDocumentosStore(comun::Sesion& sesion) : s_(sesion) {}

  // Every warehouse, by name.
  std::vector<AlmacenLista> Almacenes();

 private:
  comun::Sesion& s_;
};

}  // namespace shell
