#pragma once
// The warehouses a count may be taken in, read for the window's choice.

#include <QString>

#include <vector>

namespace comun {
class Sesion;
}

namespace inventario {

struct AlmacenConteo {
  int id = 0;
  QString nombre;
  bool predeterminado = false;  // ES_PREDET "S"
};

// Every warehouse of the company, by name.
std::vector<AlmacenConteo> ListaAlmacenes(comun::Sesion& sesion);
// The id of the first default warehouse; 0 when none is.
int AlmacenPredeterminado(const std::vector<AlmacenConteo>& almacenes);

}  // namespace inventario
