#pragma once
// The rules of the document lists (counts, movements, purchases) that need
// no window: an item of the status menu, the grid's sort memory, the search
// over a row's field and the date text of the grid.

#include <QChar>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace datos {
class Registro;
struct ClaveOrden;
}  // namespace datos

namespace shell {

// An item of the "Estatus" menu: its tag (what FiltroEstatusFis stores), the
// status code it lists and its caption (which the menu then shows).
struct OpcionEstatus {
  int tag;
  QChar codigo;
  QString titulo;
};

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

// Whether a row's search field (its display text in capitals) holds every word.
bool PasaBusqueda(const datos::Registro& fila, int campo, const QStringList& palabras);

// The grid's date text, "dd-mmm-yyyy hh:nn am/pm" ("10-May-2024 09:05 am").
QString TextoFechaLista(const QDateTime& momento);

}  // namespace shell
