#pragma once
// What the save of a purchase document decides before it writes, apart from
// any window: the checks of the document (the first refusal, worded, with
// the field to mend), the links and line details the write makes from the
// editor's link state, and the texts of a failed write by database error.
// None shows or asks; the editor shows what they answer.
//
//   const auto r = compras::ValidaCompra(entrada, [&](const QString& f) { return store.FacturasRegistradas(...); });
//   if (r) { comun::Mensaje(r->texto, r->titulo, r->icono); ...focus r->campo... }
//   const auto plan = compras::PlanLigas::de(nuevo, ligas, lineas, guardadas);

#include "comun/unidad_trabajo.h"
#include "compras/importes_compra.h"
#include "compras/linea_compra.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace compras {

// The editor's boxes a refusal sends the user back to.
enum class CampoCompra { Ninguno, Proveedor, Folio, Fecha, DescExtra, Factura, Cantidad, Lineas };

struct RechazoCompra {
  QString texto;
  QString titulo;
  int icono = 0;  // comun::caja::error or comun::caja::informacion
  CampoCompra campo = CampoCompra::Ninguno;
  int fila = -1;  // the line to make current (CampoCompra::Cantidad)
};

// What the checks read of the editor.
struct EntradaValidacion {
  TipoDocumento tipo = TipoDocumento::Compra;
  bool nuevo = false;
  bool serieMan = false;     // the folio is typed
  QString folio;             // vFolio
  QString serieTipo;         // the type's series setting ("@": folios without a series)
  int proveedor = 0;         // CveProv
  QDate fecha;               // vFecha
  QDate hoy;                 // the server's date
  const std::vector<LineaCompra>* lineas = nullptr;
  int actual = -1;           // the current line
  DescuentoExtra extra;
  Totales totales;
  bool facturaVisible = false;
  QString factura;           // vFactura
  int almacen = 0;           // CveAlmacen
};

// How many other purchases of the document's supplier carry the supplier's
// invoice `factura9` (formatted as stored).
using FacturasRegistradas = std::function<int(const QString& factura9)>;

// The first check the document fails, in the editor's order (the typed
// folio first), or nullopt when it may be written. `facturas` is asked only
// for a purchase whose invoice box is shown and filled.
std::optional<RechazoCompra> ValidaCompra(const EntradaValidacion& e, const FacturasRegistradas& facturas);

// A row of mRelacionDet: a link's line detail read at load.
struct DetalleLiga {
  int liga = 0;  // docto_cm_liga_id
  int fte = 0;   // source line
  int dest = 0;  // destination line
};

// The editor's link state as the save reads it.
struct EstadoLigas {
  bool cambio = false;      // Change or bNVOChange: links are to be written
  int idAnterior = 0;       // the document this one is being made from
  std::vector<LineaCompra> mDetalle2;
  std::vector<DetalleLiga> mRelacionDet;
};

// A document none of whose lines comes from another (no Id_det) is tied to
// no source: RevisaLigas forgets its link.
bool TieneLineasLigadas(const std::vector<LineaCompra>& lineas);

// What a save writes of the links. A stored document keeps the links and
// details it has (the header is updated in place, so nothing hanging on it
// goes); only the details of its removed lines go, with those lines. A new
// document made from another gets one link from it and, per written line,
// a detail to its source line (the line of mDetalle2 the line carries as
// Id_det, or through mRelacionDet when there is no copy); the server still
// checks that the source line is of the source document and the article.
struct PlanLigas {
  int desde = 0;                          // the source of the one link to make (0: none)
  std::vector<std::optional<int>> fuentes;  // per written line, in order: its source line
  std::vector<int> quitadas;              // stored lines no line keeps

  // `lineas` are the editor's rows (a row without article is not written);
  // `guardadas` the line ids the stored document has now (none for a new one).
  static PlanLigas de(bool nuevo, const EstadoLigas& ligas, const std::vector<LineaCompra>& lineas,
                      const std::vector<int>& guardadas);
};

// The rows of the editor that are written: those with an article.
std::vector<const LineaCompra*> LineasEscritas(const std::vector<LineaCompra>& lineas);

// The refusal of a failed save by database error code: lock and conflict
// ask to save again, a missing value shows the server's text, the ERP's
// integrations their duplicates (`factura`: the supplier invoice as typed),
// a unique key the document's folio `folio9`; other codes their number and
// the server's text. Anything else its text, captioned "Error".
comun::Rechazo RechazoGuardado(const std::exception& e, const QString& factura, const QString& folio9);
QString TextoFolioExistente(const QString& folio9);

// The text a related document's type shows: "Compra", "Orden de Compra",
// "Recepción"; blank for a type none of these.
QString NombreDocumento(std::optional<TipoDocumento> tipo);

}  // namespace compras
