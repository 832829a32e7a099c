#pragma once
// The rules behind the purchase editor's document actions, apart from the
// window: the rights and texts of each document type, the integration rule
// that decides whether a stored document may still be changed, and the
// pending units that a document made from another one carries.
//
//   const compras::AccionesTipo& t = compras::AccionesDe(TipoDocumento::Orden);
//   if (!comun::TienePermiso(129, t.modificar, t.accionModificar)) ...
//   QString r = compras::IntegracionCompra({.tipo = TipoDocumento::Compra, .integIn = ModoIntegracion::Integrada});
//   lineas.carga(compras::CopiaPendientes(lineas.mDetalle2));

#include "compras/codigos_compra.h"
#include "compras/linea_compra.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace compras {

// The rights bits of module 129 and the texts of one document type.
struct AccionesTipo {
  std::uint32_t nuevo = 0;
  std::uint32_t modificar = 0;
  std::uint32_t cancelar = 0;
  std::uint32_t imprimir = 0;
  QString clase;            // "compra", "orden de compra", "recepción de mercancía"
  QString sinNuevo;         // the notice when the user may not begin one
  QString accionModificar;  // what TienePermiso says the user lacks
  QString accionCancelar;
  QString accionImprimir;
};
const AccionesTipo& AccionesDe(TipoDocumento tipo);

// The refusal of "Modificar" for the status read under the lock, before the
// rights are asked; empty when the status allows it (a status none of
// the known ones refuses nothing). `deRecepcion`: the purchase is linked
// to a reception.
QString RechazoEdicion(TipoDocumento tipo, std::optional<EstatusCompra> estatus, bool deRecepcion);
// The refusal of "Cancelar la compra" for the status; empty when it may be cancelled.
QString RechazoCancelacion(std::optional<EstatusCompra> estatus);

// What the integration rule looks at.
struct DatosIntegracion {
  TipoDocumento tipo = TipoDocumento::Compra;
  bool noAlmacenable = false;              // bNoALmac
  std::optional<ModoIntegracion> integIn;  // the registry's INTEG_IN_CM now
  std::optional<ModoIntegracion> integCp;  // INTEG_CP_CM now
  int docsIn = 0;             // inventory documents made from the document (or its reception)
  int docsCp = 0;             // payables documents made from the document
};
// The refusal when the document was made under another integration mode
// than the one in force; empty when it may be changed. Registry values
// other than "S" and "N" (none) never refuse.
QString IntegracionCompra(const DatosIntegracion& d);

// The document whose inventory documents are counted: a purchase made from
// a reception is judged by that reception (`origen`, the link's source); a
// reception or a purchase linked to an order by itself (`destino`, the
// link's destination); anything else by `documento`.
struct LigaIntegracion {
  TipoDocumento tipo = TipoDocumento::Compra;
  bool tieneLigas = false;
  std::optional<TipoDocumento> tipoLigado;  // sLigaTD
  int documento = 0;   // FolioX
  int destino = 0;     // iIDdocdest
  int origen = 0;      // iIDDOCF as the links left it
};
int DocumentoIntegrado(const LigaIntegracion& l);

// The lines a document made from another one starts with: each line not
// fully received, with its units still pending and nothing received. The
// position and the source line (Id_det) go along; the tax, note and
// currency do not (the new document works them out again).
std::vector<LineaCompra> CopiaPendientes(const std::vector<LineaCompra>& copia);

}  // namespace compras
