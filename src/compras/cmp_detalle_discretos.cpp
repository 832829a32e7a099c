// The purchase editor's side of a line's lots, serial numbers and note:
// which dialog a line opens, what its result does to the document's
// breakdown (mNumSeries) and to the line, and the clean-up of a deleted line.

#include "compras/cmp_detalle.h"
#include "compras/inv_lotes.h"
#include "compras/inv_numseries.h"
#include "compras/nota_articulo.h"
#include "compras/panel_lineas.h"
#include "comun/mensaje.h"
#include "comun/sesion.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/rejilla_lineas.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace compras {

namespace {

// What both dialogs show of the line.
void muestraLinea(DialogoDiscretos& dlg, const LineaCompra& linea, bool editando) {
  dlg.setEditable(editando);
  dlg.vArticulo->setText(linea.Articulo);
  dlg.vUnidades->setText(QString::number(linea.Cantidad));
  dlg.lUnidad->setText(linea.Unidad);
  dlg.DeCmp = true;
}

// Starts from the first row, then deletes one matching row each time locate finds one, until none
// is left. Every row whose field holds the value goes, and a table with no such row is left as it
// was.
void quitaFilas(datos::MemTable& t, const QString& campo, int valor) {
  t.first();
  while (t.locate(campo, valor)) t.deleteRecord();
}

}  // namespace

void Tfcmp_detalle::preparaDiscretos() {
  // Grid actions are its context menu, so the action shows on right-click. With
  // WidgetWithChildrenShortcut, Ctrl+S reaches it only while focus is in the grid or one of its
  // children. The grid owns the action.
  panel_->lineas().setDialogos(this);
  vista::RejillaLineas* rejilla = panel_->rejilla();
  pmNumSeries = new QAction(QStringLiteral("Números de Serie"), rejilla);
  pmNumSeries->setObjectName(QStringLiteral("pmNumSeries"));
  pmNumSeries->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  pmNumSeries->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  rejilla->addAction(pmNumSeries);
  rejilla->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(pmNumSeries, &QAction::triggered, this, [this] { panel_->lineas().SeriesDeLinea(); });
}

void Tfcmp_detalle::CapturaLotes(LineaCompra& linea) {
  // Lets pending non-input events, such as repaints, run before the modal dialog opens, while keys
  // and clicks stay queued.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  DiscretosStore store(sesion_);
  Tfinv_lotes dlg(store, linea.ID, CveAlmacen, this);
  // The dialog's units show only while the grid shows the quantity column.
  dlg.muestraUnidades(!panel_->rejilla()->isColumnHidden(LineasCompra::Cantidad));
  dlg.carga(mNumSeries);
  muestraLinea(dlg, linea, enc_.editando);
  dlg.esSalida = false;
  const bool aceptado = vista::Dialogos::actual().modal(dlg) == QDialog::Accepted;
  // A cancelled dialog passes nullopt. TrasLotes always returns a result, so the line's detail
  // flag and quantity are rewritten after the dialog either way.
  const LineaTrasDialogo r =
      TrasLotes(mNumSeries, linea.ID, aceptado ? std::optional(dlg.desglose()) : std::nullopt);
  linea.cDetalle = r.cDetalle;
  linea.Cantidad = r.Cantidad;
}

void Tfcmp_detalle::CapturaSeries(LineaCompra& linea) {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  DiscretosStore store(sesion_);
  Tfinv_numseries dlg(store, linea.ID, CveAlmacen, this);
  dlg.carga(mNumSeries);
  muestraLinea(dlg, linea, enc_.editando);
  const bool aceptado = vista::Dialogos::actual().modal(dlg) == QDialog::Accepted;
  const auto r = TrasSeries(mNumSeries, linea.ID, aceptado ? std::optional(dlg.desglose()) : std::nullopt);
  // When TrasSeries returns nothing, the line and bMdet stay as they were. Only a result marks the
  // breakdown changed and rewrites the line.
  if (!r) return;
  bMdet = true;
  linea.cDetalle = r->cDetalle;
  linea.Cantidad = r->Cantidad;
}

void Tfcmp_detalle::pmNumSeriesClick(LineaCompra& linea) {
  // Orders, and configurations without inventory integration, get the notice and open no dialog.
  if (enc_.esOrden() || enc_.sInteg_in_cm != QLatin1String("S")) {
    comun::Mensaje(QStringLiteral("La configuración no tiene integración con inventarios."),
                   QStringLiteral("Aviso del sistema"), comun::caja::informacion);
    return;
  }
  // Seguimiento "S" opens serial numbers and "L" opens lots. Any other value opens nothing.
  if (linea.Seguimiento == QLatin1String("S")) CapturaSeries(linea);
  else if (linea.Seguimiento == QLatin1String("L")) CapturaLotes(linea);
}

void Tfcmp_detalle::mNotasArtClick(LineaCompra& linea) {
  // The note is replaced only when the editor returns one.
  if (const auto nota = EditaNotaArticulo(linea.Articulo, linea.Nota, enc_.editando, this)) linea.Nota = *nota;
}

void Tfcmp_detalle::mDetalleBeforeDelete(const LineaCompra& linea) {
  // The line's lots or serials are dropped only when it is marked as having a breakdown. An Id_det
  // of zero means a line never stored, so no link detail names it. Otherwise every link detail row
  // goes, whether the line is the source or the destination of the row.
  if (linea.cDetalle > 0) QuitaDiscretos(mNumSeries, linea.ID);
  if (linea.Id_det != 0) {
    quitaFilas(*mRelacionDet, QStringLiteral("id_det_fte"), linea.Id_det);
    quitaFilas(*mRelacionDet, QStringLiteral("id_det_dest"), linea.Id_det);
  }
}

}  // namespace compras
