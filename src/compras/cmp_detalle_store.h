#pragma once
// What the purchase editor reads: the stored document's header and lines,
// the currencies, warehouses and suppliers of its header boxes, the report
// folder and the server's clock, and the rules of its header that need no
// window (captions by type, the series setting of a type, the supplier's
// refusals, the patterns of the folio and invoice boxes). Reads run on the
// view transaction, which sees what others committed and is never ended, so
// a read leaves the update transaction (and what a unit of work holds on it)
// alone; the report folder is read on the configuration database. Errors
// reach the caller as fb::Error.
//
//   compras::CmpDetalleStore store(sesion);
//   if (auto doc = store.Documento("OC0000001", TipoDocumento::Orden)) { ... store.Lineas(doc->id, false) ... }

#include "compras/bloqueo_compra.h"
#include "compras/codigos_compra.h"
#include "compras/discretos.h"
#include "compras/guarda_compra_store.h"
#include "compras/linea_compra.h"
#include "plataforma/valores/dinero.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>
#include <vector>

namespace comun {
class Sesion;
}

namespace compras {

// --- the rules of the header -------------------------------------------------

// The window's caption for the type: "Orden de compra", "Compra", "Recepción de mercancía".
QString CaptionTipo(TipoDocumento tipo);
// The caption of vFactura's label; empty for an order, which hides the box.
QString RotuloFactura(TipoDocumento tipo);
// The setting of ComprasHarnelo that holds the type's folio series.
QString AjusteSerie(TipoDocumento tipo);
// A setting of the settings store read as a unit of work of its own: a
// missing one is created as it is read, and nothing of the reading stays
// pending on the update transaction. Not for use inside another unit.
QString LeeAjuste(comun::Sesion& sesion, const QString& c1, const QString& c2, const QString& nombre);
// A new document's status: Normal for a purchase, Pendiente for an order or reception.
EstatusCompra EstatusNuevo(TipoDocumento tipo);
// The supplier-invoice box's pattern "^[A-Z]{0,3}[0-9]+$".
bool FacturaValida(const QString& texto);
// The check of a typed folio; the refusal's text, empty when it passes.
// `serie` is the type's series setting ("@": folios without a series).
QString ValidaFolioManual(const QString& folio, const QString& serie);

// --- what is read --------------------------------------------------------------

struct MonedaCompra {
  int id = 0;
  QString nombre;
  QString claveFiscal;
  bool predet = false;
};

struct AlmacenCompra {
  int id = 0;
  QString nombre;
  bool predet = false;
};

// A row of the supplier list (mProvs).
struct ProveedorLista {
  int id = 0;
  QString clave;  // of the principal key role; may be empty
  QString nombre;
  QString rfc;
  int moneda = 0;
};

// A supplier as CargaProveedor reads it.
struct ProveedorCompra {
  int id = 0;
  QString clave;
  int moneda = 0;
  QString estatus;  // "N", "S" suspended, "B" retired
  QString nombre;
  int condPago = 0;
  QString calle;
  QString rfc;
};
// The refusal of a supplier in edit mode; empty when it may be chosen.
QString RechazoProveedor(const ProveedorCompra& p);

// The header of a stored document (KVR_LEE_DOCTOCM).
struct DocumentoCompra {
  int id = 0;
  QDate fecha;
  QString claveProv;
  int proveedor = 0;
  QString folioProv;
  QString descripcion;
  int condPago = 0;
  int almacen = 0;
  std::optional<TipoDescuento> tipoDscto;  // none: a letter of neither kind
  valores::Dinero dsctoPctje;
  valores::Dinero dsctoImporte;
  QTime horaCreacion;
  bool formaImpresa = false;
  std::optional<EstatusCompra> estatus;  // none: a status none of the known ones
  bool tieneCfd = false;
  int moneda = 0;
};

// The stored lines, and whether the last line read is of an article neither
// storable nor a kit (bNoALmac).
struct LineasGuardadas {
  std::vector<LineaCompra> lineas;
  bool noAlmacenable = false;
};

// A stored document as its editor loads it: what Documento, Lineas,
// LeeRelacion and DiscretosStore::CargaDiscretos give, read together.
struct CompraLeida {
  DocumentoCompra documento;
  LineasGuardadas lineas;
  RelacionCompra relacion;
  std::vector<FilaDiscreto> discretos;
};

class CmpDetalleStore {
 public:
  explicit CmpDetalleStore(comun::Sesion& sesion);

  // The document id the browser handed over when it exists, else the id of
  // a document whose folio is `folio` formatted to 9, whatever its type; 0 when none.
  int DocumentoDeVentana(int id, const QString& folio);
  // nullopt when no document of the type has that folio.
  std::optional<DocumentoCompra> Documento(const QString& folio9, TipoDocumento tipo);
  // The status and last change of the document of the type with that folio,
  // read before the load reads the rest, so that what was shown is never
  // newer than what this says; nullopt when there is none.
  std::optional<EstadoBloqueo> Estado(const QString& folio9, TipoDocumento tipo);
  // By docto_cm_det_id, or by article name with `porNombre`; the currency
  // goes into each line when above 0.
  LineasGuardadas Lineas(int documento, bool porNombre, int moneda);
  // The document of the type with that folio whole, in one statement: its
  // header, lines (as Lineas with `porNombre`, without their currency),
  // links and lots or serials; nullopt when there is none.
  std::optional<CompraLeida> Lee(const QString& folio9, TipoDocumento tipo, bool porNombre);
  std::vector<MonedaCompra> Monedas();
  // Every warehouse, or only the user's ones (kvr_inv_permisos) with `limitados`; by name.
  std::vector<AlmacenCompra> Almacenes(bool limitados, const QString& usuario);
  // The suppliers whose estatus is "N", by name.
  std::vector<ProveedorLista> Proveedores();
  // By id (`porId`) or by key; nullopt when there is none.
  std::optional<ProveedorCompra> Proveedor(const QString& texto, bool porId);
  // The folder "Formas" under "Compras" under "Dornalux"; 0 when missing.
  int CarpetaFormas();
  QDateTime FechaServidor();
  // VALOR of a REGISTRY entry of the company; empty when none.
  QString RegistroErp(const QString& nombre);

 private:
  comun::Sesion& s_;
};

}  // namespace compras
