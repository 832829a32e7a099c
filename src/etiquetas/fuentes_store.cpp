#include "etiquetas/fuentes_store.h"


namespace etiquetas {

namespace {

using datos::TipoCampo;

// The columns' lengths: a longer value is no article's, and bound to the
// column's type it would make the engine refuse the whole lookup.
constexpr qsizetype kLargoClave = 20;
constexpr qsizetype kLargoNombre = 100;

std::optional<int> primerId(fb::Query& q, const QString& valor) {
  q.bind(QStringLiteral("nom"), valor);
  const auto fila = q.unaFila();
  if (!fila) return std::nullopt;
  return (*fila)[QStringLiteral("ARTICULO_ID")].aInt();
}

// The value a lookup of `columna` in `tabla` (fixed names) packs: of the
// column's own type, so it compares as it does bound to the single lookup.
fb::ColumnaEmpacada ColumnaValor(const QString& tabla, const QString& columna) {
  return {QStringLiteral("V"), QStringLiteral("TYPE OF COLUMN %1.%2").arg(tabla, columna)};
}

// The lookup of many values in one statement over a packed text, cheap to
// prepare where a table of as many marks was not; each article found comes
// with the value's place.
QString TextoBusqueda(const QString& tabla, const QString& columna) {
  fb::BloqueEmpacado b;
  b.columnas = {ColumnaValor(tabla, columna)};
  b.salidas = {{QStringLiteral("ARTICULO_ID"), QStringLiteral("INTEGER")}};
  b.cuerpo = QStringLiteral("    FOR SELECT ARTICULO_ID FROM %1 WHERE %2 = :V INTO :ARTICULO_ID DO SUSPEND;")
                 .arg(tabla, columna);
  return b.texto();
}

}  // namespace

FuentesEtiquetasStore::FuentesEtiquetasStore(fb::Database& db, fb::Transaction& tr) : db_(db), tr_(tr) {}
FuentesEtiquetasStore::~FuentesEtiquetasStore() = default;

fb::Query& FuentesEtiquetasStore::prepara(std::unique_ptr<fb::Query>& q, const QString& sql) {
  if (!q) {
    q = std::make_unique<fb::Query>(db_, tr_);
    q->setSql(sql);
  } else {
    q->close();
    q->clearBindings();
  }
  return *q;
}

void FuentesEtiquetasStore::CreaCamposListaArticulos(datos::MemTable& mArts) {
  mArts.clearFields();
  mArts.addField(QStringLiteral("ARTICULO_ID"), TipoCampo::Integer);
  mArts.addField(QStringLiteral("Activo"), TipoCampo::Boolean);
  mArts.addField(QStringLiteral("Clave"), TipoCampo::String, 50);
  mArts.addField(QStringLiteral("Nombre"), TipoCampo::String, 100);
}

int FuentesEtiquetasStore::CargaListaArticulos(datos::MemTable& mArts, int rol) {
  fb::Query q(db_, tr_);
  // The key is found by the article's index alone ("+ 0" keeps the role's
  // index out): a role tells few keys apart, and an engine that takes the
  // role's index too reads every key of the role for each article.
  q.setSql(QStringLiteral(
      "select r.clave_articulo, a.nombre, a.articulo_id from articulos a"
      " left join claves_articulos r on r.articulo_id = a.articulo_id and r.rol_clave_art_id + 0 = :rol"));
  q.bind(QStringLiteral("rol"), rol);
  q.exec();
  // Every article of the company: each column is looked up once.
  const int id = q.indiceCampo(QStringLiteral("ARTICULO_ID"));
  const int clave = q.indiceCampo(QStringLiteral("CLAVE_ARTICULO"));
  const int nombre = q.indiceCampo(QStringLiteral("NOMBRE"));
  std::vector<datos::Fila> filas;
  while (q.fetch()) filas.push_back({q.campo(id).aInt(), false, q.campo(clave).aString(), q.campo(nombre).aString()});
  mArts.emptyTable();
  const int n = static_cast<int>(filas.size());
  mArts.appendRecords(std::move(filas));
  return n;
}

std::vector<ArticuloCriterio> FuentesEtiquetasStore::ArticulosPorCriterio(const Criterio& c) {
  fb::Query q(db_, tr_);
  q.setSql(SentenciaCriterio(c));
  LigaCriterio(q, c);
  q.exec();
  const int id = q.indiceCampo(QStringLiteral("ARTICULO_ID"));
  const int clave = q.indiceCampo(QStringLiteral("CLAVE_ARTICULO"));
  const int existencia = c.cuentaExistencia() ? q.indiceCampo(QStringLiteral("EXISTENCIA")) : -1;
  std::vector<ArticuloCriterio> r;
  while (q.fetch())
    r.push_back({q.campo(id).aInt(), q.campo(clave).aString(), existencia >= 0 ? q.campo(existencia).aDouble() : 0.0});
  return r;
}

void FuentesEtiquetasStore::CreaCamposCatalogo(datos::MemTable& m) {
  m.clearFields();
  m.addField(QStringLiteral("ID"), TipoCampo::Integer);
  m.addField(QStringLiteral("Nombre"), TipoCampo::String, 50);
}

void FuentesEtiquetasStore::CargaCatalogo(Catalogo cual, datos::MemTable& m) {
  // Fixed texts: no outside value ever reaches these statements.
  const QString sql = cual == Catalogo::Lineas
                          ? QStringLiteral("select linea_articulo_id as id, nombre from lineas_articulos")
                      : cual == Catalogo::Almacenes
                          ? QStringLiteral("select almacen_id as id, nombre from almacenes")
                          : QStringLiteral("select clasificador_id as id, nombre from clasificadores_cat");
  fb::Query q(db_, tr_);
  q.setSql(sql + QStringLiteral(" order by 2"));
  q.exec();
  std::vector<datos::Fila> filas;
  while (q.fetch())
    filas.push_back({q.campo(QStringLiteral("ID")).aInt(), q.campo(QStringLiteral("NOMBRE")).aString()});
  m.emptyTable();
  m.appendRecords(std::move(filas));
}

std::optional<int> FuentesEtiquetasStore::IdPorNombre(const QString& nombre) {
  if (nombre.size() > kLargoNombre) return std::nullopt;
  return primerId(prepara(qNombre_, QStringLiteral("select articulo_id from articulos where nombre = :nom")), nombre);
}

std::optional<int> FuentesEtiquetasStore::IdPorClave(const QString& clave) {
  if (clave.size() > kLargoClave) return std::nullopt;
  return primerId(prepara(qClave_, QStringLiteral("select articulo_id from claves_articulos where clave_articulo = :nom")),
                  clave);
}

std::map<QString, int> FuentesEtiquetasStore::IdsPorNombres(const QStringList& nombres) {
  return ids(qNombres_, QStringLiteral("ARTICULOS"), QStringLiteral("NOMBRE"), kLargoNombre, nombres);
}

std::map<QString, int> FuentesEtiquetasStore::IdsPorClaves(const QStringList& claves) {
  return ids(qClaves_, QStringLiteral("CLAVES_ARTICULOS"), QStringLiteral("CLAVE_ARTICULO"), kLargoClave, claves);
}

std::map<QString, int> FuentesEtiquetasStore::ids(std::unique_ptr<fb::Query>& q, const QString& tabla,
                                                  const QString& columna, qsizetype largo,
                                                  const QStringList& todos) {
  QStringList valores;
  for (const QString& v : todos)
    if (v.size() <= largo) valores << v;
  std::map<QString, int> r;
  if (valores.isEmpty()) return r;
  if (!q) {
    q = std::make_unique<fb::Query>(db_, tr_);
    q->setParamCheck(false);
    q->setSql(TextoBusqueda(tabla, columna));
  }
  // A value of at most `largo` characters packs in `largo` + 5 bytes, far
  // below a statement's text; the texts are filled up to it, so a workbook
  // of thousands of names pays a round trip for some hundreds of them.
  fb::Empaque texto({ColumnaValor(tabla, columna)}, kPorLote, kBytesLote);
  for (qsizetype desde = 0, hasta = 0; desde < valores.size(); desde = hasta) {
    q->close();
    q->clearBindings();
    hasta = texto.llena(desde, valores.size(), [&](qsizetype j) { return QByteArrayList{fb::aWin1252(valores[j])}; });
    q->bind(0, texto.texto());
    q->exec();
    const int i = q->indiceCampo(QStringLiteral("I"));
    const int id = q->indiceCampo(QStringLiteral("ARTICULO_ID"));
    while (q->fetch()) r[valores[desde + q->campo(i).aInt()]] = q->campo(id).aInt();
  }
  return r;
}

}  // namespace etiquetas
