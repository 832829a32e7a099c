#pragma once
// A line of a purchase document as the editor holds it (a row of its
// mDetalle), and what the editor's header tells the lines: the supplier,
// the type, the currency, the modes and settings, the links, the stored
// document. The purchase editor's edit (EdicionCompra) holds the header;
// the lines read it.

#include "compras/codigos_compra.h"
#include "plataforma/valores/dinero.h"

#include <QString>

#include <optional>

namespace compras {

using valores::Dinero;

struct LineaCompra {
  int ID = 0;              // ARTICULO_ID; 0 on a blank row
  QString Clave;           // 35
  QString Articulo;        // 100
  double Cantidad = 0;     // "Unidades"
  double Costo = 0;
  QString Unidad;          // 50, the purchase unit
  double Recibido = 0;     // units received or returned against the line
  double porc_impuesto = 0;  // the highest tax percentage of the article
  double Existencia = 0;
  double Disponibles = 0;
  double Cant1 = 0;
  int Partida = 0;         // POSICION
  int PtdMostrar = 0;
  TipoSeguimiento Seguimiento = TipoSeguimiento::Normal;
  int cDetalle = 0;        // above 0 when the line has lot or serial rows
  double Contenido = 0;    // contenido_unidad_compra
  QString Folio;
  int Cons = 0;
  double Diferencia = 0;
  double CantAnt = 0;
  QString Nota;            // 250
  int PartidaReq = 0;
  double pctje_dscto = 0;
  double Descuento = 0;    // discount percentage
  QString Nvo_Item;
  Dinero Importe;          // unit price ("Precio")
  int det_id = 0;
  Dinero CostoInicial;     // the price the line got when its article was added
  double Rec_dev = 0;
  double A_rec = 0;
  int Id_det = 0;          // DOCTO_CM_DET_ID; 0 for a line not stored yet
  int MonedaID = 0;        // the currency of Importe
  QString Estatusmod;

  bool conArticulo() const { return ID > 0; }
  // The calculated amount, worked out each time it is read (the line's tax is
  // taken as money where the totals add it up).
  Dinero Neto() const;
  bool rastreada() const { return Seguimiento != TipoSeguimiento::Normal; }
};

// The header of the document being edited, as the editor keeps it.
struct EncabezadoCompra {
  int CveProv = 0;                 // PROVEEDOR_ID, 0 when none
  TipoDocumento TipoDcto = TipoDocumento::Compra;
  std::optional<TipoDocumento> TipoDctoA;  // the type before the document was turned into another
  QString vMonedas = QStringLiteral("--1");  // the chosen MONEDA_ID as text, "--1" when none
  bool editando = false;           // bEdit down
  bool LigarProveedor = false;     // ligar_proveedor "Si"
  bool UsarCostoCompras = true;    // PrecioCompra/UltCosto other than "1"
  std::optional<ModoIntegracion> sInteg_in_cm;  // INTEG_IN_CM; none: another value
  bool bTieneLigs = false;
  std::optional<TipoDocumento> sLigaTD;  // the type of the document at the other end of the last link read
  bool ChangeRecACom = false;      // a purchase being made from a reception
  bool editarCosto = true;         // editar_costo "Si"
  bool editarDescuento = true;     // editar_descuento "Si"
  bool borrarLineas = true;        // the grid's deleting option (on with edit mode)
  int Id_Doc = 0;                  // DOCTO_CM_ID of the stored document
  bool Modificado = false;

  // The currency chosen, -1 when none.
  int moneda() const;
  bool esOrden() const { return TipoDcto == TipoDocumento::Orden; }
  // Purchases move inventory: a serial-tracked line takes its serial numbers.
  bool conSeries() const { return sInteg_in_cm == ModoIntegracion::Integrada; }
  // A purchase linked to a reception, made now or before.
  bool deRecepcion() const {
    return bTieneLigs && sLigaTD == TipoDocumento::Recepcion && TipoDcto == TipoDocumento::Compra;
  }
  // A purchase tied to a reception takes no new articles nor changes.
  bool ligadaARecepcion() const { return deRecepcion() || ChangeRecACom; }
};

// The dialogs a line opens for its lots, serial numbers and note, and the
// clean-up of a line going away. The editor gives the real ones; until then
// the idle ones do nothing and leave the line as it is.
class DialogosLinea {
 public:
  virtual ~DialogosLinea() = default;
  // The lot or serial dialog of the line; it may change its units.
  virtual void CapturaLotes(LineaCompra& linea) { (void)linea; }
  virtual void CapturaSeries(LineaCompra& linea) { (void)linea; }
  // Ctrl+L / Ctrl+S and Ctrl+N on a line.
  virtual void pmNumSeriesClick(LineaCompra& linea) { (void)linea; }
  virtual void mNotasArtClick(LineaCompra& linea) { (void)linea; }
  // Before a line is deleted: its lots, serials and link details go with it.
  virtual void antesDeEliminar(const LineaCompra& linea) { (void)linea; }
};

}  // namespace compras
