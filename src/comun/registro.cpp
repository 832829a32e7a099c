#include "comun/registro.h"

#include "comun/sesion.h"

#include <QHash>

#include <algorithm>

#include <optional>
#include <utility>

namespace comun {
namespace {

const QString kSelect = QStringLiteral(
    "SELECT registro_id,valor\n"
    "FROM kvr_registro\n"
    "WHERE nombre = :nombre and padre_id = :padre");
const QString kUpdate = QStringLiteral(
    "UPDATE kvr_registro\n"
    "SET tipo = :tipo, valor = :valor\n"
    "WHERE nombre = :nombre and padre_id = :padre_id");
const QString kInsert = QStringLiteral(
    "INSERT INTO kvr_registro\n"
    "(nombre, tipo, padre_id, valor)\n"
    "VALUES (:nombre, :tipo, :padre_id, :valor)");

constexpr QChar kCarpeta = u'F';
constexpr QChar kValor = u'V';

struct Fila {
  int id = 0;
  QString valor;
};

// qReg keeps its one text, so it is prepared once for the whole run.
std::optional<Fila> buscaFila(Sesion& s, const QString& nombre, int padre) {
  fb::Query& q = s.qReg;
  if (q.sql() != kSelect) q.setSql(kSelect);
  q.bind(QStringLiteral("nombre"), nombre);
  q.bind(QStringLiteral("padre"), padre);
  if (const auto f = q.unaFila())
    return Fila{(*f)[QStringLiteral("REGISTRO_ID")].aInt(), (*f)[QStringLiteral("VALOR")].aString()};
  return std::nullopt;
}

// Update first, insert when nothing was updated; each statement commits the
// update transaction (qRegUpd commits automatically).
void escribeFila(Sesion& s, const QString& nombre, QChar tipo, const QString& valor, int padre) {
  const fb::Valor dato = tipo == kCarpeta ? fb::Valor(fb::nulo) : fb::Valor(valor);
  fb::Query& q = s.qRegUpd;
  for (const QString& sql : {kUpdate, kInsert}) {
    q.setSql(sql);
    q.bind(QStringLiteral("tipo"), QString(tipo));
    q.bind(QStringLiteral("valor"), dato);
    q.bind(QStringLiteral("nombre"), nombre);
    q.bind(QStringLiteral("padre_id"), padre);
    q.exec();
    if (q.filasAfectadas() > 0) return;
  }
}

// The id of the row `nombre` under `padre` (0 when there is none). In read
// mode an existing row is only read (a value's text goes into `valor`); a
// write, or a read that finds nothing, writes the row and looks it up again.
int NodoRegistro(Sesion& s, const QString& nombre, QChar tipo, QString& valor, bool leer, int padre) {
  std::optional<Fila> fila = buscaFila(s, nombre, padre);
  if (!leer || !fila) {
    escribeFila(s, nombre, tipo, valor, padre);
    fila = buscaFila(s, nombre, padre);
  } else if (tipo == kValor) {
    valor = fila->valor;
  }
  return fila ? fila->id : 0;
}

QString claveCache(const QString& c1, const QString& c2, const QString& c3) {
  return (c1 + u'*' + c2 + u'*' + c3).toCaseFolded();
}

// The id of the innermost folder of c1/c2/c3 (0: the root level).
int CarpetaRegistro(Sesion& s, const QString& c1, const QString& c2, const QString& c3, bool leer) {
  const QString clave = claveCache(c1, c2, c3);
  if (auto it = s.cacheCarpetas.constFind(clave); it != s.cacheCarpetas.cend()) return *it;
  int padre = 0;
  QString sinValor;
  for (const QString& carpeta : {c1, c2, c3}) {
    if (carpeta.isEmpty()) continue;
    padre = NodoRegistro(s, carpeta, kCarpeta, sinValor, leer, padre);
    if (leer && padre == 0) break;
  }
  if (padre > 0) s.cacheCarpetas.insert(clave, padre);
  return padre;
}

}  // namespace

void ValorRegistro(const QString& c3, const QString& c1, const QString& c2, const QString& nombre,
                   QString& valor, bool leer) {
  // A text the database cannot hold is refused before the first statement:
  // the folder writes would otherwise commit, and the caller's pending work with them.
  for (const QString& texto : {c1, c2, c3, nombre, leer ? QString() : valor}) fb::aWin1252(texto);
  Sesion& s = Sesion::actual();
  if (leer) valor.clear();
  const int carpeta = CarpetaRegistro(s, c1, c2, c3, leer);
  NodoRegistro(s, nombre, kValor, valor, leer, carpeta);
}

QString LeeRegistro(const QString& c3, const QString& c1, const QString& c2, const QString& nombre) {
  QString valor;
  ValorRegistro(c3, c1, c2, nombre, valor, true);
  return valor;
}

namespace {

// The rows under the named top-level rows, down to a value under three
// folders, in one statement.
const QString kArbol = QStringLiteral(
    "WITH RECURSIVE T (REGISTRO_ID, NOMBRE, PADRE_ID, VALOR, NIVEL) AS (\n"
    "  SELECT REGISTRO_ID, NOMBRE, PADRE_ID, VALOR, 1 FROM KVR_REGISTRO WHERE PADRE_ID = 0 AND NOMBRE IN (%1)\n"
    "  UNION ALL\n"
    "  SELECT R.REGISTRO_ID, R.NOMBRE, R.PADRE_ID, R.VALOR, T.NIVEL + 1\n"
    "  FROM KVR_REGISTRO R JOIN T ON R.PADRE_ID = T.REGISTRO_ID WHERE T.NIVEL < 4)\n"
    "SELECT REGISTRO_ID, NOMBRE, PADRE_ID, VALOR FROM T");

constexpr qsizetype kRaices = 8;

// The database compares these names byte by byte, trailing blanks aside.
QString sinBlancosFinales(QString t) {
  qsizetype n = t.size();
  while (n > 0 && t.at(n - 1) == u' ') --n;
  t.truncate(n);
  return t;
}

}  // namespace

QStringList LeeRegistros(const std::vector<ClaveRegistro>& claves) {
  QStringList r;
  if (claves.empty()) return r;
  for (const ClaveRegistro& c : claves)
    for (const QString& texto : {c.c1, c.c2, c.c3, c.nombre}) fb::aWin1252(texto);
  Sesion& s = Sesion::actual();
  // The top-level name of each setting: its first folder, or the value itself.
  QStringList raices;
  for (const ClaveRegistro& c : claves) {
    QString raiz = c.nombre;
    for (const QString& carpeta : {c.c3, c.c2, c.c1})
      if (!carpeta.isEmpty()) raiz = carpeta;
    if (!raices.contains(raiz)) raices << raiz;
  }
  // Up to kRaices top-level names go through the session's statement, the
  // places left over bound to NULL (which matches no name); more, through a
  // statement of their own.
  QStringList marcas;
  for (qsizetype i = 0; i < std::max<qsizetype>(raices.size(), kRaices); ++i) marcas << QStringLiteral(":r%1").arg(i);
  const QString sql = kArbol.arg(marcas.join(u','));
  std::optional<fb::Query> propia;
  if (raices.size() > kRaices) {
    propia.emplace(s.fbDatabase, s.qArbol.transaction());
    propia->setAutoStart(true);
  }
  fb::Query& q = propia ? *propia : s.qArbol;
  q.close();
  if (q.sql() != sql) q.setSql(sql);
  for (qsizetype i = 0; i < marcas.size(); ++i)
    q.bind(QStringLiteral("r%1").arg(i), i < raices.size() ? fb::Valor(raices[i]) : fb::Valor(fb::nulo));
  q.exec();
  QHash<std::pair<int, QString>, Fila> filas;  // by parent and name; the first row read of a name
  while (q.fetch()) {
    const std::pair<int, QString> llave{q.campo(QStringLiteral("PADRE_ID")).aInt(),
                                        sinBlancosFinales(q.campo(QStringLiteral("NOMBRE")).aString())};
    if (!filas.contains(llave))
      filas.insert(llave,
                   Fila{q.campo(QStringLiteral("REGISTRO_ID")).aInt(), q.campo(QStringLiteral("VALOR")).aString()});
  }
  q.close();
  for (const ClaveRegistro& c : claves) {
    int padre = 0;
    bool completo = true;
    for (const QString& carpeta : {c.c1, c.c2, c.c3}) {
      if (carpeta.isEmpty()) continue;
      const auto it = filas.constFind({padre, sinBlancosFinales(carpeta)});
      if (it == filas.cend()) {
        completo = false;
        break;
      }
      padre = it->id;
    }
    const auto valor = completo ? filas.constFind({padre, sinBlancosFinales(c.nombre)}) : filas.cend();
    if (valor == filas.cend()) {
      r << LeeRegistro(c.c3, c.c1, c.c2, c.nombre);  // creates what is missing
      continue;
    }
    if (padre > 0) s.cacheCarpetas.insert(claveCache(c.c1, c.c2, c.c3), padre);
    r << valor->valor;
  }
  return r;
}

void GuardaRegistroSN(const QString& c3, const QString& c1, const QString& c2, const QString& nombre, bool valor) {
  QString texto = valor ? QStringLiteral("S") : QStringLiteral("N");
  ValorRegistro(c3, c1, c2, nombre, texto, false);
}

}  // namespace comun
