#pragma once
// The units of work that store a count in the program's own tables and
// rewrite the ERP document of a sent one: saving a new count, rewriting a
// pending one, rewriting the ERP lines of a sent one, cancelling and
// deleting. Each routine is one unit of work on the session's update
// transaction (comun::UnidadTrabajo): it commits everything, or rolls
// everything back and throws the comun::Rechazo the user is to read. It never
// shows nor asks: the window's actions class asks first and shows the refusal.
//
//   inventario::ConteoStore store;            // on the session in force
//   store.GuardarInventario(doc, lineas);     // doc.ID_Elegido is the new count
//
// The writes that change a count's state are conditional on the state the
// window saw (a pending count, an ERP document neither applied nor
// cancelled), checked in the same statement, so a change made meanwhile by
// another window or station is refused with the refusal the window would
// have given, had it known, instead of being overwritten.

#include "inventario/conteo.h"
#include "plataforma/fb/fb.h"
#include "plataforma/fb/lote.h"
#include "plataforma/fb/lote_blob.h"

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
  // "Folio Inventario" and advances that folio. The folio is read before
  // the first write and advanced by the last statement, whose automatic
  // commit makes header, lines and folio durable together. Sets
  // doc.ID_Elegido, IDs, Folio, Estado and clears Nuevo.
  void GuardarInventario(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas);
  // Rewrites a pending count: header fields and all lines.
  void ActualizarInventario(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas);
  // Rewrites the ERP document of a sent count (header fields and one line per
  // memory line, as it stands) while the ERP has neither applied nor cancelled it.
  void ActualizarInventarioMicrosip(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas);

  // Marks a pending count "C" with the user and the minute (doc.Fecha := now).
  // Any failure is refused as "No se pudo cancelar el inventario correctamente " + its text.
  void Cancelar(DocumentoConteo& doc);
  // Deletes a pending count's lines and header. A failure is refused with its text, captioned "Error".
  void Eliminar(DocumentoConteo& doc);

 private:
  void insertaLineas(const DocumentoConteo& doc, const std::vector<LineaConteo>& lineas, const QString& folio);
  // Why a conditional write found nothing: the refusal of `accion` in the count's stored state.
  comun::Rechazo estadoActual(int documento, AccionConteo accion);

  comun::Sesion& s_;
  fb::Query qInserta_;
  fb::Query qActualiza_;
  fb::Query qBorraLineas_;
  fb::LoteEnBlob lLineas_;  // a count's lines, all in one statement
  fb::Query qActualizaErp_;
  fb::Query qEstadoErp_;
  fb::Query qBorraLineasErp_;
  fb::Lote lLineasErp_;
  fb::Query qCancela_;
  fb::Query qBorra_;
  fb::Query qEstatus_;
};

// Why a count that was expected pending is not (`existe` false: it is gone):
// the refusal `accion` meets in the stored status `estatus`.
comun::Rechazo RechazoNoPendiente(const QString& estatus, bool existe, AccionConteo accion);

}  // namespace inventario
