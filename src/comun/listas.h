#pragma once
// Lookup lists: a catalogue table's id and name read into a memory table,
// optionally shown by a lookup combo. The routines never let an exception
// out: the combo routines show its message in the standard application
// message dialog, LlenaTabla reports it as a failed unit of work.

#include <QString>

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

// Fills `mem` with `campoId` (Integer) and `campoNombre` (30 characters) of
// every row of `tabla`, by name, binds `combo` to it and chooses the first row.
vista::LookupCombo& LlenaCombo(vista::LookupCombo& combo, const QString& tabla, const QString& campoId,
                               const QString& campoNombre, datos::MemTable& mem, fb::Query& query);

// As LlenaCombo; on CONCEPTOS_IN only the concepts of one nature ("S" exits,
// anything else entries) that are not internal ones ("U").
vista::LookupCombo& LlenaComboNaturaleza(vista::LookupCombo& combo, const QString& tabla,
                                         const QString& campoId, const QString& campoNombre,
                                         datos::MemTable& mem, fb::Query& query,
                                         const QString& naturaleza);

// Fills `mem` as LlenaCombo does, without a combo. Returns 0.
int LlenaTabla(const QString& tabla, const QString& campoId, const QString& campoNombre, datos::MemTable& mem,
               fb::Query& query);

}  // namespace comun
