/*
 * Runs the logon's SQL. It uses one reusable Query on the configuration connection and the
 * session's shared Query for the company database. Each lookup rebinds the same object, so calls
 * must not overlap. Single-row reads go through campoDe, and registry lookups walk nodes by parent
 * id starting from root 0.
 */
#include "shell/acceso_store.h"

#include "comun/generales.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"

namespace shell {
namespace {

// The field `nombre` of the first row; a null value when there is no row.
fb::Campo campoDe(fb::Query& q, const QString& nombre) {
  const auto fila = q.unaFila();
  // A missing row becomes a null field, so callers treat "no row" and "null value" alike.
  return fila ? (*fila)[nombre] : fb::Campo(QString(), QVariant(), true);
}

}  // namespace

AccesoStore::AccesoStore(comun::Sesion& sesion) : s_(sesion), Query(sesion.fbConfig, sesion.fbConfigTrans) {}

AccesoStore::~AccesoStore() = default;

QStringList AccesoStore::EmpresasDe(const QString& usuario) {
  Query.setSql(QStringLiteral("select usuario_id,acceso_empresas\n"
                              "from usuarios\n"
                              "where nombre=:usr\n"
                              "  and tipo='U'"));
  Query.bind(QStringLiteral("usr"), usuario);
  int id = 0;
  QString acceso;
  if (const auto fila = Query.unaFila()) {
    id = (*fila)[QStringLiteral("USUARIO_ID")].aInt();
    acceso = (*fila)[QStringLiteral("ACCESO_EMPRESAS")].aString();
  }

  // Only access "L" narrows the list. Any other value gives every company, and so does an unknown
  // user, whose acceso stays empty.
  if (acceso == QStringLiteral("L")) {
    Query.setSql(QStringLiteral("select e.nombre_corto\n"
                                "from empresas e\n"
                                "  join empresas_usuarios u on e.empresa_id=u.empresa_id\n"
                                "where u.usuario_id=:id"));
    Query.bind(QStringLiteral("id"), id);
  } else {
    Query.setSql(QStringLiteral("select nombre_corto\n"
                                "from empresas"));
  }
  Query.exec();
  QStringList empresas;
  while (Query.fetch()) empresas << Query.campo(QStringLiteral("NOMBRE_CORTO")).aString();
  return empresas;
}

QString AccesoStore::UltimaEmpresa(const QString& usuario) {
  Query.setSql(QStringLiteral("select valor\n"
                              "from registry\n"
                              "where nombre='Empresa'\n"
                              "  and padre_id=\n"
                              "    (select elemento_id\n"
                              "    from registry\n"
                              "    where nombre='Microsip'\n"
                              "      and padre_id=\n"
                              "        (select elemento_id\n"
                              "        from registry\n"
                              "        where nombre=:usr\n"
                              "          and padre_id=0))"));
  Query.bind(QStringLiteral("usr"), usuario);
  // The nested selects walk from the user's node under root 0 to the Empresa value. Stored text
  // that parses to 0 or less, or a missing row, ends with an empty result.
  const int id = comun::ValEntero(campoDe(Query, QStringLiteral("VALOR")).aString());
  if (id <= 0) return {};
  Query.setSql(QStringLiteral("select nombre_corto\n"
                              "from empresas\n"
                              "where empresa_id=:id"));
  Query.bind(QStringLiteral("id"), id);
  return campoDe(Query, QStringLiteral("NOMBRE_CORTO")).aString();
}

int AccesoStore::EmpresaId(const QString& nombreCorto) {
  Query.setSql(QStringLiteral("select empresa_id\n"
                              "from empresas\n"
                              "where nombre_corto=:n"));
  Query.bind(QStringLiteral("n"), nombreCorto);
  return campoDe(Query, QStringLiteral("EMPRESA_ID")).aInt();
}

int AccesoStore::NodoConfig(const QString& nombre, int padre, const QString& tipo, const QString& valor,
                            bool escribir) {
  Query.setSql(QStringLiteral("SELECT elemento_id\n"
                              "FROM registry\n"
                              "WHERE nombre = :nombre and padre_id = :padre_id"));
  Query.bind(QStringLiteral("nombre"), nombre);
  Query.bind(QStringLiteral("padre_id"), padre);
  const fb::Campo encontrado = campoDe(Query, QStringLiteral("ELEMENTO_ID"));
  int id = encontrado.aInt();
  // An existing node is returned untouched unless `escribir` asks to rewrite its type and value.
  if (!encontrado.esNulo() && !escribir) return id;

  if (encontrado.esNulo()) {
    // A new id comes from the ID_CATALOGOS generator; generator values are not rolled back, so a
    // failed insert still uses one up.
    Query.setSql(QStringLiteral("select GEN_ID(ID_CATALOGOS,1) AS id from rdb$database"));
    id = campoDe(Query, QStringLiteral("ID")).aInt();
  }
  // With no MATCHING clause, UPDATE OR INSERT matches on the primary key, so a found id rewrites
  // that row in place.
  Query.setSql(QStringLiteral("UPDATE or INSERT INTO registry\n"
                              "(elemento_id, nombre, tipo, padre_id, valor)\n"
                              "VALUES (:elemento_id, :nombre, :tipo, :padre_id, :valor)"));
  Query.bind(QStringLiteral("elemento_id"), id);
  Query.bind(QStringLiteral("nombre"), nombre);
  Query.bind(QStringLiteral("tipo"), tipo);
  Query.bind(QStringLiteral("padre_id"), padre);
  Query.bind(QStringLiteral("valor"), valor);
  Query.exec();
  Query.close();
  return id;
}

bool AccesoStore::GuardaUltimaEmpresa(const QString& usuario, int empresaId) {
  try {
    // The user's node and its child are created only when missing; only the Empresa value is
    // written with `escribir`, so existing folder rows keep their contents.
    comun::UnidadTrabajo::EnConfig(s_, comun::UnidadTrabajo::ComoError).corre([&] {
      const int carpeta = NodoConfig(usuario, 0, QStringLiteral("L"));
      const int microsip = NodoConfig(QStringLiteral("Microsip"), carpeta, QStringLiteral("L"));
      NodoConfig(QStringLiteral("Empresa"), microsip, QStringLiteral("V"), QString::number(empresaId), true);
    });
    return true;
  } catch (const comun::Rechazo&) {
    // Closes the Query, which the failed work may have left mid-statement, before reporting false.
    Query.close();
    return false;
  }
}

void AccesoStore::CargaAccesos(const QString& usuario) {
  // The session's Query is used rather than this store's, because the rights live in the company
  // database and not the configuration one.
  fb::Query& q = s_.Query;
  q.setSql(QStringLiteral("select modulo,acceso\n"
                          "from kvr_permisos\n"
                          "where usuario=:u"));
  q.bind(QStringLiteral("u"), usuario);
  q.exec();
  while (q.fetch()) {
    const std::int64_t modulo = q.campo(QStringLiteral("MODULO")).aInt64();
    // The rights window writes only modules 1 to 133; anything else in the
    // table is not a module of this program.
    if (modulo < 0 || modulo >= comun::kModulos) continue;
    // Only the low 32 bits of ACCESO are kept in the rights word.
    s_.Accesos[static_cast<std::size_t>(modulo)] =
        static_cast<std::uint32_t>(q.campo(QStringLiteral("ACCESO")).aInt64());
  }
}

QString AccesoStore::NombreEmpresa() {
  fb::Query& q = s_.Query;
  q.setSql(QStringLiteral("select Valor\n"
                          "from registry\n"
                          "where padre_id=(select elemento_id from registry where padre_id=0 and nombre='DatosEmpresa')\n"
                          "  and nombre='Nombre'"));
  // Reads the Nombre value under the root node DatosEmpresa, the same lookup AccesoProvisional
  // makes.
  return campoDe(q, QStringLiteral("VALOR")).aString();
}

}  // namespace shell
