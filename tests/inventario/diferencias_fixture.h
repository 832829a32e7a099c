#pragma once
// The count-ready company with ERP physical inventories written by hand (as
// the ERP or another program leaves them), for the differences report.

#include "conteo_fixture.h"

namespace conteo_test {

class DiferenciasFixture : public ConteoFixture {
 protected:
  // A physical inventory created at 08:00 of `fecha`.
  int docErp(const QString& folio, const QDate& fecha, int almacen = kAlmacen, const QString& aplicado = "N",
             const QString& cancelado = "N") {
    return valor(QStringLiteral("INSERT INTO DOCTOS_INVFIS (DOCTO_INVFIS_ID, ALMACEN_ID, FOLIO, FECHA, CANCELADO, "
                                "APLICADO, FECHA_HORA_CREACION) VALUES (-1, :a, :f, :d, :c, :p, :m) "
                                "RETURNING DOCTO_INVFIS_ID"),
                 {{"a", almacen}, {"f", folio}, {"d", fecha}, {"c", cancelado}, {"p", aplicado},
                  {"m", QDateTime(fecha, QTime(8, 0))}})
        ->aInt();
  }
  void lineaErp(int doc, int art, const QString& clave, double unidades) {
    valor(QStringLiteral("INSERT INTO DOCTOS_INVFIS_DET (DOCTO_INVFIS_DET_ID, DOCTO_INVFIS_ID, CLAVE_ARTICULO, "
                         "ARTICULO_ID, UNIDADES) VALUES (-1, :d, :c, :a, :u) RETURNING DOCTO_INVFIS_DET_ID"),
          {{"d", doc}, {"c", clave}, {"a", art}, {"u", unidades}});
  }
  // Price 1 (the list price) of an article.
  void precio(int art, double p) {
    valor(QStringLiteral("INSERT INTO PRECIOS_ARTICULOS (PRECIO_ARTICULO_ID, ARTICULO_ID, PRECIO_EMPRESA_ID, "
                         "PRECIO, MONEDA_ID) VALUES (-1, :a, 42, :p, 1) RETURNING PRECIO_ARTICULO_ID"),
          {{"a", art}, {"p", p}});
  }
};

}  // namespace conteo_test
