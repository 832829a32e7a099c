/*
 * Answers schema questions by counting matching rows in the Firebird system tables
 * rdb$relation_fields, rdb$relations and rdb$procedures. Every probe runs on the session's single
 * shared statement qQuery and sets its SQL again, replacing whatever that statement held before.
 * Procedure answers are kept in the session's cache under the cleaned name.
 */
#include "comun/esquema.h"

#include "comun/sesion.h"

namespace comun {
namespace {

// Blanks, carriage returns and line feeds removed, in capitals.
QString nombreLimpio(const QString& nombre) {
  QString limpio;
  for (QChar c : nombre)
    if (c != u' ' && c != u'\r' && c != u'\n') limpio += c;
  return limpio.toUpper();
}

bool cuentaPositiva(const QString& sql, const std::vector<std::pair<QString, fb::Valor>>& binds) {
  // The statement is shared, so a caller must not be in the middle of reading rows from qQuery
  // when it calls a probe.
  fb::Query& q = Sesion::actual().qQuery;
  q.setSql(sql);
  for (const auto& [nombre, valor] : binds) q.bind(nombre, valor);
  // No row back from the count is taken as "does not exist".
  const auto fila = q.unaFila();
  return fila && (*fila)[0].aInt() > 0;
}

}  // namespace

// Unlike the table and procedure checks, both names go to the query unchanged, so the caller must
// give the form the system table stores.
bool ExisteCampo(const QString& tabla, const QString& campo) {
  return cuentaPositiva(QStringLiteral("select count(*)\n"
                                       "from rdb$relation_fields\n"
                                       "where rdb$relation_name = :t\n"
                                       "  and rdb$field_name=:f"),
                        {{QStringLiteral("t"), tabla}, {QStringLiteral("f"), campo}});
}

bool ExisteTabla(const QString& tabla) {
  return cuentaPositiva(QStringLiteral("select count(*)\n"
                                       "from rdb$relations\n"
                                       "where rdb$relation_name=:n"),
                        {{QStringLiteral("n"), nombreLimpio(tabla)}});
}

bool ExisteProcedimiento(const QString& nombre) {
  const QString limpio = nombreLimpio(nombre);
  auto& cache = Sesion::actual().cacheProcedimientos;
  // False answers are cached too, so a procedure created later in the run still reads as missing.
  if (auto it = cache.constFind(limpio); it != cache.cend()) return *it;
  const bool existe = cuentaPositiva(QStringLiteral("select count(*)\n"
                                                    "from rdb$procedures\n"
                                                    "where rdb$procedure_name = :s"),
                                     {{QStringLiteral("s"), limpio}});
  cache.insert(limpio, existe);
  return existe;
}

}  // namespace comun
