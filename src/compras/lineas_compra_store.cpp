#include "compras/lineas_compra_store.h"

#include "comun/sesion.h"
#include "compras/importes_compra.h"
#include "plataforma/sistema/reloj.h"

#include <QStringList>

namespace compras {

namespace {

// An EXECUTE BLOCK of `filas` places: the shared parameters `comunes`, then
// each place's own (`propios`, its %1 the place) and its statement (`cuerpo`,
// which sets I to the place and suspends), returning I and `salida`.
QString Bloque(const QString& comunes, int filas, const QString& propios, const QString& cuerpo,
               const QString& salida) {
  QString params = comunes;
  QString sentencias;
  for (int i = 0; i < filas; ++i) {
    params += QStringLiteral(", ") + propios.arg(i);
    sentencias += QStringLiteral("  ") + cuerpo.arg(i) + QStringLiteral("\n");
  }
  return QStringLiteral("EXECUTE BLOCK (") + params + QStringLiteral(") RETURNS (I INTEGER, ") + salida +
         QStringLiteral(") AS\nBEGIN\n") + sentencias + QStringLiteral("END");
}

// The conversion of kPorLote prices: a leading count says how many of the
// block's prices are used, so one prepared statement carries every batch.
QString TextoConversion(int filas) {
  return Bloque(QStringLiteral("N INTEGER = ?, D INTEGER = ?"), filas,
                QStringLiteral("P%1 NUMERIC(18,4) = ?, M%1 INTEGER = ?"),
                QStringLiteral("IF (N > %1) THEN BEGIN EXECUTE PROCEDURE CONVIERTE_PRECIO_UNIT(:P%1, :M%1, CURRENT_DATE, "
                               ":D, 'S') RETURNING_VALUES :PRECIO; I = %1; SUSPEND; END"),
                QStringLiteral("PRECIO NUMERIC(18,6)"));
}

QString TextoImpuestos(int filas) {
  QStringList marcas;
  for (int i = 0; i < filas; ++i) marcas << QStringLiteral(":A%1").arg(i);
  return QStringLiteral(
             "SELECT IA.ARTICULO_ID, MAX(I.PCTJE_IMPUESTO) AS IMPUESTO FROM IMPUESTOS_ARTICULOS IA "
             "JOIN IMPUESTOS I ON I.IMPUESTO_ID = IA.IMPUESTO_ID WHERE IA.ARTICULO_ID IN (") +
         marcas.join(QStringLiteral(", ")) + QStringLiteral(") GROUP BY IA.ARTICULO_ID");
}

// The marks :A0 .. :A(n-1) of a batch of articles.
QString Marcas(int filas) {
  QStringList marcas;
  for (int i = 0; i < filas; ++i) marcas << QStringLiteral(":A%1").arg(i);
  return marcas.join(QStringLiteral(", "));
}

// An article's row and its id, for the articles `donde` selects.
QString SqlArticuloDonde(const QString& donde) {
  return QStringLiteral(
             "SELECT (SELECT FIRST 1 C.CLAVE_ARTICULO FROM CLAVES_ARTICULOS C "
             "  JOIN ROLES_CLAVES_ARTICULOS R ON R.ROL_CLAVE_ART_ID = C.ROL_CLAVE_ART_ID "
             "  WHERE C.ARTICULO_ID = A.ARTICULO_ID ORDER BY R.ES_PPAL DESC) AS CLAVE, "
             "A.NOMBRE, A.ES_ALMACENABLE, A.ESTATUS, A.UNIDAD_COMPRA, A.SEGUIMIENTO, "
             "(SELECT MAX(I.PCTJE_IMPUESTO) FROM IMPUESTOS I JOIN IMPUESTOS_ARTICULOS IA ON IA.IMPUESTO_ID = I.IMPUESTO_ID "
             "  WHERE IA.ARTICULO_ID = A.ARTICULO_ID) AS IMPUESTO, "
             "A.CONTENIDO_UNIDAD_COMPRA, A.ES_JUEGO, A.ARTICULO_ID FROM ARTICULOS A WHERE ") +
         donde;
}

// The columns of SqlArticuloDonde that ArticuloDe reads, by name.
enum ColumnaArticulo {
  aId, aClave, aNombre, aAlmacenable, aEstatus, aUnidad, aSeguimiento, aImpuesto, aContenido, aJuego
};
const QStringList kColumnasArticulo = {
    QStringLiteral("ARTICULO_ID"), QStringLiteral("CLAVE"), QStringLiteral("NOMBRE"), QStringLiteral("ES_ALMACENABLE"),
    QStringLiteral("ESTATUS"), QStringLiteral("UNIDAD_COMPRA"), QStringLiteral("SEGUIMIENTO"),
    QStringLiteral("IMPUESTO"), QStringLiteral("CONTENIDO_UNIDAD_COMPRA"), QStringLiteral("ES_JUEGO")};

// `campo(k)` is the field named kColumnasArticulo[k] of a row of SqlArticuloDonde.
template <class Campo>
ArticuloCompra ArticuloDe(const Campo& campo) {
  ArticuloCompra a;
  a.id = campo(aId).aInt();
  a.clave = campo(aClave).aString();
  a.nombre = campo(aNombre).aString();
  a.almacenable = campo(aAlmacenable).aString();
  a.estatus = campo(aEstatus).aString();
  a.unidad = campo(aUnidad).aString();
  a.seguimiento = campo(aSeguimiento).aString();
  a.impuesto = campo(aImpuesto).aDouble();
  a.contenido = campo(aContenido).aDouble();
  a.juego = campo(aJuego).aString();
  return a;
}

// The supplier's price (or, with `costos`, the proposed cost) of each
// article of a batch; a NULL place, the last batch's unused ones, reads nothing.
QString TextoPrecios(int filas, bool costos) {
  const QString lectura =
      costos ? QStringLiteral("SELECT FIRST 1 COSTO FROM KVR_CMP_ART_UNO(:A%1, :PRO) INTO :PRECIO;")
             : QStringLiteral("SELECT FIRST 1 PRECIO_UNITARIO FROM GET_PRECIO_ARTPRO_MON(:PRO, :A%1, CURRENT_DATE, 'N', "
                              ":MON) INTO :PRECIO;");
  return Bloque(QStringLiteral("PRO INTEGER = ?, MON INTEGER = ?"), filas, QStringLiteral("A%1 INTEGER = ?"),
                QStringLiteral("IF (A%1 IS NOT NULL) THEN BEGIN PRECIO = NULL; ") + lectura +
                    QStringLiteral(" I = %1; SUSPEND; END"),
                QStringLiteral("PRECIO NUMERIC(18,6)"));
}

// The supplier's discount for one unit of each article of a batch.
QString TextoDescuentos(int filas) {
  return Bloque(QStringLiteral("PRO INTEGER = ?, FECHA DATE = ?"), filas, QStringLiteral("A%1 INTEGER = ?"),
                QStringLiteral("IF (A%1 IS NOT NULL) THEN BEGIN EXECUTE PROCEDURE GET_DSCTO_ART_CM(:PRO, :A%1, :FECHA, "
                               "1) RETURNING_VALUES :DSCTO; I = %1; SUSPEND; END"),
                QStringLiteral("DSCTO NUMERIC(9,6)"));
}

}  // namespace

QString SqlArticulo() { return SqlArticuloDonde(QStringLiteral("A.ARTICULO_ID = :ID")); }

LineasCompraStore::LineasCompraStore(comun::Sesion& sesion)
    : s_(sesion),
      qClave_(sesion.fbDatabase, sesion.fbViewTrans),
      qArticulo_(sesion.fbDatabase, sesion.fbViewTrans),
      qProveedores_(sesion.fbDatabase, sesion.fbViewTrans),
      qPrecio_(sesion.fbDatabase, sesion.fbViewTrans),
      qCosto_(sesion.fbDatabase, sesion.fbViewTrans),
      qDescuento_(sesion.fbDatabase, sesion.fbViewTrans),
      qConvierte_(sesion.fbDatabase, sesion.fbViewTrans),
      qImpuestos_(sesion.fbDatabase, sesion.fbViewTrans),
      qTotales_(sesion.fbDatabase, sesion.fbViewTrans),
      qRegistro_(sesion.fbDatabase, sesion.fbViewTrans),
      qArticulos_(sesion.fbDatabase, sesion.fbViewTrans),
      qPrecios_(sesion.fbDatabase, sesion.fbViewTrans),
      qDescuentos_(sesion.fbDatabase, sesion.fbViewTrans),
      qProveedoresDe_(sesion.fbDatabase, sesion.fbViewTrans),
      qLocal_(sesion.fbDatabase, sesion.fbViewTrans) {
  qClave_.setSql(QStringLiteral("SELECT ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = :C"));
  qArticulo_.setSql(SqlArticulo());
  qProveedores_.setSql(QStringLiteral("SELECT PROVEEDOR_ID FROM PRECIOS_COMPRA WHERE ARTICULO_ID = :ART"));
  qPrecio_.setSql(QStringLiteral(
      "SELECT FIRST 1 PRECIO_UNITARIO FROM GET_PRECIO_ARTPRO_MON(:PROVID, :ARTID, CURRENT_DATE, 'N', :MONEDADEST)"));
  // KVR_CMP_ART_UNO gives the last purchase in local currency, which a
  // document in another currency must not take as its own: it is converted
  // as a currency change converts a line. In local currency it stays as read.
  qCosto_.setSql(QStringLiteral(
      "SELECT FIRST 1 IIF(:MON > 0 AND :MON IS DISTINCT FROM L.MONEDA_ID, (SELECT V.PRECIO_CONVERTIDO FROM "
      "CONVIERTE_PRECIO_UNIT(K.COSTO, L.MONEDA_ID, CURRENT_DATE, :MON, 'S') V), K.COSTO) AS COSTO "
      "FROM KVR_CMP_ART_UNO(:ARTID, :PROVID) K "
      "LEFT JOIN (SELECT FIRST 1 MONEDA_ID FROM MONEDAS WHERE ES_MONEDA_LOCAL = 'S') L ON 1 = 1"));
  qDescuento_.setSql(QStringLiteral("EXECUTE PROCEDURE GET_DSCTO_ART_CM(:PRO, :ART, :FECHA, :CANT)"));
  qConvierte_.setParamCheck(false);
  qConvierte_.setSql(TextoConversion(kPorLote));
  qImpuestos_.setSql(TextoImpuestos(kPorLote));
  qTotales_.setSql(QStringLiteral("EXECUTE PROCEDURE CALC_TOTALES_DOCTO_CM(:V_DOCTO_CM_ID, 'S')"));
  qRegistro_.setSql(QStringLiteral("SELECT VALOR FROM REGISTRY WHERE NOMBRE = :NOMBRE"));
}

int LineasCompraStore::BuscaClave(const QString& clave) {
  qClave_.bind(QStringLiteral("C"), clave);
  const auto f = qClave_.unaFila();
  return f ? (*f)[QStringLiteral("ARTICULO_ID")].aInt() : 0;
}

std::optional<ArticuloCompra> LineasCompraStore::Articulo(int id) {
  if (const Precargado* p = precargado(id)) return p->articulo;
  qArticulo_.bind(QStringLiteral("ID"), id);
  const auto f = qArticulo_.unaFila();
  if (!f) return std::nullopt;
  return ArticuloDe([&](int k) { return (*f)[kColumnasArticulo[k]]; });
}

std::vector<int> LineasCompraStore::ProveedoresDe(int articulo) {
  if (const Precargado* p = precargaProveedores_ ? precargado(articulo) : nullptr) return p->proveedores;
  std::vector<int> r;
  qProveedores_.bind(QStringLiteral("ART"), articulo);
  qProveedores_.exec();
  while (qProveedores_.fetch()) r.push_back(qProveedores_.campo(QStringLiteral("PROVEEDOR_ID")).aInt());
  return r;
}

Dinero LineasCompraStore::PrecioProveedor(int proveedor, int articulo, int moneda) {
  if (!precargaCostos_ && proveedor == precargaProveedor_ && moneda == precargaMoneda_)
    if (const Precargado* p = precargado(articulo)) return p->precio;
  qPrecio_.bind(QStringLiteral("PROVID"), proveedor);
  qPrecio_.bind(QStringLiteral("ARTID"), articulo);
  qPrecio_.bind(QStringLiteral("MONEDADEST"), moneda);
  const auto f = qPrecio_.unaFila();
  if (!f) return Dinero();
  const fb::Campo precio = (*f)[QStringLiteral("PRECIO_UNITARIO")];
  return precio.esNulo() ? Dinero() : ComoMoneda(precio.aNumerico());
}

Dinero LineasCompraStore::CostoPropuesto(int articulo, int proveedor, int moneda) {
  if (precargaCostos_ && proveedor == precargaProveedor_ && moneda == precargaMoneda_)
    if (const Precargado* p = precargado(articulo)) return p->precio;
  qCosto_.bind(QStringLiteral("ARTID"), articulo);
  qCosto_.bind(QStringLiteral("PROVID"), proveedor);
  qCosto_.bind(QStringLiteral("MON"), moneda);
  const auto f = qCosto_.unaFila();
  if (!f) return Dinero();
  const fb::Campo costo = (*f)[QStringLiteral("COSTO")];
  return costo.esNulo() ? Dinero() : ComoMoneda(costo.aNumerico());
}

double LineasCompraStore::Descuento(int proveedor, int articulo, const QDate& fecha, double unidades) {
  if (unidades == 1 && proveedor == precargaProveedor_ && fecha == precargaFecha_)
    if (const Precargado* p = precargado(articulo)) return p->descuento;
  qDescuento_.bind(QStringLiteral("PRO"), proveedor);
  qDescuento_.bind(QStringLiteral("ART"), articulo);
  qDescuento_.bind(QStringLiteral("FECHA"), fecha);
  qDescuento_.bind(QStringLiteral("CANT"), unidades);
  const auto f = qDescuento_.unaFila();
  // The procedure's first output, whatever the ERP's version of it calls it.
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
    const int cI = qConvierte_.indiceCampo(QStringLiteral("I"));
    const int cPrecio = qConvierte_.indiceCampo(QStringLiteral("PRECIO"));
    while (qConvierte_.fetch()) {
      const int i = qConvierte_.campo(cI).aInt();
      r[desde + static_cast<std::size_t>(i)] = ComoMoneda(qConvierte_.campo(cPrecio).aNumerico());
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
    const int cArticulo = qImpuestos_.indiceCampo(QStringLiteral("ARTICULO_ID"));
    const int cImpuesto = qImpuestos_.indiceCampo(QStringLiteral("IMPUESTO"));
    while (qImpuestos_.fetch()) r[qImpuestos_.campo(cArticulo).aInt()] = qImpuestos_.campo(cImpuesto).aDouble();
  }
  return r;
}

Dinero LineasCompraStore::TotalDocumento(int documento) {
  qTotales_.bind(QStringLiteral("V_DOCTO_CM_ID"), documento);
  const auto f = qTotales_.unaFila();
  // The total is the procedure's 14th output: the ERP fixes its place, not its name.
  return f && !(*f)[13].esNulo() ? ComoMoneda((*f)[13].aNumerico()) : Dinero();
}

QString LineasCompraStore::Registro(const QString& nombre) {
  qRegistro_.bind(QStringLiteral("NOMBRE"), nombre);
  const auto f = qRegistro_.unaFila();
  return f ? (*f)[QStringLiteral("VALOR")].aString().trimmed() : QString();
}

// --- the read-ahead ----------------------------------------------------------

const LineasCompraStore::Precargado* LineasCompraStore::precargado(int articulo) const {
  const auto i = precarga_.find(articulo);
  return i == precarga_.end() ? nullptr : &i->second;
}

void LineasCompraStore::OlvidaPrecarga() {
  precarga_.clear();
  precargaProveedor_ = precargaMoneda_ = 0;
  precargaCostos_ = precargaProveedores_ = false;
  precargaFecha_ = QDate();
}

void LineasCompraStore::Precarga(const std::vector<int>& articulos, int proveedor, int moneda, bool costoCompras,
                                 bool conProveedores) {
  OlvidaPrecarga();
  std::vector<int> ids;
  for (int a : articulos)
    if (a > 0 && precarga_.emplace(a, Precargado{}).second) ids.push_back(a);
  if (ids.empty()) return;
  try {
    precargaProveedor_ = proveedor;
    precargaMoneda_ = moneda;
    precargaCostos_ = !costoCompras;
    precargaProveedores_ = conProveedores;
    precargaFecha_ = sistema::Hoy();
    precargaArticulos(ids);
    precargaProcedimientos(ids);
    if (conProveedores) precargaProveedores(ids);
  } catch (...) {
    // Half a read-ahead would answer for articles it never read.
    OlvidaPrecarga();
    throw;
  }
}

void LineasCompraStore::precargaArticulos(const std::vector<int>& ids) {
  if (qArticulos_.sql().isEmpty())
    qArticulos_.setSql(SqlArticuloDonde(QStringLiteral("A.ARTICULO_ID IN (") + Marcas(kPorLote) + QStringLiteral(")")));
  for (std::size_t desde = 0; desde < ids.size(); desde += kPorLote) {
    for (int i = 0; i < kPorLote; ++i) {
      const std::size_t j = desde + static_cast<std::size_t>(i);
      qArticulos_.bind(QStringLiteral("A%1").arg(i), ids[j < ids.size() ? j : desde]);
    }
    qArticulos_.exec();
    const std::vector<int> c = qArticulos_.indicesCampos(kColumnasArticulo);
    while (qArticulos_.fetch()) {
      const ArticuloCompra a = ArticuloDe([&](int k) { return qArticulos_.campo(c[static_cast<std::size_t>(k)]); });
      precarga_[a.id].articulo = a;
    }
  }
}

void LineasCompraStore::precargaProcedimientos(const std::vector<int>& ids) {
  qPrecios_.setParamCheck(false);
  qPrecios_.setSql(TextoPrecios(kPorLote, precargaCostos_));
  qDescuentos_.setParamCheck(false);
  if (qDescuentos_.sql().isEmpty()) qDescuentos_.setSql(TextoDescuentos(kPorLote));
  for (std::size_t desde = 0; desde < ids.size(); desde += kPorLote) {
    const std::size_t filas = std::min<std::size_t>(kPorLote, ids.size() - desde);
    qPrecios_.clearBindings();
    qPrecios_.bind(0, precargaProveedor_);
    qPrecios_.bind(1, precargaMoneda_);
    qDescuentos_.clearBindings();
    qDescuentos_.bind(0, precargaProveedor_);
    qDescuentos_.bind(1, precargaFecha_);
    for (int i = 0; i < kPorLote; ++i) {
      const std::size_t j = desde + static_cast<std::size_t>(i);
      const fb::Valor v = j < desde + filas ? fb::Valor(ids[j]) : fb::Valor(fb::Nulo{});
      qPrecios_.bind(2 + i, v);
      qDescuentos_.bind(2 + i, v);
    }
    qPrecios_.exec();
    const int cPrecioI = qPrecios_.indiceCampo(QStringLiteral("I"));
    const int cPrecio = qPrecios_.indiceCampo(QStringLiteral("PRECIO"));
    while (qPrecios_.fetch()) {
      const int i = qPrecios_.campo(cPrecioI).aInt();
      const fb::Campo p = qPrecios_.campo(cPrecio);
      precarga_[ids[desde + static_cast<std::size_t>(i)]].precio = p.esNulo() ? Dinero() : ComoMoneda(p.aNumerico());
    }
    qDescuentos_.exec();
    const int cDescuentoI = qDescuentos_.indiceCampo(QStringLiteral("I"));
    const int cDescuento = qDescuentos_.indiceCampo(QStringLiteral("DSCTO"));
    while (qDescuentos_.fetch()) {
      const int i = qDescuentos_.campo(cDescuentoI).aInt();
      precarga_[ids[desde + static_cast<std::size_t>(i)]].descuento = qDescuentos_.campo(cDescuento).aDouble();
    }
  }
  if (precargaCostos_ && precargaMoneda_ > 0) costosEnMoneda(ids);
}

void LineasCompraStore::costosEnMoneda(const std::vector<int>& ids) {
  // The costs read ahead are in local currency, as CostoPropuesto's are before it converts them.
  if (qLocal_.sql().isEmpty())
    qLocal_.setSql(QStringLiteral("SELECT FIRST 1 MONEDA_ID FROM MONEDAS WHERE ES_MONEDA_LOCAL = 'S'"));
  const auto local = qLocal_.unaFila();
  const int moneda = local ? (*local)[QStringLiteral("MONEDA_ID")].aInt() : 0;
  if (moneda == precargaMoneda_) return;
  std::vector<PrecioEnMoneda> precios;
  precios.reserve(ids.size());
  for (int id : ids) precios.push_back({precarga_[id].precio, moneda});
  const std::vector<Dinero> convertidos = ConviertePrecios(precios, precargaMoneda_);
  for (std::size_t i = 0; i < ids.size(); ++i) precarga_[ids[i]].precio = convertidos[i];
}

void LineasCompraStore::precargaProveedores(const std::vector<int>& ids) {
  if (qProveedoresDe_.sql().isEmpty())
    qProveedoresDe_.setSql(QStringLiteral("SELECT ARTICULO_ID, PROVEEDOR_ID FROM PRECIOS_COMPRA WHERE ARTICULO_ID IN (") +
                           Marcas(kPorLote) + QStringLiteral(")"));
  for (std::size_t desde = 0; desde < ids.size(); desde += kPorLote) {
    for (int i = 0; i < kPorLote; ++i) {
      const std::size_t j = desde + static_cast<std::size_t>(i);
      qProveedoresDe_.bind(QStringLiteral("A%1").arg(i), ids[j < ids.size() ? j : desde]);
    }
    qProveedoresDe_.exec();
    const int cArticulo = qProveedoresDe_.indiceCampo(QStringLiteral("ARTICULO_ID"));
    const int cProveedor = qProveedoresDe_.indiceCampo(QStringLiteral("PROVEEDOR_ID"));
    while (qProveedoresDe_.fetch()) {
      const int articulo = qProveedoresDe_.campo(cArticulo).aInt();
      precarga_[articulo].proveedores.push_back(qProveedoresDe_.campo(cProveedor).aInt());
    }
  }
}

}  // namespace compras
