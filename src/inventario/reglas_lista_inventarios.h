#pragma once
// The rules of the list of count documents that need no window: the status
// menu's items and what they select, the stored status choice, which ticked
// counts a new document takes (and when it refuses), the grid's sort memory,
// the search over the folio fields and the date text of the grid.

#include <QChar>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace datos {
class MemTable;
class Registro;
struct ClaveOrden;
}  // namespace datos

namespace inventario {

// --- status menu ---------------------------------------------------------------

// An item of the "Estatus" menu: its tag (what FiltroEstatusFis stores), the
// status code it lists and its caption (which the menu then shows).
struct OpcionEstatus {
  int tag;
  QChar codigo;
  QString titulo;
};
// The items in the order the status is worked out from the checked one:
// "Pendientes", "Todos", "Enviados", "Cancelados", "Aplicados".
const std::vector<OpcionEstatus>& OpcionesEstatus();
// The item of a tag; nullptr for another tag.
const OpcionEstatus* OpcionDeTag(int tag);
// The item a stored FiltroEstatusFis chooses: "0" to "4" by tag; an empty
// text or another number leaves "Pendientes" (tag 1).
const OpcionEstatus& OpcionGuardada(const QString& valor);

// --- combining -------------------------------------------------------------------

// A listed count as the walk of "Nuevo" sees it.
struct FilaMarcada {
  int ID = 0;
  QString Folio;
  int Almacen_ID = 0;
  QString Almacen;
  QString Estatus;
  bool Seleccion = false;
};

struct Seleccion {
  std::vector<FilaMarcada> elegidas;  // the ticked counts, in list order
  QString rechazo;                    // empty when they may be taken
  bool combina() const { return rechazo.isEmpty() && elegidas.size() >= 2; }
};

// The ticked counts among `mostradas` (the rows the list shows, in its
// order; a tick on a row hidden by the search or a filter does not count).
// Each must be of the first one's warehouse and, when more than one is
// ticked, "Pendiente"; the first that is not gives the refusal's text.
Seleccion ReuneSeleccion(const std::vector<FilaMarcada>& mostradas);
// The rows mInventarios shows, as the walk takes them.
std::vector<FilaMarcada> FilasMostradas(const datos::MemTable& mInventarios);

// --- grid sort memory ------------------------------------------------------------

// The remembered sort: the fields in sort order (SortOrder, joined by ";")
// and whether it is descending (OrderDesc), which holds for every field.
struct OrdenLista {
  QStringList campos;
  bool descendente = false;

  QString SortOrder() const { return campos.join(u';'); }
  bool vacio() const { return campos.isEmpty(); }
  QList<datos::ClaveOrden> claves() const;
  // A click on a column's header: alone, the column becomes the only sort
  // field (a second click on it turns the order round); with `agrega` (the
  // Shift key) it joins the fields, or turns the order round when it is one.
  OrdenLista trasClic(const QString& campo, bool agrega) const;
};

// --- search and grid ---------------------------------------------------------------

// Whether a row's search field (its display text in capitals) holds every word.
bool PasaBusqueda(const datos::Registro& fila, int campo, const QStringList& palabras);

// The grid's date text, "dd-mmm-yyyy hh:nn am/pm" ("10-May-2024 09:05 am").
QString TextoFechaLista(const QDateTime& momento);

}  // namespace inventario
