/*
 * Reads a catalogue's id and name columns with a generated SELECT into a two-field memory table,
 * and for the combo routines binds a lookup combo to it. Each public routine checks the names,
 * redefines the fields, builds the statement with sentencia and runs it through ejecuta, all
 * inside sinExcepcion, which turns a std::exception into a ListaLeida with zero rows and the
 * failure text. ejecuta writes by field position, so it relies on defineCampos putting the id
 * first and the name second.
 */
#include "comun/listas.h"

#include "comun/unidad_trabajo.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/fb/fb.h"
#include "plataforma/vista/lookup_combo.h"

namespace comun {

namespace {

// Both the name field's size and the cut applied to each fetched name: a 45-character name keeps
// its first 30.
constexpr int kLargoNombre = 30;

// The names reach the SQL text, so each must be a plain identifier.
void exigeNombres(const QString& tabla, const QString& campoId, const QString& campoNombre) {
  fb::exigeIdentificador(tabla);
  fb::exigeIdentificador(campoId);
  fb::exigeIdentificador(campoNombre);
}

// The concept catalogue lists one nature at a time and hides the ERP's internal concepts.
QString condicionNaturaleza(const QString& tabla, const QString& naturaleza) {
  // Other tables get an empty condition, so sentencia goes straight from FROM to ORDER; the table
  // name is compared ignoring case, so conceptos_in matches too.
  if (tabla.compare(QLatin1String("CONCEPTOS_IN"), Qt::CaseInsensitive) != 0) return {};
  // Any naturaleza but exactly "S", an empty one included, selects the entries ('E'). The first
  // line ends in "and" for the second to complete, and the trailing newline keeps sentencia's
  // ORDER clause on its own line.
  const QString condicion = naturaleza == u"S" ? QStringLiteral("  where (NATURALEZA = 'S') and \n")
                                               : QStringLiteral("  where (NATURALEZA = 'E') and \n");
  return condicion + QStringLiteral("  ((ID_INTERNO IS NULL) or (ID_INTERNO<>'U'))\n");
}

void defineCampos(datos::MemTable& mem, const QString& campoId, const QString& campoNombre) {
  // The previous fields are dropped, so the same table can be refilled for another catalogue.
  mem.clearFields();
  mem.addField(campoId, datos::TipoCampo::Integer, 0, campoId);
  mem.addField(campoNombre, datos::TipoCampo::String, kLargoNombre, campoNombre);
}

// The rows of `sql`, which selects `campoId` and `campoNombre`, into `mem`; how many.
int ejecuta(datos::MemTable& mem, fb::Query& query, const QString& sql, const QString& campoId,
            const QString& campoNombre) {
  // Held for the whole fill and released when ejecuta returns or throws.
  datos::SuspendeAvisos suspension(mem);
  query.setSql(sql);
  query.exec();
  const int cId = query.indiceCampo(campoId);
  const int cNombre = query.indiceCampo(campoNombre);
  int filas = 0;
  while (query.fetch()) {
    const fb::Campo id = query.campo(cId);
    const fb::Campo nombre = query.campo(cNombre);
    mem.append();
    try {
      // A NULL id or name is stored as an invalid QVariant, not converted.
      mem.setValue(0, id.esNulo() ? QVariant() : id.aVariant());
      mem.setValue(1, nombre.esNulo() ? QVariant() : QVariant(nombre.aString().left(kLargoNombre)));
    } catch (...) {
      mem.cancel();  // no half-filled row is posted later by a move
      throw;
    }
    mem.post();
    ++filas;
  }
  query.close();
  // Leaves the table on its first row, the row whose id llenaCombo then gives the combo.
  mem.first();
  return filas;
}

// Whatever `llena` throws, as the text the caller shows.
template <class F>
ListaLeida sinExcepcion(F&& llena) {
  try {
    // Only std::exception is caught; filas is 0 whenever falla is set.
    return {llena(), std::nullopt};
  } catch (const std::exception& e) {
    return {0, TextoExcepcion(e)};
  }
}

QString sentencia(const QString& tabla, const QString& campoId, const QString& campoNombre,
                  const QString& condicion, const QString& orden) {
  // For BANCOS, ID and NOMBRE without a condition: "SELECT ID,NOMBRE\nFROM BANCOS\nORDER BY NOMBRE
  // ASC".
  return QStringLiteral("SELECT ") + campoId + u',' + campoNombre + u'\n' + QStringLiteral("FROM ") + tabla +
         u'\n' + condicion + orden;
}

ListaLeida llenaCombo(vista::LookupCombo& combo, const QString& tabla, const QString& campoId,
                      const QString& campoNombre, datos::MemTable& mem, fb::Query& query, const QString& condicion) {
  return sinExcepcion([&] {
    exigeNombres(tabla, campoId, campoNombre);
    defineCampos(mem, campoId, campoNombre);
    combo.setLookup(&mem, campoId, campoNombre);
    const int filas = ejecuta(mem, query,
                              sentencia(tabla, campoId, campoNombre, condicion, QStringLiteral("ORDER by nombre asc")),
                              campoId, campoNombre);
    // An empty result or a NULL first id leaves the combo without a chosen key.
    if (!mem.isEmpty() && !mem.isNull(campoId)) combo.setKeyValue(mem.value(campoId));
    return filas;
  });
}

}  // namespace

ListaLeida LlenaCombo(vista::LookupCombo& combo, const QString& tabla, const QString& campoId,
                      const QString& campoNombre, datos::MemTable& mem, fb::Query& query) {
  return llenaCombo(combo, tabla, campoId, campoNombre, mem, query, {});
}

ListaLeida LlenaComboNaturaleza(vista::LookupCombo& combo, const QString& tabla, const QString& campoId,
                                const QString& campoNombre, datos::MemTable& mem, fb::Query& query,
                                const QString& naturaleza) {
  return llenaCombo(combo, tabla, campoId, campoNombre, mem, query, condicionNaturaleza(tabla, naturaleza));
}

ListaLeida LlenaTabla(const QString& tabla, const QString& campoId, const QString& campoNombre, datos::MemTable& mem,
                      fb::Query& query) {
  return sinExcepcion([&] {
    exigeNombres(tabla, campoId, campoNombre);
    defineCampos(mem, campoId, campoNombre);
    return ejecuta(mem, query, sentencia(tabla, campoId, campoNombre, {}, QStringLiteral("ORDER BY NOMBRE ASC")),
                   campoId, campoNombre);
  });
}

}  // namespace comun
