/*
 * Works out the columns the table script declares and checks them against the database's system
 * tables. ColumnasDelScript strips comments, splits the script into statements and turns each
 * column of a CREATE TABLE or ALTER TABLE ... ADD into a ColumnaEsperada with its type normalized.
 * DiferenciasDeForma reads each table's columns once and renders their types with TipoDeSistema in
 * the same words, so a plain text comparison finds each mismatch.
 */
#include "config/forma_tablas.h"

#include <QHash>
#include <QRegularExpression>

namespace config {
namespace {

QString sinComentarios(const QString& texto) {
  // Non-greedy and across lines, so two block comments remove separately and the code between them
  // stays.
  static const QRegularExpression bloque(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression linea(QStringLiteral("--[^\\n]*"));
  return QString(texto).remove(bloque).remove(linea);
}

// The parts of a column list, split at the commas outside parentheses.
QStringList partes(const QString& lista) {
  QStringList r;
  // Depth of parentheses: the comma in DECIMAL(15,2) sits at depth 1 and stays in its part, so "ID
  // INTEGER, PRECIO DECIMAL(15,2)" gives two parts.
  int nivel = 0;
  QString actual;
  for (QChar c : lista) {
    if (c == u'(') ++nivel;
    else if (c == u')') --nivel;
    if (c == u',' && nivel == 0) {
      r << actual.trimmed();
      actual.clear();
    } else {
      actual += c;
    }
  }
  if (!actual.trimmed().isEmpty()) r << actual.trimmed();
  return r;
}

// A column definition ("USUARIO VARCHAR(31) NOT NULL"); false for a
// constraint of the table.
bool columnaDe(const QString& tabla, const QString& definicion, ColumnaEsperada* c) {
  static const QRegularExpression forma(
      QStringLiteral("^(\\w+)\\s+(DOUBLE\\s+PRECISION|(?:VAR)?CHAR(?:ACTER)?\\s*(?:\\(\\s*\\d+\\s*\\))?|"
                     "(?:DECIMAL|NUMERIC)\\s*(?:\\(\\s*\\d+\\s*(?:,\\s*\\d+\\s*)?\\))?|\\w+)"),
      QRegularExpression::CaseInsensitiveOption);
  static const QStringList restricciones{QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                         QStringLiteral("UNIQUE"), QStringLiteral("FOREIGN"), QStringLiteral("CHECK")};
  // simplified() folds line breaks and runs of spaces, so a definition split over lines still
  // matches. A constraint matches the pattern too, with its keyword as the name; the keyword list
  // is what turns it away.
  const QRegularExpressionMatch m = forma.match(definicion.simplified());
  if (!m.hasMatch() || restricciones.contains(m.captured(1).toUpper())) return false;
  static const QStringList basicos{QStringLiteral("SMALLINT"),  QStringLiteral("INTEGER"), QStringLiteral("INT"),
                                   QStringLiteral("BIGINT"),    QStringLiteral("FLOAT"),   QStringLiteral("DATE"),
                                   QStringLiteral("TIME"),      QStringLiteral("TIMESTAMP"), QStringLiteral("BLOB")};
  // With the spaces gone, "VARCHAR (31)" and "VARCHAR(31)" compare equal; DOUBLE PRECISION is the
  // one type that needs its space back.
  QString tipo = m.captured(2).toUpper().remove(u' ');
  c->tabla = tabla.toUpper();
  c->columna = m.captured(1).toUpper();
  c->dominio = false;
  if (tipo == QLatin1String("DOUBLEPRECISION")) tipo = QStringLiteral("DOUBLE PRECISION");
  else if (tipo == QLatin1String("INT")) tipo = QStringLiteral("INTEGER");
  else if (tipo.startsWith(QLatin1String("CHARACTER"))) tipo = QStringLiteral("CHAR") + tipo.mid(9);
  // Defaults the script leaves implicit are written out as the system tables give them: CHAR
  // becomes CHAR(1), DECIMAL becomes DECIMAL(9,0), and NUMERIC(15) becomes NUMERIC(15,0) by
  // inserting ",0" before the closing parenthesis.
  if (tipo == QLatin1String("CHAR")) tipo = QStringLiteral("CHAR(1)");
  else if (tipo == QLatin1String("DECIMAL") || tipo == QLatin1String("NUMERIC")) tipo += QStringLiteral("(9,0)");
  else if ((tipo.startsWith(QLatin1String("DECIMAL(")) || tipo.startsWith(QLatin1String("NUMERIC("))) &&
           !tipo.contains(u','))
    tipo.insert(tipo.size() - 1, QStringLiteral(",0"));
  const bool conLargo = tipo.contains(u'(');
  // A type with no length that is not built in is a domain name: "ACTIVO D_SINO" expects the
  // column declared with D_SINO.
  c->dominio = !conLargo && !basicos.contains(tipo) && tipo != QLatin1String("DOUBLE PRECISION");
  c->tipo = tipo;
  return true;
}

QString entera(int subtipo, int precision, int escala, const char* nombre) {
  // Integer storage with a decimal subtype or a scale is a scaled number; the scale is kept
  // negative, so subtipo 2, precision 15, escala -2 gives DECIMAL(15,2).
  if (subtipo == 1 || subtipo == 2 || escala != 0)
    return QStringLiteral("%1(%2,%3)")
        .arg(subtipo == 1 ? QStringLiteral("NUMERIC") : QStringLiteral("DECIMAL"))
        .arg(precision)
        .arg(-escala);
  return QLatin1String(nombre);
}

}  // namespace

QList<ColumnaEsperada> ColumnasDelScript(const QString& script) {
  static const QRegularExpression crea(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)\\s*\\((.*)\\)$"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression agrega(QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+(.*)$"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
  QList<ColumnaEsperada> r;
  for (const QString& sentencia : fb::Script::dividir(sinComentarios(script))) {
    const QString s = sentencia.trimmed();
    ColumnaEsperada c;
    // The greedy (.*) runs to the statement's last closing parenthesis, so nested ones such as
    // DECIMAL(15,2) stay inside the column list.
    if (const auto m = crea.match(s); m.hasMatch()) {
      for (const QString& parte : partes(m.captured(2)))
        if (columnaDe(m.captured(1), parte, &c)) r << c;
    } else if (const auto a = agrega.match(s); a.hasMatch()) {
      if (columnaDe(a.captured(1), a.captured(2), &c)) r << c;
    }
  }
  return r;
}

QString TipoDeSistema(int tipo, int subtipo, int precision, int escala, int largo) {
  switch (tipo) {
    case 7: return entera(subtipo, precision, escala, "SMALLINT");
    case 8: return entera(subtipo, precision, escala, "INTEGER");
    case 16: return entera(subtipo, precision, escala, "BIGINT");
    case 10: return QStringLiteral("FLOAT");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    case 14: return QStringLiteral("CHAR(%1)").arg(largo);
    case 37: return QStringLiteral("VARCHAR(%1)").arg(largo);
    case 261: return QStringLiteral("BLOB");
    // An unlisted code gives text no script type can equal, so a column of that type checked by
    // type is reported as differing.
    default: return QStringLiteral("tipo %1").arg(tipo);
  }
}

QStringList DiferenciasDeForma(fb::Database& db, fb::Transaction& tr, const QList<ColumnaEsperada>& esperadas) {
  fb::Query q(db, tr);
  // Names are trimmed because the system tables keep them blank-padded; largo prefers the
  // character length, so a multi-byte VARCHAR(31) reads 31 rather than its byte count.
  q.setSql(QStringLiteral(
      "select trim(rf.rdb$field_name) as columna, trim(rf.rdb$field_source) as dominio, f.rdb$field_type as tipo, "
      "coalesce(f.rdb$field_sub_type, 0) as subtipo, coalesce(f.rdb$field_precision, 0) as digitos, "
      "coalesce(f.rdb$field_scale, 0) as escala, coalesce(f.rdb$character_length, f.rdb$field_length) as largo\n"
      "from rdb$relation_fields rf\n"
      "  join rdb$fields f on f.rdb$field_name = rf.rdb$field_source\n"
      "where rf.rdb$relation_name = :tabla"));
  struct Real {
    QString tipo, dominio;
  };
  QHash<QString, QHash<QString, Real>> porTabla;
  QStringList r;
  for (const ColumnaEsperada& c : esperadas) {
    // Each table is queried once; a table with no columns still gets an empty entry, so its later
    // columns skip the query.
    if (!porTabla.contains(c.tabla)) {
      QHash<QString, Real>& columnas = porTabla[c.tabla];
      q.bind(QStringLiteral("tabla"), c.tabla);
      q.exec();
      const auto entero = [&q](const char* nombre) { return q.campo(QLatin1String(nombre)).aInt(); };
      while (q.fetch()) {
        const QString tipo =
            TipoDeSistema(entero("TIPO"), entero("SUBTIPO"), entero("DIGITOS"), entero("ESCALA"), entero("LARGO"));
        columnas.insert(q.campo(QStringLiteral("COLUMNA")).aString(),
                        Real{tipo, q.campo(QStringLiteral("DOMINIO")).aString()});
      }
    }
    const QHash<QString, Real>& columnas = porTabla[c.tabla];
    const QString nombre = c.tabla + u'.' + c.columna;
    // No columns at all means the table is missing; each of its columns gives this same line, and
    // removeDuplicates leaves one.
    if (columnas.isEmpty()) {
      r << QStringLiteral("Falta la tabla %1").arg(c.tabla);
      continue;
    }
    const auto it = columnas.constFind(c.columna);
    if (it == columnas.cend()) {
      r << QStringLiteral("Falta la columna %1 (%2)").arg(nombre, c.tipo);
      continue;
    }
    const QString real = c.dominio ? it->dominio : it->tipo;
    if (real != c.tipo)
      r << QStringLiteral("La columna %1 es %2, debe ser %3").arg(nombre, real, c.tipo);
  }
  r.removeDuplicates();
  return r;
}

}  // namespace config
