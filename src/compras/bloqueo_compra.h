#pragma once
// The edit lock of a stored purchase document and the check the save makes
// of it. "Modificar" locks the document's header row on the update
// transaction; the lock lasts until that transaction ends, and any commit
// ends it (a settings write, the lot dialogs, the print's amount in words).
// The save therefore takes it again inside its own unit of work and refuses
// when the document moved meanwhile: its last change or its status is not
// what the lock first saw. A document being made from another one locks its
// source in the same check and is refused when a line it carries no longer
// has the pending units it was made with.
//
//   compras::BloqueoCompra bloqueo(sesion);
//   compras::EstadoBloqueo visto = bloqueo.Bloquea(idDocumento);   // throws Rechazo when locked elsewhere
//   ...
//   // inside the save's unit of work:
//   bloqueo.Verifica(idDocumento, visto);                        // throws Rechazo on a conflict
//
// Reads run on the update transaction, started when not active.

#include <QDateTime>
#include <QHash>
#include <QString>

namespace comun {
class Sesion;
}

namespace compras {

// What the lock saw of the document's header.
struct EstadoBloqueo {
  QString estatus;
  QDateTime ultimaModificacion;  // invalid when the column is null
  bool operator==(const EstadoBloqueo&) const = default;
};

// The source of a document being made from it, as the window carried it:
// its status and, by source line (docto_cm_det_id), the pending units.
struct OrigenCarga {
  int documento = 0;
  QString estatus;
  QHash<int, double> pendientes;
};

inline const QString kOtroUsuario = QStringLiteral("Otro usuario está modificando el documento, inténtelo más tarde");
inline const QString kConflictoDatos = QStringLiteral("Conflicto de datos, vuelva a guardar en un momento");

class BloqueoCompra {
 public:
  explicit BloqueoCompra(comun::Sesion& sesion);

  // Locks the header row of `documento`. Another station's lock refuses
  // with "Otro usuario está modificando…" (error icon, "Aviso del sistema");
  // a document that is gone with `folio`'s not-found text.
  EstadoBloqueo Bloquea(int documento, const QString& folio = {});
  // The lock taken again: refused with "Conflicto de datos…" when another
  // station holds it or the document changed since `visto`.
  void Verifica(int documento, const EstadoBloqueo& visto);
  // The source locked and its carried lines read in one statement: refused
  // likewise when its status or a carried line's pending units changed.
  // `llevadas`: the source lines the document still carries.
  void VerificaOrigen(const OrigenCarga& origen, const QList<int>& llevadas);

 private:
  comun::Sesion& s_;
};

}  // namespace compras
