/*
 * Builds, by text substitution, a select that sums the units of applied, uncancelled movements in
 * a warehouse from L.INICIO to `fin`, splitting entries from exits. The LEFT JOINs keep every L
 * row, so an article with no movement still gets 0 for both.
 */
#include "inventario/movimientos_captura.h"

namespace inventario::sql {

QString MovimientosDesdeCaptura(const QString& lineas, const QStringList& columnas, const QString& almacen,
                                const QString& fin) {
  QStringList deL;
  for (const QString& c : columnas) deL << QStringLiteral("L.") + c;
  const QString grupo = deL.join(QStringLiteral(", "));
  // A line whose header fails the DOCTOS_IN conditions leaves D null, so its CASE gives NULL and
  // SUM skips it.
  return QStringLiteral(
             "SELECT %1,\n"
             "    COALESCE(SUM(CASE WHEN D.NATURALEZA_CONCEPTO = 'E' THEN T.UNIDADES END), 0) AS ENTRADAS,\n"
             "    COALESCE(SUM(CASE WHEN D.NATURALEZA_CONCEPTO = 'S' THEN T.UNIDADES END), 0) AS SALIDAS\n"
             "  FROM (%2) L\n"
             "  LEFT JOIN DOCTOS_IN_DET T ON T.ARTICULO_ID = L.ARTICULO_ID\n"
             "  LEFT JOIN DOCTOS_IN D ON D.DOCTO_IN_ID = T.DOCTO_IN_ID AND D.ALMACEN_ID = %3\n"
             "    AND D.APLICADO = 'S' AND D.CANCELADO = 'N'\n"
             "    AND D.FECHA_HORA_CREACION BETWEEN L.INICIO AND %4\n"
             "  GROUP BY %1")
      .arg(grupo, lineas, almacen, fin);
}

}  // namespace inventario::sql
