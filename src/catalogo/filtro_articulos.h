#pragma once
// Which rows of the article list are shown and which key a row stands for:
// the status filter, the search words over the searched field (a row's
// keys one by one for the key), the key handed to a document window and
// the key a row shows.

#include "plataforma/datos/memtable.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace catalogo {

// The status filter's entries, in the order of their indexes 0 to 5.
QStringList EntradasFiltro();
// The status letter that filter `indice` keeps; empty for 0 ("Todos") and unknown indexes.
QString LetraEstatus(int indice);
// How a status letter is shown ("A" "Activo"...); blank for any other value.
QString TextoEstatus(const QString& letra);

// The search options, with the memory-table field each one searches.
enum class OpcionBusqueda { Clave, Linea, Nombre, Particular };
int CampoDeOpcion(OpcionBusqueda opcion);
// The option as stored in the per-user value "Busqueda" ("Clave", "Línea",
// "Nombre"; the custom field is stored as "Nombre"), and back.
QString NombreOpcion(OpcionBusqueda opcion);
OpcionBusqueda OpcionDeNombre(const QString& nombre);

struct CriterioBusqueda {
  int estatus = 0;  // filter index
  OpcionBusqueda opcion = OpcionBusqueda::Nombre;
  QStringList palabras;  // upper case
};

// Whether a row of mArt passes the status filter and the words.
bool PasaCriterio(const datos::Registro& fila, const CriterioBusqueda& criterio);
// The fields of mArt that PasaCriterio reads for `criterio`, for the table's
// filter pass to fetch ahead (MemTable::setFilterFields).
std::vector<int> CamposDeCriterio(const CriterioBusqueda& criterio);
// True when no row that fails `antes` passes `ahora`: the same search
// option, the same status or "Todos" before, and words that refine the words
// before (comun::RefinaPalabras). The list then tests again only the rows it
// shows (MemTable::refilterWithin).
bool Refina(const CriterioBusqueda& antes, const CriterioBusqueda& ahora);

// The keys of a key column, in their order.
QStringList ClavesDe(const QString& columna);
// The first key that holds every word, compared as stored; empty when none does.
QString ClaveConPalabras(const QString& columna, const QStringList& palabras);
// The key a row shows: without words the first key; with words the first
// that holds them all, compared as stored, else the last key.
QString ClaveMostrada(const QString& columna, const QStringList& palabras);
// The key handed to the document window for a row: ClaveConPalabras when
// the search is by key and the search text is not empty; otherwise empty.
QString ClaveParaAgregar(const QString& columna, OpcionBusqueda opcion, const QStringList& palabras);

}  // namespace catalogo
