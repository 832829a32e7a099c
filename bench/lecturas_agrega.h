#pragma once
// The reads AgregaArt makes of each new purchase line, as bare prepared
// statements: the article, the supplier's price, the discount. The purchase
// benchmarks' baselines do them to tell the lines' own work from the ERP's.

#include "comun/sesion.h"
#include "compras/lineas_compra_store.h"

namespace bench {

class LecturasAgregaArt {
 public:
  explicit LecturasAgregaArt(comun::Sesion& s)
      : art_(s.fbDatabase, s.fbUpdateTrans), precio_(s.fbDatabase, s.fbUpdateTrans), dscto_(s.fbDatabase, s.fbViewTrans) {
    art_.setSql(compras::SqlArticulo());
    precio_.setSql(QStringLiteral("SELECT FIRST 1 PRECIO_UNITARIO FROM GET_PRECIO_ARTPRO_MON(:P, :A, CURRENT_DATE, 'N', 1)"));
    dscto_.setSql(QStringLiteral("EXECUTE PROCEDURE GET_DSCTO_ART_CM(:P, :A, CURRENT_DATE, 1)"));
  }

  void lee(int proveedor, int articulo) {
    art_.bind(QStringLiteral("ID"), articulo);
    (void)art_.unaFila();
    precio_.bind(QStringLiteral("P"), proveedor);
    precio_.bind(QStringLiteral("A"), articulo);
    (void)precio_.unaFila();
    dscto_.bind(QStringLiteral("P"), proveedor);
    dscto_.bind(QStringLiteral("A"), articulo);
    (void)dscto_.unaFila();
  }

 private:
  fb::Query art_, precio_, dscto_;
};

}  // namespace bench
