#pragma once
// A batch of values as the rows of a derived table `x` to join on: the
// engine then finds each value by the joined column's index, where an IN
// list of the marks is tested again against every row found, a cost that
// grows with the batch. Row i holds its place `i` and `v`, the i-th mark
// (`marca(i)`) cast to `tipo`; a NULL bound to a place joins nothing.
//
//   "select x.i, t.articulo_id from " + TablaLote(200, "integer", marca) + " join articulos t on t.articulo_id = x.v"

#include <QString>
#include <QStringList>

#include <functional>

namespace etiquetas {

inline QString TablaLote(int filas, const QString& tipo, const std::function<QString(int)>& marca) {
  QStringList filasLote;
  for (int i = 0; i < filas; ++i)
    filasLote << QStringLiteral("select %1 as i, cast(%2 as %3) as v from rdb$database").arg(i).arg(marca(i), tipo);
  return u'(' + filasLote.join(QStringLiteral(" union all ")) + QStringLiteral(") x");
}

}  // namespace etiquetas
