/*
 * Loads the count list and works out each count's status. Sentencia builds one SELECT wrapped in
 * an outer query, so the filter can name the computed estatus and the aliased columns; Liga binds
 * only the parameters Sentencia added; Carga runs the query and copies each fetched row into a
 * batch in campo_lista order. Columns are found by name through kColumnas, indexed by the enum
 * Columna, so both must list the same names in the same order. The status is worked out twice: in
 * SQL for the filter and in CodigoEstatus for what the rows show.
 */
#include "inventario/lista_inventarios_store.h"

#include "comun/folios.h"

#include <vector>

namespace inventario {

namespace {

using datos::TipoCampo;

// Columns of the statement, read by these names (kColumnas, in this order).
enum Columna {
  // Each value indexes the vector that indicesCampos returns for kColumnas; a new column needs an
  // entry in both, at the same place.
  cId, cFolio, cAlmacen, cNombreAlmacen, cCreacion, cVacio, cUsuario, cDescripcion, cDoctoErp, cFolioErp,
  cCanceladoErp, cAplicadoErp, cFecha, cEstatusPropio, cSucursalId, cSucursal
};
const QStringList kColumnas = {
    QStringLiteral("KVR_IN_ID"), QStringLiteral("FOLIO"), QStringLiteral("ALMACEN_ID"), QStringLiteral("NOMBRE"),
    QStringLiteral("FECHA_CREACION"), QStringLiteral("VACIO"), QStringLiteral("U_CAPTURA"),
    QStringLiteral("DESCRIPCION"), QStringLiteral("DOCTO_INVFIS_ID"), QStringLiteral("FOLIO_MICROSIP"),
    QStringLiteral("CANCELADO"), QStringLiteral("APLICADO"), QStringLiteral("FECHA"), QStringLiteral("ESTATUS_PROPIO"),
    QStringLiteral("SUC_ID"), QStringLiteral("SUCURSAL")};

// The status as the statement works it out, only for the status filter: the
// rows keep the status CodigoEstatus gives them from the same columns, and
// both follow one rule (the store's tests hold them together).
const char* const kCasoEstatus =
    "CASE WHEN eif.estatus = 'C' THEN 'C'"
    " WHEN DI.folio IS NULL THEN 'P'"
    " WHEN DI.cancelado = 'S' THEN 'C'"
    " WHEN DI.aplicado = 'S' THEN 'A'"
    " ELSE eif.estatus END";

// A null column stays an invalid QVariant, so the cell is empty rather than an empty string or 0.
QVariant texto(const fb::Campo& c) { return c.esNulo() ? QVariant() : QVariant(c.aString()); }
QVariant valor(const fb::Campo& c) { return c.esNulo() ? QVariant() : c.aVariant(); }

}  // namespace

QString CodigoEstatus(const OrigenEstatus& o) {
  // Example: own "E" with an ERP document whose CANCELADO is "N" and APLICADO is "S" gives "A";
  // own "C" gives "C" whatever the ERP document holds.
  if (o.propio == QLatin1String("C")) return QStringLiteral("C");
  if (!o.conDocumentoErp) return QStringLiteral("P");
  if (o.canceladoErp == QLatin1String("S")) return QStringLiteral("C");
  if (o.aplicadoErp == QLatin1String("S")) return QStringLiteral("A");
  return o.propio;
}

QString TextoEstatus(const QString& codigo, const QString& canceladoErp) {
  // A cancelled ERP document shows "Cancelado" whatever the code; an unknown code such as "X"
  // shows as "X".
  if (canceladoErp == QLatin1String("S")) return QStringLiteral("Cancelado");
  if (codigo == QLatin1String("A")) return QStringLiteral("Aplicado");
  if (codigo == QLatin1String("P")) return QStringLiteral("Pendiente");
  if (codigo == QLatin1String("C")) return QStringLiteral("Cancelado");
  if (codigo == QLatin1String("E")) return QStringLiteral("Enviado");
  return codigo;
}

QString ListaInventariosStore::Sentencia(const FiltroLista& f) {
  // The branch is joined as optional: an ERP without branches stores 0,
  // which no branch row matches, and those counts are listed too.
  QString sql = QStringLiteral(
                    "SELECT * FROM ( SELECT eif.kvr_in_id, eif.folio, eif.almacen_id, a.nombre, eif.fecha_creacion,"
                    " eif.vacio, eif.u_captura, eif.descripcion, eif.docto_invfis_id, DI.folio AS Folio_Microsip,"
                    " DI.cancelado, DI.aplicado, eif.fecha, eif.estatus AS estatus_propio,"
                    " eif.sucursal AS Suc_ID, suc.nombre AS Sucursal, ") +
                QLatin1String(kCasoEstatus) +
                QStringLiteral(
                    " AS estatus"
                    " FROM kvr_inventario_fisico eif"
                    " JOIN almacenes a ON eif.almacen_id = a.almacen_id"
                    " LEFT JOIN sucursales suc ON eif.sucursal = suc.sucursal_id"
                    " LEFT JOIN doctos_invfis DI ON DI.docto_invfis_id = eif.docto_invfis_id )"
                    " WHERE kvr_in_id > 0");
  // Each condition is added only when its filter is set, and Liga binds exactly the same
  // parameters, so both must change together.
  if (f.periodo) sql += QStringLiteral(" AND fecha between :fecha1 and :fecha2");
  if (f.estatus != estatus_lista::Todos) sql += QStringLiteral(" AND estatus = :estatus");
  if (f.almacen) sql += QStringLiteral(" AND ALMACEN_ID = :almacen");
  return sql + QStringLiteral(" ORDER by fecha");
}

void ListaInventariosStore::Liga(fb::Query& q, const FiltroLista& f) {
  if (f.periodo) {
    q.bind(QStringLiteral("fecha1"), f.periodo->desde);
    q.bind(QStringLiteral("fecha2"), f.periodo->hasta);
  }
  // The one-letter code is compared against the values the CASE gives, P, C, A or the stored
  // status.
  if (f.estatus != estatus_lista::Todos) q.bind(QStringLiteral("estatus"), QString(f.estatus));
  if (f.almacen) q.bind(QStringLiteral("almacen"), *f.almacen);
}

void ListaInventariosStore::CreaCampos(datos::MemTable& m) {
  // In field order (campo_lista). "Vacio " ends in a blank, as the program names it.
  m.clearFields();
  m.addField(QStringLiteral("ID"), TipoCampo::Integer);
  m.addField(QStringLiteral("Folio"), TipoCampo::String, 31);
  m.addField(QStringLiteral("Estatus"), TipoCampo::String, 31);
  m.addField(QStringLiteral("Almacen_ID"), TipoCampo::Integer);
  m.addField(QStringLiteral("Almacén"), TipoCampo::String, 50);
  m.addField(QStringLiteral("Fecha"), TipoCampo::DateTime);
  m.addField(QStringLiteral("Vacio "), TipoCampo::String, 10);
  m.addField(QStringLiteral("Usuario"), TipoCampo::String, 31);
  m.addField(QStringLiteral("Folio_Completo"), TipoCampo::String, 20);
  m.addField(QStringLiteral("Descripcion"), TipoCampo::String, 200);
  m.addField(QStringLiteral("ID_Microsip"), TipoCampo::String, 20);
  m.addField(QStringLiteral("Folio_Microsip"), TipoCampo::String, 20);
  m.addField(QStringLiteral("Seleccion"), TipoCampo::Boolean);
  m.addField(QStringLiteral("Sucursal_Id"), TipoCampo::Integer);
  m.addField(QStringLiteral("Sucursal"), TipoCampo::String, 50);
  m.addField(QStringLiteral("Fecha_Documento"), TipoCampo::Date);
}

int ListaInventariosStore::Carga(datos::MemTable& m, const FiltroLista& f) {
  // Indexes and rows go before the load; the fields are built only when the table has none yet.
  m.clearIndexes();
  m.emptyTable();
  if (m.fieldCount() == 0) CreaCampos(m);
  fb::Query q(db_, tr_);
  q.setSql(Sentencia(f));
  Liga(q, f);
  q.exec();
  // Positions are looked up by name once per load, not per row.
  const std::vector<int> c = q.indicesCampos(kColumnas);
  std::vector<datos::Fila> filas;
  // Each row is sized to the table's field count and filled by campo_lista position.
  const std::size_t n = static_cast<std::size_t>(m.fieldCount());
  while (q.fetch()) {
    datos::Fila& r = filas.emplace_back(n);
    // The folio is shown normalised, while Folio_Completo keeps the text as stored.
    const QString folio = q.campo(c[cFolio]).aString();
    const QString folioErp = q.campo(c[cFolioErp]).aString();
    // The ERP document counts as present when its folio came back non-null, the same test the CASE
    // makes on DI.folio.
    const OrigenEstatus origen{q.campo(c[cEstatusPropio]).aString(), !q.campo(c[cFolioErp]).esNulo(),
                               q.campo(c[cCanceladoErp]).aString(), q.campo(c[cAplicadoErp]).aString()};
    using namespace campo_lista;
    r[ID] = valor(q.campo(c[cId]));
    r[Folio] = comun::NormalizaFolio(folio);
    r[Estatus] = TextoEstatus(CodigoEstatus(origen), origen.canceladoErp);
    r[Almacen_ID] = valor(q.campo(c[cAlmacen]));
    r[Almacen] = texto(q.campo(c[cNombreAlmacen]));
    // Fecha holds the creation moment, while Fecha_Documento below holds the count's own date.
    r[Fecha] = valor(q.campo(c[cCreacion]));
    r[Vacio] = texto(q.campo(c[cVacio]));
    r[Usuario] = texto(q.campo(c[cUsuario]));
    r[Folio_Completo] = texto(q.campo(c[cFolio]));
    r[Descripcion] = texto(q.campo(c[cDescripcion]));
    r[ID_Microsip] = texto(q.campo(c[cDoctoErp]));
    // The ERP folio is normalised only when there is one; otherwise the cell stays empty.
    r[Folio_Microsip] = q.campo(c[cFolioErp]).esNulo() ? QVariant() : QVariant(comun::NormalizaFolio(folioErp));
    r[Seleccion] = false;
    r[Sucursal_Id] = valor(q.campo(c[cSucursalId]));
    r[Sucursal] = texto(q.campo(c[cSucursal]));
    r[Fecha_Documento] = valor(q.campo(c[cFecha]));
  }
  // The query is closed before the rows are added, and they go in as one batch.
  q.close();
  const int copiadas = static_cast<int>(filas.size());
  m.appendRecords(std::move(filas));
  return copiadas;
}

}  // namespace inventario
