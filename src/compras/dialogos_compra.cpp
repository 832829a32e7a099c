/*
 * Each capture handles the events already queued, except user input, then builds the line's dialog
 * over a new DiscretosStore on the session, for the line's ID and the document's warehouse. It
 * loads the document's whole breakdown, shows the line and runs the dialog modally. The breakdown
 * it accepted, or nothing when it was declined, goes to EdicionCompra, and the line takes its
 * units and cDetalle from the result. For series the line stays as it was when no result comes
 * back. pmNumSeriesClick picks lots or series from the line's tracking type.
 */
#include "compras/dialogos_compra.h"

#include "compras/edicion_compra.h"
#include "compras/inv_lotes.h"
#include "compras/inv_numseries.h"
#include "compras/lineas_compra.h"
#include "compras/nota_articulo.h"
#include "compras/panel_lineas.h"
#include "comun/mensaje.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/rejilla_lineas.h"

#include <QCoreApplication>

namespace compras {

DialogosCompra::DialogosCompra(comun::Sesion& sesion, EdicionCompra& edicion, PanelLineas& panel)
    : s_(sesion), e_(edicion), panel_(panel) {}

void DialogosCompra::CapturaLotes(LineaCompra& linea) {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  DiscretosStore store(s_);
  Tfinv_lotes dlg(store, linea.ID, e_.CveAlmacen(), panel_.window());
  // The units box is shown only while the lines grid shows its Cantidad column.
  dlg.muestraUnidades(!panel_.rejilla()->isColumnHidden(LineasCompra::Cantidad));
  dlg.carga(e_.mNumSeries());
  // "Aceptar", and with it editing, follows whether the document's header is being edited.
  dlg.muestraLinea(linea.Articulo, linea.Cantidad, linea.Unidad, e_.encabezado().editando);
  const bool aceptado = vista::Dialogos::actual().modal(dlg) == QDialog::Accepted;
  // The line is rewritten from the result whether or not the dialog was accepted.
  const LineaTrasDialogo r = e_.TrasLotes(linea.ID, aceptado ? std::optional(dlg.desglose()) : std::nullopt);
  linea.cDetalle = r.cDetalle;
  linea.Cantidad = r.Cantidad;
}

void DialogosCompra::CapturaSeries(LineaCompra& linea) {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  DiscretosStore store(s_);
  Tfinv_numseries dlg(store, linea.ID, e_.CveAlmacen(), panel_.window());
  dlg.carga(e_.mNumSeries());
  dlg.muestraLinea(linea.Articulo, linea.Cantidad, linea.Unidad, e_.encabezado().editando);
  const bool aceptado = vista::Dialogos::actual().modal(dlg) == QDialog::Accepted;
  const auto r = e_.TrasSeries(linea.ID, aceptado ? std::optional(dlg.desglose()) : std::nullopt);
  // A declined serial dialog leaves the line's units and cDetalle as they were.
  if (!r) return;
  linea.cDetalle = r->cDetalle;
  linea.Cantidad = r->Cantidad;
}

void DialogosCompra::pmNumSeriesClick(LineaCompra& linea) {
  // A refusal from the editor is shown and no dialog opens.
  if (const auto r = e_.RechazoNumSeries()) {
    comun::MuestraRechazo(*r);
    return;
  }
  // A line tracked neither by series nor by lots opens nothing.
  if (linea.Seguimiento == TipoSeguimiento::Series) CapturaSeries(linea);
  else if (linea.Seguimiento == TipoSeguimiento::Lotes) CapturaLotes(linea);
}

void DialogosCompra::mNotasArtClick(LineaCompra& linea) {
  if (const auto nota = EditaNotaArticulo(linea.Articulo, linea.Nota, e_.encabezado().editando, panel_.window()))
    linea.Nota = *nota;
}

void DialogosCompra::antesDeEliminar(const LineaCompra& linea) { e_.mDetalleBeforeDelete(linea); }

}  // namespace compras
