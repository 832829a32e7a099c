#include "base_temporal.h"

#include <QDir>

namespace prueba {

BaseTemporal::BaseTemporal(const QString& nombre, const QString& esquema)
    : ruta_(dir_.filePath(nombre + QStringLiteral(".fdb"))) {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
  // The embedded engine keeps its lock files there and does not make the folder.
  const QString bloqueos = qEnvironmentVariable("FIREBIRD_LOCK");
  if (!bloqueos.isEmpty()) QDir().mkpath(bloqueos);
  fb::Database db;
  db.crear(parametros());
  if (!esquema.isEmpty()) {
    fb::Transaction tr(db);
    fb::Script::ejecutar(db, tr, esquema);
  }
  db.desconectar();
}

fb::ParametrosConexion BaseTemporal::parametros() const {
  fb::ParametrosConexion p;
  p.base = ruta_;
  p.usuario = QStringLiteral("SYSDBA");
  // The embedded engine takes the user as given and asks for no password.
  return p;
}

void ejecuta(fb::Database& db, const QString& sql) {
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  q.setSql(sql);
  q.exec();
  tr.commit();
}

fb::Campo lee(fb::Database& db, const QString& sql) {
  fb::Transaction tr(db);
  const auto c = fb::valorUnico(db, tr, sql);
  if (!c) throw std::runtime_error("no row");
  tr.commit();
  return *c;
}

}  // namespace prueba
