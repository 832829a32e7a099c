/*
 * Implements the sort memory's click rule, the search test on one field and the grid's date text.
 * None of these functions keeps state between calls.
 */
#include "shell/reglas_lista_documentos.h"

#include "comun/busqueda.h"
#include "comun/generales.h"
#include "plataforma/datos/memtable.h"

namespace shell {

// --- grid sort memory ------------------------------------------------------------

QList<datos::ClaveOrden> OrdenLista::claves() const {
  // Every field gets the same direction, since OrdenLista holds one flag for the whole sort.
  QList<datos::ClaveOrden> c;
  for (const QString& campo : campos) c.append({campo, descendente});
  return c;
}

OrdenLista OrdenLista::trasClic(const QString& campo, bool agrega) const {
  OrdenLista r = *this;
  const bool presente = campos.contains(campo);
  if (agrega) {
    // With Shift, a field already sorted on flips the direction of the whole sort, and a new field
    // is appended in the current direction. For example, {A} ascending, Shift-click B gives {A, B}
    // ascending; Shift-click A then gives {A, B} descending.
    if (presente) r.descendente = !descendente;
    else r.campos.append(campo);
    return r;
  }
  // Without Shift, a click on the only sort field flips its direction. Any other click, including
  // one on a field of a multi-field sort, restarts the sort ascending on that field alone.
  if (presente && campos.size() == 1) {
    r.descendente = !descendente;
    return r;
  }
  return OrdenLista{{campo}, false};
}

// --- search and grid ---------------------------------------------------------------

bool PasaBusqueda(const datos::Registro& fila, int campo, const QStringList& palabras) {
  // With no words, every row passes.
  if (palabras.isEmpty()) return true;
  return comun::ContienePalabras(fila.value(campo).toString().toUpper(), palabras);
}

QString TextoFechaLista(const QDateTime& momento) {
  if (!momento.isValid()) return {};
  const QDate d = momento.date();
  const int h = momento.time().hour();
  // The 12-hour clock: hour 0 shows as 12 am, 12 as 12 pm and 13 as 01 pm.
  const int h12 = h % 12 == 0 ? 12 : h % 12;
  return QStringLiteral("%1-%2-%3 %4:%5 %6")
      .arg(d.day(), 2, 10, QLatin1Char('0'))
      .arg(comun::MesesCortos[static_cast<std::size_t>(d.month())])
      .arg(d.year(), 4, 10, QLatin1Char('0'))
      .arg(h12, 2, 10, QLatin1Char('0'))
      .arg(momento.time().minute(), 2, 10, QLatin1Char('0'))
      .arg(h < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

}  // namespace shell
