/*
 * Small helpers over Query for one-shot statements. valorUnico runs a statement with named binds
 * and returns the first column of its first row, and genId uses it to step a generator.
 * ejecutaProcedimiento builds an EXECUTE PROCEDURE call with positional markers and copies the
 * first returned row into a Fila, whose operator[] finds fields by name.
 */
#include "plataforma/fb/interno.h"

namespace fb {

std::optional<Campo> valorUnico(Database& db, Transaction& tr, const QString& sql,
                                const std::vector<std::pair<QString, Valor>>& binds) {
  Query q(db, tr);
  q.setSql(sql);
  for (const auto& [nombre, valor] : binds) q.bind(nombre, valor);
  q.exec();
  // No row and a row without columns both give nullopt, so callers cannot tell them apart.
  if (!q.fetch() || q.numCampos() == 0) return std::nullopt;
  return q.campo(0);
}

// The generator's name is spliced into the text, so it is checked first; the
// step is a number written by us.
std::int64_t genId(Database& db, Transaction& tr, const QString& nombre, std::int64_t paso) {
  exigeIdentificador(nombre);
  const auto valor = valorUnico(
      db, tr, QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(nombre).arg(paso));
  if (!valor) fallaUso(QStringLiteral("gen_id de %1 no devolvió valor").arg(nombre));
  return valor->aInt64();
}

std::optional<Fila> ejecutaProcedimiento(Database& db, Transaction& tr, const QString& nombre,
                                         const std::vector<Valor>& argumentos) {
  exigeIdentificador(nombre);
  QStringList marcas;
  // Markers are numbered from zero: three arguments give :P0,:P1,:P2, bound below by the same
  // names without the colon.
  for (std::size_t i = 0; i < argumentos.size(); ++i) marcas.append(QStringLiteral(":P%1").arg(i));
  QString sql = QStringLiteral("EXECUTE PROCEDURE ") + nombre.toUpper();
  // With no arguments no parentheses are written at all.
  if (!marcas.isEmpty()) sql += u'(' + marcas.join(u',') + u')';
  Query q(db, tr);
  q.setSql(sql);
  for (std::size_t i = 0; i < argumentos.size(); ++i) q.bind(QStringLiteral("P%1").arg(i), argumentos[i]);
  q.exec();
  if (!q.fetch()) return std::nullopt;
  Fila fila;
  for (int i = 0; i < q.numCampos(); ++i) fila.campos.push_back(q.campo(i));
  return fila;
}

const Campo& Fila::operator[](const QString& nombre) const {
  for (const Campo& c : campos) {
    // Names match regardless of case; with duplicate names the first one wins.
    if (c.nombre().compare(nombre, Qt::CaseInsensitive) == 0) return c;
  }
  fallaUso(QStringLiteral("La fila no tiene el campo %1").arg(nombre));
}

}  // namespace fb
