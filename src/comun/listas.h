#pragma once
// Lookup lists: a catalogue table's id and name read into a memory table,
// optionally shown by a lookup combo. The routines never let an exception
// out and show nothing: they say how the fill ended, and the caller shows a
// failure's text as the program does, the combo routines' in the standard
// application message dialog as an error
// (vista::Dialogos::dialogoEstandar(texto, TipoDialogo::Error, 0)),
// LlenaTabla's as a failed unit of work (Mensaje(texto, "Error", caja::error)).

#include <QString>

#include <optional>

namespace datos {
class MemTable;
}
namespace fb {
class Query;
}
namespace vista {
class LookupCombo;
}

namespace comun {

// How a fill ended: the rows put into the memory table, or the text of what
// failed (the exception's message).
struct ListaLeida {
  int filas = 0;
  std::optional<QString> falla;
  bool ok() const { return !falla; }
};

// Fills `mem` with `campoId` (Integer) and `campoNombre` (30 characters) of
// every row of `tabla`, by name, binds `combo` to it and chooses the first
// row.
ListaLeida LlenaCombo(vista::LookupCombo& combo, const QString& tabla, const QString& campoId,
                      const QString& campoNombre, datos::MemTable& mem, fb::Query& query);

// As LlenaCombo; on CONCEPTOS_IN only the concepts of one nature ("S" exits,
// anything else entries) that are not internal ones ("U").
ListaLeida LlenaComboNaturaleza(vista::LookupCombo& combo, const QString& tabla, const QString& campoId,
                                const QString& campoNombre, datos::MemTable& mem, fb::Query& query,
                                const QString& naturaleza);

// Fills `mem` as LlenaCombo does, without a combo.
ListaLeida LlenaTabla(const QString& tabla, const QString& campoId, const QString& campoNombre, datos::MemTable& mem,
                      fb::Query& query);

}  // namespace comun
