/*
 * Maps each purchase document type to its rights bits and texts, and decides from a stored
 * document's status, links and integration counts whether it may be edited or cancelled. Each
 * refusal function returns the user's text, or an empty string when the action is allowed, so
 * callers test for emptiness. CopiaPendientes builds the starting lines of a document made from
 * another one, keeping only what is still pending.
 */
#include "compras/acciones_compra.h"

namespace compras {

// The three tables are built once, on the first call, and returned by reference, so a caller may
// keep the reference. Compra breaks out of the switch to the purchase table, which is also what
// any value outside the cases gets.
const AccionesTipo& AccionesDe(TipoDocumento tipo) {
  static const AccionesTipo compra{0x4,
                                   0x8,
                                   0x10,
                                   0x20,
                                   QStringLiteral("compra"),
                                   QStringLiteral("No tiene permisos para hacer una compra nueva."),
                                   QStringLiteral("modificar la compra"),
                                   QStringLiteral("cancelar la compra"),
                                   QStringLiteral("imprimir la compra")};
  static const AccionesTipo orden{0x80,
                                  0x100,
                                  0x200,
                                  0x400,
                                  QStringLiteral("orden de compra"),
                                  QStringLiteral("No tiene permisos para hacer una orden de compra nueva."),
                                  QStringLiteral("modificar la orden de compra"),
                                  QStringLiteral("cancelar la orden de compra"),
                                  QStringLiteral("imprimir la orden de compra")};
  static const AccionesTipo recepcion{0x1000,
                                      0x2000,
                                      0x4000,
                                      0x8000,
                                      QStringLiteral("recepción de mercancía"),
                                      QStringLiteral("No tiene permisos para hacer una recepción de mercancía nueva."),
                                      QStringLiteral("modificar la recepción de compra"),
                                      QStringLiteral("cancelar la recepción de compra"),
                                      QStringLiteral("imprimir la recepción de compra")};
  switch (tipo) {
    case TipoDocumento::Orden: return orden;
    case TipoDocumento::Recepcion: return recepcion;
    case TipoDocumento::Compra: break;
  }
  return compra;
}

QString RechazoEdicion(TipoDocumento tipo, std::optional<EstatusCompra> estatus, bool deRecepcion) {
  using enum EstatusCompra;
  // The checks run in this order, so a cancelled purchase made from a reception gets the cancelled
  // text. A nullopt status compares unequal to every value, so with deRecepcion false it refuses
  // nothing.
  if (estatus == Cancelada) return QStringLiteral("No es posible modificar un documento cancelado.");
  if (deRecepcion) return QStringLiteral("No es posible modificar una compra elaborada de una recepción.");
  if (estatus == Facturada) return QStringLiteral("No es posible modificar un documento facturado.");
  // Only an order is refused for Recibida; a received purchase or reception passes this function.
  if (tipo == TipoDocumento::Orden && estatus == Recibida)
    return QStringLiteral("No es posible modificar una orden de compra recibida.");
  return {};
}

QString RechazoCancelacion(std::optional<EstatusCompra> estatus) {
  using enum EstatusCompra;
  // Cancelada, Facturada and Recibida refuse for every type; nullopt or any other status allows
  // the cancellation.
  if (estatus == Cancelada) return QStringLiteral("No es posible cancelar un documento que ya ha sido cancelado.");
  if (estatus == Facturada) return QStringLiteral("No es posible cancelar un documento facturado.");
  if (estatus == Recibida) return QStringLiteral("No es posible cancelar un documento recibido.");
  return {};
}

namespace {

// Off with documents, or on without: made under the other mode.
bool otroModo(std::optional<ModoIntegracion> modo, int documentos) {
  // A nullopt mode matches neither branch, so an unknown registry value never refuses. Example:
  // Integrada with 0 documents means nothing was integrated, so the document counts as made with
  // integration off.
  return (modo == ModoIntegracion::SinIntegrar && documentos > 0) ||
         (modo == ModoIntegracion::Integrada && documentos == 0);
}

}  // namespace

QString IntegracionCompra(const DatosIntegracion& d) {
  // A reception is judged only by its inventory documents; a non-storable one is never refused.
  if (d.tipo == TipoDocumento::Recepcion) {
    if (!d.noAlmacenable && otroModo(d.integIn, d.docsIn))
      return QStringLiteral(
          "No es posible modificar la recepción que fue creada en modo de Integración con Inventarios diferente al "
          "modo que está vigente.");
    return {};
  }
  // Orders, and purchases marked non-storable, are never refused by integration.
  if (d.tipo != TipoDocumento::Compra || d.noAlmacenable) return {};
  // Inventory is tested before payables, so when both disagree the inventory text is the one
  // shown.
  if (otroModo(d.integIn, d.docsIn))
    return QStringLiteral(
        "No es posible modificar una compra que fue creada en modo de Integración con Inventarios diferente al modo "
        "que está vigente.");
  if (otroModo(d.integCp, d.docsCp))
    return QStringLiteral(
        "No es posible modificar una compra que fue creada en modo de Integración con Cuentas por Pagar diferente al "
        "modo que está vigente.");
  return {};
}

int DocumentoIntegrado(const LigaIntegracion& l) {
  using enum TipoDocumento;
  // Without links, or linked to something that is neither a reception nor an order, the document's
  // own id is used.
  if (!l.tieneLigas || !(l.tipoLigado == Recepcion || l.tipoLigado == Orden)) return l.documento;
  // A reception with such a link, or a purchase linked to an order, gives destino; every other
  // linked case, such as a purchase linked to a reception, gives origen.
  if (l.tipo == Recepcion || (l.tipo == Compra && l.tipoLigado == Orden)) return l.destino;
  return l.origen;
}

std::vector<LineaCompra> CopiaPendientes(const std::vector<LineaCompra>& copia) {
  std::vector<LineaCompra> r;
  for (const LineaCompra& o : copia) {
    // Fully received lines are dropped; a line of 10 units with 4 received becomes 6 units with 0
    // received.
    if (!(o.Recibido < o.Cantidad)) continue;
    // A fresh line filled field by field leaves every field not copied here at LineaCompra's
    // defaults.
    LineaCompra l;
    l.ID = o.ID;
    l.Clave = o.Clave;
    l.Articulo = o.Articulo;
    l.Unidad = o.Unidad;
    l.Importe = o.Importe;
    l.Descuento = o.Descuento;
    l.Partida = o.Partida;
    l.Contenido = o.Contenido;
    l.Seguimiento = o.Seguimiento;
    l.Id_det = o.Id_det;
    l.Cantidad = o.Cantidad - o.Recibido;
    l.Recibido = 0;
    r.push_back(std::move(l));
  }
  return r;
}

}  // namespace compras
