#pragma once
// The warehouses and branches a count or a movement may be taken in, read
// for the window's choice.

#include <QString>

#include <vector>

namespace comun {
class Sesion;
}
namespace fb {
class Query;
}

namespace inventario {

struct AlmacenInventario {
  int id = 0;
  QString nombre;
  bool predeterminado = false;  // ES_PREDET "S"
};

struct SucursalInventario {
  int id = 0;
  QString nombre;
};

// The current row of a statement whose columns ALMACEN_ID, NOMBRE and
// ES_PREDET come in any order, as a warehouse.
AlmacenInventario LeeAlmacen(const fb::Query& q);
// Every warehouse of the company, by name.
std::vector<AlmacenInventario> ListaAlmacenes(comun::Sesion& sesion);
// The warehouses the ERP assigns to branch `sucursal`.
std::vector<AlmacenInventario> AlmacenesDeSucursal(comun::Sesion& sesion, int sucursal);
// One warehouse by id (nombre empty when there is none).
AlmacenInventario Almacen(comun::Sesion& sesion, int id);
// Every branch, by name; read in the update transaction.
std::vector<SucursalInventario> ListaSucursales(comun::Sesion& sesion);
// The head office's branch id; 0 when none is marked.
int SucursalMatriz(comun::Sesion& sesion);
// The id of the first default warehouse; 0 when none is.
int AlmacenPredeterminado(const std::vector<AlmacenInventario>& almacenes);

}  // namespace inventario
