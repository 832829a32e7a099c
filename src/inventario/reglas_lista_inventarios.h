#pragma once
// The rules of the list of count documents that need no window: the status
// menu's items and what they select, the stored status choice and which
// ticked counts a new document takes (and when it refuses). What every
// document list shares (sort memory, search, date text) is the shell's.

#include "shell/reglas_lista_documentos.h"

#include <QString>

#include <vector>

namespace datos {
class MemTable;
}  // namespace datos

namespace inventario {

// --- status menu ---------------------------------------------------------------

// The items in the order the status is worked out from the checked one:
// "Pendientes", "Todos", "Enviados", "Cancelados", "Aplicados".
const std::vector<shell::OpcionEstatus>& OpcionesEstatus();
// The item of a tag; nullptr for another tag.
const shell::OpcionEstatus* OpcionDeTag(int tag);
// The item a stored FiltroEstatusFis chooses: "0" to "4" by tag; an empty
// text or another number leaves "Pendientes" (tag 1).
const shell::OpcionEstatus& OpcionGuardada(const QString& valor);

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

}  // namespace inventario
