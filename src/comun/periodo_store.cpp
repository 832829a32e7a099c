/*
 * Keeps the per-user view period as a path of REGISTRY nodes, each found by parent id and name.
 * GuardaPeriodo walks the user, folder, list and value nodes with NodoRegistryConfig, creating
 * each missing one, then updates the value, all in one unit of work on the configuration database.
 * LeeValor reads the same path in one nested query and creates nothing. LeePeriodoCaptura reads
 * the ERP's capture dates from the company database over its own connection and view transaction.
 */
#include "comun/periodo_store.h"

#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"

#include <stdexcept>

namespace comun {
namespace {

// LeeValor's query spells this name as a literal, so the two must stay equal.
const QString kValorPeriodo = QStringLiteral("Período");

// Shared by the existence check and the lookup after an insert. A node is identified by its parent
// id and name, and having no row gives nullopt.
std::optional<int> elementoId(fb::Query& q, int padre, const QString& nombre) {
  q.setSql(QStringLiteral("select elemento_id\n"
                          "from registry\n"
                          "where padre_id=:padre and nombre=:nombre"));
  q.bind(QStringLiteral("padre"), padre);
  q.bind(QStringLiteral("nombre"), nombre);
  if (const auto fila = q.unaFila()) return (*fila)[QStringLiteral("ELEMENTO_ID")].aInt();
  return std::nullopt;
}

}  // namespace

UbicacionPeriodo UbicacionDe(VistaPeriodo vista) {
  switch (vista) {
    case VistaPeriodo::Reportes:
      return {QStringLiteral("Inventarios"), QStringLiteral("VisorREPORTES")};
    case VistaPeriodo::Compras:
      return {QStringLiteral("Compras"), QStringLiteral("VisorCOMPRAS")};
    case VistaPeriodo::Entradas:
      break;
  }
  return {QStringLiteral("Inventarios"), QStringLiteral("VisorENTRADAS")};
}

PeriodoStore::PeriodoStore(Sesion& sesion) : s_(sesion) {}
PeriodoStore::PeriodoStore() : s_(Sesion::actual()) {}

// The user's folder is named by the logon name in capitals, bound as a
// parameter in the read and in the write alike, so both find the same node
// whatever user the configuration database's connection carries.
QString PeriodoStore::usuario() { return UsuarioActual().toUpper(); }

int PeriodoStore::NodoRegistryConfig(int padre, const QString& nombre, QChar tipo) {
  s_.StartConfig();
  fb::Query q(s_.fbConfig, s_.fbConfigTrans);
  // The lookup comes first so an existing node is reused instead of inserted again.
  if (auto id = elementoId(q, padre, nombre)) return *id;
  q.setSql(QStringLiteral("INSERT INTO registry\n"
                          "(nombre, tipo, padre_id)\n"
                          "VALUES (:nombre, :tipo, :padre_id)"));
  q.bind(QStringLiteral("nombre"), nombre);
  q.bind(QStringLiteral("tipo"), QString(tipo));
  q.bind(QStringLiteral("padre_id"), padre);
  q.exec();
  // The id is queried again after the insert because the database assigns it. It comes back as 0
  // if the row still cannot be found.
  return elementoId(q, padre, nombre).value_or(0);
}

QString PeriodoStore::LeeValor(VistaPeriodo vista) {
  const UbicacionPeriodo donde = UbicacionDe(vista);
  fb::Query q(s_.fbConfig, s_.fbConfigTrans);
  // The innermost subquery finds the user's folder under the root (padre_id 0), then the folder,
  // the list and the value. A missing level matches no row, so the result is an empty string.
  q.setSql(QStringLiteral("select valor\n"
                          "from registry\n"
                          "where nombre='Período' and padre_id=\n"
                          "   (select elemento_id\n"
                          "    from registry\n"
                          "    where nombre=:lista and padre_id=\n"
                          "       (select elemento_id\n"
                          "        from registry\n"
                          "        where nombre=:carpeta and padre_id=\n"
                          "           (select elemento_id\n"
                          "            from registry r\n"
                          "            where padre_id=0 and nombre=:usuario)))"));
  q.bind(QStringLiteral("lista"), donde.lista);
  q.bind(QStringLiteral("carpeta"), donde.carpeta);
  // This is the same capitalised name GuardaPeriodo binds, so the read finds the node the write
  // made.
  q.bind(QStringLiteral("usuario"), usuario());
  const auto fila = q.unaFila();
  return fila ? (*fila)[QStringLiteral("VALOR")].aString() : QString();
}

bool PeriodoStore::LeePeriodo(Periodo& periodo, VistaPeriodo vista, const QDate& hoy) {
  return periodo.aplicaValorGuardado(LeeValor(vista), hoy);
}

void PeriodoStore::GuardaPeriodo(const Periodo& periodo, VistaPeriodo vista) {
  UnidadTrabajo::EnConfig(s_, UnidadTrabajo::ComoError).corre([&] {
    const QString valor = periodo.valorGuardado();
    const UbicacionPeriodo donde = UbicacionDe(vista);
    // Each returned id becomes the parent of the next lookup, which builds the path LeeValor
    // follows.
    int nodo = NodoRegistryConfig(0, usuario(), u'L');
    nodo = NodoRegistryConfig(nodo, donde.carpeta, u'L');
    nodo = NodoRegistryConfig(nodo, donde.lista, u'L');
    nodo = NodoRegistryConfig(nodo, kValorPeriodo, u'V');

    fb::Query q(s_.fbConfig, s_.fbConfigTrans);
    q.setSql(QStringLiteral("UPDATE registry\n"
                            "SET valor = :valor\n"
                            "WHERE elemento_id = :elemento_id"));
    q.bind(QStringLiteral("valor"), valor);
    q.bind(QStringLiteral("elemento_id"), nodo);
    q.exec();
    // Throwing inside the unit of work also rolls back any nodes inserted above.
    if (q.filasAfectadas() == 0) throw std::runtime_error("No fue posible actualizar la tabla: registry");
  });
}

void PeriodoStore::LeePeriodoCaptura(Periodo& periodo, const QDate& hoy) {
  // The dates are cleared first, so a missing FechaInicial or FechaFinal stays invalid and Titulo
  // turns kind 4 into kind 0.
  periodo.pfecha1 = periodo.pfecha2 = QDate();
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("select nombre,valor\n"
                          "from registry\n"
                          "where padre_id=\n"
                          "    (select elemento_id\n"
                          "    from registry\n"
                          "    where nombre='PeriodoCaptura del Registry' and padre_id=\n"
                          "        (select elemento_id\n"
                          "        from registry\n"
                          "        where nombre='Inventarios' and padre_id=\n"
                          "            (select elemento_id\n"
                          "            from registry\n"
                          "            where padre_id=0 and nombre='PreferenciasEmpresa')))"));
  q.exec();
  while (q.fetch()) {
    const QString nombre = q.campo(QStringLiteral("NOMBRE")).aString();
    const QString valor = q.campo(QStringLiteral("VALOR")).aString();
    // A value that is present but unreadable becomes today rather than invalid; other names under
    // the node are ignored.
    if (nombre == QLatin1String("FechaInicial")) periodo.pfecha1 = FechaCaptura(valor, hoy);
    else if (nombre == QLatin1String("FechaFinal")) periodo.pfecha2 = FechaCaptura(valor, hoy);
  }
}

}  // namespace comun
