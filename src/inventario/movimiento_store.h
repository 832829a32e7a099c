#pragma once
// Writing inventory movements into the ERP: a new movement with the folio of
// its concept and branch, the rewrite of a stored one, its cancellation and
// the bookmark its print template reads. Each write is one unit of work on
// the update transaction: header, lines in batches (fb::Lote), the stock
// check, the folio's advance and the commit; anything refused rolls it all
// back and leaves as one comun::Rechazo. The routines never show nor ask.
//
//   inventario::MovimientoStore store(sesion);
//   store.DecideSucursal(doc);                        // before the unit: it reads settings
//   store.GuardarInventario(doc, lineas, {.existencia = true});
//
// The folio is taken by the unit's first statement, which locks the counter
// (FOLIOS_CONCEPTOS row or the registry value SIG_FOLIO_INVFIS) until the
// unit ends: a second station saving a movement of the same concept and
// branch meanwhile meets the lock (the update transaction does not wait),
// gets the lock text and writes nothing.
//
// The reads outside a write (the ERP settings, a stored movement's lines,
// the concepts, an article's cost, whether a movement is cancelled) go on
// the view transaction and start no unit.

#include "comun/unidad_trabajo.h"
#include "inventario/movimiento.h"
#include "plataforma/fb/fb.h"
#include "plataforma/fb/lote.h"

#include <QDateTime>

namespace comun {
class Sesion;
}

namespace inventario {

class CapturaClave;

struct RevisionEscritura {
  // Exits may not take an article's units below its stock: the units of all
  // lines of each article against the stock read inside the write.
  bool existencia = false;
};

// The texts of a failed write, by database error code.
comun::TextosError TextosMovimiento();
// The notice of an article whose lines take more than its stock.
QString TextoSinExistencia(const QString& nombre);
inline const QString kSinFolioAutomatico = QStringLiteral("El concepto seleccionado no tiene un folio automatico.");
inline const QString kGuardarCancelado = QStringLiteral("No es posible guardar un inventario cancelado");
inline const QString kYaCancelado = QStringLiteral("El documento ya está cancelado.");

// A concept of inventory movements as the window's concept combo lists it.
struct ConceptoMovimiento {
  int id = 0;
  QString nombre;  // its short name, at most 30 characters
};

class MovimientoStore {
 public:
  explicit MovimientoStore(comun::Sesion& sesion);

  // ERP registry values: ACEPTAR_SIN_EXIS is "S", and the costing method
  // (METODO_COSTEO under the inventory preferences).
  bool AceptaSinExistencia();
  QString MetodoCosteo();
  // The movement's branch (doc.suc_id): with branches in the ERP the head
  // office, or the station's branch in branch mode; otherwise as it was.
  // Reads settings, so it runs before a unit of work.
  void DecideSucursal(DocumentoMovimiento& doc);

  // A new movement, applied, with the next folio; doc gets its id, folio and flags.
  void GuardarInventario(DocumentoMovimiento& doc, const std::vector<LineaMovimiento>& lineas,
                         RevisionEscritura revision);
  // The stored movement written again under its folio and destination; it
  // gets a new id. A movement cancelled meanwhile is refused, never revived.
  void ActualizarInventario(DocumentoMovimiento& doc, const std::vector<LineaMovimiento>& lineas,
                            RevisionEscritura revision);
  // Marks the stored movement cancelled by the session's user at `momento`.
  void Cancelar(DocumentoMovimiento& doc, const QDateTime& momento);
  // Whether the stored movement is cancelled (false when it is gone).
  bool EstaCancelado(int id);

  // The lines of a stored movement, in the order read (stock not filled).
  std::vector<LineaMovimiento> LeeLineas(int id);
  // What opening a stored movement reads: its lines, each with its article's
  // stock in `almacen` now, kept in `existencias` (the window's cache) for
  // the load; one statement brings the lines and their stock together.
  std::vector<LineaMovimiento> LineasConExistencia(int id, int almacen, CapturaClave& existencias);
  // The concepts of one nature ("E" entries, "S" exits) by name, without the
  // ERP's internal ones.
  std::vector<ConceptoMovimiento> Conceptos(const QString& naturaleza);
  // The average cost of an article in a warehouse now (KVR_COSTO_ART_ALM).
  double CostoArticulo(int articulo, int almacen);

  // The print's bookmark, each committed by itself: the template reads it
  // through another attachment.
  void MarcaImpresion(int id);
  void QuitaMarca(int id);

 private:
  QString tomaFolio(const DocumentoMovimiento& doc);
  void escribe(DocumentoMovimiento& doc, const std::vector<LineaMovimiento>& lineas, const QString& folio,
               RevisionEscritura revision);
  QString valorErp(fb::Query& q);

  comun::Sesion& s_;
  fb::Query qFolioSerie_;
  fb::Query qFolioRegistro_;
  fb::Query qAvanzaRegistro_;
  fb::Query qInserta_;
  fb::Lote lLineas_;
  fb::Query qExistencia_;
  fb::Query qAplica_;
  fb::Query qEstado_;
  fb::Query qBorra_;
  fb::Query qCancela_;
  fb::Query qAceptaSinExis_;
  fb::Query qMetodo_;
  fb::Query qMarca_;
  fb::Query qQuitaMarca_;
};

}  // namespace inventario
