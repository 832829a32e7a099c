#include "inventario/herramientas_conteo_store.h"

#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "inventario/carga_conteo.h"
#include "plataforma/sistema/reloj.h"

#include <cmath>

namespace inventario {
namespace {

const QString kTomaOriginal = QStringLiteral(
    "SELECT D.KVR_IND_ID AS ID, D.KVR_IN_ID AS DOCUMENTO, D.ARTICULO_ID, D.ARTICULO_CLAVE AS CLAVE, A.NOMBRE,\n"
    "  A.UNIDAD_VENTA, D.CANTIDAD,\n"
    "  D.FECHA, D.F_CAPTURA, D.FOLIO, D.U_CAPTURA, D.EXISTENCIA\n"
    "FROM KVR_INVENTARIO_FISICO_DET D JOIN ARTICULOS A ON A.ARTICULO_ID = D.ARTICULO_ID\n"
    "WHERE D.KVR_IN_ID = :documento\n"
    "ORDER BY %1");

// Every storable article with its principal key, its line, the line's group
// and its classifier values (one row per value). The filter adds at most
// one condition; "Todos" adds none, so it takes every storable article.
const QString kNoContados = QStringLiteral(
    "SELECT A.ARTICULO_ID, A.NOMBRE, A.UNIDAD_VENTA, K.CLAVE_ARTICULO\n"
    "FROM ARTICULOS A\n"
    "  LEFT JOIN CLAVES_ARTICULOS K ON K.ARTICULO_ID = A.ARTICULO_ID\n"
    "    AND K.ROL_CLAVE_ART_ID IN (SELECT R.ROL_CLAVE_ART_ID FROM ROLES_CLAVES_ARTICULOS R WHERE R.ES_PPAL = 'S')\n"
    "  LEFT JOIN LINEAS_ARTICULOS L ON L.LINEA_ARTICULO_ID = A.LINEA_ARTICULO_ID\n"
    "  LEFT JOIN GRUPOS_LINEAS G ON G.GRUPO_LINEA_ID = L.GRUPO_LINEA_ID\n"
    "  LEFT JOIN ELEMENTOS_CAT_CLASIF E ON E.ELEMENTO_ID = A.ARTICULO_ID\n"
    "  LEFT JOIN CLASIFICADORES_CAT_VALORES V ON V.VALOR_CLASIF_ID = E.VALOR_CLASIF_ID\n"
    "  LEFT JOIN CLASIFICADORES_CAT C ON C.CLASIFICADOR_ID = V.CLASIFICADOR_ID\n"
    "WHERE A.ESTATUS IN ('A', 'C', 'V', 'S') AND A.ES_ALMACENABLE = 'S' AND A.ES_JUEGO = 'N'%1\n"
    "ORDER BY A.ARTICULO_ID");

QString condicion(FiltroNoContados::Tipo tipo) {
  switch (tipo) {
    case FiltroNoContados::Linea: return QStringLiteral("\n  AND L.LINEA_ARTICULO_ID = :filtro");
    case FiltroNoContados::Grupo: return QStringLiteral("\n  AND G.GRUPO_LINEA_ID = :filtro");
    case FiltroNoContados::Clasificador: return QStringLiteral("\n  AND C.CLASIFICADOR_ID = :filtro");
    case FiltroNoContados::Todos: break;
  }
  return {};
}

}  // namespace

double EscalaErp(double unidades) {
  // Half away from zero, as the Firebird layer binds a scaled number.
  return std::round(unidades * 1e5) / 1e5;
}

HerramientasConteoStore::HerramientasConteoStore(comun::Sesion& sesion) : s_(sesion) {}

std::vector<PartidaPlan> HerramientasConteoStore::Previsualizacion(const DocumentoConteo& doc,
                                                                   const std::vector<LineaConteo>& lineas) {
  PlanEnvio plan(s_.fbDatabase, s_.fbUpdateTrans, s_.fbViewTrans);
  // The send's own plan, so the preview shows what the send would write: it
  // runs inside a unit because a combined count's plan reads the staging
  // rows that unit writes (it sees the unit's own rows). The staging rows are
  // emptied as the send empties them; the trial run then ends with nothing
  // of the preview in it, whatever it touched.
  std::vector<PartidaPlan> r = comun::UnidadTrabajo(s_).ensaya([&] {
    const QDateTime fin = sistema::Ahora();
    if (!doc.Combinado)
      return plan.calcula(PlanEnvio::Origen::Documento, doc.ID_Elegido, doc.Almacen_ID, fin, doc.OrdenarAlf);
    plan.cargaCombinado(lineas, doc.Almacen_ID, s_.Usuario);
    std::vector<PartidaPlan> partidas =
        plan.calcula(PlanEnvio::Origen::Combinado, 0, doc.Almacen_ID, fin, doc.OrdenarAlf);
    plan.vaciaCombinado();
    return partidas;
  });
  for (PartidaPlan& p : r) {
    p.entradas = EscalaErp(p.entradas);
    p.salidas = EscalaErp(p.salidas);
    p.unidades = EscalaErp(p.unidades);
  }
  return r;
}

std::vector<LineaTomada> HerramientasConteoStore::TomaOriginal(int documento, bool ordenarAlf) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(kTomaOriginal.arg(ordenarAlf ? QStringLiteral("A.NOMBRE, D.KVR_IND_ID") : QStringLiteral("D.KVR_IND_ID")));
  q.bind(QStringLiteral("documento"), documento);
  q.exec();
  const LectorDetalle detalle(q);
  const int fecha = q.indiceCampo(QStringLiteral("FECHA"));
  const int captura = q.indiceCampo(QStringLiteral("F_CAPTURA"));
  const int folio = q.indiceCampo(QStringLiteral("FOLIO"));
  const int usuario = q.indiceCampo(QStringLiteral("U_CAPTURA"));
  const int existencia = q.indiceCampo(QStringLiteral("EXISTENCIA"));
  std::vector<LineaTomada> r;
  while (q.fetch()) {
    LineaTomada l{detalle.lee(q), q.campo(fecha).aFecha(), std::nullopt};
    l.linea.Fecha_Hora = q.campo(captura).aFechaHora();
    l.linea.Folio = q.campo(folio).aString();
    l.linea.Usuario = q.campo(usuario).aString();
    if (const fb::Campo e = q.campo(existencia); !e.esNulo()) l.Existencia = e.aDouble();
    l.linea.Partida = static_cast<int>(r.size()) + 1;
    r.push_back(std::move(l));
  }
  return r;
}

std::vector<ArticuloCaptura> HerramientasConteoStore::NoContados(const FiltroNoContados& filtro, int almacen,
                                                                 QSet<int> presentes, bool sinExistencia) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(kNoContados.arg(condicion(filtro.tipo)));
  if (filtro.tipo != FiltroNoContados::Todos) q.bind(QStringLiteral("filtro"), filtro.id);
  q.exec();
  // Every storable article: the columns are looked up once.
  const int cId = q.indiceCampo(QStringLiteral("ARTICULO_ID"));
  const int cClave = q.indiceCampo(QStringLiteral("CLAVE_ARTICULO"));
  const int cNombre = q.indiceCampo(QStringLiteral("NOMBRE"));
  const int cUnidad = q.indiceCampo(QStringLiteral("UNIDAD_VENTA"));
  std::vector<ArticuloCaptura> candidatos;
  while (q.fetch()) {
    const int id = q.campo(cId).aInt();
    // An article already counted, or already taken from an earlier row of
    // its (one row per classifier value), is not added again.
    if (presentes.contains(id)) continue;
    presentes.insert(id);
    candidatos.push_back({id, q.campo(cClave).aString(), q.campo(cNombre).aString(), q.campo(cUnidad).aString(), 0});
  }
  // Stock is read as every stock of the window, a hundred articles a statement.
  CapturaClave existencias(s_);
  std::vector<std::pair<int, int>> pedidos;
  pedidos.reserve(candidatos.size());
  for (const ArticuloCaptura& a : candidatos) pedidos.emplace_back(a.id, almacen);
  existencias.LeeExistencias(pedidos);
  std::vector<ArticuloCaptura> r;
  r.reserve(candidatos.size());
  for (ArticuloCaptura& a : candidatos) {
    a.existencia = existencias.Existencia(a.id, almacen);
    if (sinExistencia && !(a.existencia > 0)) continue;
    r.push_back(std::move(a));
  }
  return r;
}

// `sql` selects an ID and a NOMBRE.
std::vector<ElementoLista> HerramientasConteoStore::lista(const QString& sql) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(sql);
  q.exec();
  std::vector<ElementoLista> r;
  while (q.fetch()) r.push_back({q.campo(QStringLiteral("ID")).aInt(), q.campo(QStringLiteral("NOMBRE")).aString()});
  return r;
}

std::vector<ElementoLista> HerramientasConteoStore::Lineas() {
  return lista(QStringLiteral("SELECT LINEA_ARTICULO_ID AS ID, NOMBRE FROM LINEAS_ARTICULOS ORDER BY NOMBRE"));
}

std::vector<ElementoLista> HerramientasConteoStore::Grupos() {
  return lista(QStringLiteral("SELECT GRUPO_LINEA_ID AS ID, NOMBRE FROM GRUPOS_LINEAS"));
}

std::vector<ElementoLista> HerramientasConteoStore::Clasificadores() {
  return lista(QStringLiteral("SELECT CLASIFICADOR_ID AS ID, NOMBRE FROM CLASIFICADORES_CAT"));
}

}  // namespace inventario
