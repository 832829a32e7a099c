/*
 * Holds a purchase header row locked with SELECT … FOR UPDATE WITH LOCK on a transaction the lock
 * object owns, and takes it again on the session's update transaction during the save. Bloquea
 * starts the lock and returns what it saw; Verifica, called inside the save's unit of work, lets
 * it go, locks again on the update transaction and compares status and last change with that;
 * VerificaOrigen does the same for a source document and its pending units. Database errors in
 * these calls become a comun::Rechazo.
 */
#include "compras/bloqueo_compra.h"

#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/fb/fb.h"

#include <cmath>
#include <optional>

namespace compras {

namespace {

const QString kBloqueo = QStringLiteral(
    "SELECT ESTATUS, FECHA_HORA_ULT_MODIF FROM DOCTOS_CM WHERE DOCTO_CM_ID = :ID FOR UPDATE WITH LOCK");

// Every save-time failure, a lock held elsewhere or changed data alike, uses the same
// data-conflict refusal.
comun::Rechazo conflicto() { return comun::Rechazo(comun::Rechazo::Tipo::ErrorDatos, kConflictoDatos); }

// The header row locked on `tr`; nullopt when the document is gone. A lock
// held elsewhere reaches the caller as the database's error.
std::optional<EstadoBloqueo> bloquea(comun::Sesion& s, fb::Transaction& tr, int documento) {
  fb::Query q(s.fbDatabase, tr);
  q.setSql(kBloqueo);
  q.bind(QStringLiteral("ID"), documento);
  const auto f = q.unaFila();
  return f ? std::optional(EstadoBloqueo::de(*f)) : std::nullopt;
}

// The update transaction as the save's unit of work has it.
std::optional<EstadoBloqueo> bloqueaEnUnidad(comun::Sesion& s, int documento) {
  // StartUpdate comes first so the row is locked on the update transaction that the unit's commit
  // or rollback ends.
  s.StartUpdate();
  return bloquea(s, s.fbUpdateTrans, documento);
}

}  // namespace

EstadoBloqueo EstadoBloqueo::de(const fb::Fila& fila) {
  const fb::Campo& modificado = fila[QStringLiteral("FECHA_HORA_ULT_MODIF")];
  // The status letter is trimmed before it is looked up; a null timestamp becomes an invalid
  // QDateTime, so two null reads still compare equal.
  return {EstatusDesdeLetra(fila[QStringLiteral("ESTATUS")].aString().trimmed()),
          modificado.esNulo() ? QDateTime() : modificado.aFechaHora()};
}

BloqueoCompra::BloqueoCompra(comun::Sesion& sesion) : s_(sesion), tr_(sesion.fbDatabase) {}

BloqueoCompra::~BloqueoCompra() { Suelta(); }

void BloqueoCompra::Suelta() {
  // Only an active transaction is rolled back, so repeated calls, including the destructor's, do
  // nothing more.
  if (!tr_.activa()) return;
  try {
    tr_.rollback();
  } catch (const std::exception&) {
    // A lost link has let the row go already.
  }
}

EstadoBloqueo BloqueoCompra::Bloquea(int documento, const QString& folio) {
  // Any row held before is let go first, so one object never holds two rows.
  Suelta();
  std::optional<EstadoBloqueo> e;
  try {
    tr_.start();
    e = bloquea(s_, tr_, documento);
  } catch (const fb::Error&) {
    // A database error here, such as the row locked by another station, ends the transaction
    // before the refusal, so nothing stays held.
    Suelta();
    throw comun::Rechazo(comun::Rechazo::Tipo::Error, kOtroUsuario, QStringLiteral("Aviso del sistema"));
  }
  // A missing row also ends the transaction started above.
  if (!e) {
    Suelta();
    throw comun::Rechazo::Aviso(QStringLiteral("No se encontró la compra con folio: ") + folio);
  }
  return *e;
}

void BloqueoCompra::Verifica(int documento, const EstadoBloqueo& visto) {
  // The lock's own transaction must let go before the update transaction asks for the same row, or
  // that second request would meet the first lock.
  Suelta();
  std::optional<EstadoBloqueo> e;
  try {
    e = bloqueaEnUnidad(s_, documento);
  } catch (const fb::Error&) {
    throw conflicto();
  }
  // Example: the same status with a newer FECHA_HORA_ULT_MODIF makes the states unequal and
  // refuses; so does a document deleted meanwhile.
  if (!e || *e != visto) throw conflicto();
}

void BloqueoCompra::VerificaOrigen(const OrigenCarga& origen, const QList<int>& llevadas) {
  std::optional<EstadoBloqueo> e;
  try {
    e = bloqueaEnUnidad(s_, origen.documento);
  } catch (const fb::Error&) {
    throw conflicto();
  }
  // For a source only the status is compared, not the last change; its pending units are checked
  // line by line below.
  if (!e || e->estatus != origen.estatus) throw conflicto();
  fb::Query q(s_.fbDatabase, s_.fbUpdateTrans);
  q.setSql(QStringLiteral(
      "SELECT DOCTO_CM_DET_ID, UNIDADES - COALESCE(UNIDADES_REC_DEV, 0) AS PENDIENTES FROM DOCTOS_CM_DET "
      "WHERE DOCTO_CM_ID = :ID"));
  q.bind(QStringLiteral("ID"), origen.documento);
  q.exec();
  const int cLinea = q.indiceCampo(QStringLiteral("DOCTO_CM_DET_ID"));
  const int cPendientes = q.indiceCampo(QStringLiteral("PENDIENTES"));
  QHash<int, double> ahora;
  while (q.fetch()) ahora.insert(q.campo(cLinea).aInt(), q.campo(cPendientes).aDouble());
  // Only carried lines found in the window's snapshot are compared; a carried line now missing
  // refuses, and the 1e-6 bound lets 5 against 5.0000001 pass while 5 against 4 refuses.
  for (int linea : llevadas) {
    const auto antes = origen.pendientes.constFind(linea);
    if (antes == origen.pendientes.cend()) continue;  // not a line of that source
    const auto hoy = ahora.constFind(linea);
    if (hoy == ahora.cend() || std::abs(*hoy - *antes) > 1e-6) throw conflicto();
  }
}

}  // namespace compras
