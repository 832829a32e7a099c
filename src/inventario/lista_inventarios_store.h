#pragma once
// The reads of the list of count documents: every stored count of the
// program's table KVR_INVENTARIO_FISICO with its warehouse, its branch and
// the linked ERP physical inventory, narrowed by view period, status and
// warehouse, copied into the list's memory table mInventarios; and the status
// a count shows, worked out from its own status and the ERP document.
//
// It only reads, on the transaction it is given (the view transaction of the
// list windows): the update transaction that a count window may be using is
// left alone.

#include "comun/periodo.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/fb/fb.h"

#include <QChar>
#include <QString>

#include <optional>

namespace inventario {

// Fields of mInventarios, in their order.
namespace campo_lista {
inline constexpr int ID = 0;
inline constexpr int Folio = 1;
inline constexpr int Estatus = 2;
inline constexpr int Almacen_ID = 3;
inline constexpr int Almacen = 4;
inline constexpr int Fecha = 5;            // the creation moment
inline constexpr int Vacio = 6;
inline constexpr int Usuario = 7;
inline constexpr int Folio_Completo = 8;
inline constexpr int Descripcion = 9;
inline constexpr int ID_Microsip = 10;
inline constexpr int Folio_Microsip = 11;
inline constexpr int Seleccion = 12;
inline constexpr int Sucursal_Id = 13;
inline constexpr int Sucursal = 14;
inline constexpr int Fecha_Documento = 15;  // the count's own date, which the count window edits
}  // namespace campo_lista

// Status codes of the list: the status filter's values ('O' is "Todos").
namespace estatus_lista {
inline constexpr QChar Pendiente = u'P';
inline constexpr QChar Enviado = u'E';
inline constexpr QChar Cancelado = u'C';
inline constexpr QChar Aplicado = u'A';
inline constexpr QChar Todos = u'O';
}  // namespace estatus_lista

// What a count's status is worked out from.
struct OrigenEstatus {
  QString propio;              // KVR_INVENTARIO_FISICO.ESTATUS
  bool conDocumentoErp = false;  // the linked DOCTOS_INVFIS row exists
  QString canceladoErp;        // its CANCELADO ("S"/"N"; empty without one)
  QString aplicadoErp;         // its APLICADO
};

// The status code, first rule that matches: the count's own "C"; no ERP
// document (never sent, or the ERP document was deleted) "P"; the ERP
// document cancelled "C"; applied "A"; otherwise the count's own status as
// it is stored.
QString CodigoEstatus(const OrigenEstatus& origen);
// The status text the list shows: "Cancelado" whenever the ERP document is
// cancelled; else "Aplicado", "Pendiente", "Cancelado", "Enviado" by the code;
// another code shows as it is.
QString TextoEstatus(const QString& codigo, const QString& canceladoErp);

// What a load lists.
struct FiltroLista {
  std::optional<comun::RangoFechas> periodo;  // the count's date, both ends included; none: every date
  QChar estatus = estatus_lista::Todos;
  std::optional<int> almacen;                 // none: every warehouse
};

class ListaInventariosStore {
 public:
  ListaInventariosStore(fb::Database& db, fb::Transaction& tr) : db_(db), tr_(tr) {}

  // The statement of a load; every value of the filter is a parameter.
  static QString Sentencia(const FiltroLista& filtro);
  // Binds the filter's values to a query prepared with Sentencia(filtro).
  static void Liga(fb::Query& q, const FiltroLista& filtro);
  // Rebuilds mInventarios' fields (rows, order, indexes and filter go).
  static void CreaCampos(datos::MemTable& mInventarios);

  // Empties mInventarios and copies every count of the filter into it, in
  // one batch; returns the rows copied. Ticks start cleared.
  int Carga(datos::MemTable& mInventarios, const FiltroLista& filtro);

 private:
  fb::Database& db_;
  fb::Transaction& tr_;
};

}  // namespace inventario
