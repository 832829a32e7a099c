#pragma once
// The dialogs a purchase line opens from the editor: "Lotes" and "Números
// de serie" over the document's breakdown (what their end leaves in the
// line and in the breakdown is EdicionCompra's), "Notas adicionales del
// artículo", and the clean-up of a line going away. The editor installs it
// as its lines' DialogosLinea.
//
//   compras::DialogosCompra dialogos(sesion, edicion, panel);
//   panel.lineas().setDialogos(&dialogos);

#include "compras/linea_compra.h"

namespace comun {
class Sesion;
}

namespace compras {

class EdicionCompra;
class PanelLineas;

class DialogosCompra : public DialogosLinea {
 public:
  DialogosCompra(comun::Sesion& sesion, EdicionCompra& edicion, PanelLineas& panel);

  // The lot or serial dialog of `linea`, its result in the breakdown and in
  // the line's units and cDetalle.
  void CapturaLotes(LineaCompra& linea) override;
  void CapturaSeries(LineaCompra& linea) override;
  // "Números de Serie" (Ctrl+S) of the grid's menu, and Ctrl+L / Ctrl+S in a cell.
  void pmNumSeriesClick(LineaCompra& linea) override;
  // Ctrl+N in a cell: "Notas adicionales del artículo".
  void mNotasArtClick(LineaCompra& linea) override;
  void antesDeEliminar(const LineaCompra& linea) override;

 private:
  comun::Sesion& s_;
  EdicionCompra& e_;
  PanelLineas& panel_;
};

}  // namespace compras
