#pragma once
// Sending counts to the ERP: one stored count (InsertarInventario) or the
// lines of several pending counts combined (InsertarInventarioCombinado),
// as one physical-inventory document whose lines come from the send plan.
// Each send is one unit of work on the session's update transaction
// (comun::UnidadTrabajo): it commits, or rolls back and throws the
// comun::Rechazo the user is to read. It never shows nor asks.
//
// Order inside the unit of work, and why:
//   1. what is to be sent is checked: it has lines, every article still
//      exists in the ERP and no article's counted sum exceeds what an ERP
//      line holds (a single count's stored lines are checked before anything
//      is written; a combination's once its lines are staged);
//   2. the count's status changes to "E" only where it is still "P" (a
//      count is sent at most once: the same count sent from two windows or
//      stations gives one ERP document; the second send is refused here,
//      before anything of the ERP is touched);
//   3. the ERP folio is read under a lock (two stations never take the same folio);
//   4. the plan (one statement that also computes each article's stock on
//      the server), refused when it has an article under two keys or units
//      beyond an ERP line; then the ERP header, the link from the count to
//      it, and each article's stock snapshot and its ERP line, written a
//      batch of articles to a statement;
//   5. the ERP folio advances; commit.
// Any failure rolls all of it back: no status change, no ERP row, no folio advanced.

#include "inventario/conteo.h"
#include "inventario/folio_invfis.h"
#include "inventario/plan_envio.h"
#include "plataforma/fb/fb.h"
#include "plataforma/fb/lote.h"

#include <vector>

namespace comun {
class Sesion;
}

namespace inventario {

class EnvioConteo {
 public:
  explicit EnvioConteo(comun::Sesion& sesion);
  EnvioConteo();  // on comun::Sesion::actual()

  // Sends the stored lines of count doc.ID_Elegido. On success sets
  // doc.ID_INV_MICROSIP, doc.Fecha (the send moment) and doc.Estado.
  void InsertarInventario(DocumentoConteo& doc);
  // Sends `lineas` (the combined window's lines) of the counts doc.IDs.
  void InsertarInventarioCombinado(DocumentoConteo& doc, const std::vector<LineaConteo>& lineas);

 private:
  void revisaLineas(PlanEnvio::Origen origen, int documento);
  void marcaEnviados(const std::vector<int>& ids);
  comun::Rechazo noPendiente(int documento);
  int insertaEncabezado(const DocumentoConteo& doc, const QString& folio);
  void liga(const std::vector<int>& ids, int erp);
  void escribe(DocumentoConteo& doc, const std::vector<PartidaPlan>& plan, int erp, bool combinado);

  comun::Sesion& s_;
  FolioInvFis folio_;
  PlanEnvio plan_;
  fb::Query qRevisa_;
  fb::Query qMarca_;
  fb::Query qEstatus_;
  fb::Query qEncabezado_;
  fb::Query qLiga_;
  fb::Lote lEscribe_;
  fb::Lote lEscribeCombinado_;
};

}  // namespace inventario
