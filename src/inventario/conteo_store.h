#pragma once
// The units of work that store a count in the program's own tables and
// rewrite the ERP document of a sent one: saving a new count, rewriting a
// pending one, rewriting the ERP lines of a sent one, cancelling and
// deleting. Each routine is one unit of work on the session's update
// transaction: it commits everything or, after a failure that it reports,
// rolls everything back and returns false.
//
//   inventario::ConteoStore store;            // on the session in force
//   if (store.GuardarInventario(doc, lineas)) ...doc.ID_Elegido is the new count
//
// The writes that change a count's state are conditional on the state the
// window saw (a pending count, an ERP document neither applied nor
// cancelled), checked in the same statement, so a change made meanwhile by
// another window or station is refused with a message instead of being
// overwritten.

#include "inventario/conteo.h"
#include "plataforma/fb/fb.h"
#include "plataforma/fb/lote.h"

#include <QString>

#include <vector>

namespace comun {
class Sesion;
}

namespace inventario {

class ConteoStore {
 public:
  explicit ConteoStore(comun::Sesion& sesion);
  ConteoStore();  // on comun::Sesion::actual()

  // Inserts a new pending count with its lines under the local folio
  // "Folio Inventario" and advances that folio (the settings write commits
  // the whole save). Sets doc.ID_Elegido, IDs, Folio, Estado and clears Nuevo.
  bool GuardarInventario(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas);
  // Rewrites a pending count: header fields and all lines.
  bool ActualizarInventario(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas);
  // Rewrites the ERP document of a sent count (header fields and one line per
  // memory line, as it stands) while the ERP has neither applied nor cancelled it.
  bool ActualizarInventarioMicrosip(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas);

  // "Cancelar": refuses cancelled, applied and sent counts, asks, then marks the count "C".
  bool Cancelar(DocumentoConteo& doc);
  // "Eliminar": refuses cancelled, applied and sent counts, asks, then deletes
  // the count's lines and header. True when it was deleted.
  bool Eliminar(DocumentoConteo& doc);

 private:
  void insertaLineas(const DocumentoConteo& doc, const std::vector<LineaConteo>& lineas, const QString& folio);
  QString estadoActual(int documento);  // why a conditional write found nothing

  comun::Sesion& s_;
  fb::Query qInserta_;
  fb::Query qActualiza_;
  fb::Query qBorraLineas_;
  fb::Lote lLineas_;
  fb::Query qActualizaErp_;
  fb::Query qEstadoErp_;
  fb::Query qBorraLineasErp_;
  fb::Lote lLineasErp_;
  fb::Query qCancela_;
  fb::Query qBorra_;
  fb::Query qEstatus_;
};

// Why a count that was expected pending is not: the text the routines show.
QString TextoNoPendiente(const QString& estatus, bool existe);

}  // namespace inventario
