#pragma once
// Writing a purchase document into the ERP, and reading the links a stored
// one has. The write is one unit of work on the update transaction: the
// editor's check of its lock, the folio, the header, its electronic
// invoice, the link to the document it is made from, the lines with their
// link details and then the lots and serials (each all of them in one
// statement, fb::LoteEnBlob), then in one block the ERP's last purchase
// prices, the due dates of a purchase, the totals and the applied mark. Anything that fails rolls it all back (the folio
// series too) and leaves as one comun::Rechazo worded by RechazoGuardado.
// The routines never show nor ask.
//
//   compras::GuardaCompraStore store(sesion);
//   const compras::CompraGuardada g = store.Guarda(compra);   // throws comun::Rechazo
//
// A stored document is updated in place: its id, its links and line
// details in both directions and its stored invoice stay as they are; the
// lines it no longer has go with their details; its lots and due dates are
// written anew. The header is stamped with this save's user and time and
// marked not printed, as a document written anew would be.
//
// Settings (branch) are read before the unit starts: a settings read that
// creates a missing value commits, which inside the unit would make half a
// document durable.

#include "comun/unidad_trabajo.h"
#include "compras/cfdi_store.h"
#include "compras/discretos.h"
#include "compras/guarda_compra.h"
#include "plataforma/fb/fb.h"
#include "plataforma/fb/lote.h"
#include "plataforma/fb/lote_blob.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace comun {
class Sesion;
}

namespace compras {

// The document as the editor hands it to the write.
struct CompraPorGuardar {
  TipoDocumento tipo = TipoDocumento::Compra;
  bool nuevo = true;
  int id = 0;               // the stored document (not nuevo)
  bool serieMan = false;    // a typed folio
  QString serie;            // the series of an automatic folio
  QString folio;            // the typed or stored folio
  QDate fecha;
  QString claveProv;
  int proveedor = 0;
  QString factura;          // vFactura; blank: none
  int almacen = 0;
  int moneda = 0;
  DescuentoExtra extra;     // its kind is the header's TIPO_DSCTO
  Totales totales;          // DescPor, DescImp and SubTotal are stored
  // None (a stored document whose status is none of the known ones): the stored status stays.
  std::optional<EstatusCompra> estatus;
  QString descripcion;
  int condPago = 0;         // PlazoProv
  std::vector<LineaCompra> lineas;
  std::vector<FilaDiscreto> discretos;  // mNumSeries
  EstadoLigas ligas;
  std::optional<QByteArray> xml;        // none: the stored invoice stays; empty: removed
  std::function<void()> verifica;       // run first inside the unit; throws Rechazo to refuse
};

struct CompraGuardada {
  int id = 0;
  QString folio;     // as stored, nine characters
  int liga = 0;      // the link made to the source document (0: none)
  int sucursal = 0;  // the branch written
};

// A related document as the editor lists it (a row of mRelacion).
struct DocumentoRelacionado {
  int liga = 0;     // 0: a reception's source listed without its link
  std::optional<TipoDocumento> tipo;
  QString folio;    // normalized
  QDate fecha;
  int fte = 0;
  int dest = 0;
};

struct RelacionCompra {
  std::vector<DocumentoRelacionado> documentos;
  std::vector<DetalleLiga> detalles;
};

// The links of the stored document as its type reads them: a purchase
// those it is the destination of; an order or reception those it is the
// source of, else those it is the destination of; a reception that has
// documents made from it lists its own sources too (no link, no details).
// One statement on the update transaction, whatever the number of lines.
RelacionCompra LeeRelacion(comun::Sesion& sesion, int idDoc, TipoDocumento tipo);

// The reads of LeeRelacion, for a block whose variable ID is the document:
// its links in both directions (link, type, folio, date, source,
// destination, 1 when the document is the destination) and their details
// (link, source line, destination line).
const QString& SqlLigasDelDocumento();
const QString& SqlDetallesDelDocumento();

// What LeeRelacion gives, built from the rows a read of the links brings:
// each link with the side the document is on, and the details packed as
// "link source destination," one after another.
class ArmaRelacion {
 public:
  void documento(DocumentoRelacionado d, bool comoDestino);
  void detalles(const QString& texto);
  RelacionCompra termina(TipoDocumento tipo) const;

 private:
  std::vector<DocumentoRelacionado> comoDestino_;
  std::vector<DocumentoRelacionado> comoFuente_;
  std::vector<DetalleLiga> detalles_;
};

class GuardaCompraStore {
 public:
  explicit GuardaCompraStore(comun::Sesion& sesion);

  CompraGuardada Guarda(const CompraPorGuardar& c);

  // Other purchases of the supplier with the invoice `factura9` as stored,
  // the document `idDoc` left out (KVR_REVISA_FACTURA_PROV).
  int FacturasRegistradas(const QString& factura9, int proveedor, int idDoc);

  // The head office, or the branch setting when branches are in use.
  int Sucursal();

 private:
  struct Encabezado {
    int id = 0;
    int liga = 0;      // the new link (0: none)
    int sucursal = 0;  // the branch written (0: none)
    std::vector<int> guardadas;  // a stored document's line ids before the save
  };
  // The branch setting when branches are in use; nullopt: the head office.
  std::optional<int> SucursalDelAjuste();
  QString folioDe(const CompraPorGuardar& c);
  // `sucursal` as SucursalDelAjuste gives it; `desde` the source document a new one links to (0: none).
  Encabezado escribeEncabezado(const CompraPorGuardar& c, const QString& folio9, std::optional<int> sucursal, int desde);
  void escribeLineas(const CompraPorGuardar& c, int idDoc, int liga, const PlanLigas& plan,
                     const std::vector<int>& guardadas);
  // The lots of the tracked lines, then what the ERP does on a saved
  // document (prices, due dates, totals, the applied mark): one statement.
  void escribeDiscretosYCierra(const CompraPorGuardar& c, int idDoc);

  comun::Sesion& s_;
  CfdiStore cfdi_;
  fb::Query qExisteFolio_;
  fb::Query qInserta_;
  fb::Query qActualiza_;
  fb::Lote lQuitadas_;
  fb::LoteEnBlob lLineas_;
  fb::LoteEnBlob lCierre_;
};

}  // namespace compras
