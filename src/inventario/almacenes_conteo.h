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

struct SucursalConteo {
  int id = 0;
  QString nombre;
};

// Every warehouse of the company, by name.
std::vector<AlmacenConteo> ListaAlmacenes(comun::Sesion& sesion);
// The warehouses the ERP assigns to branch `sucursal`.
std::vector<AlmacenConteo> AlmacenesDeSucursal(comun::Sesion& sesion, int sucursal);
// One warehouse by id (nombre empty when there is none).
AlmacenConteo Almacen(comun::Sesion& sesion, int id);
// Every branch, by name; read in the update transaction.
std::vector<SucursalConteo> ListaSucursales(comun::Sesion& sesion);
// The head office's branch id; 0 when none is marked.
int SucursalMatriz(comun::Sesion& sesion);
// The id of the first default warehouse; 0 when none is.
int AlmacenPredeterminado(const std::vector<AlmacenConteo>& almacenes);

}  // namespace inventario
