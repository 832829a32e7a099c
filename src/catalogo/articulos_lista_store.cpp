#include "catalogo/articulos_lista_store.h"

#include <vector>

namespace catalogo {

namespace {

using datos::TipoCampo;

struct DefinicionCampo {
  const char* nombre;
  TipoCampo tipo;
  int tamano;
};

// mArt without the custom field, in field order.
constexpr DefinicionCampo kCampos[] = {
    {"ARTICULO_ID", TipoCampo::Integer, 0},   {"CLAVE_ARTICULO", TipoCampo::String, 350},
    {"NOMBRE", TipoCampo::String, 100},       {"ES_ALMACENABLE", TipoCampo::String, 1},
    {"ES_JUEGO", TipoCampo::String, 1},       {"ESTATUS", TipoCampo::String, 1},
    {"LINEA", TipoCampo::String, 50},         {"UNIDAD_VENTA", TipoCampo::String, 5},
    {"UNIDAD_COMPRA", TipoCampo::String, 5},  {"FECHA_ULTIMA_COMPRA", TipoCampo::Date, 0},
    {"GRUPO", TipoCampo::String, 50},
};

bool esCampoFijo(const QString& nombre) {
  for (const DefinicionCampo& d : kCampos)
    if (nombre.compare(QLatin1String(d.nombre), Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString columnaClave(const OpcionesCarga& o) {
  const QString desde = QStringLiteral(
      " from claves_articulos c join roles_claves_articulos r on r.rol_clave_art_id = c.rol_clave_art_id"
      " where c.articulo_id = a.articulo_id");
  // The list of keys is a text blob: cut to the field's width and read as a
  // plain text, so a long list never fails the load and no blob is opened per row.
  QString sub = o.todasLasClaves
                    ? QStringLiteral("(select cast(substring(list(c.clave_articulo, '^') from 1 for 350) as varchar(350))") +
                          desde + QStringLiteral(")")
                    : QStringLiteral("(select first 1 c.clave_articulo") + desde +
                          QStringLiteral(" order by r.es_ppal desc)");
  if (o.compras) sub = QStringLiteral("upper(") + sub + QStringLiteral(")");
  return sub + QStringLiteral(" as clave_articulo");
}

}  // namespace

std::optional<CampoParticular> ArticulosListaStore::LeeCampoParticular(const QString& atributoId) {
  bool ok = false;
  const int id = atributoId.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  fb::Query q(db_, tr_);
  q.setSql(QStringLiteral("select nombre, nombre_columna from atributos where atributo_id = :id"));
  q.bind(QStringLiteral("id"), id);
  const auto fila = q.unaFila();
  if (!fila || (*fila)[QStringLiteral("NOMBRE")].esNulo()) return std::nullopt;
  CampoParticular c{(*fila)[QStringLiteral("NOMBRE")].aString(), (*fila)[QStringLiteral("NOMBRE_COLUMNA")].aString()};
  c.columna = ColumnaLibre(c.columna);
  if (c.columna.isEmpty()) return std::nullopt;
  return c;
}

QString ArticulosListaStore::ColumnaLibre(const QString& columna) {
  const QString buscada = columna.trimmed();
  if (buscada.isEmpty()) return {};
  fb::Query q(db_, tr_);
  q.setSql(QStringLiteral(
      "select trim(rdb$field_name) as columna from rdb$relation_fields"
      " where rdb$relation_name = 'LIBRES_ARTICULOS' and trim(rdb$field_name) = :col"));
  // The ERP names its columns without quotes, so the system tables hold them in capitals.
  q.bind(QStringLiteral("col"), buscada.toUpper());
  const auto fila = q.unaFila();
  const QString hallada = fila ? (*fila)[QStringLiteral("COLUMNA")].aString() : QString();
  // The table's own key and names the list already uses are no custom field.
  if (hallada.isEmpty() || !fb::esIdentificador(hallada) || esCampoFijo(hallada)) return {};
  return hallada;
}

QString ArticulosListaStore::Sentencia(const OpcionesCarga& o) {
  QString sql = QStringLiteral("select ") + columnaClave(o) +
                QStringLiteral(
                    ", a.articulo_id, a.nombre, a.es_almacenable, a.es_juego, a.estatus, a.unidad_venta,"
                    " a.unidad_compra, l.nombre as linea, g.nombre as grupo");
  const bool particular = !o.nomCol.isEmpty();
  const QString col = particular ? QStringLiteral("\"") + fb::exigeIdentificador(o.nomCol) + QStringLiteral("\"")
                                 : QString();
  if (particular) sql += QStringLiteral(", la.") + col + QStringLiteral(" as ") + col;
  sql += QStringLiteral(
      " from articulos a"
      " left join lineas_articulos l on l.linea_articulo_id = a.linea_articulo_id"
      " left join grupos_lineas g on g.grupo_linea_id = l.grupo_linea_id");
  if (particular) sql += QStringLiteral(" left join libres_articulos la on la.articulo_id = a.articulo_id");
  if (o.compras)
    sql += QStringLiteral(" join precios_compra p on p.articulo_id = a.articulo_id and p.proveedor_id = :clave_prov");
  return sql;
}

void ArticulosListaStore::CreaCampos(datos::MemTable& mArt, const QString& nomCol) {
  mArt.clearFields();
  for (const DefinicionCampo& d : kCampos) mArt.addField(QLatin1String(d.nombre), d.tipo, d.tamano);
  if (!nomCol.isEmpty()) mArt.addField(nomCol, TipoCampo::String, 100);
}

void ArticulosListaStore::AgregaIndices(datos::MemTable& mArt) {
  for (const char* c : {"ARTICULO_ID", "NOMBRE", "CLAVE_ARTICULO", "LINEA", "GRUPO"})
    mArt.addIndex(QLatin1String(c));
}

int ArticulosListaStore::Carga(datos::MemTable& mArt, const OpcionesCarga& o, const Avance& avance) {
  CreaCampos(mArt, o.nomCol);
  fb::Query q(db_, tr_);
  q.setSql(Sentencia(o));
  if (o.compras) q.bind(QStringLiteral("clave_prov"), o.cveProv.trimmed());
  q.exec();
  std::vector<int> campoDe;
  for (int c = 0; c < q.numCampos(); ++c) campoDe.push_back(mArt.fieldIndex(q.nombreCampo(c)));
  const std::size_t n = static_cast<std::size_t>(mArt.fieldCount());
  // The rows go into the table in one batch at the end, their values moved
  // and converted there: a row at a time, through the table's edit buffer
  // and into its place in the view, added a tenth to the fetch itself.
  std::vector<datos::Fila> filas;
  try {
    while (q.fetch()) {
      datos::Fila& f = filas.emplace_back(n);
      for (std::size_t c = 0; c < campoDe.size(); ++c)
        if (campoDe[c] >= 0) f[static_cast<std::size_t>(campoDe[c])] = q.campo(static_cast<int>(c)).aVariant();
      if (avance) avance(static_cast<int>(filas.size()));
    }
  } catch (...) {
    mArt.appendRecords(std::move(filas));  // the rows read before the failure stay
    throw;
  }
  const int copiadas = static_cast<int>(filas.size());
  mArt.appendRecords(std::move(filas));
  return copiadas;
}

QVariant ArticulosListaStore::LeeCampo(const QString& nomCol, int articuloId) {
  const QString col = QStringLiteral("\"") + fb::exigeIdentificador(nomCol) + QStringLiteral("\"");
  auto v = fb::valorUnico(db_, tr_,
                          QStringLiteral("select ") + col + QStringLiteral(" from libres_articulos where articulo_id = :id"),
                          {{QStringLiteral("id"), articuloId}});
  return v ? v->aVariant() : QVariant();
}

}  // namespace catalogo
