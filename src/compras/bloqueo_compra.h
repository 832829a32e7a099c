#pragma once
// The edit lock of a stored purchase document and the check the save makes
// of it. "Modificar" locks the document's header row on a transaction of the
// lock's own, so no other commit of the program (a settings write, the lot
// dialogs, the print's amount in words) can end it: only Suelta, the save,
// the lock object going away (the window closes) or the program's end do.
// The save rewrites that very row, which a second transaction could not do
// while this one holds it: it lets the lock go inside its own unit of work
// and takes the row again there at once, refusing when the document moved
// meanwhile (its last change or its status is not what the lock first saw).
// A document being made from another one locks its source in the same check
// and is refused when a line it carries no longer has the pending units it
// was made with.
//
//   compras::BloqueoCompra bloqueo(sesion);                      // the window's, for as long as it lives
//   compras::EstadoBloqueo visto = bloqueo.Bloquea(idDocumento);   // throws Rechazo when locked elsewhere
//   ...
//   // inside the save's unit of work:
//   bloqueo.Verifica(idDocumento, visto);                        // throws Rechazo on a conflict
//
// Verifica and VerificaOrigen read on the update transaction, started when
// not active.

#include "compras/codigos_compra.h"
#include "plataforma/fb/fb.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

namespace comun {
class Sesion;
}

namespace compras {

// What the lock saw of the document's header.
struct EstadoBloqueo {
  std::optional<EstatusCompra> estatus;  // none: a status none of the known ones
  QDateTime ultimaModificacion;          // invalid when the column is null
  bool operator==(const EstadoBloqueo&) const = default;
  // From a row's ESTATUS and FECHA_HORA_ULT_MODIF.
  static EstadoBloqueo de(const fb::Fila& fila);
};

// The source of a document being made from it, as the window carried it:
// its status and, by source line (docto_cm_det_id), the pending units.
struct OrigenCarga {
  int documento = 0;
  std::optional<EstatusCompra> estatus;
  QHash<int, double> pendientes;
};

inline const QString kOtroUsuario = QStringLiteral("Otro usuario está modificando el documento, inténtelo más tarde");
inline const QString kConflictoDatos = QStringLiteral("Conflicto de datos, vuelva a guardar en un momento");

class BloqueoCompra {
 public:
  explicit BloqueoCompra(comun::Sesion& sesion);
  ~BloqueoCompra();  // the lock goes with it
  BloqueoCompra(const BloqueoCompra&) = delete;
  BloqueoCompra& operator=(const BloqueoCompra&) = delete;

  // Locks the header row of `documento` on the lock's own transaction (a
  // lock held before is let go first). Another station's lock refuses with
  // "Otro usuario está modificando…" (error icon, "Aviso del sistema"); a
  // document that is gone with `folio`'s not-found text. Nothing is held
  // after a refusal.
  EstadoBloqueo Bloquea(int documento, const QString& folio = {});
  // Lets the row go (nothing was written on the lock's transaction). Never throws.
  void Suelta();
  bool tomado() const { return tr_.activa(); }
  // Inside the save's unit of work: the lock held here is let go and the row
  // taken again on the update transaction, which the unit's commit or
  // rollback ends. Refused with "Conflicto de datos…" when another station
  // holds it or the document changed since `visto`.
  void Verifica(int documento, const EstadoBloqueo& visto);
  // The source locked and its carried lines read in one statement: refused
  // likewise when its status or a carried line's pending units changed.
  // `llevadas`: the source lines the document still carries.
  void VerificaOrigen(const OrigenCarga& origen, const QList<int>& llevadas);

 private:
  comun::Sesion& s_;
  fb::Transaction tr_;
};

}  // namespace compras
