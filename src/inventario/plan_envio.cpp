/*
 * Computes a physical count's send plan: for each key and article, its counted quantity, first
 * capture, the movements since then, its current stock and the units to send. The lines come
 * either from one stored count (KVR_INVENTARIO_FISICO_DET filtered by document) or from the
 * staging table KVR_INVENTARIO_FISICO_COM. cargaCombinado fills that table and vaciaCombinado
 * empties it, both on the update transaction. calcula reads whichever source Origen selects, each
 * with its own query whose text is set again only when it changes.
 */
#include "inventario/plan_envio.h"

#include "inventario/movimientos_captura.h"
#include "inventario/sentencias_conteo.h"

#include <QHash>

namespace inventario {
namespace {

// The lines grouped by key and article with the first capture folded in,
// then the article's movements while it was counted (MovimientosDesdeCaptura).
// Each row's stock comes from KVR_CALC_DISP_ARTALM called inside the same
// statement: one round trip for the whole plan instead of one per article.
QString sqlPlan(PlanEnvio::Origen origen, bool ordenarAlf) {
  // The document origin adds a third positional parameter, DOCUMENTO, which calcula binds at
  // position 2 after ALMACEN and FIN.
  const bool documento = origen == PlanEnvio::Origen::Documento;
  const QString lineas =
      QStringLiteral(
          "SELECT I.ARTICULO_ID, I.ARTICULO_CLAVE, A.NOMBRE, SUM(I.CANTIDAD) AS CANTIDAD,\n"
          "          MIN(I.F_CAPTURA) AS INICIO\n"
          "        FROM %1 I JOIN ARTICULOS A ON A.ARTICULO_ID = I.ARTICULO_ID\n"
          "        %2\n"
          "        GROUP BY I.ARTICULO_CLAVE, I.ARTICULO_ID, A.NOMBRE")
          .arg(documento ? QStringLiteral("KVR_INVENTARIO_FISICO_DET") : QStringLiteral("KVR_INVENTARIO_FISICO_COM"),
               documento ? QStringLiteral("WHERE I.KVR_IN_ID = :DOCUMENTO") : QString());
  // CANTIDAD and INICIO are aggregates of the inner select, so grouping the outer select by them
  // still gives one row per inner key and article.
  const QString movimientos = sql::MovimientosDesdeCaptura(
      lineas,
      {QStringLiteral("ARTICULO_ID"), QStringLiteral("ARTICULO_CLAVE"), QStringLiteral("NOMBRE"),
       QStringLiteral("CANTIDAD"), QStringLiteral("INICIO")},
      QStringLiteral(":ALMACEN"), QStringLiteral(":FIN"));
  // Without ordenarAlf no ORDER BY is added, so the row order is whatever the database returns.
  return QStringLiteral(
             "EXECUTE BLOCK (ALMACEN INTEGER = ?, FIN TIMESTAMP = ?%1)\n"
             "RETURNS (ARTICULO_ID INTEGER, ARTICULO_CLAVE TYPE OF COLUMN KVR_INVENTARIO_FISICO_DET.ARTICULO_CLAVE,\n"
             "  NOMBRE TYPE OF COLUMN ARTICULOS.NOMBRE, CANTIDAD NUMERIC(18,2), INICIO TIMESTAMP,\n"
             "  ENTRADAS NUMERIC(18,5), SALIDAS NUMERIC(18,5), EXISTENCIA NUMERIC(18,5))\n"
             "AS\n"
             "DECLARE COMPROMETIDA NUMERIC(18,5);\n"
             "DECLARE DISPONIBLE NUMERIC(18,5);\n"
             "DECLARE COSTO NUMERIC(15,2);\n"
             "BEGIN\n"
             "  FOR %2\n"
             "  %3\n"
             "  INTO :ARTICULO_ID, :ARTICULO_CLAVE, :NOMBRE, :CANTIDAD, :INICIO, :ENTRADAS, :SALIDAS DO\n"
             "  BEGIN\n"
             "    EXECUTE PROCEDURE KVR_CALC_DISP_ARTALM(:ARTICULO_ID, :ALMACEN)\n"
             "      RETURNING_VALUES :EXISTENCIA, :COMPROMETIDA, :DISPONIBLE, :COSTO;\n"
             "    SUSPEND;\n"
             "  END\n"
             "END")
      .arg(documento ? QStringLiteral(", DOCUMENTO INTEGER = ?") : QString(), movimientos,
           ordenarAlf ? QStringLiteral("ORDER BY L.NOMBRE") : QString());
}

// The combined window's lines into the staging table, a batch to a statement.
const QString kInsertaCom = QStringLiteral(
    "INSERT INTO KVR_INVENTARIO_FISICO_COM (KVR_INC_ID, KVR_IN_ID, ARTICULO_ID, F_CAPTURA, U_CAPTURA, FECHA,\n"
    "  ARTICULO_CLAVE, ALMACEN_ID, FOLIO, CANTIDAD)\n"
    "VALUES (-1, :linea, :articulo, :captura, :usuario, :fecha, :clave, :almacen, NULL, :cantidad);");
const std::vector<fb::ParametroLote> kComunesCom = {{QStringLiteral("USUARIO"), QStringLiteral("VARCHAR(31)")},
                                                    {QStringLiteral("ALMACEN"), QStringLiteral("INTEGER")}};
const std::vector<fb::ParametroLote> kColumnasCom = {{QStringLiteral("LINEA"), QStringLiteral("INTEGER")},
                                                     {QStringLiteral("ARTICULO"), QStringLiteral("INTEGER")},
                                                     {QStringLiteral("CAPTURA"), QStringLiteral("TIMESTAMP")},
                                                     {QStringLiteral("FECHA"), QStringLiteral("DATE")},
                                                     {QStringLiteral("CLAVE"), QStringLiteral("VARCHAR(20)")},
                                                     {QStringLiteral("CANTIDAD"), QStringLiteral("DECIMAL(15,2)")}};
const QString kVaciaCom = QStringLiteral("DELETE FROM KVR_INVENTARIO_FISICO_COM");

// An invalid capture moment or date is written as NULL.
fb::Valor fechaHora(const QDateTime& m) { return m.isValid() ? fb::Valor(m) : fb::Valor(fb::nulo); }
fb::Valor fecha(const QDate& d) { return d.isValid() ? fb::Valor(d) : fb::Valor(fb::nulo); }

// Re-prepares only when the text differs, which happens when ordenarAlf changes between calls on
// the same origin.
void conSentencia(fb::Query& q, const QString& sql) {
  if (q.sql() != sql) q.setSql(sql);
}

}  // namespace

PlanEnvio::PlanEnvio(fb::Database& db, fb::Transaction& update, fb::Transaction& /*vista*/)
    : qDocumento_(db, update),
      qCombinado_(db, update),
      lInsertaCom_(db, update, kComunesCom, kColumnasCom, kInsertaCom, sql::kLineasPorLote),
      qVaciaCom_(db, update) {
  // The plan's block names its own parameters: its values go by position.
  qDocumento_.setParamCheck(false);
  qCombinado_.setParamCheck(false);
  qVaciaCom_.setSql(kVaciaCom);
}

// Only the lines that LineasConArticulo returns are sent; the user and warehouse are common to
// every batch, and the values follow kColumnasCom's order.
void PlanEnvio::cargaCombinado(const std::vector<LineaConteo>& lineas, int almacen, const QString& usuario) {
  lInsertaCom_.inicia({usuario, almacen});
  for (const LineaConteo* l : LineasConArticulo(lineas))
    lInsertaCom_.agrega({l->ID, l->ID_Articulo, fechaHora(l->Fecha_Hora), fecha(l->Fecha), l->Clave, l->Cantidad});
  lInsertaCom_.termina();
}

// Deletes every row of the staging table, with no filter by user or count.
void PlanEnvio::vaciaCombinado() { qVaciaCom_.exec(); }

std::vector<PartidaPlan> PlanEnvio::calcula(Origen origen, int documento, int almacen, const QDateTime& fin,
                                            bool ordenarAlf) {
  fb::Query& q = origen == Origen::Documento ? qDocumento_ : qCombinado_;
  conSentencia(q, sqlPlan(origen, ordenarAlf));
  q.bind(0, almacen);
  q.bind(1, fin);
  // The positions must match sqlPlan's parameter list: 0 ALMACEN, 1 FIN and, for a document only,
  // 2 DOCUMENTO.
  if (origen == Origen::Documento) q.bind(2, documento);
  q.exec();
  std::vector<PartidaPlan> plan;
  while (q.fetch()) {
    PartidaPlan p;
    p.articulo = q.campo(QStringLiteral("ARTICULO_ID")).aInt();
    p.clave = q.campo(QStringLiteral("ARTICULO_CLAVE")).aString();
    p.nombre = q.campo(QStringLiteral("NOMBRE")).aString();
    p.cantidad = q.campo(QStringLiteral("CANTIDAD")).aDouble();
    p.inicio = q.campo(QStringLiteral("INICIO")).aFechaHora();
    p.entradas = q.campo(QStringLiteral("ENTRADAS")).aDouble();
    p.salidas = q.campo(QStringLiteral("SALIDAS")).aDouble();
    p.existencia = q.campo(QStringLiteral("EXISTENCIA")).aDouble();
    p.unidades = Unidades(p.cantidad, p.entradas, p.salidas);
    plan.push_back(std::move(p));
  }
  return plan;
}

// Counted quantity minus exits plus entries since the first capture, never below 0. For example,
// 10 counted with 3 exits and 1 entry gives 8, while 2 counted with 5 exits gives −3, returned as
// 0.
double PlanEnvio::Unidades(double cantidad, double entradas, double salidas) {
  const double r = cantidad - salidas + entradas;
  return r >= 0 ? r : 0;
}

// Rows are grouped by key and article, so an article counted under two keys gives two rows. This
// returns the name on the first row whose article was already seen with a different key, or an
// empty string when there is none.
QString PlanEnvio::ArticuloConDosClaves(const std::vector<PartidaPlan>& plan) {
  QHash<int, QString> claves;
  for (const PartidaPlan& p : plan) {
    auto it = claves.constFind(p.articulo);
    if (it != claves.cend() && *it != p.clave) return p.nombre;
    claves.insert(p.articulo, p.clave);
  }
  return {};
}

}  // namespace inventario
