#include "inventario/plan_envio.h"

#include <QHash>

namespace inventario {
namespace {

// The lines grouped by key and article with the first capture folded in,
// then the movements of each article joined by its index and summed by
// nature. A movement outside the window, of another warehouse, not applied
// or cancelled joins no DOCTOS_IN row, so its units add nothing.
QString sqlPlan(PlanEnvio::Origen origen, bool ordenarAlf) {
  const bool documento = origen == PlanEnvio::Origen::Documento;
  return QStringLiteral(
             "SELECT L.ARTICULO_ID, L.ARTICULO_CLAVE, L.NOMBRE, L.CANTIDAD, L.INICIO,\n"
             "  COALESCE(SUM(CASE WHEN D.NATURALEZA_CONCEPTO = 'E' THEN T.UNIDADES END), 0) AS ENTRADAS,\n"
             "  COALESCE(SUM(CASE WHEN D.NATURALEZA_CONCEPTO = 'S' THEN T.UNIDADES END), 0) AS SALIDAS\n"
             "FROM (SELECT I.ARTICULO_ID, I.ARTICULO_CLAVE, A.NOMBRE, SUM(I.CANTIDAD) AS CANTIDAD,\n"
             "        MIN(I.F_CAPTURA) AS INICIO\n"
             "      FROM %1 I JOIN ARTICULOS A ON A.ARTICULO_ID = I.ARTICULO_ID\n"
             "      %2\n"
             "      GROUP BY I.ARTICULO_CLAVE, I.ARTICULO_ID, A.NOMBRE) L\n"
             "LEFT JOIN DOCTOS_IN_DET T ON T.ARTICULO_ID = L.ARTICULO_ID\n"
             "LEFT JOIN DOCTOS_IN D ON D.DOCTO_IN_ID = T.DOCTO_IN_ID AND D.ALMACEN_ID = :almacen\n"
             "  AND D.APLICADO = 'S' AND D.CANCELADO = 'N'\n"
             "  AND D.FECHA_HORA_CREACION BETWEEN L.INICIO AND :fin\n"
             "GROUP BY L.ARTICULO_CLAVE, L.ARTICULO_ID, L.NOMBRE, L.CANTIDAD, L.INICIO\n"
             "%3")
      .arg(documento ? QStringLiteral("KVR_INVENTARIO_FISICO_DET") : QStringLiteral("KVR_INVENTARIO_FISICO_COM"),
           documento ? QStringLiteral("WHERE I.KVR_IN_ID = :documento") : QString(),
           ordenarAlf ? QStringLiteral("ORDER BY L.NOMBRE") : QString());
}

const QString kExistencia = QStringLiteral("EXECUTE PROCEDURE KVR_CALC_DISP_ARTALM(:articulo, :almacen)");
const QString kInsertaCom = QStringLiteral(
    "INSERT INTO KVR_INVENTARIO_FISICO_COM (KVR_INC_ID, KVR_IN_ID, ARTICULO_ID, F_CAPTURA, U_CAPTURA, FECHA,\n"
    "  ARTICULO_CLAVE, ALMACEN_ID, FOLIO, CANTIDAD)\n"
    "VALUES (-1, :linea, :articulo, :captura, :usuario, :fecha, :clave, :almacen, NULL, :cantidad)");
const QString kVaciaCom = QStringLiteral("DELETE FROM KVR_INVENTARIO_FISICO_COM");

fb::Valor fechaHora(const QDateTime& m) { return m.isValid() ? fb::Valor(m) : fb::Valor(fb::nulo); }
fb::Valor fecha(const QDate& d) { return d.isValid() ? fb::Valor(d) : fb::Valor(fb::nulo); }

void sinSentencia(fb::Query& q, const QString& sql) {
  if (q.sql() != sql) q.setSql(sql);
}

}  // namespace

PlanEnvio::PlanEnvio(fb::Database& db, fb::Transaction& update, fb::Transaction& vista)
    : qDocumento_(db, update), qCombinado_(db, update), qExistencia_(db, vista), qInsertaCom_(db, update),
      qVaciaCom_(db, update) {
  qExistencia_.setSql(kExistencia);
  qInsertaCom_.setSql(kInsertaCom);
  qVaciaCom_.setSql(kVaciaCom);
}

void PlanEnvio::cargaCombinado(const std::vector<LineaConteo>& lineas, int almacen, const QString& usuario) {
  for (const LineaConteo* l : LineasConArticulo(lineas)) {
    fb::Query& q = qInsertaCom_;
    q.bind(QStringLiteral("linea"), l->ID);
    q.bind(QStringLiteral("articulo"), l->ID_Articulo);
    q.bind(QStringLiteral("captura"), fechaHora(l->Fecha_Hora));
    q.bind(QStringLiteral("usuario"), usuario);
    q.bind(QStringLiteral("fecha"), fecha(l->Fecha));
    q.bind(QStringLiteral("clave"), l->Clave);
    q.bind(QStringLiteral("almacen"), almacen);
    q.bind(QStringLiteral("cantidad"), l->Cantidad);
    q.exec();
  }
}

void PlanEnvio::vaciaCombinado() { qVaciaCom_.exec(); }

std::vector<PartidaPlan> PlanEnvio::calcula(Origen origen, int documento, int almacen, const QDateTime& fin,
                                            bool ordenarAlf) {
  fb::Query& q = origen == Origen::Documento ? qDocumento_ : qCombinado_;
  sinSentencia(q, sqlPlan(origen, ordenarAlf));
  if (origen == Origen::Documento) q.bind(QStringLiteral("documento"), documento);
  q.bind(QStringLiteral("almacen"), almacen);
  q.bind(QStringLiteral("fin"), fin);
  q.exec();
  std::vector<PartidaPlan> plan;
  while (q.fetch()) {
    PartidaPlan p;
    p.articulo = q.campo(0).aInt();
    p.clave = q.campo(1).aString();
    p.nombre = q.campo(2).aString();
    p.cantidad = q.campo(3).aDouble();
    p.inicio = q.campo(4).aFechaHora();
    p.entradas = q.campo(5).aDouble();
    p.salidas = q.campo(6).aDouble();
    p.unidades = Unidades(p.cantidad, p.entradas, p.salidas);
    plan.push_back(std::move(p));
  }
  for (PartidaPlan& p : plan) p.existencia = existencia(p.articulo, almacen);
  return plan;
}

double PlanEnvio::existencia(int articulo, int almacen) {
  qExistencia_.bind(QStringLiteral("articulo"), articulo);
  qExistencia_.bind(QStringLiteral("almacen"), almacen);
  qExistencia_.exec();
  const double e = qExistencia_.fetch() ? qExistencia_.campo(0).aDouble() : 0;
  qExistencia_.close();
  return e;
}

double PlanEnvio::Unidades(double cantidad, double entradas, double salidas) {
  const double r = cantidad - salidas + entradas;
  return r >= 0 ? r : 0;
}

QString PlanEnvio::ArticuloConDosClaves(const std::vector<PartidaPlan>& plan) {
  QHash<int, QString> claves;
  for (const PartidaPlan& p : plan) {
    auto it = claves.constFind(p.articulo);
    if (it != claves.cend() && *it != p.clave) return p.nombre;
    claves.insert(p.articulo, p.clave);
  }
  return {};
}

}  // namespace inventario
