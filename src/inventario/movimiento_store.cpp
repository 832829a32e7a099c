/*
 * Saves, rewrites and cancels inventory movements as a DOCTOS_IN header with DOCTOS_IN_DET lines,
 * and reads stored movements back for the window. GuardarInventario and ActualizarInventario each
 * run one comun::UnidadTrabajo. Inside it, tomaFolio takes a folio (or the old row is locked and
 * deleted), then escribe inserts the header, sends the lines in batches through lLineas_,
 * optionally checks stock and marks the movement applied. The statements used inside units are
 * prepared once in the constructor and reused; the one-off reads build a local fb::Query on the
 * view transaction. The caller's document is changed only through a local copy, assigned back
 * after the unit returns.
 */
#include "inventario/movimiento_store.h"

#include "comun/esquema.h"
#include "comun/folios.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "inventario/almacenes_inventario.h"
#include "inventario/captura_clave.h"
#include "inventario/sentencias_conteo.h"

#include <algorithm>

namespace inventario {
namespace {

// The counter row is updated first: the update both reads the folio and
// locks the row for the rest of the unit. Like the registry's folio below
// (WITH LOCK), it takes the next number inside the writing unit.
const QString kFolioSerie = QStringLiteral(
    "UPDATE FOLIOS_CONCEPTOS SET CONSECUTIVO = CONSECUTIVO + 1\n"
    "WHERE CONCEPTO_ID = :concepto AND SUCURSAL_ID = :sucursal AND CONSECUTIVO IS NOT NULL\n"
    "RETURNING SERIE, OLD.CONSECUTIVO AS CONSECUTIVO");
// Used only when the concept has no FOLIOS_CONCEPTOS counter (doc.exstFolios false): the value
// read is the folio handed out as is, and kAvanzaRegistro stores its successor in the same unit.
const QString kFolioRegistro = QStringLiteral(
    "SELECT VALOR FROM REGISTRY WHERE NOMBRE = 'SIG_FOLIO_INVFIS' WITH LOCK");
const QString kAvanzaRegistro = QStringLiteral(
    "UPDATE REGISTRY SET VALOR = :valor WHERE NOMBRE = 'SIG_FOLIO_INVFIS'");
// %1 and %2: the branch column and its value, only for a movement of a branch.
const QString kInserta = QStringLiteral(
    "INSERT INTO DOCTOS_IN (DOCTO_IN_ID, ALMACEN_ID, CONCEPTO_IN_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA,\n"
    "  CANCELADO, APLICADO, DESCRIPCION, FORMA_EMITIDA, CONTABILIZADO, SISTEMA_ORIGEN, USUARIO_CREADOR,\n"
    "  FECHA_HORA_CREACION, USUARIO_ULT_MODIF, ALMACEN_DESTINO_ID%1)\n"
    "VALUES (-1, :almacen, :concepto, :folio, :naturaleza, :fecha, 'N', 'N', :descripcion, 'N', 'N', 'IN',\n"
    "  CURRENT_USER, CURRENT_TIMESTAMP, CURRENT_USER, :destino%2)\n"
    "RETURNING DOCTO_IN_ID");
// A line's body in the batch: without a cost typed by hand the average cost
// is read here, at the moment of writing.
const QString kInsertaLinea = QStringLiteral(
    "IF (MANUAL = 0) THEN SELECT COSTO FROM KVR_COSTO_ART_ALM(:ARTICULO, :ALMACEN) INTO :COSTO;\n"
    "INSERT INTO DOCTOS_IN_DET (DOCTO_IN_DET_ID, DOCTO_IN_ID, ALMACEN_ID, CONCEPTO_IN_ID, CLAVE_ARTICULO,\n"
    "  ARTICULO_ID, TIPO_MOVTO, UNIDADES, COSTO_UNITARIO, COSTO_TOTAL, METODO_COSTEO, CANCELADO, APLICADO,\n"
    "  COSTEO_PEND, PEDIMENTO_PEND, ROL, FECHA)\n"
    "VALUES (-1, :DOCUMENTO, :ALMACEN, :CONCEPTO, :CLAVE, :ARTICULO, :TIPO, :UNIDADES, :COSTO,\n"
    "  :UNIDADES * :COSTO, 'U', 'N', 'S', 'N', 'N', 'N', CURRENT_TIMESTAMP);");
// Bound once per batch by lLineas_.inicia, in this order: the new header id, warehouse, concept,
// the nature "E"/"S" (as TIPO) and the manual-cost flag. MANUAL 1 keeps the COSTO sent with the
// line; 0 makes the body read the average cost.
const std::vector<fb::ParametroLote> kComunesLinea = {
    {QStringLiteral("DOCUMENTO"), QStringLiteral("INTEGER")},
    {QStringLiteral("ALMACEN"), QStringLiteral("INTEGER")},
    {QStringLiteral("CONCEPTO"), QStringLiteral("INTEGER")},
    {QStringLiteral("TIPO"), QStringLiteral("CHAR(1)")},
    {QStringLiteral("MANUAL"), QStringLiteral("SMALLINT")}};
// One row per written line through agrega, in this order: key, article id, units, cost. When
// MANUAL is 0 the cost sent is 0 and the body overwrites it before the insert.
const std::vector<fb::ParametroLote> kColumnasLinea = {
    {QStringLiteral("CLAVE"), QStringLiteral("VARCHAR(20)")},
    {QStringLiteral("ARTICULO"), QStringLiteral("INTEGER")},
    {QStringLiteral("UNIDADES"), QStringLiteral("NUMERIC(18,5)")},
    {QStringLiteral("COSTO"), QStringLiteral("NUMERIC(18,6)")}};
// The first article of the movement (in line order) whose lines together
// take more units than its stock in the warehouse. The movement is not
// applied yet, so its own lines are not in the stock read. It reads the
// lines the unit has just written: it sees the unit's own rows.
const QString kExistencia = QStringLiteral(
    "EXECUTE BLOCK (DOCUMENTO INTEGER = ?, ALMACEN INTEGER = ?) RETURNS (NOMBRE VARCHAR(200))\n"
    "AS\n"
    "DECLARE VARIABLE ARTICULO INTEGER;\n"
    "DECLARE VARIABLE PEDIDAS NUMERIC(18,5);\n"
    "DECLARE VARIABLE EXISTENCIA NUMERIC(18,5);\n"
    "DECLARE VARIABLE COMPROMETIDAS NUMERIC(18,5);\n"
    "DECLARE VARIABLE DISPONIBLES NUMERIC(18,5);\n"
    "DECLARE VARIABLE VALOR NUMERIC(15,2);\n"
    "BEGIN\n"
    "  FOR SELECT T.ARTICULO_ID, SUM(T.UNIDADES), MIN(A.NOMBRE) FROM DOCTOS_IN_DET T\n"
    "      JOIN ARTICULOS A ON A.ARTICULO_ID = T.ARTICULO_ID\n"
    "      WHERE T.DOCTO_IN_ID = :DOCUMENTO GROUP BY T.ARTICULO_ID ORDER BY MIN(T.DOCTO_IN_DET_ID)\n"
    "      INTO :ARTICULO, :PEDIDAS, :NOMBRE DO\n"
    "  BEGIN\n"
    "    EXECUTE PROCEDURE KVR_CALC_DISP_ARTALM(:ARTICULO, :ALMACEN)\n"
    "      RETURNING_VALUES :EXISTENCIA, :COMPROMETIDAS, :DISPONIBLES, :VALOR;\n"
    "    IF (PEDIDAS > COALESCE(EXISTENCIA, 0)) THEN\n"
    "    BEGIN\n"
    "      SUSPEND;\n"
    "      EXIT;\n"
    "    END\n"
    "  END\n"
    "END");
// Run last in escribe, after the lines and the stock check, so a movement refused for stock is
// never marked applied.
const QString kAplica = QStringLiteral("UPDATE DOCTOS_IN SET APLICADO = 'S' WHERE DOCTO_IN_ID = :documento");
// No row means the movement was deleted, which ActualizarInventario reports as a movement that no
// longer exists.
const QString kEstado = QStringLiteral("SELECT CANCELADO FROM DOCTOS_IN WHERE DOCTO_IN_ID = :documento WITH LOCK");
const QString kBorra = QStringLiteral("DELETE FROM DOCTOS_IN WHERE DOCTO_IN_ID = :documento");
// The CANCELADO = 'N' condition makes a second cancel, or a cancel of a missing id, touch no row;
// Cancelar tells these apart from a real cancel by the affected-row count.
const QString kCancela = QStringLiteral(
    "UPDATE DOCTOS_IN SET USUARIO_CANCELACION = :usuario, FECHA_HORA_CANCELACION = :momento, CANCELADO = 'S'\n"
    "WHERE DOCTO_IN_ID = :documento AND CANCELADO = 'N'");
// Read through valorErp; only the first row's VALOR is used.
const QString kAceptaSinExis = QStringLiteral("SELECT VALOR FROM REGISTRY WHERE NOMBRE = 'ACEPTAR_SIN_EXIS'");
const QString kMetodo = QStringLiteral(
    "SELECT VALOR FROM REGISTRY WHERE NOMBRE = 'METODO_COSTEO' AND PADRE_ID = 276");
const QString kMarca = QStringLiteral(
    "INSERT INTO BOOKMARKS_REPORTES (REPORTE_ID, OBJETO_ID, FECHA, ORDEN_SELECCION) VALUES (1, :id, CURRENT_DATE, 1)");
// Removes every bookmark row of report 1 for the object, whichever call added it.
const QString kQuitaMarca = QStringLiteral("DELETE FROM BOOKMARKS_REPORTES WHERE REPORTE_ID = 1 AND OBJETO_ID = :id");

// A stored movement's lines, each with its article's stock in ALMACEN (read
// once for each article, on its first line), by article: "+ 0" keeps it a
// sort of the movement's lines, not a walk of the index of every movement's.
const QString kLineasConExistencia = BloqueConExistencia(
    QStringLiteral("DOCUMENTO INTEGER = ?, ALMACEN INTEGER = ?"),
    {QStringLiteral("DOCTO_IN_DET_ID INTEGER"), QStringLiteral("ARTICULO_ID INTEGER"),
     QStringLiteral("CLAVE_ARTICULO TYPE OF COLUMN DOCTOS_IN_DET.CLAVE_ARTICULO"),
     QStringLiteral("NOMBRE TYPE OF COLUMN ARTICULOS.NOMBRE"),
     QStringLiteral("UNIDAD_VENTA TYPE OF COLUMN ARTICULOS.UNIDAD_VENTA"),
     QStringLiteral("UNIDADES TYPE OF COLUMN DOCTOS_IN_DET.UNIDADES"),
     QStringLiteral("COSTO_UNITARIO TYPE OF COLUMN DOCTOS_IN_DET.COSTO_UNITARIO")},
    QStringLiteral(
        "SELECT D.DOCTO_IN_DET_ID, D.ARTICULO_ID, D.CLAVE_ARTICULO, A.NOMBRE, A.UNIDAD_VENTA, D.UNIDADES,\n"
        "      D.COSTO_UNITARIO\n"
        "    FROM DOCTOS_IN_DET D JOIN ARTICULOS A ON A.ARTICULO_ID = D.ARTICULO_ID\n"
        "    WHERE D.DOCTO_IN_ID = :DOCUMENTO ORDER BY D.ARTICULO_ID + 0"),
    QStringLiteral("ARTICULO_ID"), QStringLiteral("ALMACEN"));

// A FOLIOS_CONCEPTOS series equal to this marker means the folio is the number alone, without a
// prefix.
const QString kSinSerie = QStringLiteral("@");

// An invalid QDate, including a default-constructed one, is written as NULL instead of a date.
fb::Valor fechaONulo(const QDate& d) { return d.isValid() ? fb::Valor(d) : fb::Valor(fb::nulo); }

}  // namespace

// Only a transfer exit gets a destination warehouse in escribe; every other concept writes NULL
// there.
bool EsTraspaso(const QString& concepto) { return concepto == kTraspasoSalida; }
bool EsInventarioFisico(const QString& concepto) {
  return concepto == kInvFisicoEntrada || concepto == kInvFisicoSalida;
}
bool EsAjuste(const QString& concepto) {
  return concepto == QStringLiteral("Ajuste (entrada)") || concepto == QStringLiteral("Ajuste (salida)");
}

// Keeps only lines with a positive article id, in their order; an empty input gives an empty
// result. The pointers point into `lineas` and hold only while that vector is not changed.
std::vector<const LineaMovimiento*> LineasEscritas(const std::vector<LineaMovimiento>& lineas) {
  std::vector<const LineaMovimiento*> r;
  r.reserve(lineas.size());
  for (const LineaMovimiento& l : lineas)
    if (l.ID_Articulo > 0) r.push_back(&l);
  return r;
}

// Only the foreign-key text is set; every other error keeps the defaults of comun::TextosError.
comun::TextosError TextosMovimiento() {
  comun::TextosError t;
  t.llaveForanea = QStringLiteral("No se encontró un catálogo relacionado, vuelva a cargar la información");
  return t;
}

QString TextoSinExistencia(const QString& nombre) {
  return QStringLiteral("El artículo ") + nombre + QStringLiteral(" no tiene sufiente existencia.");
}

// The folio, stock and status reads run inside the writing units, on the
// update transaction (see their statements); the ERP settings and every
// read of the window go on the view transaction.
MovimientoStore::MovimientoStore(comun::Sesion& sesion)
    : s_(sesion),
      qFolioSerie_(s_.fbDatabase, s_.fbUpdateTrans),
      qFolioRegistro_(s_.fbDatabase, s_.fbUpdateTrans),
      qAvanzaRegistro_(s_.fbDatabase, s_.fbUpdateTrans),
      qInserta_(s_.fbDatabase, s_.fbUpdateTrans),
      // A line's row is four values (about 130 bytes of the block's text and
      // 50 of its input message): 350 rows stay under both 64 KB limits.
      lLineas_(s_.fbDatabase, s_.fbUpdateTrans, kComunesLinea, kColumnasLinea, kInsertaLinea, sql::kLineasPorLote),
      qExistencia_(s_.fbDatabase, s_.fbUpdateTrans),
      qAplica_(s_.fbDatabase, s_.fbUpdateTrans),
      qEstado_(s_.fbDatabase, s_.fbUpdateTrans),
      qBorra_(s_.fbDatabase, s_.fbUpdateTrans),
      qCancela_(s_.fbDatabase, s_.fbUpdateTrans),
      qAceptaSinExis_(s_.fbDatabase, s_.fbViewTrans),
      qMetodo_(s_.fbDatabase, s_.fbViewTrans),
      qMarca_(s_.fbDatabase, s_.fbUpdateTrans),
      qQuitaMarca_(s_.fbDatabase, s_.fbUpdateTrans) {
  // qInserta_ gets no text here: escribe sets it on each call, because it depends on whether the
  // movement carries a branch.
  qFolioSerie_.setSql(kFolioSerie);
  qFolioRegistro_.setSql(kFolioRegistro);
  qAvanzaRegistro_.setSql(kAvanzaRegistro);
  // Set before setSql: the block declares positional parameters and its body names its own
  // variables (:DOCUMENTO, :ALMACEN), so escribe binds by position 0 and 1.
  qExistencia_.setParamCheck(false);
  qExistencia_.setSql(kExistencia);
  qAplica_.setSql(kAplica);
  qEstado_.setSql(kEstado);
  qBorra_.setSql(kBorra);
  qCancela_.setSql(kCancela);
  qAceptaSinExis_.setSql(kAceptaSinExis);
  qMetodo_.setSql(kMetodo);
  qMarca_.setSql(kMarca);
  qQuitaMarca_.setSql(kQuitaMarca);
}

// Takes the first row only. No row gives an empty QString, so AceptaSinExistencia is then false
// and MetodoCosteo empty.
QString MovimientoStore::valorErp(fb::Query& q) {
  const auto fila = q.unaFila();
  return fila ? (*fila)[QStringLiteral("VALOR")].aString() : QString();
}

// Only an exact "S" counts: "s", "N" or a missing entry all give false.
bool MovimientoStore::AceptaSinExistencia() { return valorErp(qAceptaSinExis_) == QLatin1String("S"); }
QString MovimientoStore::MetodoCosteo() { return valorErp(qMetodo_); }

// Without a SUCURSAL_ID column in DOCTOS_PV it returns with doc.suc_id as the caller left it.
// Otherwise the head office is the default, replaced by the station's Sucursal setting only when
// UsarSucursales is "S" and that setting is not empty. For example, "S" with Sucursal "3" gives
// suc_id 3, and a non-numeric Sucursal gives 0 through toInt.
void MovimientoStore::DecideSucursal(DocumentoMovimiento& doc) {
  if (!comun::ExisteCampo(QStringLiteral("DOCTOS_PV"), QStringLiteral("SUCURSAL_ID"))) return;
  doc.suc_id = SucursalMatriz(s_);
  const bool porSucursal =
      comun::LeeRegistro({}, QStringLiteral("Inventarios"), {}, QStringLiteral("UsarSucursales")) == QLatin1String("S");
  const QString sucursal = comun::LeeRegistro({}, QStringLiteral("ComprasHarnelo"), {}, QStringLiteral("Sucursal"));
  if (porSucursal && !sucursal.isEmpty()) doc.suc_id = sucursal.toInt();
}

// Two sources: the concept and branch counter row when doc.exstFolios is set, else the registry
// value. Both lock their row inside the caller's unit, so a rollback also gives the number back.
QString MovimientoStore::tomaFolio(const DocumentoMovimiento& doc) {
  if (doc.exstFolios) {
    qFolioSerie_.bind(QStringLiteral("concepto"), doc.Concepto_ID);
    qFolioSerie_.bind(QStringLiteral("sucursal"), doc.suc_id);
    const auto fila = qFolioSerie_.unaFila();
    // An update that met no row still answers, with nulls.
    if (!fila || (*fila)[QStringLiteral("CONSECUTIVO")].esNulo()) throw comun::Rechazo::Aviso(kSinFolioAutomatico);
    // RETURNING OLD.CONSECUTIVO hands out the value before the increment, so the counter keeps the
    // next number. For example, series "A" with an old value of 15 gives "A15", and series "@"
    // with 15 gives "15"; either is passed to FormateaFolio with width 9.
    const QString serie = (*fila)[QStringLiteral("SERIE")].aString();
    const QString numero = (*fila)[QStringLiteral("CONSECUTIVO")].aString();
    return comun::FormateaFolio(serie == kSinSerie ? numero : serie + numero, 9);
  }
  // The registry folio is returned unformatted, exactly as stored, while its successor
  // (SiguienteFolio, width 9) is written back before the unit continues.
  const auto fila = qFolioRegistro_.unaFila();
  if (!fila || (*fila)[QStringLiteral("VALOR")].esNulo()) throw comun::Rechazo::Aviso(kSinFolioAutomatico);
  const QString folio = (*fila)[QStringLiteral("VALOR")].aString();
  qAvanzaRegistro_.bind(QStringLiteral("valor"), comun::SiguienteFolio(folio, 9));
  qAvanzaRegistro_.exec();
  return folio;
}

// The header goes first because its returned id is a common value of every line batch and the key
// of the stock check and the apply.
void MovimientoStore::escribe(DocumentoMovimiento& doc, const std::vector<LineaMovimiento>& lineas,
                              const QString& folio, RevisionEscritura revision) {
  // Whether the header gets the SUCURSAL_ID column is decided by suc_id; the value bound to it is
  // doc.Sucursal.
  const bool conSucursal = doc.suc_id >= 1;
  const QString texto = kInserta.arg(conSucursal ? QStringLiteral(", SUCURSAL_ID") : QString(),
                                     conSucursal ? QStringLiteral(", :sucursal") : QString());
  // The text is replaced only when the branch choice changes, so consecutive saves with the same
  // choice reuse the prepared statement.
  if (qInserta_.sql() != texto) qInserta_.setSql(texto);
  // Any Naturaleza other than "E" is written as an exit "S". This one value drives the header, the
  // lines' TIPO and whether the stock check runs.
  const QString naturaleza = doc.Naturaleza == QLatin1String("E") ? QStringLiteral("E") : QStringLiteral("S");
  qInserta_.bind(QStringLiteral("almacen"), doc.Almacen_ID);
  qInserta_.bind(QStringLiteral("concepto"), doc.Concepto_ID);
  qInserta_.bind(QStringLiteral("folio"), folio);
  qInserta_.bind(QStringLiteral("naturaleza"), naturaleza);
  qInserta_.bind(QStringLiteral("fecha"), fechaONulo(doc.Fecha));
  qInserta_.bind(QStringLiteral("descripcion"), doc.Descripcion);
  qInserta_.bind(QStringLiteral("destino"), EsTraspaso(doc.Concepto) && doc.Almacen_Destino > 0
                                                  ? fb::Valor(doc.Almacen_Destino)
                                                  : fb::Valor(fb::nulo));
  if (conSucursal) qInserta_.bind(QStringLiteral("sucursal"), doc.Sucursal);
  const auto fila = qInserta_.unaFila();
  // A header that returns no row gives id 0, and 0 is then what the lines, the check and the apply
  // use.
  const int id = fila ? (*fila)[QStringLiteral("DOCTO_IN_ID")].aInt() : 0;

  lLineas_.inicia({id, doc.Almacen_ID, doc.Concepto_ID, naturaleza, doc.CostoM ? 1 : 0});
  for (const LineaMovimiento* l : LineasEscritas(lineas))
    lLineas_.agrega({l->Clave, l->ID_Articulo, l->Cantidad, doc.CostoM ? fb::Valor(l->Costo) : fb::Valor(0)});
  lLineas_.termina();

  // Runs only for exits, and only when asked, after termina has written every line so that the
  // block sees them. For example, two lines of one article with 4 and 3 units against a stock of 5
  // sum to 7 > 5, and the unit is refused with that article's name.
  if (revision.existencia && naturaleza == QLatin1String("S")) {
    qExistencia_.bind(0, id);
    qExistencia_.bind(1, doc.Almacen_ID);
    const auto falta = qExistencia_.unaFila();
    // Closed before the throw, so the prepared block can run again on the next save.
    qExistencia_.close();
    if (falta) throw comun::Rechazo::Aviso(TextoSinExistencia((*falta)[QStringLiteral("NOMBRE")].aString()));
  }
  qAplica_.bind(QStringLiteral("documento"), id);
  qAplica_.exec();
  // Set on the caller's local copy, which reaches the caller's document only when the unit
  // succeeds.
  doc.ID_Elegido = id;
}

void MovimientoStore::GuardarInventario(DocumentoMovimiento& doc, const std::vector<LineaMovimiento>& lineas,
                                        RevisionEscritura revision) {
  // Working on a copy means a refused unit (a missing folio, a lock or a stock shortfall) leaves
  // doc as it was, with no folio or id.
  DocumentoMovimiento nuevo = doc;
  comun::UnidadTrabajo(s_, TextosMovimiento()).corre([&] {
    const QString folio = tomaFolio(nuevo);
    nuevo.Folio = folio;
    escribe(nuevo, lineas, folio, revision);
  });
  doc = nuevo;
  doc.Nuevo = false;
  doc.Guardado = true;
}

void MovimientoStore::ActualizarInventario(DocumentoMovimiento& doc, const std::vector<LineaMovimiento>& lineas,
                                           RevisionEscritura revision) {
  // The lock and the delete use the caller's old id. escribe gives nuevo the new id, which is
  // copied back after the unit.
  DocumentoMovimiento nuevo = doc;
  comun::UnidadTrabajo(s_, TextosMovimiento()).corre([&] {
    // Locked until the unit ends: a cancel from another station waits for
    // it, and one that came first is seen here.
    qEstado_.bind(QStringLiteral("documento"), doc.ID_Elegido);
    const auto fila = qEstado_.unaFila();
    qEstado_.close();
    if (!fila) throw comun::Rechazo::Aviso(QStringLiteral("El movimiento ya no existe, vuelva a cargar la información"));
    if ((*fila)[QStringLiteral("CANCELADO")].aString() == QLatin1String("S")) throw comun::Rechazo::Aviso(kGuardarCancelado);
    qBorra_.bind(QStringLiteral("documento"), doc.ID_Elegido);
    qBorra_.exec();  // its lines go with it
    // The old folio is written again, formatted to width 9, instead of taking a new one, so a
    // rewrite never advances a counter.
    escribe(nuevo, lineas, comun::FormateaFolio(doc.Folio, 9), revision);
  });
  doc = nuevo;
  // nuevo.Folio keeps the caller's unformatted text, since escribe does not change it, so it is
  // formatted here to match what was stored.
  doc.Folio = comun::FormateaFolio(doc.Folio, 9);
  doc.Guardado = true;
}

void MovimientoStore::Cancelar(DocumentoMovimiento& doc, const QDateTime& momento) {
  // Its own error mapper prefixes any failure with the cancel notice followed by the exception's
  // text, instead of using TextosMovimiento.
  comun::UnidadTrabajo(s_, [](const std::exception& e) {
    return comun::Rechazo::Aviso(QStringLiteral("No se pudo cancelar el inventario correctamente ") +
                                 comun::TextoExcepcion(e));
  }).corre([&] {
    qCancela_.bind(QStringLiteral("usuario"), s_.Usuario);
    // Kept to the minute.
    qCancela_.bind(QStringLiteral("momento"), QDateTime(momento.date(), QTime(momento.time().hour(),
                                                                                 momento.time().minute())));
    qCancela_.bind(QStringLiteral("documento"), doc.ID_Elegido);
    qCancela_.exec();
    // Zero rows covers both a movement that was already cancelled and an id that no longer exists;
    // both give kYaCancelado titled "Aviso".
    if (qCancela_.filasAfectadas() == 0) throw comun::Rechazo::Aviso(kYaCancelado, QStringLiteral("Aviso"));
  });
  // Set only after the unit has committed; a failed cancel leaves the flag as it was.
  doc.Cancelado = true;
}

// Read on the view transaction without a lock, so the answer can change right after; a missing row
// gives false.
bool MovimientoStore::EstaCancelado(int id) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("SELECT CANCELADO FROM DOCTOS_IN WHERE DOCTO_IN_ID = :documento"));
  q.bind(QStringLiteral("documento"), id);
  const auto fila = q.unaFila();
  return fila && (*fila)[QStringLiteral("CANCELADO")].aString() == QLatin1String("S");
}

// Ordered by line id, which is the order escribe inserted the lines in; Existencia is left at its
// default.
std::vector<LineaMovimiento> MovimientoStore::LeeLineas(int id) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral(
      "SELECT D.DOCTO_IN_DET_ID, D.ARTICULO_ID, D.CLAVE_ARTICULO, A.NOMBRE, A.UNIDAD_VENTA, D.UNIDADES,\n"
      "  D.COSTO_UNITARIO\n"
      "FROM DOCTOS_IN_DET D JOIN ARTICULOS A ON A.ARTICULO_ID = D.ARTICULO_ID\n"
      "WHERE D.DOCTO_IN_ID = :documento ORDER BY D.DOCTO_IN_DET_ID"));
  q.bind(QStringLiteral("documento"), id);
  q.exec();
  std::vector<LineaMovimiento> r;
  while (q.fetch())
    r.push_back({.ID = q.campo(QStringLiteral("DOCTO_IN_DET_ID")).aInt(),
                 .ID_Articulo = q.campo(QStringLiteral("ARTICULO_ID")).aInt(),
                 .Clave = q.campo(QStringLiteral("CLAVE_ARTICULO")).aString(),
                 .Nombre = q.campo(QStringLiteral("NOMBRE")).aString(),
                 .Unidad = q.campo(QStringLiteral("UNIDAD_VENTA")).aString(),
                 .Cantidad = q.campo(QStringLiteral("UNIDADES")).aDouble(),
                 .Costo = q.campo(QStringLiteral("COSTO_UNITARIO")).aDouble()});
  return r;
}

std::vector<LineaMovimiento> MovimientoStore::LineasConExistencia(int id, int almacen, CapturaClave& existencias) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setConservada(true);  // every open of a movement runs it
  q.setParamCheck(false);  // the block's body names its own parameters
  q.setSql(kLineasConExistencia);
  q.bind(0, id);
  q.bind(1, almacen);
  q.exec();
  // The column positions are looked up once, outside the fetch loop, and indexed in the order
  // listed.
  const std::vector<int> c = q.indicesCampos({QStringLiteral("DOCTO_IN_DET_ID"), QStringLiteral("ARTICULO_ID"),
                                              QStringLiteral("CLAVE_ARTICULO"), QStringLiteral("NOMBRE"),
                                              QStringLiteral("UNIDAD_VENTA"), QStringLiteral("UNIDADES"),
                                              QStringLiteral("COSTO_UNITARIO"), QStringLiteral("EXISTENCIA")});
  std::vector<LineaMovimiento> r;
  while (q.fetch()) {
    r.push_back({.ID = q.campo(c[0]).aInt(),
                 .ID_Articulo = q.campo(c[1]).aInt(),
                 .Clave = q.campo(c[2]).aString(),
                 .Nombre = q.campo(c[3]).aString(),
                 .Unidad = q.campo(c[4]).aString(),
                 .Cantidad = q.campo(c[5]).aDouble(),
                 .Costo = q.campo(c[6]).aDouble()});
    // A NULL stock is not stored. Since the block fills stock only on each article's first line,
    // the cache is filled in this pass and copied to every line in the next.
    if (const fb::Campo e = q.campo(c[7]); !e.esNulo())
      existencias.anotaExistencia(r.back().ID_Articulo, almacen, e.aDouble());
  }
  for (LineaMovimiento& l : r) l.Existencia = existencias.Existencia(l.ID_Articulo, almacen);
  // In the order LeeLineas reads them.
  std::sort(r.begin(), r.end(), [](const LineaMovimiento& a, const LineaMovimiento& b) { return a.ID < b.ID; });
  return r;
}

// Any naturaleza other than "S" is treated as "E". Internal concepts marked 'U' are left out,
// while those with a NULL ID_INTERNO stay.
std::vector<ConceptoMovimiento> MovimientoStore::Conceptos(const QString& naturaleza) {
  constexpr int kLargoNombre = 30;  // what the concept combo's table holds
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("SELECT CONCEPTO_IN_ID, NOMBRE_ABREV FROM CONCEPTOS_IN\n"
                          "WHERE NATURALEZA = :naturaleza AND (ID_INTERNO IS NULL OR ID_INTERNO <> 'U')\n"
                          "ORDER BY NOMBRE ASC"));
  q.bind(QStringLiteral("naturaleza"), naturaleza == u"S" ? QStringLiteral("S") : QStringLiteral("E"));
  q.exec();
  std::vector<ConceptoMovimiento> r;
  while (q.fetch())
    r.push_back({q.campo(QStringLiteral("CONCEPTO_IN_ID")).aInt(),
                 q.campo(QStringLiteral("NOMBRE_ABREV")).aString().left(kLargoNombre)});
  return r;
}

// The same procedure the line batch calls when MANUAL is 0; no row gives 0.
double MovimientoStore::CostoArticulo(int articulo, int almacen) {
  fb::Query q(s_.fbDatabase, s_.fbViewTrans);
  q.setSql(QStringLiteral("SELECT COSTO FROM KVR_COSTO_ART_ALM(:articulo, :almacen)"));
  q.bind(QStringLiteral("articulo"), articulo);
  q.bind(QStringLiteral("almacen"), almacen);
  const auto fila = q.unaFila();
  return fila ? (*fila)[QStringLiteral("COSTO")].aDouble() : 0;
}

// A unit of its own, so the bookmark is committed before the print reads it.
void MovimientoStore::MarcaImpresion(int id) {
  comun::UnidadTrabajo(s_, TextosMovimiento()).corre([&] {
    qMarca_.bind(QStringLiteral("id"), id);
    qMarca_.exec();
  });
}

void MovimientoStore::QuitaMarca(int id) {
  comun::UnidadTrabajo(s_, TextosMovimiento()).corre([&] {
    qQuitaMarca_.bind(QStringLiteral("id"), id);
    qQuitaMarca_.exec();
  });
}

}  // namespace inventario
