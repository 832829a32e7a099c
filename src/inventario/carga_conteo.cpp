#include "inventario/carga_conteo.h"

#include "comun/sesion.h"

namespace inventario {
namespace {

// The ids come from the list as integers; they are bound one by one.
QString marcadores(std::size_t n) {
  QStringList m;
  for (std::size_t i = 0; i < n; ++i) m << QStringLiteral(":d%1").arg(i);
  return m.join(QLatin1Char(','));
}

}  // namespace

CargaConteo::CargaConteo(comun::Sesion& sesion, CapturaClave& existencias) : s_(sesion), existencias_(existencias) {}

LectorDetalle::LectorDetalle(const fb::Query& q)
    : id_(q.indiceCampo(QStringLiteral("ID"))),
      documento_(q.indiceCampo(QStringLiteral("DOCUMENTO"))),
      articulo_(q.indiceCampo(QStringLiteral("ARTICULO_ID"))),
      clave_(q.indiceCampo(QStringLiteral("CLAVE"))),
      nombre_(q.indiceCampo(QStringLiteral("NOMBRE"))),
      unidad_(q.indiceCampo(QStringLiteral("UNIDAD_VENTA"))),
      cantidad_(q.indiceCampo(QStringLiteral("CANTIDAD"))) {}

LineaDetalle LectorDetalle::lee(const fb::Query& q) const {
  LineaDetalle l;
  l.ID = q.campo(id_).aInt();
  l.ID_Inventario = q.campo(documento_).aInt();
  l.ID_Articulo = q.campo(articulo_).aInt();
  l.Clave = q.campo(clave_).aString();
  l.Nombre = q.campo(nombre_).aString();
  l.U_Medida = q.campo(unidad_).aString();
  l.Cantidad = q.campo(cantidad_).aDouble();
  return l;
}

std::vector<LineaDetalle> CargaConteo::LineasPropias(const std::vector<int>& documentos, bool ordenarAlf,
                                                     bool porCaptura) {
  std::vector<LineaDetalle> r;
  if (documentos.empty()) return r;
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral(
               "SELECT D.KVR_IND_ID AS ID, D.KVR_IN_ID AS DOCUMENTO, D.ARTICULO_ID, D.ARTICULO_CLAVE AS CLAVE,\n"
               "  A.NOMBRE, A.UNIDAD_VENTA, D.CANTIDAD, D.F_CAPTURA, D.ALMACEN_ID, D.FOLIO, D.U_CAPTURA\n"
               "FROM KVR_INVENTARIO_FISICO_DET D JOIN ARTICULOS A ON A.ARTICULO_ID = D.ARTICULO_ID\n"
               "WHERE D.KVR_IN_ID IN (%1)%2")
               .arg(marcadores(documentos.size()),
                    porCaptura   ? QStringLiteral("\nORDER BY D.F_CAPTURA")
                    : ordenarAlf ? QStringLiteral("\nORDER BY A.NOMBRE")
                                 : QStringLiteral("\nORDER BY D.KVR_IND_ID")));
  for (std::size_t i = 0; i < documentos.size(); ++i) q.bind(QStringLiteral("d%1").arg(i), documentos[i]);
  q.exec();
  const LectorDetalle detalle(q);
  const int captura = q.indiceCampo(QStringLiteral("F_CAPTURA"));
  const int almacen = q.indiceCampo(QStringLiteral("ALMACEN_ID"));
  const int folio = q.indiceCampo(QStringLiteral("FOLIO"));
  const int usuario = q.indiceCampo(QStringLiteral("U_CAPTURA"));
  std::vector<std::pair<int, int>> almacenes;  // each line's article and warehouse
  while (q.fetch()) {
    LineaDetalle l = detalle.lee(q);
    l.Fecha_Hora = q.campo(captura).aFechaHora();
    almacenes.emplace_back(l.ID_Articulo, q.campo(almacen).aInt());
    l.Folio = q.campo(folio).aString();
    l.Usuario = q.campo(usuario).aString();
    r.push_back(std::move(l));
  }
  existencias_.LeeExistencias(almacenes);
  for (std::size_t i = 0; i < r.size(); ++i)
    r[i].Existencia = existencias_.Existencia(almacenes[i].first, almacenes[i].second);
  return r;
}

std::vector<LineaDetalle> CargaConteo::LineasErp(int documento, int almacen, bool ordenarAlf) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral(
               "SELECT D.DOCTO_INVFIS_DET_ID AS ID, D.DOCTO_INVFIS_ID AS DOCUMENTO, D.ARTICULO_ID,\n"
               "  D.CLAVE_ARTICULO AS CLAVE, A.NOMBRE, A.UNIDAD_VENTA, D.UNIDADES AS CANTIDAD\n"
               "FROM DOCTOS_INVFIS_DET D\n"
               "  JOIN KVR_INVENTARIO_FISICO I ON I.DOCTO_INVFIS_ID = D.DOCTO_INVFIS_ID\n"
               "  JOIN ARTICULOS A ON A.ARTICULO_ID = D.ARTICULO_ID\n"
               "WHERE I.KVR_IN_ID = :documento%1")
               .arg(ordenarAlf ? QStringLiteral("\nORDER BY A.NOMBRE") : QStringLiteral("\nORDER BY D.DOCTO_INVFIS_DET_ID")));
  q.bind(QStringLiteral("documento"), documento);
  q.exec();
  const LectorDetalle detalle(q);
  std::vector<LineaDetalle> r;
  std::vector<std::pair<int, int>> almacenes;
  while (q.fetch()) {
    r.push_back(detalle.lee(q));
    almacenes.emplace_back(r.back().ID_Articulo, almacen);
  }
  existencias_.LeeExistencias(almacenes);
  for (LineaDetalle& l : r) l.Existencia = existencias_.Existencia(l.ID_Articulo, almacen);
  return r;
}

bool CargaConteo::Escritorio(int documento) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("SELECT ESCRITORIO FROM KVR_INVENTARIO_FISICO WHERE KVR_IN_ID = :documento"));
  q.bind(QStringLiteral("documento"), documento);
  const auto fila = q.unaFila();
  return fila && (*fila)[QStringLiteral("ESCRITORIO")].aString() == QLatin1String("S");
}

}  // namespace inventario
