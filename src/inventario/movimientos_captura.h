#pragma once
// The entries and exits an article had while it was being counted: the
// lines of the applied, not cancelled movements of the count's warehouse
// created from the article's first capture to a closing moment, both ends
// included, summed by nature. The count's send corrects each ERP line by
// them and the differences report shows them, so both take this one
// statement and can never disagree about which movement counts.

#include <QString>
#include <QStringList>

namespace inventario::sql {

// A select over `lineas` (a derived table, aliased L, with at least the
// columns ARTICULO_ID and INICIO, the first capture) that returns the
// columns `columnas` of L (grouped by them; name them whole, ARTICULO_ID and
// INICIO among them when wanted) followed by ENTRADAS and SALIDAS, 0 when no
// movement matches. `almacen` and `fin` are expressions the statement
// supplies (a parameter such as ":ALMACEN", or a column of L). A movement
// outside the window, of another warehouse, not applied or cancelled joins
// no DOCTOS_IN row, so its units add nothing. No ORDER BY: the caller adds one.
QString MovimientosDesdeCaptura(const QString& lineas, const QStringList& columnas, const QString& almacen,
                                const QString& fin);

}  // namespace inventario::sql
