#include "compras/lineas_compra_store.h"

#include "comun/sesion.h"
#include "compras/importes_compra.h"

namespace compras {

namespace {

// The conversion of kPorLote prices: a leading count says how many of the
// block's prices are used, so one prepared statement carries every batch.
QString TextoConversion(int filas) {
  QString params = QStringLiteral("N INTEGER = ?, D INTEGER = ?");
  QString cuerpo;
  for (int i = 0; i < filas; ++i) {
    params += QStringLiteral(", P%1 NUMERIC(18,4) = ?, M%1 INTEGER = ?").arg(i);
    cuerpo += QStringLiteral(
                  "  IF (N > %1) THEN BEGIN EXECUTE PROCEDURE CONVIERTE_PRECIO_UNIT(:P%1, :M%1, CURRENT_DATE, :D, "
                  "'S') RETURNING_VALUES :PRECIO; I = %1; SUSPEND; END\n")
                  .arg(i);
  }
  return QStringLiteral("EXECUTE BLOCK (") + params +
         QStringLiteral(") RETURNS (I INTEGER, PRECIO NUMERIC(18,6)) AS\nBEGIN\n") + cuerpo + QStringLiteral("END");
}

QString TextoImpuestos(int filas) {
  QStringList marcas;
  for (int i = 0; i < filas; ++i) marcas << QStringLiteral(":A%1").arg(i);
  return QStringLiteral(
             "SELECT IA.ARTICULO_ID, MAX(I.PCTJE_IMPUESTO) AS IMPUESTO FROM IMPUESTOS_ARTICULOS IA "
             "JOIN IMPUESTOS I ON I.IMPUESTO_ID = IA.IMPUESTO_ID WHERE IA.ARTICULO_ID IN (") +
         marcas.join(QStringLiteral(", ")) + QStringLiteral(") GROUP BY IA.ARTICULO_ID");
}

}  // namespace

QString SqlArticulo() {
  return QStringLiteral(
      "SELECT (SELECT FIRST 1 C.CLAVE_ARTICULO FROM CLAVES_ARTICULOS C "
      "  JOIN ROLES_CLAVES_ARTICULOS R ON R.ROL_CLAVE_ART_ID = C.ROL_CLAVE_ART_ID "
      "  WHERE C.ARTICULO_ID = A.ARTICULO_ID ORDER BY R.ES_PPAL DESC) AS CLAVE, "
      "A.NOMBRE, A.ES_ALMACENABLE, A.ESTATUS, A.UNIDAD_COMPRA, A.SEGUIMIENTO, "
      "(SELECT MAX(I.PCTJE_IMPUESTO) FROM IMPUESTOS I JOIN IMPUESTOS_ARTICULOS IA ON IA.IMPUESTO_ID = I.IMPUESTO_ID "
      "  WHERE IA.ARTICULO_ID = A.ARTICULO_ID) AS IMPUESTO, "
      "A.CONTENIDO_UNIDAD_COMPRA, A.ES_JUEGO FROM ARTICULOS A WHERE A.ARTICULO_ID = :ID");
}

LineasCompraStore::LineasCompraStore(comun::Sesion& sesion)
    : s_(sesion),
      qClave_(sesion.fbDatabase, sesion.fbUpdateTrans),
      qArticulo_(sesion.fbDatabase, sesion.fbUpdateTrans),
      qProveedores_(sesion.fbDatabase, sesion.fbUpdateTrans),
      qPrecio_(sesion.fbDatabase, sesion.fbUpdateTrans),
      qCosto_(sesion.fbDatabase, sesion.fbUpdateTrans),
      qDescuento_(sesion.fbDatabase, sesion.fbViewTrans),
      qConvierte_(sesion.fbDatabase, sesion.fbUpdateTrans),
      qImpuestos_(sesion.fbDatabase, sesion.fbUpdateTrans),
      qTotales_(sesion.fbDatabase, sesion.fbUpdateTrans),
      qRegistro_(sesion.fbDatabase, sesion.fbUpdateTrans) {
  qClave_.setSql(QStringLiteral("SELECT ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = :C"));
  qArticulo_.setSql(SqlArticulo());
  qProveedores_.setSql(QStringLiteral("SELECT PROVEEDOR_ID FROM PRECIOS_COMPRA WHERE ARTICULO_ID = :ART"));
  qPrecio_.setSql(QStringLiteral(
      "SELECT FIRST 1 PRECIO_UNITARIO FROM GET_PRECIO_ARTPRO_MON(:PROVID, :ARTID, CURRENT_DATE, 'N', :MONEDADEST)"));
  qCosto_.setSql(QStringLiteral("SELECT FIRST 1 COSTO FROM KVR_CMP_ART_UNO(:ARTID, :PROVID)"));
  qDescuento_.setSql(QStringLiteral("EXECUTE PROCEDURE GET_DSCTO_ART_CM(:PRO, :ART, :FECHA, :CANT)"));
  qConvierte_.setParamCheck(false);
  qConvierte_.setSql(TextoConversion(kPorLote));
  qImpuestos_.setSql(TextoImpuestos(kPorLote));
  qTotales_.setSql(QStringLiteral("EXECUTE PROCEDURE CALC_TOTALES_DOCTO_CM(:V_DOCTO_CM_ID, 'S')"));
  qRegistro_.setSql(QStringLiteral("SELECT VALOR FROM REGISTRY WHERE NOMBRE = :NOMBRE"));
}

int LineasCompraStore::BuscaClave(const QString& clave) {
  s_.StartUpdate();
  qClave_.bind(QStringLiteral("C"), clave);
  const auto f = qClave_.unaFila();
  return f ? (*f)[0].aInt() : 0;
}

std::optional<ArticuloCompra> LineasCompraStore::Articulo(int id) {
  qArticulo_.bind(QStringLiteral("ID"), id);
  const auto f = qArticulo_.unaFila();
  if (!f) return std::nullopt;
  ArticuloCompra a;
  a.id = id;
  a.clave = (*f)[0].aString();
  a.nombre = (*f)[1].aString();
  a.almacenable = (*f)[2].aString();
  a.estatus = (*f)[3].aString();
  a.unidad = (*f)[4].aString();
  a.seguimiento = (*f)[5].aString();
  a.impuesto = (*f)[6].aDouble();
  a.contenido = (*f)[7].aDouble();
  a.juego = (*f)[8].aString();
  return a;
}

std::vector<int> LineasCompraStore::ProveedoresDe(int articulo) {
  std::vector<int> r;
  qProveedores_.bind(QStringLiteral("ART"), articulo);
  qProveedores_.exec();
  while (qProveedores_.fetch()) r.push_back(qProveedores_.campo(0).aInt());
  return r;
}

Dinero LineasCompraStore::PrecioProveedor(int proveedor, int articulo, int moneda) {
  qPrecio_.bind(QStringLiteral("PROVID"), proveedor);
  qPrecio_.bind(QStringLiteral("ARTID"), articulo);
  qPrecio_.bind(QStringLiteral("MONEDADEST"), moneda);
  const auto f = qPrecio_.unaFila();
  return f && !(*f)[0].esNulo() ? ComoMoneda((*f)[0].aNumerico()) : Dinero();
}

Dinero LineasCompraStore::CostoPropuesto(int articulo, int proveedor) {
  qCosto_.bind(QStringLiteral("ARTID"), articulo);
  qCosto_.bind(QStringLiteral("PROVID"), proveedor);
  const auto f = qCosto_.unaFila();
  return f && !(*f)[0].esNulo() ? ComoMoneda((*f)[0].aNumerico()) : Dinero();
}

double LineasCompraStore::Descuento(int proveedor, int articulo, const QDate& fecha, double unidades) {
  qDescuento_.bind(QStringLiteral("PRO"), proveedor);
  qDescuento_.bind(QStringLiteral("ART"), articulo);
  qDescuento_.bind(QStringLiteral("FECHA"), fecha);
  qDescuento_.bind(QStringLiteral("CANT"), unidades);
  const auto f = qDescuento_.unaFila();
  return f ? (*f)[0].aDouble() : 0;
}

std::vector<Dinero> LineasCompraStore::ConviertePrecios(const std::vector<PrecioEnMoneda>& precios, int destino) {
  std::vector<Dinero> r(precios.size());
  for (std::size_t desde = 0; desde < precios.size(); desde += kPorLote) {
    const std::size_t filas = std::min<std::size_t>(kPorLote, precios.size() - desde);
    qConvierte_.clearBindings();
    qConvierte_.bind(0, static_cast<std::int32_t>(filas));
    qConvierte_.bind(1, destino);
    for (std::size_t i = 0; i < filas; ++i) {
      qConvierte_.bind(static_cast<int>(2 + 2 * i), precios[desde + i].precio);
      qConvierte_.bind(static_cast<int>(3 + 2 * i), precios[desde + i].moneda);
    }
    qConvierte_.exec();
    while (qConvierte_.fetch()) {
      const int i = qConvierte_.campo(0).aInt();
      r[desde + static_cast<std::size_t>(i)] = ComoMoneda(qConvierte_.campo(1).aNumerico());
    }
  }
  return r;
}

std::unordered_map<int, double> LineasCompraStore::ImpuestosDe(const std::vector<int>& articulos) {
  std::unordered_map<int, double> r;
  for (std::size_t desde = 0; desde < articulos.size(); desde += kPorLote) {
    for (int i = 0; i < kPorLote; ++i) {
      // The last batch repeats its first article where it has none.
      const std::size_t j = desde + static_cast<std::size_t>(i);
      qImpuestos_.bind(QStringLiteral("A%1").arg(i), articulos[j < articulos.size() ? j : desde]);
    }
    qImpuestos_.exec();
    while (qImpuestos_.fetch()) r[qImpuestos_.campo(0).aInt()] = qImpuestos_.campo(1).aDouble();
  }
  return r;
}

Dinero LineasCompraStore::TotalDocumento(int documento) {
  qTotales_.bind(QStringLiteral("V_DOCTO_CM_ID"), documento);
  const auto f = qTotales_.unaFila();
  return f && !(*f)[13].esNulo() ? ComoMoneda((*f)[13].aNumerico()) : Dinero();
}

QString LineasCompraStore::Registro(const QString& nombre) {
  qRegistro_.bind(QStringLiteral("NOMBRE"), nombre);
  const auto f = qRegistro_.unaFila();
  return f ? (*f)[0].aString().trimmed() : QString();
}

}  // namespace compras
