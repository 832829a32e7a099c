#include "compras/lineas_compra_store.h"

#include "comun/sesion.h"
#include "compras/importes_compra.h"
#include "plataforma/fb/empaque.h"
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
  a.seguimiento = SeguimientoDesdeLetra(campo(aSeguimiento).aString());
  a.impuesto = campo(aImpuesto).aDouble();
  a.contenido = campo(aContenido).aDouble();
  a.juego = campo(aJuego).aString();
  return a;
}

// The supplier's price of an article for today in currency `moneda`: the
// marks name the statement's parameters or a block's variables.
QString SqlPrecio(const QString& proveedor, const QString& articulo, const QString& moneda) {
  return QStringLiteral("SELECT FIRST 1 PRECIO_UNITARIO FROM GET_PRECIO_ARTPRO_MON(%1, %2, CURRENT_DATE, 'N', %3)")
      .arg(proveedor, articulo, moneda);
}

// KVR_CMP_ART_UNO gives the last purchase in local currency, which a
// document in another currency must not take as its own: it is converted
// as a currency change converts a line. In local currency it stays as read.
QString SqlCosto(const QString& articulo, const QString& proveedor, const QString& moneda) {
  return QStringLiteral(
             "SELECT FIRST 1 IIF(%3 > 0 AND %3 IS DISTINCT FROM L.MONEDA_ID, (SELECT V.PRECIO_CONVERTIDO FROM "
             "CONVIERTE_PRECIO_UNIT(K.COSTO, L.MONEDA_ID, CURRENT_DATE, %3, 'S') V), K.COSTO) AS COSTO "
             "FROM KVR_CMP_ART_UNO(%1, %2) K "
             "LEFT JOIN (SELECT FIRST 1 MONEDA_ID FROM MONEDAS WHERE ES_MONEDA_LOCAL = 'S') L ON 1 = 1")
      .arg(articulo, proveedor, moneda);
}

// The lookup of a key of any role: its article, the first found.
QString SqlClave(const QString& clave) {
  return QStringLiteral("SELECT FIRST 1 ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = %1").arg(clave);
}

// The inputs of the read-ahead's blocks after their first (the packed ids,
// or a key), the same for every article.
const std::vector<fb::ParametroLote> kComunesPrecarga = {
    {QStringLiteral("PRO"), QStringLiteral("INTEGER")}, {QStringLiteral("MON"), QStringLiteral("INTEGER")},
    {QStringLiteral("FECHA"), QStringLiteral("DATE")}, {QStringLiteral("COSTOS"), QStringLiteral("INTEGER")},
    {QStringLiteral("CONPROV"), QStringLiteral("INTEGER")}};

// The outputs of the read-ahead's blocks: the columns of SqlArticuloDonde
// in its order, each of its column's type, then the price (or cost), the
// discount, a supplier, and ART, the article the row is about.
const std::vector<fb::ParametroLote> kSalidasPrecarga = {
    {QStringLiteral("CLAVE"), QStringLiteral("TYPE OF COLUMN CLAVES_ARTICULOS.CLAVE_ARTICULO")},
    {QStringLiteral("NOMBRE"), QStringLiteral("TYPE OF COLUMN ARTICULOS.NOMBRE")},
    {QStringLiteral("ES_ALMACENABLE"), QStringLiteral("TYPE OF COLUMN ARTICULOS.ES_ALMACENABLE")},
    {QStringLiteral("ESTATUS"), QStringLiteral("TYPE OF COLUMN ARTICULOS.ESTATUS")},
    {QStringLiteral("UNIDAD_COMPRA"), QStringLiteral("TYPE OF COLUMN ARTICULOS.UNIDAD_COMPRA")},
    {QStringLiteral("SEGUIMIENTO"), QStringLiteral("TYPE OF COLUMN ARTICULOS.SEGUIMIENTO")},
    {QStringLiteral("IMPUESTO"), QStringLiteral("TYPE OF COLUMN IMPUESTOS.PCTJE_IMPUESTO")},
    {QStringLiteral("CONTENIDO_UNIDAD_COMPRA"), QStringLiteral("TYPE OF COLUMN ARTICULOS.CONTENIDO_UNIDAD_COMPRA")},
    {QStringLiteral("ES_JUEGO"), QStringLiteral("TYPE OF COLUMN ARTICULOS.ES_JUEGO")},
    {QStringLiteral("ARTICULO_ID"), QStringLiteral("INTEGER")},
    {QStringLiteral("PRECIO"), QStringLiteral("NUMERIC(18,6)")},
    {QStringLiteral("DSCTO"), QStringLiteral("NUMERIC(9,6)")},
    {QStringLiteral("PROVEEDOR_ID"), QStringLiteral("INTEGER")},
    {QStringLiteral("ART"), QStringLiteral("INTEGER")}};
constexpr std::size_t kColumnasLeidas = 10;  // those SqlArticuloDonde reads
// The id of each article read ahead, as the block reads it.
const fb::ColumnaEmpacada kIdPrecarga = fb::ColumnaEntera(QStringLiteral("A"));

// What the read-ahead reads of the article A: a row with the reads
// Articulo, PrecioProveedor (CostoPropuesto when COSTOS is 1) and Descuento
// for one unit make, each by the same statement (ARTICULO_ID NULL: no such
// article); with CONPROV 1, then a row for each of its suppliers,
// PROVEEDOR_ID and nothing else. Every row carries A as ART.
QString CuerpoPrecarga() {
  QStringList nulos, leidas;
  for (std::size_t k = 0; k < kSalidasPrecarga.size(); ++k) {
    if (k + 1 < kSalidasPrecarga.size()) nulos << kSalidasPrecarga[k].nombre + QStringLiteral(" = NULL;");
    if (k < kColumnasLeidas) leidas << u':' + kSalidasPrecarga[k].nombre;
  }
  // A read that finds no row leaves its variables as they were: every
  // output but ART, the last, starts each row NULL.
  const QString limpia = nulos.join(u' ');
  const QString a = QStringLiteral(":A"), pro = QStringLiteral(":PRO"), mon = QStringLiteral(":MON");
  return QStringLiteral("    ") +
         QStringList{limpia,
                     QStringLiteral("ART = :A;"),
                     SqlArticuloDonde(QStringLiteral("A.ARTICULO_ID = :A")) + QStringLiteral(" INTO ") +
                         leidas.join(QStringLiteral(", ")) + u';',
                     QStringLiteral("IF (COSTOS = 1) THEN ") + SqlCosto(a, pro, mon) + QStringLiteral(" INTO :PRECIO;"),
                     QStringLiteral("ELSE ") + SqlPrecio(pro, a, mon) + QStringLiteral(" INTO :PRECIO;"),
                     QStringLiteral("EXECUTE PROCEDURE GET_DSCTO_ART_CM(:PRO, :A, :FECHA, 1) RETURNING_VALUES :DSCTO;"),
                     QStringLiteral("SUSPEND;"),
                     QStringLiteral("IF (CONPROV = 1) THEN BEGIN"),
                     limpia,
                     QStringLiteral("FOR SELECT PROVEEDOR_ID FROM PRECIOS_COMPRA WHERE ARTICULO_ID = :A "
                                    "INTO :PROVEEDOR_ID DO SUSPEND;"),
                     QStringLiteral("END")}
             .join(QStringLiteral("\n    "));
}

// The read-ahead of many articles in one statement over a packed text of
// their ids.
QString TextoPrecarga() {
  fb::BloqueEmpacado b;
  b.comunes = kComunesPrecarga;
  b.columnas = {kIdPrecarga};
  b.salidas = kSalidasPrecarga;
  b.cuerpo = CuerpoPrecarga();
  return b.texto();
}

// The read-ahead of the article of one key, looked up as BuscaClave looks
// it up (C of the column's type, as its parameter is): a key of no article
// answers no row.
QString TextoPrecargaClave() {
  QStringList entradas{QStringLiteral("C TYPE OF COLUMN CLAVES_ARTICULOS.CLAVE_ARTICULO = ?")};
  for (const fb::ParametroLote& p : kComunesPrecarga) entradas << p.nombre + u' ' + p.tipo + QStringLiteral(" = ?");
  QStringList salidas;
  for (const fb::ParametroLote& p : kSalidasPrecarga) salidas << p.nombre + u' ' + p.tipo;
  return QStringLiteral("EXECUTE BLOCK (") + entradas.join(QStringLiteral(", ")) + QStringLiteral(")\nRETURNS (") +
         salidas.join(QStringLiteral(", ")) + QStringLiteral(")\nAS\nDECLARE A INTEGER;\nBEGIN\n  ") +
         SqlClave(QStringLiteral(":C")) + QStringLiteral(" INTO :A;\n  IF (A IS NOT NULL) THEN\n  BEGIN\n") +
         CuerpoPrecarga() + QStringLiteral("\n  END\nEND");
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
      qPrecarga_(sesion.fbDatabase, sesion.fbViewTrans),
      qPrecargaClave_(sesion.fbDatabase, sesion.fbViewTrans) {
  qClave_.setSql(SqlClave(QStringLiteral(":C")));
  qArticulo_.setSql(SqlArticulo());
  qProveedores_.setSql(QStringLiteral("SELECT PROVEEDOR_ID FROM PRECIOS_COMPRA WHERE ARTICULO_ID = :ART"));
  qPrecio_.setSql(SqlPrecio(QStringLiteral(":PROVID"), QStringLiteral(":ARTID"), QStringLiteral(":MONEDADEST")));
  qCosto_.setSql(SqlCosto(QStringLiteral(":ARTID"), QStringLiteral(":PROVID"), QStringLiteral(":MON")));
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
    recuerdaComunes(proveedor, moneda, costoCompras, conProveedores);
    precargaBloques(ids);
  } catch (...) {
    // Half a read-ahead would answer for articles it never read.
    OlvidaPrecarga();
    throw;
  }
}

int LineasCompraStore::PrecargaClave(const QString& clave, int proveedor, int moneda, bool costoCompras,
                                     bool conProveedores) {
  OlvidaPrecarga();
  if (qPrecargaClave_.sql().isEmpty()) {
    qPrecargaClave_.setParamCheck(false);
    qPrecargaClave_.setSql(TextoPrecargaClave());
  }
  try {
    recuerdaComunes(proveedor, moneda, costoCompras, conProveedores);
    qPrecargaClave_.clearBindings();
    qPrecargaClave_.bind(0, clave);
    ligaComunes(qPrecargaClave_);
    qPrecargaClave_.exec();
    return leePrecarga(qPrecargaClave_);
  } catch (...) {
    OlvidaPrecarga();
    throw;
  }
}

void LineasCompraStore::recuerdaComunes(int proveedor, int moneda, bool costoCompras, bool conProveedores) {
  precargaProveedor_ = proveedor;
  precargaMoneda_ = moneda;
  precargaCostos_ = !costoCompras;
  precargaProveedores_ = conProveedores;
  precargaFecha_ = sistema::Hoy();
}

void LineasCompraStore::ligaComunes(fb::Query& q) const {
  q.bind(1, precargaProveedor_);
  q.bind(2, precargaMoneda_);
  q.bind(3, precargaFecha_);
  q.bind(4, precargaCostos_ ? 1 : 0);
  q.bind(5, precargaProveedores_ ? 1 : 0);
}

void LineasCompraStore::precargaBloques(const std::vector<int>& ids) {
  if (qPrecarga_.sql().isEmpty()) {
    qPrecarga_.setParamCheck(false);
    qPrecarga_.setSql(TextoPrecarga());
  }
  fb::Empaque paquete({kIdPrecarga}, kIdsPorBloque);
  for (std::size_t desde = 0, hasta = 0; desde < ids.size(); desde = hasta) {
    hasta = paquete.llena(desde, ids.size(), [&](std::size_t j) { return QByteArrayList{QByteArray::number(ids[j])}; });
    qPrecarga_.clearBindings();
    qPrecarga_.bind(0, paquete.texto());
    ligaComunes(qPrecarga_);
    qPrecarga_.exec();
    leePrecarga(qPrecarga_);
  }
}

int LineasCompraStore::leePrecarga(fb::Query& q) {
  const int cArt = q.indiceCampo(QStringLiteral("ART"));
  const int cPrecio = q.indiceCampo(QStringLiteral("PRECIO"));
  const int cDescuento = q.indiceCampo(QStringLiteral("DSCTO"));
  const int cProveedor = q.indiceCampo(QStringLiteral("PROVEEDOR_ID"));
  const std::vector<int> c = q.indicesCampos(kColumnasArticulo);
  int articulo = 0;
  while (q.fetch()) {
    articulo = q.campo(cArt).aInt();
    Precargado& p = precarga_[articulo];
    if (const fb::Campo proveedor = q.campo(cProveedor); !proveedor.esNulo()) {
      p.proveedores.push_back(proveedor.aInt());
      continue;
    }
    if (!q.campo(c[aId]).esNulo())
      p.articulo = ArticuloDe([&](int k) { return q.campo(c[static_cast<std::size_t>(k)]); });
    const fb::Campo precio = q.campo(cPrecio);
    p.precio = precio.esNulo() ? Dinero() : ComoMoneda(precio.aNumerico());
    p.descuento = q.campo(cDescuento).aDouble();
  }
  return articulo;
}

}  // namespace compras
