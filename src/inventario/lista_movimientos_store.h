#pragma once
// The reads of the list of inventory movements: the ERP's movements
// (DOCTOS_IN) with their warehouse and concept, narrowed by view period,
// cancellation, warehouse and concept nature, copied into the list's memory
// table mInventarios. It only reads, on the transaction it is given.

#include "comun/periodo.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/fb/fb.h"

#include <QChar>
#include <QString>

#include <optional>

namespace inventario {

// Fields of the movement list's mInventarios, in their order.
namespace campo_mov {
inline constexpr int ID = 0;
inline constexpr int Folio = 1;
inline constexpr int Estatus = 2;
inline constexpr int Almacen_ID = 3;
inline constexpr int Almacen = 4;
inline constexpr int Fecha = 5;
inline constexpr int Usuario = 6;
inline constexpr int Folio_Completo = 7;
inline constexpr int Descripcion = 8;
inline constexpr int Concepto = 9;          // "Entrada" / "Salida"
inline constexpr int Concepto_ID = 10;
inline constexpr int Concepto_Nombre = 11;
inline constexpr int Almacen_Destino = 12;
inline constexpr int Sucursal_Id = 13;
}  // namespace campo_mov

// The status filter's codes: 'O' every movement, 'S' cancelled, 'N' not cancelled.
struct FiltroMovimientos {
  std::optional<comun::RangoFechas> periodo;  // the movement's date, both ends included
  QChar cancelado = u'O';
  std::optional<int> almacen;
  QString naturaleza;                         // "E", "S"; empty: both
};

// The status text: "Cancelado", else "Aplicado", else "No aplicado".
QString TextoEstatusMovimiento(const QString& cancelado, const QString& aplicado);
// The grid's date text, "dd-mmm-yyyy " ("10-May-2024 ").
QString TextoFechaMovimiento(const QDate& fecha);

class ListaMovimientosStore {
 public:
  ListaMovimientosStore(fb::Database& db, fb::Transaction& tr) : db_(db), tr_(tr) {}

  static QString Sentencia(const FiltroMovimientos& filtro);
  static void CreaCampos(datos::MemTable& m);
  // Empties mInventarios and copies the movements of the filter into it; the rows copied.
  int Carga(datos::MemTable& m, const FiltroMovimientos& filtro);

 private:
  fb::Database& db_;
  fb::Transaction& tr_;
};

}  // namespace inventario
