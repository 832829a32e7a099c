#include "plataforma/fb/interno.h"

namespace fb {
namespace {

bool iniciaNombre(QChar c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool siguesNombre(QChar c) { return iniciaNombre(c) || (c >= u'0' && c <= u'9') || c == u'$'; }

// One past `cierre` searched from `desde`, or the end of the text when the
// literal or comment is never closed.
int despuesDe(const QString& s, const QString& cierre, int desde) {
  const auto p = s.indexOf(cierre, desde);
  return p < 0 ? static_cast<int>(s.size()) : static_cast<int>(p + cierre.size());
}

QChar cierreDeQ(QChar apertura) {
  switch (apertura.unicode()) {
    case u'(': return u')';
    case u'[': return u']';
    case u'{': return u'}';
    case u'<': return u'>';
    default: return apertura;
  }
}

}  // namespace

int finLiteral(const QString& s, int i) {
  const QChar c = s[i];
  if (c == u'\'' || c == u'"') return despuesDe(s, QString(c), i + 1);
  // q'{...}' quotes text that may hold apostrophes; the q must start a word.
  const bool q = (c == u'q' || c == u'Q') && i + 2 < s.size() && s[i + 1] == u'\'' &&
                 (i == 0 || !siguesNombre(s[i - 1]));
  if (q) return despuesDe(s, QString(cierreDeQ(s[i + 2])) + u'\'', i + 3);
  return -1;
}

int finComentario(const QString& s, int i) {
  if (i + 1 >= s.size()) return -1;
  if (s[i] == u'-' && s[i + 1] == u'-') {
    const auto p = s.indexOf(u'\n', i);
    return p < 0 ? static_cast<int>(s.size()) : static_cast<int>(p);
  }
  if (s[i] == u'/' && s[i + 1] == u'*') return despuesDe(s, QStringLiteral("*/"), i + 2);
  return -1;
}

namespace {

// Walks the statement once: literals, comments and plain text go to `texto`
// as they are; each :NAME (upper case) goes to `parametro`, and a "?" to `posicional`.
template <class Texto, class Parametro, class Posicional>
void recorre(const QString& sql, Texto texto, Parametro parametro, Posicional posicional) {
  const int n = static_cast<int>(sql.size());
  for (int i = 0; i < n;) {
    int fin = finComentario(sql, i);
    if (fin < 0) fin = finLiteral(sql, i);
    if (fin >= 0) {
      texto(QStringView(sql).mid(i, fin - i));
      i = fin;
      continue;
    }
    if (sql[i] == u'?') posicional();
    if (sql[i] != u':' || i + 1 >= n || !iniciaNombre(sql[i + 1])) {
      texto(QStringView(sql).mid(i++, 1));
      continue;
    }
    int j = i + 1;
    while (j < n && siguesNombre(sql[j])) ++j;
    parametro(sql.mid(i + 1, j - i - 1).toUpper());
    i = j;
  }
}

}  // namespace

SqlConParametros extraeParametros(const QString& sql) {
  SqlConParametros r;
  r.sql.reserve(sql.size());
  recorre(
      sql, [&](QStringView t) { r.sql += t; },
      [&](const QString& nombre) {
        auto k = r.nombres.indexOf(nombre);
        if (k < 0) {
          k = r.nombres.size();
          r.nombres.append(nombre);
        }
        r.nombrePorPosicion.push_back(static_cast<int>(k));
        r.sql += u'?';
      },
      [&] { r.nombrePorPosicion.push_back(-1); });  // keeps later positions in step
  return r;
}

QString sustituyeParametros(const QString& sql, const std::function<QString(const QString& nombre)>& texto) {
  QString r;
  r.reserve(sql.size());
  recorre(
      sql, [&](QStringView t) { r += t; }, [&](const QString& nombre) { r += texto(nombre); }, [] {});
  return r;
}

QStringList parametrosDe(const QString& sql) { return extraeParametros(sql).nombres; }

}  // namespace fb
