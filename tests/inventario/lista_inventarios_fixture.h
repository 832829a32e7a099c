#pragma once
// Stored counts made to measure for the list of count documents: a count of
// the program with its own status, date, warehouse and branch, optionally
// linked to an ERP physical inventory (or to one that no longer exists).

#include "conteo_fixture.h"

#include <optional>

namespace conteo_test {

// The ERP document a count is linked to.
struct DocErp {
  QString cancelado = QStringLiteral("N");
  QString aplicado = QStringLiteral("N");
  bool borrado = false;  // the count points at an ERP document that was deleted
};

class ListaFixture : public ConteoFixture {
 protected:
  ListaFixture() { comun::UsuarioActual() = QStringLiteral("SYSDBA"); }

  // A stored count; its id.
  int conteo(const QString& folio, const QString& estatus, const QDate& fecha,
             const std::optional<DocErp>& erp = std::nullopt, int almacen = kAlmacen, const QVariant& sucursal = 0) {
    // A deleted ERP document leaves its id behind in the count.
    int docto = erp && erp->borrado ? 99999 : 0;
    if (erp && !erp->borrado) {
      docto = valor(QStringLiteral("INSERT INTO DOCTOS_INVFIS (DOCTO_INVFIS_ID, ALMACEN_ID, FOLIO, FECHA, CANCELADO, "
                                   "APLICADO) VALUES (-1, :a, :f, :d, :c, :p) RETURNING DOCTO_INVFIS_ID"),
                    {{QStringLiteral("a"), almacen}, {QStringLiteral("f"), QStringLiteral("I") + folio.right(8)},
                     {QStringLiteral("d"), fecha}, {QStringLiteral("c"), erp->cancelado},
                     {QStringLiteral("p"), erp->aplicado}})
                  ->aInt();
    }
    QString sql = QStringLiteral("INSERT INTO KVR_INVENTARIO_FISICO (KVR_IN_ID, FOLIO, ESTATUS, ALMACEN_ID, FECHA, "
                                 "FECHA_CREACION, U_CAPTURA, DESCRIPCION, DOCTO_INVFIS_ID, SUCURSAL) "
                                 "VALUES (GEN_ID(KVR_IN_ID, 1), :f, :e, :a, :d, :m, 'SYSDBA', 'Conteo', %1, %2) "
                                 "RETURNING KVR_IN_ID");
    // Test data of its own: the ids go in as numbers, NULL where there is none.
    sql = sql.arg(docto ? QString::number(docto) : QStringLiteral("NULL"),
                  sucursal.isValid() ? QString::number(sucursal.toInt()) : QStringLiteral("NULL"));
    return valor(sql, {{QStringLiteral("f"), folio},
                       {QStringLiteral("e"), estatus},
                       {QStringLiteral("a"), almacen},
                       {QStringLiteral("d"), fecha},
                       {QStringLiteral("m"), QDateTime(fecha, QTime(9, 30))}})
        ->aInt();
  }
};

}  // namespace conteo_test
