#include "compras/cmp_detalle_store.h"

#include "comun/folios.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/fb/fb.h"

#include <QRegularExpression>

namespace compras {

namespace {

bool siS(const fb::Campo& c) { return c.aString().trimmed() == QLatin1String("S"); }

}  // namespace

QString CaptionTipo(TipoDocumento tipo) {
  switch (tipo) {
    case TipoDocumento::Orden: return QStringLiteral("Orden de compra");
    case TipoDocumento::Recepcion: return QStringLiteral("Recepción de mercancía");
    case TipoDocumento::Compra: break;
  }
  return QStringLiteral("Compra");
}

QString RotuloFactura(TipoDocumento tipo) {
  switch (tipo) {
    case TipoDocumento::Orden: return {};
    case TipoDocumento::Recepcion: return QStringLiteral("Remisión:");
    case TipoDocumento::Compra: break;
  }
  return QStringLiteral("Factura:");
}

QString AjusteSerie(TipoDocumento tipo) {
  switch (tipo) {
    case TipoDocumento::Orden: return QStringLiteral("serieOC");
    case TipoDocumento::Recepcion: return QStringLiteral("serieR");
    case TipoDocumento::Compra: break;
  }
  return QStringLiteral("serie");
}

EstatusCompra EstatusNuevo(TipoDocumento tipo) {
  return tipo == TipoDocumento::Compra ? EstatusCompra::Normal : EstatusCompra::Pendiente;
}

bool FacturaValida(const QString& texto) {
  static const QRegularExpression patron(QStringLiteral("^[A-Z]{0,3}[0-9]+$"));
  return patron.match(texto).hasMatch();
}

QString ValidaFolioManual(const QString& folio, const QString& serie) {
  const QString f = folio.trimmed();
  if (f.isEmpty()) return QStringLiteral("Debe indicar un folio válido.");
  static const QRegularExpression conSerie(QStringLiteral("^[A-Z]{1,3}[0-9]+$"));
  static const QRegularExpression sinSerie(QStringLiteral("^[0-9]+$"));
  static const QRegularExpression letra(QStringLiteral("[A-Z]"));
  const bool ok = serie == QLatin1String("@") ? sinSerie.match(f).hasMatch()
                                               : letra.match(f).hasMatch() && conSerie.match(f).hasMatch();
  return ok ? QString() : QStringLiteral("El folio no contiene una serie, favor de verificar.");
}

QString RechazoProveedor(const ProveedorCompra& p) {
  if (p.estatus == QLatin1String("S")) return QStringLiteral("El proveedor está suspendido para compras\r\r") + p.clave;
  if (p.estatus == QLatin1String("B")) return QStringLiteral("El proveedor está dado de baja\r\r") + p.clave;
  return {};
}

QString LeeAjuste(comun::Sesion& sesion, const QString& c1, const QString& c2, const QString& nombre) {
  return comun::UnidadTrabajo(sesion).corre([&] { return comun::LeeRegistro({}, c1, c2, nombre); });
}

CmpDetalleStore::CmpDetalleStore(comun::Sesion& sesion) : s_(sesion) {}

int CmpDetalleStore::DocumentoDeVentana(int id, const QString& folio) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("SELECT DOCTO_CM_ID FROM DOCTOS_CM WHERE DOCTO_CM_ID = :ID"));
  q.bind(QStringLiteral("ID"), id);
  if (q.unaFila()) return id;
  q.setSql(QStringLiteral("SELECT FIRST 1 DOCTO_CM_ID FROM DOCTOS_CM WHERE FOLIO = :F"));
  q.bind(QStringLiteral("F"), comun::FormateaFolio(folio.trimmed(), 9));
  const auto f = q.unaFila();
  return f ? (*f)[QStringLiteral("DOCTO_CM_ID")].aInt() : 0;
}

std::optional<DocumentoCompra> CmpDetalleStore::Documento(const QString& folio9, TipoDocumento tipo) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("SELECT * FROM KVR_LEE_DOCTOCM(:F, :T)"));
  q.bind(QStringLiteral("F"), folio9);
  q.bind(QStringLiteral("T"), LetraDe(tipo));
  q.exec();
  if (!q.fetch() || q.campo(QStringLiteral("DOCTO_CM_ID")).esNulo()) return std::nullopt;
  const auto c = [&q](const char* n) { return q.campo(QString::fromLatin1(n)); };
  DocumentoCompra d;
  d.id = c("DOCTO_CM_ID").aInt();
  d.fecha = c("FECHA").aFecha();
  d.claveProv = c("CLAVE_PROV").aString();
  d.proveedor = c("PROVEEDOR_ID").aInt();
  d.folioProv = c("FOLIO_PROV").aString().trimmed();
  d.descripcion = c("DESCRIPCION").aString();
  d.condPago = c("COND_PAGO_ID").aInt();
  d.almacen = c("ALMACEN_ID").aInt();
  d.tipoDscto = DescuentoDesdeLetra(c("TIPO_DSCTO").aString().trimmed());
  d.dsctoPctje = c("DSCTO_PCTJE").aDinero();
  d.dsctoImporte = c("DSCTO_IMPORTE").aDinero();
  d.horaCreacion = c("HORA_CREACION").aHora();
  d.formaImpresa = siS(c("FORMA_IMPRESA"));
  d.estatus = EstatusDesdeLetra(c("ESTATUS_CM").aString().trimmed());
  d.tieneCfd = siS(c("TIENE_CFD"));
  d.moneda = c("MONEDA_ID").aInt();
  return d;
}

std::optional<EstadoBloqueo> CmpDetalleStore::Estado(const QString& folio9, TipoDocumento tipo) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral(
      "SELECT ESTATUS, FECHA_HORA_ULT_MODIF FROM DOCTOS_CM WHERE FOLIO = :F AND TIPO_DOCTO = :T"));
  q.bind(QStringLiteral("F"), folio9);
  q.bind(QStringLiteral("T"), LetraDe(tipo));
  const auto f = q.unaFila();
  return f ? std::optional(EstadoBloqueo::de(*f)) : std::nullopt;
}

LineasGuardadas CmpDetalleStore::Lineas(int documento, bool porNombre, int moneda) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("SELECT D.ID, D.CLAVE_ARTICULO, D.NOMBRE, D.CANTIDAD, D.UNIDAD, D.PRECIO, D.DSCTO, "
                          "D.RECIBIDAS, D.CONTENIDO, D.DOCTO_CM_DET_ID, A.SEGUIMIENTO, A.ES_ALMACENABLE, A.ES_JUEGO, "
                          "D.PARTIDA, T.NOTAS FROM KVR_LEE_DOCTOCM_DET(:D) D LEFT JOIN ARTICULOS A ON A.ARTICULO_ID = D.ID "
                          // The procedure does not give the notes: without them a save would write them empty.
                          "LEFT JOIN DOCTOS_CM_DET T ON T.DOCTO_CM_DET_ID = D.DOCTO_CM_DET_ID") +
           (porNombre ? QStringLiteral(" ORDER BY D.NOMBRE") : QString()));
  q.bind(QStringLiteral("D"), documento);
  q.exec();
  // A document may have thousands of lines: each column is looked up once.
  enum { cId, cClave, cNombre, cCantidad, cUnidad, cPrecio, cDscto, cRecibidas, cContenido, cDetalle, cSeguimiento,
         cAlmacenable, cJuego, cPartida, cNotas };
  const std::vector<int> c = q.indicesCampos(
      {QStringLiteral("ID"), QStringLiteral("CLAVE_ARTICULO"), QStringLiteral("NOMBRE"), QStringLiteral("CANTIDAD"),
       QStringLiteral("UNIDAD"), QStringLiteral("PRECIO"), QStringLiteral("DSCTO"), QStringLiteral("RECIBIDAS"),
       QStringLiteral("CONTENIDO"), QStringLiteral("DOCTO_CM_DET_ID"), QStringLiteral("SEGUIMIENTO"),
       QStringLiteral("ES_ALMACENABLE"), QStringLiteral("ES_JUEGO"), QStringLiteral("PARTIDA"),
       QStringLiteral("NOTAS")});
  LineasGuardadas r;
  while (q.fetch()) {
    LineaCompra l;
    l.ID = q.campo(c[cId]).aInt();
    l.Clave = q.campo(c[cClave]).aString();
    l.Articulo = q.campo(c[cNombre]).aString();
    l.Cantidad = q.campo(c[cCantidad]).aDouble();
    l.Unidad = q.campo(c[cUnidad]).aString();
    // The procedure gives the price as a double.
    l.Importe = valores::Dinero::deDouble(q.campo(c[cPrecio]).aDouble());
    l.Descuento = q.campo(c[cDscto]).aDouble();
    l.Recibido = q.campo(c[cRecibidas]).aDouble();
    l.Contenido = q.campo(c[cContenido]).aDouble();
    l.Id_det = q.campo(c[cDetalle]).aInt();
    l.Seguimiento = q.campo(c[cSeguimiento]).aString().trimmed();
    r.noAlmacenable = q.campo(c[cAlmacenable]).aString().trimmed() == QLatin1String("N") &&
                      q.campo(c[cJuego]).aString().trimmed() == QLatin1String("N");
    l.Partida = q.campo(c[cPartida]).aInt();
    const fb::Campo notas = q.campo(c[cNotas]);
    l.Nota = notas.esNulo() ? QString() : notas.aString();
    if (moneda > 0) l.MonedaID = moneda;
    r.lineas.push_back(std::move(l));
  }
  return r;
}

std::vector<MonedaCompra> CmpDetalleStore::Monedas() {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("SELECT MONEDA_ID, NOMBRE, CLAVE_FISCAL, ES_PREDET FROM MONEDAS"));
  q.exec();
  std::vector<MonedaCompra> r;
  while (q.fetch())
    r.push_back({q.campo(QStringLiteral("MONEDA_ID")).aInt(), q.campo(QStringLiteral("NOMBRE")).aString(),
                 q.campo(QStringLiteral("CLAVE_FISCAL")).aString(), siS(q.campo(QStringLiteral("ES_PREDET")))});
  return r;
}

std::vector<AlmacenCompra> CmpDetalleStore::Almacenes(bool limitados, const QString& usuario) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  if (limitados) {
    q.setSql(QStringLiteral("SELECT A.ALMACEN_ID, A.NOMBRE, A.ES_PREDET FROM ALMACENES A "
                            "JOIN KVR_INV_PERMISOS P ON P.ALMACEN_ID = A.ALMACEN_ID WHERE P.USUARIO = :U "
                            "ORDER BY A.NOMBRE"));
    q.bind(QStringLiteral("U"), usuario);
  } else {
    q.setSql(QStringLiteral("SELECT ALMACEN_ID, NOMBRE, ES_PREDET FROM ALMACENES ORDER BY NOMBRE"));
  }
  q.exec();
  std::vector<AlmacenCompra> r;
  while (q.fetch())
    r.push_back({q.campo(QStringLiteral("ALMACEN_ID")).aInt(), q.campo(QStringLiteral("NOMBRE")).aString(),
                 siS(q.campo(QStringLiteral("ES_PREDET")))});
  return r;
}

std::vector<ProveedorLista> CmpDetalleStore::Proveedores() {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral(
      "SELECT P.PROVEEDOR_ID, C.CLAVE_PROV, P.NOMBRE, P.RFC_CURP, P.MONEDA_ID FROM PROVEEDORES P "
      "LEFT JOIN CLAVES_PROVEEDORES C ON C.PROVEEDOR_ID = P.PROVEEDOR_ID AND C.ROL_CLAVE_PROV_ID = "
      "(SELECT FIRST 1 R.ROL_CLAVE_PROV_ID FROM ROLES_CLAVES_PROVEEDORES R WHERE R.ES_PPAL = 'S') "
      "WHERE P.ESTATUS = 'N' ORDER BY P.NOMBRE"));
  q.exec();
  enum { cId, cClave, cNombre, cRfc, cMoneda };
  const std::vector<int> c = q.indicesCampos({QStringLiteral("PROVEEDOR_ID"), QStringLiteral("CLAVE_PROV"),
                                              QStringLiteral("NOMBRE"), QStringLiteral("RFC_CURP"),
                                              QStringLiteral("MONEDA_ID")});
  std::vector<ProveedorLista> r;
  while (q.fetch())
    r.push_back({q.campo(c[cId]).aInt(), q.campo(c[cClave]).aString(), q.campo(c[cNombre]).aString(),
                 q.campo(c[cRfc]).aString(), q.campo(c[cMoneda]).aInt()});
  return r;
}

std::optional<ProveedorCompra> CmpDetalleStore::Proveedor(const QString& texto, bool porId) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  const QString base = QStringLiteral(
      "SELECT FIRST 1 P.PROVEEDOR_ID, C.CLAVE_PROV, P.MONEDA_ID, P.ESTATUS, P.NOMBRE, P.COND_PAGO_ID, "
      "P.NOMBRE_CALLE, P.RFC_CURP FROM PROVEEDORES P LEFT JOIN CLAVES_PROVEEDORES C ON C.PROVEEDOR_ID = "
      "P.PROVEEDOR_ID WHERE ");
  if (porId) {
    q.setSql(base + QStringLiteral("P.PROVEEDOR_ID = :ID"));
    bool ok = false;
    const int id = texto.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    q.bind(QStringLiteral("ID"), id);
  } else {
    q.setSql(base + QStringLiteral("C.CLAVE_PROV = :CLAVE"));
    q.bind(QStringLiteral("CLAVE"), texto);
  }
  const auto f = q.unaFila();
  if (!f) return std::nullopt;
  const auto c = [&f](const char* n) { return (*f)[QLatin1String(n)]; };
  return ProveedorCompra{c("PROVEEDOR_ID").aInt(), c("CLAVE_PROV").aString(), c("MONEDA_ID").aInt(),
                         c("ESTATUS").aString().trimmed(), c("NOMBRE").aString(), c("COND_PAGO_ID").aInt(),
                         c("NOMBRE_CALLE").aString(), c("RFC_CURP").aString()};
}

int CmpDetalleStore::CarpetaFormas() {
  s_.StartConfig();
  fb::Query q(s_.fbConfig, s_.fbConfigTrans);
  q.setSql(QStringLiteral(
      "SELECT F.FOLDER_ID FROM RB_FOLDER F JOIN RB_FOLDER C ON C.FOLDER_ID = F.PARENT_ID "
      "JOIN RB_FOLDER D ON D.FOLDER_ID = C.PARENT_ID "
      "WHERE F.NAME = 'Formas' AND C.NAME = 'Compras' AND D.NAME = 'Dornalux' AND D.PARENT_ID = 0"));
  const auto f = q.unaFila();
  return f ? (*f)[QStringLiteral("FOLDER_ID")].aInt() : 0;
}

QDateTime CmpDetalleStore::FechaServidor() {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("SELECT CURRENT_TIMESTAMP AS AHORA FROM RDB$DATABASE"));
  return (*q.unaFila())[QStringLiteral("AHORA")].aFechaHora();
}

QString CmpDetalleStore::RegistroErp(const QString& nombre) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("SELECT VALOR FROM REGISTRY WHERE NOMBRE = :N"));
  q.bind(QStringLiteral("N"), nombre);
  const auto f = q.unaFila();
  return f ? (*f)[QStringLiteral("VALOR")].aString().trimmed() : QString();
}

}  // namespace compras
