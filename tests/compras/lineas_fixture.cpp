/*
 * Builds and tears down the purchase-lines test fixture over a temporary company database. The
 * constructor seeds a dollar currency at 20, two suppliers and an 8 % tax. It then sets the header
 * to editing for supplier 700 in currency 1, builds the store over the session and the lines over
 * store and header, and starts a new line. Helpers insert made-to-measure articles and stored
 * one-line purchases. The destructor frees the lines before the store, then rolls back the
 * session's update and uninstalls the session.
 */
#include "lineas_fixture.h"

namespace lineas_test {

LineasFixture::LineasFixture() {
  apoyo::aseguraAplicacion();
  erp_.conecta(sesion_);
  ejecuta(QStringLiteral("INSERT INTO MONEDAS (MONEDA_ID, NOMBRE, CLAVE_FISCAL, SIMBOLO, ES_MONEDA_LOCAL, ES_PREDET) "
                         "VALUES (431, 'Dólar', 'USD', 'US$', 'N', 'N')"));
  // The rate is dated ten days before today, at 20 per dollar.
  ejecuta(QStringLiteral("INSERT INTO TIPOS_CAMBIO (TIPO_CAMBIO_ID, MONEDA_ID, FECHA, TIPO_CAMBIO) "
                         "VALUES (-1, 431, CURRENT_DATE - 10, 20)"));
  ejecuta(QStringLiteral("INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, ESTATUS, MONEDA_ID) VALUES (700, 'Uno', 'N', 1)"));
  ejecuta(QStringLiteral("INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, ESTATUS, MONEDA_ID) VALUES (701, 'Dos', 'N', 1)"));
  ejecuta(QStringLiteral("INSERT INTO IMPUESTOS (IMPUESTO_ID, NOMBRE, PCTJE_IMPUESTO, ES_PREDET) VALUES (32, 'IVA 8%', 8, 'N')"));
  enc_.editando = true;
  enc_.CveProv = kProveedor;
  enc_.vMonedas = QStringLiteral("1");
  // The store must exist before the lines, which take it and the header by reference.
  store_ = std::make_unique<compras::LineasCompraStore>(sesion_);
  lineas_ = std::make_unique<compras::LineasCompra>(*store_, enc_);
  // Called last, once store and header are fully set.
  lineas_->nuevo();
}

LineasFixture::~LineasFixture() {
  // Reverse order of construction: the lines go before the store they refer to, and both before
  // the rollback.
  lineas_.reset();
  store_.reset();
  sesion_.RollbackUpdate();
  comun::Sesion::instalar(nullptr);
}

void LineasFixture::ejecuta(const QString& sql) { erp_.ejecuta(erp::Base::Empresa, sql); }

void LineasFixture::registro(const QString& nombre, const QString& valor) {
  // Only rewrites an existing REGISTRY row; it inserts none.
  erp_.valor(erp::Base::Empresa, QStringLiteral("UPDATE REGISTRY SET VALOR = :v WHERE NOMBRE = :n RETURNING NOMBRE"),
             {{QStringLiteral("v"), valor}, {QStringLiteral("n"), nombre}});
}

// Inserts with id -1 and reads the assigned id back through RETURNING. The purchase unit is a CAJA
// holding 12 PZA. For clave "A1" the article is named "ART A1" and gets the keys "75A1" and "A1".
int LineasFixture::articulo(const Articulo& a) {
  const int id = erp_.valor(erp::Base::Empresa,
                            QStringLiteral("INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, ES_ALMACENABLE, ES_JUEGO, "
                                           "ESTATUS, UNIDAD_VENTA, UNIDAD_COMPRA, CONTENIDO_UNIDAD_COMPRA, SEGUIMIENTO) "
                                           "VALUES (-1, :n, :alm, :jue, :est, 'PZA', 'CAJA', 12, :seg) RETURNING ARTICULO_ID"),
                            {{QStringLiteral("n"), QStringLiteral("ART ") + a.clave},
                             {QStringLiteral("alm"), a.almacenable},
                             {QStringLiteral("jue"), a.juego},
                             {QStringLiteral("est"), a.estatus},
                             {QStringLiteral("seg"), a.seguimiento}})
                     ->aInt();
  // The principal key and a barcode.
  erp_.valor(erp::Base::Empresa,
             QStringLiteral("INSERT INTO CLAVES_ARTICULOS VALUES (-1, :c, :a, 18) RETURNING CLAVE_ARTICULO_ID"),
             {{QStringLiteral("c"), QStringLiteral("75") + a.clave}, {QStringLiteral("a"), id}});
  // The bare clave, stored with a different type than the "75"-prefixed key above.
  erp_.valor(erp::Base::Empresa,
             QStringLiteral("INSERT INTO CLAVES_ARTICULOS VALUES (-1, :c, :a, 17) RETURNING CLAVE_ARTICULO_ID"),
             {{QStringLiteral("c"), a.clave}, {QStringLiteral("a"), id}});
  // D dereferences the parsed amount, so a non-null precio must be a readable amount.
  if (a.precio)
    erp_.valor(erp::Base::Empresa,
               QStringLiteral("INSERT INTO PRECIOS_COMPRA (PRECIO_COMPRA_ID, ARTICULO_ID, PROVEEDOR_ID, "
                              "PRECIO_UNITARIO, MONEDA_ID, PCTJE_DSCTO) VALUES (-1, :a, :p, :pr, :m, :d) "
                              "RETURNING PRECIO_COMPRA_ID"),
               {{QStringLiteral("a"), id},
                {QStringLiteral("p"), a.proveedor},
                {QStringLiteral("pr"), D(a.precio)},
                {QStringLiteral("m"), a.moneda},
                {QStringLiteral("d"), a.descuento}});
  // One row per listed id; a repeated id is inserted twice.
  for (int imp : a.impuestos)
    erp_.valor(erp::Base::Empresa,
               QStringLiteral("INSERT INTO IMPUESTOS_ARTICULOS VALUES (-1, :a, :i) RETURNING IMPUESTO_ART_ID"),
               {{QStringLiteral("a"), id}, {QStringLiteral("i"), imp}});
  return id;
}

int LineasFixture::documento(int art, double unidades, const char* precio) {
  // Header with fixed folio A00000001, supplier 700, warehouse 19 and currency 1, so every call
  // repeats the same folio.
  const int doc = erp_.valor(erp::Base::Empresa,
                             QStringLiteral("INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, "
                                            "PROVEEDOR_ID, ALMACEN_ID, MONEDA_ID, ESTATUS, TIPO_DSCTO, DSCTO_PCTJE, "
                                            "DSCTO_IMPORTE) VALUES (-1, 'C', 'A00000001', CURRENT_DATE, 700, 19, 1, "
                                            "'N', 'P', 0, 0) RETURNING DOCTO_CM_ID"))
                      ->aInt();
  // Its single line sits at position 1 with no discount.
  erp_.valor(erp::Base::Empresa,
             QStringLiteral("INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, ARTICULO_ID, UNIDADES, "
                            "PRECIO_UNITARIO, PCTJE_DSCTO, POSICION) VALUES (-1, :d, :a, :u, :p, 0, 1) "
                            "RETURNING DOCTO_CM_DET_ID"),
             {{QStringLiteral("d"), doc}, {QStringLiteral("a"), art}, {QStringLiteral("u"), unidades},
              {QStringLiteral("p"), D(precio)}});
  return doc;
}

}  // namespace lineas_test
