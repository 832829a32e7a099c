/*
 * Reads what the differences report needs: the lookup lists, the pending physical inventories and
 * their lines, and the counted totals and movements of linked documents. It also stages and
 * removes a print's rows in KVR_TEMPORAL. qVista_ serves every lookup list and Documentos, and
 * qLineas_ serves the lines; both take their text per call because it varies with the filter.
 * qMovimientos_ and qBorra_ keep the fixed text set in the constructor. Every read goes through
 * the session's view transaction, while the insert batch and the delete go through the update
 * transaction. The number PreparaImpresion returns must be handed back to TerminaImpresion to
 * remove that print's rows.
 */
#include "inventario/rep_diferencias_store.h"

#include "comun/imprimir_reporte1.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "inventario/movimientos_captura.h"

#include <QStringList>

namespace inventario {
namespace {

// Every lookup statement aliases its columns id and nombre, which opciones reads back as ID and
// NOMBRE, since Firebird reports unquoted aliases in upper case.
const QString kAlmacenes = QStringLiteral("SELECT a.almacen_id AS id, a.nombre FROM almacenes a ORDER BY nombre");
const QString kGrupos = QStringLiteral("SELECT grupo_linea_id AS id, nombre FROM grupos_lineas ORDER BY nombre");
const QString kLineas = QStringLiteral("SELECT linea_articulo_id AS id, nombre FROM lineas_articulos %1 ORDER BY nombre");
const QString kClasificadores =
    QStringLiteral("SELECT clasificador_id AS id, nombre FROM clasificadores_cat ORDER BY nombre");
// Values come in each classifier's own position order, with the id breaking ties. %1 takes the
// optional WHERE that narrows them to the ticked classifiers.
const QString kValores = QStringLiteral(
    "SELECT valor_clasif_id AS id, valor AS nombre FROM clasificadores_cat_valores %1 ORDER BY posicion, valor_clasif_id");

// Whether a count of this program went out as the document is asked of its
// header's link, so no list of count ids is ever built.
const QString kDocumentos = QStringLiteral(
    "SELECT d.docto_invfis_id, d.almacen_id, d.folio, d.fecha, d.fecha_hora_creacion,\n"
    "  CASE WHEN EXISTS (SELECT 1 FROM kvr_inventario_fisico h\n"
    "    JOIN kvr_inventario_fisico_det i ON i.kvr_in_id = h.kvr_in_id\n"
    "    WHERE h.docto_invfis_id = d.docto_invfis_id) THEN 1 ELSE 0 END AS ligado\n"
    "FROM doctos_invfis d\n"
    "WHERE d.aplicado = 'N' AND d.cancelado <> 'S'%1\n"
    "ORDER BY d.fecha, d.docto_invfis_id");

// An article with several classifier values comes back once per value: the
// classifier filter picks among them (LineasFiltradas).
const QString kLineasDocumento = QStringLiteral(
    "SELECT b.clave_articulo, d.nombre, b.unidades, e.existencia, b.docto_invfis_det_id,\n"
    "  cc.clasificador_id, ecc.valor_clasif_id, f.precio1, b.articulo_id\n"
    "FROM doctos_invfis a\n"
    "JOIN doctos_invfis_det b ON b.docto_invfis_id = a.docto_invfis_id\n"
    "JOIN articulos d ON d.articulo_id = b.articulo_id\n"
    "LEFT JOIN exival_art(b.articulo_id, a.almacen_id, :hoy, 'N') e ON 1 = 1\n"
    "LEFT JOIN lineas_articulos l ON l.linea_articulo_id = d.linea_articulo_id\n"
    "LEFT JOIN grupos_lineas g ON g.grupo_linea_id = l.grupo_linea_id\n"
    "LEFT JOIN elementos_cat_clasif ecc ON ecc.elemento_id = d.articulo_id\n"
    "LEFT JOIN clasificadores_cat_valores cvv ON cvv.valor_clasif_id = ecc.valor_clasif_id\n"
    "LEFT JOIN clasificadores_cat cc ON cc.clasificador_id = cvv.clasificador_id\n"
    "LEFT JOIN precios_art(d.articulo_id, 'S', 42, 0, 0, 0, 0) f ON 1 = 1\n"
    "WHERE a.aplicado = 'N' AND a.cancelado <> 'S' AND b.docto_invfis_id = :id%1\n"
    "ORDER BY b.docto_invfis_det_id, cc.clasificador_id, ecc.valor_clasif_id");

// Per article of the counts sent as the document: the counted sum and the
// movements of the document's warehouse from the article's first capture to
// the moment the ERP document was written.
QString sqlContados() {
  // GROUP BY also names the document's warehouse and creation moment. With a single document bound
  // by :id these are one value each, so each article yields one row: its summed count, its
  // earliest capture as INICIO, and the document's creation as FIN.
  const QString lineas = QStringLiteral(
      "SELECT i.articulo_id AS ARTICULO_ID, SUM(i.cantidad) AS CANTIDAD, MIN(i.f_captura) AS INICIO,\n"
      "    x.almacen_id AS ALMACEN_ID, x.fecha_hora_creacion AS FIN\n"
      "  FROM doctos_invfis x\n"
      "  JOIN kvr_inventario_fisico h ON h.docto_invfis_id = x.docto_invfis_id\n"
      "  JOIN kvr_inventario_fisico_det i ON i.kvr_in_id = h.kvr_in_id\n"
      "  WHERE x.docto_invfis_id = :id\n"
      "  GROUP BY i.articulo_id, x.almacen_id, x.fecha_hora_creacion");
  // MovimientosDesdeCaptura builds the final statement from this select. ARTICULO_ID and CANTIDAD
  // are named as the columns it carries, and L.ALMACEN_ID and L.FIN as warehouse and end. contados
  // reads ENTRADAS and SALIDAS from the result besides those two.
  return sql::MovimientosDesdeCaptura(lineas, {QStringLiteral("ARTICULO_ID"), QStringLiteral("CANTIDAD")},
                                      QStringLiteral("L.ALMACEN_ID"), QStringLiteral("L.FIN"));
}

const QString kInserta = QStringLiteral(
    "INSERT INTO KVR_TEMPORAL (IMPRESION, ID, CANTIDAD, DIFERENCIA, EXISTENCIA, PRECIO_UNITARIO, TOTAL_PRECIO)\n"
    "VALUES (:IMPRESION, :ID, :CANTIDAD, :DIFERENCIA, :EXISTENCIA, :PRECIO_UNITARIO, :TOTAL_PRECIO);");
// IMPRESION is common to the whole batch and is given once to inicia. The six kColumnas values
// come per row through agrega, which must list them in this same order.
const std::vector<fb::ParametroLote> kComunes = {{QStringLiteral("IMPRESION"), QStringLiteral("INTEGER")}};
const std::vector<fb::ParametroLote> kColumnas = {
    {QStringLiteral("ID"), QStringLiteral("INTEGER")},
    {QStringLiteral("CANTIDAD"), QStringLiteral("DECIMAL(15,2)")},
    {QStringLiteral("DIFERENCIA"), QStringLiteral("DECIMAL(15,2)")},
    {QStringLiteral("EXISTENCIA"), QStringLiteral("DECIMAL(15,2)")},
    {QStringLiteral("PRECIO_UNITARIO"), QStringLiteral("DOUBLE PRECISION")},
    {QStringLiteral("TOTAL_PRECIO"), QStringLiteral("DOUBLE PRECISION")}};
// Deletes only the rows of the given print number, leaving those staged by any other print.
const QString kBorra = QStringLiteral("DELETE FROM KVR_TEMPORAL WHERE IMPRESION = :impresion");

// " AND <columna> IN (:<prefijo>0, :<prefijo>1, ...)" with one parameter per id; empty for no ids.
QString condicionIn(const QString& columna, const QString& prefijo, const std::vector<int>& ids) {
  // For ids {5, 9} with column l.linea_articulo_id and prefix lin, this gives "l.linea_articulo_id
  // IN (:lin0, :lin1)". Callers put WHERE or AND in front, and bindIn must use the same prefix and
  // id order.
  if (ids.empty()) return {};
  QStringList marcas;
  for (std::size_t i = 0; i < ids.size(); ++i) marcas << QStringLiteral(":%1%2").arg(prefijo).arg(i);
  return QStringLiteral("%1 IN (%2)").arg(columna, marcas.join(QStringLiteral(", ")));
}

void bindIn(fb::Query& q, const QString& prefijo, const std::vector<int>& ids) {
  // Binds ids[i] to the name <prefijo><i> that condicionIn wrote; no ids binds nothing.
  for (std::size_t i = 0; i < ids.size(); ++i) q.bind(QStringLiteral("%1%2").arg(prefijo).arg(i), ids[i]);
}

void conSentencia(fb::Query& q, const QString& sql) {
  // Sets the text only when it differs, so a statement run again unchanged, as for each document
  // of a load, is not set anew. A different text replaces whatever the shared query held.
  if (q.sql() != sql) q.setSql(sql);
}

}  // namespace

RepDiferenciasStore::RepDiferenciasStore() : RepDiferenciasStore(comun::Sesion::actual()) {}

RepDiferenciasStore::RepDiferenciasStore(comun::Sesion& sesion)
    : s_(sesion),
      qVista_(s_.fbDatabase, s_.fbViewTrans),
      qLineas_(s_.fbDatabase, s_.fbViewTrans),
      qMovimientos_(s_.fbDatabase, s_.fbViewTrans),
      qBorra_(s_.fbDatabase, s_.fbUpdateTrans),
      lInserta_(s_.fbDatabase, s_.fbUpdateTrans, kComunes, kColumnas, kInserta, kFilasPorLote) {
  // These two texts never vary, so they are set once here; qVista_ and qLineas_ get theirs per
  // call.
  qMovimientos_.setSql(sqlContados());
  qBorra_.setSql(kBorra);
}

std::vector<OpcionMarca> RepDiferenciasStore::opciones(fb::Query& q, const QString& sql, const QString& prefijo,
                                                       const std::vector<int>& ids) {
  // Every row is read into the vector before returning, so the shared qVista_ is free for the next
  // list or for Documentos.
  conSentencia(q, sql);
  bindIn(q, prefijo, ids);
  q.exec();
  std::vector<OpcionMarca> r;
  while (q.fetch()) r.push_back({q.campo(QStringLiteral("ID")).aInt(), q.campo(QStringLiteral("NOMBRE")).aString()});
  return r;
}

// No prefix and no ids: these statements carry no IN parameters.
std::vector<OpcionMarca> RepDiferenciasStore::Almacenes() { return opciones(qVista_, kAlmacenes, {}, {}); }
std::vector<OpcionMarca> RepDiferenciasStore::Grupos() { return opciones(qVista_, kGrupos, {}, {}); }
std::vector<OpcionMarca> RepDiferenciasStore::Clasificadores() {
  return opciones(qVista_, kClasificadores, {}, {});
}

std::vector<OpcionMarca> RepDiferenciasStore::Lineas(const std::vector<int>& grupos) {
  // With no groups, donde is empty and %1 vanishes, so every line is listed.
  const QString donde = condicionIn(QStringLiteral("WHERE grupo_linea_id"), QStringLiteral("gpo"), grupos);
  return opciones(qVista_, kLineas.arg(donde), QStringLiteral("gpo"), grupos);
}

std::vector<OpcionMarca> RepDiferenciasStore::Valores(const std::vector<int>& clasificadores) {
  const QString donde =
      condicionIn(QStringLiteral("WHERE clasificador_id"), QStringLiteral("cl_id"), clasificadores);
  return opciones(qVista_, kValores.arg(donde), QStringLiteral("cl_id"), clasificadores);
}

std::optional<int> RepDiferenciasStore::CarpetaFormas() {
  return comun::CarpetaPlantillas({QStringLiteral("Dornalux"), QStringLiteral("Inventarios"), QStringLiteral("Formas")});
}

std::vector<DocumentoDiferencias> RepDiferenciasStore::Documentos(const FiltroDiferencias& filtro) {
  QString donde;
  // Each condition is appended here and bound below under the same test, so the text and its
  // parameters stay in step.
  if (filtro.fechas) donde += QStringLiteral("\n  AND d.fecha BETWEEN :fecha1 AND :fecha2");
  // An almacen of 0 or less leaves the warehouse unfiltered.
  if (filtro.almacen > 0) donde += QStringLiteral("\n  AND d.almacen_id = :almacen");
  conSentencia(qVista_, kDocumentos.arg(donde));
  if (filtro.fechas) {
    // An invalid bound date is bound as NULL rather than as a date.
    qVista_.bind(QStringLiteral("fecha1"), filtro.fechas->desde.isValid() ? fb::Valor(filtro.fechas->desde)
                                                                          : fb::Valor(fb::nulo));
    qVista_.bind(QStringLiteral("fecha2"), filtro.fechas->hasta.isValid() ? fb::Valor(filtro.fechas->hasta)
                                                                          : fb::Valor(fb::nulo));
  }
  if (filtro.almacen > 0) qVista_.bind(QStringLiteral("almacen"), filtro.almacen);
  qVista_.exec();
  std::vector<DocumentoDiferencias> docs;
  while (qVista_.fetch()) {
    DocumentoDiferencias d;
    d.id = qVista_.campo(QStringLiteral("DOCTO_INVFIS_ID")).aInt();
    d.almacen = qVista_.campo(QStringLiteral("ALMACEN_ID")).aInt();
    d.folio = qVista_.campo(QStringLiteral("FOLIO")).aString();
    d.fecha = qVista_.campo(QStringLiteral("FECHA")).aFecha();
    d.creacion = qVista_.campo(QStringLiteral("FECHA_HORA_CREACION")).aFechaHora();
    // Set when at least one count of this program, with lines, points to the document.
    d.ligado = qVista_.campo(QStringLiteral("LIGADO")).aInt() != 0;
    docs.push_back(std::move(d));
  }
  return docs;
}

QHash<int, RepDiferenciasStore::Contados> RepDiferenciasStore::contados(const DocumentoDiferencias& doc) {
  QHash<int, Contados> r;
  // An unlinked document has no counts, so the empty map is returned without running the
  // statement.
  if (!doc.ligado) return r;
  qMovimientos_.bind(QStringLiteral("id"), doc.id);
  qMovimientos_.exec();
  // Keyed by article id; the statement gives one row per article, so no insert overwrites another.
  while (qMovimientos_.fetch())
    r.insert(qMovimientos_.campo(QStringLiteral("ARTICULO_ID")).aInt(),
             {qMovimientos_.campo(QStringLiteral("CANTIDAD")).aDouble(),
              qMovimientos_.campo(QStringLiteral("ENTRADAS")).aDouble(),
              qMovimientos_.campo(QStringLiteral("SALIDAS")).aDouble()});
  return r;
}

std::vector<LineaDiferencia> RepDiferenciasStore::Lineas(const DocumentoDiferencias& doc,
                                                         const FiltroDiferencias& filtro, const QDate& hoy) {
  QString donde;
  if (filtro.soloDiferencias) donde += QStringLiteral("\n  AND (e.existencia - b.unidades) <> 0");
  // The lin and gpo prefixes differ, so both IN lists share one statement without their parameter
  // names clashing.
  if (!filtro.lineas.empty())
    donde += QStringLiteral("\n  AND ") + condicionIn(QStringLiteral("l.linea_articulo_id"), QStringLiteral("lin"),
                                                      filtro.lineas);
  if (!filtro.grupos.empty())
    donde += QStringLiteral("\n  AND ") + condicionIn(QStringLiteral("g.grupo_linea_id"), QStringLiteral("gpo"),
                                                      filtro.grupos);
  // Read before the lines are queried, on its own query object, so qLineas_ is not disturbed.
  const QHash<int, Contados> porArticulo = contados(doc);

  conSentencia(qLineas_, kLineasDocumento.arg(donde));
  // :hoy is the date at which exival_art reports the stock.
  qLineas_.bind(QStringLiteral("hoy"), hoy);
  qLineas_.bind(QStringLiteral("id"), doc.id);
  bindIn(qLineas_, QStringLiteral("lin"), filtro.lineas);
  bindIn(qLineas_, QStringLiteral("gpo"), filtro.grupos);
  qLineas_.exec();
  std::vector<FilaDiferencia> filas;
  while (qLineas_.fetch()) {
    FilaDiferencia f;
    LineaDiferencia& l = f.linea;
    l.maestro = doc.id;
    l.clave = qLineas_.campo(QStringLiteral("CLAVE_ARTICULO")).aString();
    l.nombre = qLineas_.campo(QStringLiteral("NOMBRE")).aString();
    const double unidades = qLineas_.campo(QStringLiteral("UNIDADES")).aDouble();
    l.existencia = qLineas_.campo(QStringLiteral("EXISTENCIA")).aDouble();
    // Example: stock 10 against 7 units in the ERP gives a difference of 3, and with a price of 20
    // a total of 60. A shortage gives a negative difference.
    l.diferencia = l.existencia - unidades;
    l.id = qLineas_.campo(QStringLiteral("DOCTO_INVFIS_DET_ID")).aInt();
    // Kept beside the line rather than in it, so that LineasFiltradas can apply the classifier
    // filter and leave one line per ERP line.
    f.clasificador = qLineas_.campo(QStringLiteral("CLASIFICADOR_ID")).aInt();
    f.valor = qLineas_.campo(QStringLiteral("VALOR_CLASIF_ID")).aInt();
    l.precio = qLineas_.campo(QStringLiteral("PRECIO1")).aDinero();
    l.totalPrecio = l.precio * l.diferencia;
    l.articulo = qLineas_.campo(QStringLiteral("ARTICULO_ID")).aInt();
    // conteo starts as the ERP's units; only a linked document replaces it below.
    l.conteo = unidades;
    filas.push_back(std::move(f));
  }
  std::vector<LineaDiferencia> lineas = LineasFiltradas(filtro, std::move(filas));
  if (doc.ligado) {
    // A linked document's counted units are the program's: an article no
    // count of it holds was counted as 0.
    for (LineaDiferencia& l : lineas) {
      // QHash::value returns a zero Contados for an absent article, so its entries and exits are 0
      // too. diferencia and totalPrecio keep the values computed from the ERP's units.
      const Contados c = porArticulo.value(l.articulo);
      l.conteo = c.cantidad;
      l.entrada = c.entradas;
      l.salida = c.salidas;
    }
  }
  return lineas;
}

int RepDiferenciasStore::PreparaImpresion(const std::vector<LineaDiferencia>& lineas) {
  // A fresh number from the "temporal" generator, drawn before the unit of work, tags every row of
  // this print.
  const int impresion = static_cast<int>(s_.GetNextID(QStringLiteral("temporal"), 1));
  // The rows are written in a unit of work of their own on the update transaction, and lInserta_
  // sends them kFilasPorLote to a statement.
  comun::UnidadTrabajo(s_).corre([&] {
    lInserta_.inicia({impresion});
    for (const LineaDiferencia& l : lineas)
      lInserta_.agrega({l.id, l.conteo, l.diferencia, l.existencia, l.precio.aDouble(), l.totalPrecio.aDouble()});
    lInserta_.termina();
  });
  return impresion;
}

void RepDiferenciasStore::TerminaImpresion(int impresion) {
  // Runs in its own unit of work, so the deletion is committed apart from the report's reads.
  comun::UnidadTrabajo(s_).corre([&] {
    qBorra_.bind(QStringLiteral("impresion"), impresion);
    qBorra_.exec();
  });
}

}  // namespace inventario
