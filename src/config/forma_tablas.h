#pragma once
// The shape the program's tables must have: every column with its type and
// length, read from the table script itself (its CREATE TABLE statements and
// the columns its ALTER TABLE ... ADD statements add), and compared with
// what the company database's system tables say it has. The installer
// skips a table that already exists, so a table left by someone else with a
// column too short (a user name of 8 characters) would otherwise pass.

#include "plataforma/fb/fb.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace config {

struct ColumnaEsperada {
  QString tabla;
  QString columna;
  QString tipo;          // "VARCHAR(31)", "DECIMAL(15,2)", "INTEGER", ... or a domain's name
  bool dominio = false;  // `tipo` names a domain: the column must be declared with it
};

// The columns the statements of `script` declare, in order.
QList<ColumnaEsperada> ColumnasDelScript(const QString& script);

// The type of a column as the system tables describe it, in the script's words.
QString TipoDeSistema(int tipo, int subtipo, int precision, int escala, int largo);

// One line per column that is missing or differs, empty when all match.
QStringList DiferenciasDeForma(fb::Database& db, fb::Transaction& tr, const QList<ColumnaEsperada>& esperadas);

}  // namespace config
