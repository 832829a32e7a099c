/*
 * Stores a count and the ERP document it was sent as, each public routine as one
 * comun::UnidadTrabajo on the session's update transaction. Every query is bound to that
 * transaction, so a routine's writes commit or roll back together. The writes that change a
 * count's state carry a status condition. When such a write meets no row, the routine reads the
 * row's current state inside the same unit and throws the refusal that state calls for, which also
 * rolls back anything the routine already wrote. The caller's DocumentoConteo is updated only
 * after the unit returns, so a refused routine leaves it as it was.
 */
#include "inventario/conteo_store.h"

#include "comun/folios.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "inventario/sentencias_conteo.h"
#include "plataforma/sistema/reloj.h"

namespace inventario {
namespace {

const QString kInserta = QStringLiteral(
    "INSERT INTO KVR_INVENTARIO_FISICO (KVR_IN_ID, FOLIO, ALMACEN_ID, FECHA_CREACION, VACIO, U_CAPTURA,\n"
    "  ESTATUS, FECHA, DESCRIPCION, FECHA_ENVIO, ESCRITORIO, SUCURSAL)\n"
    "VALUES (-1, :folio, :almacen, :creacion, 'N', :usuario, 'P', :fecha, :descripcion, CURRENT_TIMESTAMP,\n"
    "  'S', :sucursal)\n"
    "RETURNING KVR_IN_ID");
const QString kActualiza = QStringLiteral(
    "UPDATE KVR_INVENTARIO_FISICO SET U_MODIFICACION = :usuario, F_MODIFICACION = CURRENT_TIMESTAMP,\n"
    "  DESCRIPCION = :descripcion, FECHA = :fecha, ALMACEN_ID = :almacen, SUCURSAL = :sucursal\n"
    "WHERE KVR_IN_ID = :documento AND ESTATUS = 'P'");
const QString kBorraLineas = QStringLiteral("DELETE FROM KVR_INVENTARIO_FISICO_DET WHERE KVR_IN_ID = :documento");
// The ERP's own state is checked in the same statement that rewrites it.
const QString kActualizaErp = QStringLiteral(
    "UPDATE DOCTOS_INVFIS SET USUARIO_ULT_MODIF = :usuario, FECHA_HORA_ULT_MODIF = CURRENT_TIMESTAMP,\n"
    "  DESCRIPCION = :descripcion, FECHA = :fecha, ALMACEN_ID = :almacen%1\n"
    "WHERE DOCTO_INVFIS_ID = :documento AND APLICADO = 'N' AND CANCELADO = 'N'");
const QString kEstadoErp = QStringLiteral(
    "SELECT APLICADO, CANCELADO FROM DOCTOS_INVFIS WHERE DOCTO_INVFIS_ID = :documento");
const QString kBorraLineasErp = QStringLiteral("DELETE FROM DOCTOS_INVFIS_DET WHERE DOCTO_INVFIS_ID = :documento");
const QString kCancela = QStringLiteral(
    "UPDATE KVR_INVENTARIO_FISICO SET U_CANCELA = :usuario, F_CANCELA = :momento, ESTATUS = 'C'\n"
    "WHERE KVR_IN_ID = :documento AND ESTATUS = 'P'");
const QString kBorra = QStringLiteral(
    "DELETE FROM KVR_INVENTARIO_FISICO WHERE KVR_IN_ID = :documento AND ESTATUS = 'P'");

const QString kCarpeta = QStringLiteral("Quolmera");
const QString kInventarios = QStringLiteral("Inventarios");
const QString kFolioLocal = QStringLiteral("Folio Inventario");

// An invalid date or moment is bound as NULL instead of being stored as a value.
fb::Valor fechaONulo(const QDate& d) { return d.isValid() ? fb::Valor(d) : fb::Valor(fb::nulo); }
fb::Valor momentoONulo(const QDateTime& m) { return m.isValid() ? fb::Valor(m) : fb::Valor(fb::nulo); }

// The cancelling time is kept to the minute.
QDateTime aMinutos(const QDateTime& m) {
  // Seconds and milliseconds are dropped, so 10:42:37.512 is stored as 10:42; doc.Fecha keeps the
  // full moment.
  return QDateTime(m.date(), QTime(m.time().hour(), m.time().minute()));
}

}  // namespace

// The checks run in order: a missing row, then whatever refusal CicloConteo gives for the stored
// status, then a count already sent. The generic changed-elsewhere notice is left for a status
// whose table entry lets the action through, such as one still read as pending.
comun::Rechazo RechazoNoPendiente(const QString& estatus, bool existe, AccionConteo accion) {
  if (!existe) return comun::Rechazo::Aviso(QStringLiteral("El inventario ya no existe"));
  // Changed meanwhile into a status in which the window itself refuses the action: its own refusal.
  if (auto r = CicloConteo::RechazoDe(CicloConteo::DeEstatus(estatus), accion)) return *r;
  if (estatus == kEnviado) return comun::Rechazo::Aviso(QStringLiteral("El inventario ya fue enviadó"));
  return comun::Rechazo::Aviso(QStringLiteral("El inventario cambió en otra estación, vuelva a cargarlo"));
}

// Delegates to the session in force, so the store uses that session's database and update
// transaction.
ConteoStore::ConteoStore() : ConteoStore(comun::Sesion::actual()) {}

// qActualizaErp_ gets no text here, because its text depends on whether the ERP has branches and
// is set on each call.
ConteoStore::ConteoStore(comun::Sesion& sesion)
    : s_(sesion),
      qInserta_(s_.fbDatabase, s_.fbUpdateTrans),
      qActualiza_(s_.fbDatabase, s_.fbUpdateTrans),
      qBorraLineas_(s_.fbDatabase, s_.fbUpdateTrans),
      lLineas_(s_.fbDatabase, s_.fbUpdateTrans, sql::kComunesLinea, sql::kColumnasLinea, sql::kInsertaLinea),
      qActualizaErp_(s_.fbDatabase, s_.fbUpdateTrans),
      qEstadoErp_(s_.fbDatabase, s_.fbUpdateTrans),
      qBorraLineasErp_(s_.fbDatabase, s_.fbUpdateTrans),
      lLineasErp_(s_.fbDatabase, s_.fbUpdateTrans, sql::kComunesLineaErp, sql::kColumnasLineaErp,
                  sql::kInsertaLineaErp, sql::kLineasPorLote),
      qCancela_(s_.fbDatabase, s_.fbUpdateTrans),
      qBorra_(s_.fbDatabase, s_.fbUpdateTrans),
      qEstatus_(s_.fbDatabase, s_.fbUpdateTrans) {
  qInserta_.setSql(kInserta);
  qActualiza_.setSql(kActualiza);
  qBorraLineas_.setSql(kBorraLineas);
  qEstadoErp_.setSql(kEstadoErp);
  qBorraLineasErp_.setSql(kBorraLineasErp);
  qCancela_.setSql(kCancela);
  qBorra_.setSql(kBorra);
  qEstatus_.setSql(sql::kEstatus);
}

void ConteoStore::insertaLineas(const DocumentoConteo& doc, const std::vector<LineaConteo>& lineas,
                                const QString& folio) {
  // Values shared by every line (document id, user, warehouse, folio) go in once. Each agrega adds
  // only one line's own values. Lines without an article are skipped, so the grid's blank typing
  // line is never stored.
  lLineas_.inicia({doc.ID_Elegido, s_.Usuario, doc.Almacen_ID, folio});
  for (const LineaConteo* l : LineasConArticulo(lineas))
    lLineas_.agrega({l->ID_Articulo, momentoONulo(l->Fecha_Hora), fechaONulo(l->Fecha), l->Clave, l->Cantidad});
  lLineas_.termina();
}

// Read inside the unit whose write met no row: it tells why, as that write saw it.
comun::Rechazo ConteoStore::estadoActual(int documento, AccionConteo accion) {
  qEstatus_.bind(QStringLiteral("documento"), documento);
  const auto fila = qEstatus_.unaFila();
  // No row means the count was deleted meanwhile; the empty status is then ignored because
  // `existe` is false.
  return RechazoNoPendiente(fila ? (*fila)[QStringLiteral("ESTATUS")].aString() : QString(), fila.has_value(), accion);
}

void ConteoStore::GuardarInventario(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas) {
  // id and folio live outside the unit so they can be copied into doc only after it has committed.
  int id = 0;
  QString folio;
  comun::UnidadTrabajo(s_, TextosConteo(true)).corre([&] {
    // Read before the first write: a read that creates the value commits.
    folio = comun::LeeRegistro(QString(), kCarpeta, kInventarios, kFolioLocal);
    fb::Query& q = qInserta_;
    q.bind(QStringLiteral("folio"), folio);
    q.bind(QStringLiteral("almacen"), doc.Almacen_ID);
    q.bind(QStringLiteral("creacion"), momentoONulo(doc.FechaCreacion));
    q.bind(QStringLiteral("usuario"), s_.Usuario);
    q.bind(QStringLiteral("fecha"), fechaONulo(doc.FechaDocumento));
    q.bind(QStringLiteral("descripcion"), doc.Descripcion);
    q.bind(QStringLiteral("sucursal"), doc.suc_id);
    // The id comes from the RETURNING clause; with no row it stays 0.
    const auto fila = q.unaFila();
    id = fila ? (*fila)[QStringLiteral("KVR_IN_ID")].aInt() : 0;
    // The lines are written from a copy carrying the new id, so doc itself stays untouched if the
    // unit throws.
    DocumentoConteo nuevo = doc;
    nuevo.ID_Elegido = id;
    insertaLineas(nuevo, lineas, folio);
    // The last statement: the settings write commits the update transaction,
    // so header, lines and the next folio become durable together.
    QString siguiente = comun::SiguienteFolio(folio, 9);
    comun::ValorRegistro(QString(), kCarpeta, kInventarios, kFolioLocal, siguiente, false);
  });
  doc.ID_Elegido = id;
  doc.IDs = {id};
  doc.Folio = comun::NormalizaFolio(folio);
  doc.pasa(AccionConteo::Guardar);
  doc.Nuevo = false;
}

void ConteoStore::ActualizarInventario(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas) {
  comun::UnidadTrabajo(s_, TextosConteo(false)).corre([&] {
    fb::Query& q = qActualiza_;
    q.bind(QStringLiteral("usuario"), s_.Usuario);
    q.bind(QStringLiteral("descripcion"), doc.Descripcion);
    q.bind(QStringLiteral("fecha"), fechaONulo(doc.FechaDocumento));
    q.bind(QStringLiteral("almacen"), doc.Almacen_ID);
    q.bind(QStringLiteral("sucursal"), doc.suc_id);
    q.bind(QStringLiteral("documento"), doc.ID_Elegido);
    q.exec();
    // Sent, cancelled or deleted meanwhile: its lines are no longer ours to rewrite.
    if (q.filasAfectadas() == 0) throw estadoActual(doc.ID_Elegido, AccionConteo::Guardar);
    // Every stored line is deleted and the memory lines are written again. This happens only after
    // the header update has proved the count is still pending.
    qBorraLineas_.bind(QStringLiteral("documento"), doc.ID_Elegido);
    qBorraLineas_.exec();
    // The folio is passed through comun::FormateaFolio with the same width that
    // comun::SiguienteFolio uses on save.
    insertaLineas(doc, lineas, comun::FormateaFolio(doc.Folio, 9));
  });
}

// Works on the ERP document (ID_INV_MICROSIP) only; the program's own header and lines are not
// written here.
void ConteoStore::ActualizarInventarioMicrosip(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas) {
  comun::UnidadTrabajo(s_, TextosConteo(false)).corre([&] {
    fb::Query& q = qActualizaErp_;
    // The branch column is in the statement only when the ERP has branches. The text is set again
    // only when it differs from the last call's.
    const QString texto = kActualizaErp.arg(doc.exstsuc ? QStringLiteral(", SUCURSAL_ID = :sucursal") : QString());
    if (q.sql() != texto) q.setSql(texto);
    q.bind(QStringLiteral("usuario"), s_.Usuario);
    q.bind(QStringLiteral("descripcion"), doc.Descripcion);
    q.bind(QStringLiteral("fecha"), fechaONulo(doc.FechaDocumento));
    q.bind(QStringLiteral("almacen"), doc.Almacen_ID);
    if (doc.exstsuc) q.bind(QStringLiteral("sucursal"), doc.suc_id);
    q.bind(QStringLiteral("documento"), doc.ID_INV_MICROSIP);
    q.exec();
    if (q.filasAfectadas() == 0) {
      // Inside the unit, as the update that met no row saw the document.
      qEstadoErp_.bind(QStringLiteral("documento"), doc.ID_INV_MICROSIP);
      const auto fila = qEstadoErp_.unaFila();
      if (!fila) throw comun::Rechazo::Aviso(QStringLiteral("El inventario ya no existe"));
      // An applied document gets the refusal of an applied count; any other state that blocked the
      // update is treated as cancelled.
      throw *CicloConteo::RechazoDe((*fila)[QStringLiteral("APLICADO")].aString() == QLatin1String("S") ? EstadoConteo::Aplicado
                                                                                : EstadoConteo::Cancelado,
                                    AccionConteo::Guardar);
    }
    // The ERP lines are rewritten whole, with one line for each memory line that has an article.
    qBorraLineasErp_.bind(QStringLiteral("documento"), doc.ID_INV_MICROSIP);
    qBorraLineasErp_.exec();
    lLineasErp_.inicia({doc.ID_INV_MICROSIP});
    for (const LineaConteo* l : LineasConArticulo(lineas)) lLineasErp_.agrega({l->Clave, l->ID_Articulo, l->Cantidad});
    lLineasErp_.termina();
  });
}

void ConteoStore::Cancelar(DocumentoConteo& doc) {
  // The window's known status is checked before any database work. A count the window already
  // knows is not pending is refused without opening a unit.
  CicloConteo::Exige(doc.Estado, AccionConteo::Cancelar);
  // Read once, so the stored minute and doc.Fecha come from the same moment.
  const QDateTime momento = sistema::Ahora();
  // Every exception that escapes the unit is reported as a warning that carries the exception's
  // text.
  comun::UnidadTrabajo(s_, [](const std::exception& e) {
    return comun::Rechazo::Aviso(QStringLiteral("No se pudo cancelar el inventario correctamente ") +
                                 comun::TextoExcepcion(e));
  }).corre([&] {
    qCancela_.bind(QStringLiteral("usuario"), s_.Usuario);
    qCancela_.bind(QStringLiteral("momento"), aMinutos(momento));
    qCancela_.bind(QStringLiteral("documento"), doc.ID_Elegido);
    qCancela_.exec();
    if (qCancela_.filasAfectadas() == 0) throw estadoActual(doc.ID_Elegido, AccionConteo::Cancelar);
  });
  doc.Fecha = momento;
  doc.pasa(AccionConteo::Cancelar);
}

void ConteoStore::Eliminar(DocumentoConteo& doc) {
  CicloConteo::Exige(doc.Estado, AccionConteo::Eliminar);
  comun::UnidadTrabajo(s_, [](const std::exception& e) {
    return comun::Rechazo(comun::Rechazo::Tipo::Error, comun::TextoExcepcion(e));
  }).corre([&] {
    // The line delete has no status condition. The header's conditional delete guards it, and a
    // throw rolls the deleted lines back.
    qBorraLineas_.bind(QStringLiteral("documento"), doc.ID_Elegido);
    qBorraLineas_.exec();
    qBorra_.bind(QStringLiteral("documento"), doc.ID_Elegido);
    qBorra_.exec();
    // A count sent or cancelled meanwhile keeps its lines: the rollback puts them back.
    if (qBorra_.filasAfectadas() == 0) throw estadoActual(doc.ID_Elegido, AccionConteo::Eliminar);
  });
  // Marks the document as deleted only after the unit has committed.
  doc.pasa(AccionConteo::Eliminar);
}

}  // namespace inventario
