#pragma once
// The purchase document being edited, apart from any window: what the
// purchase list handed over, the header its lines read, the supplier,
// warehouse, series and status, the edit lock, the links to other
// documents, the lots and serials of the lines, the pending electronic
// invoice and the flags of the save and the print. It answers what may be
// done next: which commands and boxes each mode allows (Controles), the
// integration rule, the rights of module 129, whether "Modificar" may go
// on, the document the save writes; each answer is a value, a refusal the
// comun::Rechazo with the text the user reads. It reads and writes through
// the stores.
//
// The window's commands are its steps: each runs the rules and the stores
// and shows what came of it through the window's VistaCompra (the
// controls, the texts of a document, the focus, a notice or a question,
// which the window answers through the message seam). So the window holds
// no state of the document and takes no decision of its own.
//
//   compras::EdicionCompra e(sesion, ventana.Acceso, ventana);  // ventana: a VistaCompra
//   e.setLineas(&panel.lineas());             // the lines shown in the window
//   e.EntregaNuevo(TipoDocumento::Compra);    // the list's "Nuevo" → "Compra"
//   e.Muestra(vFolio->text(), false);         // the window shown
//   e.PulsaModificar(true);                   // "Modificar" pressed
//   const Controles& c = e.controles();       // what the window shows enabled now

#include "compras/bloqueo_compra.h"
#include "compras/cmp_detalle_store.h"
#include "compras/contexto_compras.h"
#include "compras/discretos.h"
#include "compras/guarda_compra.h"
#include "compras/guarda_compra_store.h"
#include "compras/linea_compra.h"
#include "compras/preguntas_compra.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace comun {
class Sesion;
}

namespace compras {

class LineasCompra;

// The rights of module 129 the editor looks at itself (the others go by document type, AccionesDe).
namespace derecho {
inline constexpr std::uint32_t kElaborarCompra = 0x10000;
inline constexpr std::uint32_t kElaborarRecepcion = 0x20000;
inline constexpr std::uint32_t kConsultarArticulos = 0x200000;
inline constexpr std::uint32_t kAlmacenesPropios = 0x400000;
}  // namespace derecho

// What the list hands over for a stored document.
struct DocumentoEntregado {
  QString folio{};      // vFolio, as listed
  int FolioX = 0;       // docto_cm_id
  QString sFolioDoc{};  // folio, type and date, kept for the chaining
  std::optional<TipoDocumento> sTipoDoc{};
  QDateTime FechaFol{};
  std::optional<TipoDocumento> tipo{};  // the type when no list gives its focused row's at show
};

// What the window's commands and boxes allow and show: each step leaves
// them as the window is to show them.
struct Controles {
  bool editar = false;         // bEdit down
  bool imprimir = true;        // bImprimir
  bool documentos = true;      // bNew, bCancelar, bUp, bDown: off while a document is made from another
  bool listaArt = false;       // bListaArt
  bool excel = true;           // bDoExcel
  bool elaboraCM = true;       // "Elaborar" → "Compra"
  bool elaboraR = true;        // "Elaborar" → "Recepción"
  bool folio = true;           // vFolio editable
  bool proveedor = true;       // vProv editable
  bool proveedorActivo = true; // vProv enabled
  bool factura = true;         // vFactura editable
  bool obs = true;             // vObs editable
  bool fecha = true;           // vFecha enabled
  bool monedas = true;         // vMonedas enabled
  bool almacenes = false;      // vAlmacenes enabled (the combo is never shown)
  bool lineas = false;         // the lines take typing, the extra discount's boxes enabled
  bool descExtra = true;       // vDescExtra editable
  bool tipoDesc = false;       // vTipoDesc enabled
  bool recibidas = false;      // the column "Recibidas" shown
  bool paginaOtros = true;     // the page "Otros datos"
  bool paginaCfd = true;       // the page "CFD"
  bool impresa = false;        // "Forma Impresa" checked
  bool reloj = false;          // the clock runs (nothing stops it once started)
  std::optional<EstatusCompra> imagen;  // the status whose picture is shown (never Normal); none: no picture
  QString titulo = QStringLiteral("Compras");  // the window's caption and lbTipo
  QString rotuloFactura;       // vFactura's label; empty: vFactura hidden
};

// The supplier of the document (CargaProveedor).
struct ProveedorDocumento {
  QString ClaveProvStr;
  QString NombreProv;
  int PlazoProv = 0;
  QString ProvRFC;
  QString ProvCalle;
};

// A supplier looked for by CargaProveedor: its currency goes into the
// document's currency box whenever it was found (refused or not).
struct EleccionProveedor {
  std::optional<int> moneda;              // found: the supplier's currency
  std::optional<comun::Rechazo> rechazo;  // not found, or refused in edit mode
  bool elegido() const { return !rechazo; }
};

// An elaboration begun: refused (`aviso`, when it is told), or made.
struct Elaboracion {
  bool hecha = false;
  std::optional<comun::Rechazo> aviso{};
  std::optional<EleccionProveedor> proveedor{};  // a reception's purchase: its supplier read again
  bool compra = false;                         // a purchase: the supplier's invoice is typed anew
};

// The boxes the window holds as the user typed them, for the checks and the save.
struct CajasCompra {
  QString folio;        // vFolio
  QDate fecha;          // vFecha
  QString factura;      // vFactura
  bool facturaVisible = false;
  QString observaciones;  // vObs
  std::optional<QByteArray> cfdPagina;  // what the page "CFD" holds for a save (PaginaCfd::ParaGuardar)
};

// The links of the document and the chaining state: what the load reads,
// an elaboration makes and the save writes.
struct CadenaCompra {
  std::vector<DocumentoRelacionado> mRelacion;  // the related documents, as "Otros datos" lists them
  std::vector<DetalleLiga> mRelacionDet;        // their line details
  bool Change = false;       // the document on screen is being made from another one
  bool bNVOChange = false;   // the save writes the links read at load again
  bool bCambio = false;      // an elaboration was started (cleared at every show)
  int idAnterior = 0;        // the document it is being made from (0: none)
  int iIDdocfte = 0;         // source and destination of the last link read
  int iIDdocdest = 0;
  int iDLiga = 0;            // the last link read, or the one the last save made
  int iIDDOCF = 0;           // the source of a link to an order or reception
};

// The extra discount a stored document shows: "P" a percentage, any other letter an amount.
DescuentoExtra DescuentoGuardado(const DocumentoCompra& d);

// What the edit asks of the window that shows it, besides its questions
// (answered through the message seam unless the view answers them
// otherwise): the boxes as typed, the document shown anew, the focus, the
// print dialog, closing. The purchase editor's window implements it.
class VistaCompra : public PreguntasConMensaje {
 public:
  enum class Foco { Folio, Proveedor, Lineas, FacturaSiPuede };

  virtual CajasCompra cajas() const = 0;
  // The controls and the related documents as the edit leaves them.
  virtual void refleja() = 0;
  // The currencies and the warehouses the user may see, once.
  virtual void cargaListas() = 0;
  // The header of a loaded document in its boxes; its supplier as read
  // (told when refused), its currency, its electronic invoice.
  virtual void muestraCarga(const DocumentoCompra& d, const EleccionProveedor& proveedor) = 0;
  virtual void muestraProveedor(const EleccionProveedor& e, bool porId) = 0;
  // The boxes of a new document emptied (before its state starts again:
  // emptying them changes nothing), then its date, no currency, no extra
  // discount, no invoice; the window no longer handed to the picker.
  virtual void vaciaCajas() = 0;
  virtual void muestraNuevo(const QDate& fecha) = 0;
  // A document made from the one shown: no folio yet, today's date, and a
  // purchase's supplier invoice typed anew.
  virtual void muestraElaborado(bool compra) = 0;
  virtual bool enGeneral() const = 0;  // the page "General" is shown
  virtual void enfoca(Foco f) = 0;
  // A refused save: the box to mend focused (the refused extra discount shown as it was).
  virtual void enfocaRechazo(const RechazoCompra& r, const DescuentoExtra& descuento) = 0;
  // Before a save: a cell being typed in taken, the page "General" shown.
  virtual void tomaCelda(bool general) = 0;
  // The lines' display frozen while they are worked on (with the hourglass: `espera`).
  virtual void congela(bool si, bool espera) = 0;
  // The report print dialog for `documento`; its result (1: printed).
  virtual int imprime(const QString& documento, int carpeta, int id) = 0;
  virtual void recargaCfd(int documento) = 0;
  // A save ends the window's hand-over to the article picker (which closes in purchase mode).
  virtual void devuelveSelector() = 0;
  virtual void cierra() = 0;
};

class EdicionCompra {
 public:
  // `acceso`: the window's rights word of module 129, read as it is at each step.
  EdicionCompra(comun::Sesion& sesion, const std::uint32_t& acceso, VistaCompra& vista);
  EdicionCompra(const EdicionCompra&) = delete;
  EdicionCompra& operator=(const EdicionCompra&) = delete;

  // --- what the list hands over, and what it is asked ------------------------------
  // A new document of `tipo`, edit mode pressed.
  void EntregaNuevo(TipoDocumento tipo);
  void EntregaGuardado(const DocumentoEntregado& d);
  ContextoCompras* lista() const { return lista_; }
  void setLista(ContextoCompras* lista) { lista_ = lista; }
  // The lines of the document (the window's lines part); set once, before the first show.
  void setLineas(LineasCompra* lineas) { lineas_ = lineas; }

  // --- the state, named as the program names it ------------------------------------
  EncabezadoCompra& encabezado() { return enc_; }
  const EncabezadoCompra& encabezado() const { return enc_; }
  const Controles& controles() const { return c_; }
  TipoDocumento TipoDcto() const { return enc_.TipoDcto; }
  bool Nvo() const { return Nvo_; }
  int FolioX() const { return FolioX_; }
  int Id_Doc() const { return enc_.Id_Doc; }
  const QString& folio() const { return folio_; }  // the folio of the document shown (vFolio)
  const QString& sFolioDoc() const { return entregado_.sFolioDoc; }
  const std::optional<TipoDocumento>& sTipoDoc() const { return entregado_.sTipoDoc; }
  const QDateTime& FechaFol() const { return entregado_.FechaFol; }
  bool PrimeraVez() const { return PrimeraVez_; }
  bool Editando() const { return Editando_; }
  bool Modificado() const { return enc_.Modificado; }
  bool Guardando() const { return Guardando_; }
  bool bCredApl() const { return bCredApl_; }
  int CveProv() const { return enc_.CveProv; }
  const ProveedorDocumento& proveedor() const { return prov_; }
  // None: a stored document whose status is none of the known ones.
  const std::optional<EstatusCompra>& estatus() const { return estatus_; }
  int CveAlmacen() const { return CveAlmacen_; }
  const QString& Serie() const { return Serie_; }
  bool SerieMan() const { return SerieMan_; }
  int FolderID() const { return FolderID_; }
  bool bNoALmac() const { return bNoALmac_; }
  int iIntegIN() const { return iIntegIN_; }
  int iIntegCP() const { return iIntegCP_; }
  const CadenaCompra& cadena() const { return cadena_; }
  const std::vector<FilaDiscreto>& mNumSeries() const { return mNumSeries_; }
  bool bMdet() const { return bMdet_; }
  // What this edit's save does with the electronic invoice, set by an
  // import or delete while editing: empty bytes remove the stored one, other
  // bytes are stored as read. None: the save of a stored purchase writes
  // what its page holds. Dropped when the edit is released without a save.
  const std::optional<QByteArray>& XmlPorGuardar() const { return XmlPorGuardar_; }
  void fijaXmlPorGuardar(std::optional<QByteArray> xml) { XmlPorGuardar_ = std::move(xml); }
  // Run first inside the save's unit of work: the lock handed over to the
  // unit and checked, the integration checked again. It refuses by throwing
  // a comun::Rechazo. Empty: nothing to check.
  const std::function<void()>& VerificaAlGuardar() const { return VerificaAlGuardar_; }
  bool derecho(std::uint32_t bit) const { return (acceso_ & bit) != 0; }

  // --- showing and loading (edicion_compra.cpp) ------------------------------------
  // Every show (FormShow): the document handed over found by id or by
  // `folioCaja`, the registry's integration values read again; the first
  // one also reads the settings and loads or begins the document.
  // `entregada`: shown again by the article picker.
  void Muestra(const QString& folioCaja, bool entregada);
  // The stored document whose folio is folio() and type TipoDcto() read
  // into the window; false when there is none (told; the window closed and
  // a new document begun in it).
  bool CargaDocumento();
  // A new document in the window: nothing of the one before; `nuevoFolio`
  // also locks the folio box and forgets the document id.
  void NuevoDocumento(bool nuevoFolio);
  // Caption, series and status for the type, and the focus (PreparaTipo).
  void PreparaTipo();
  // The warehouses the user may see (every one for "SYSDBA" or without the right 0x400000).
  std::vector<AlmacenCompra> Almacenes();

  // --- the header boxes ------------------------------------------------------------
  // The supplier by id (`porId`) or by key; refused in edit mode when suspended or retired.
  EleccionProveedor CargaProveedor(const QString& texto, bool porId);
  // A supplier chosen from the list: with lines, only after a Yes; the lines begin again.
  bool EligeProveedor(int proveedor);
  void sinProveedor();
  // The article picker gave the window back: the supplier box takes a key again.
  void ProveedorEditable() { c_.proveedor = true; }
  // An electronic invoice taken into the document: its supplier and currency,
  // and a new document's date, are the invoice's from now on.
  void TomaCfdi();
  void eligeAlmacen(int almacen) { CveAlmacen_ = almacen; }
  // The observations changed: the document is changed, unless a load writes them.
  void obsCambio();
  // The refusal of the invoice box when it is entered, for a new purchase.
  std::optional<comun::Rechazo> FacturaAlEntrar(const QString& texto) const;
  // The refusal of a typed folio when its box is left; empty when it passes.
  QString FolioAlSalir(const QString& texto);
  std::optional<comun::Rechazo> AntesDeListaArticulos() const;
  // Closing asks in edit mode, unless the window is handed to a picker on screen.
  bool CierraSinPreguntar(bool conSelector) const { return !enc_.editando || conSelector; }

  // --- the document's actions (edicion_compra_acciones.cpp) --------------------------
  // "Modificar" pressed down (`abajo`) or released: the lock, the checks and
  // the right, or edit mode left unsaved with the lock let go at once.
  void PulsaModificar(bool abajo);
  // However the toggle goes up, the stored document is no longer being edited.
  void editarSuelto() { Editando_ = false; }
  void SueltaBloqueo();
  // Whether the stored document may be changed (the registry's integration
  // modes in force, the payables credits); the refusal, and with credits
  // the save commands close the window.
  std::optional<comun::Rechazo> ValidarIntegracion();
  bool RevisarCreditos(int documento);
  void Cancelar();
  // "Arriba" (-1) and "Abajo" (+1) along the list.
  void Mover(int paso);
  void Nuevo();
  void Imprimir();
  bool ImprimirGuarda() const { return (enc_.Modificado || c_.editar) && !Guardando_; }

  // --- documents made from this one (edicion_compra_cadena.cpp) ----------------------
  // "Elaborar" → "Recepción" (`recepcion`) and → "Compra".
  void Elaborar(bool recepcion);

  // --- lots, serial numbers, notes ---------------------------------------------------
  // The lot or serial dialog of `articulo` closed (accepted: its rows).
  LineaTrasDialogo TrasLotes(std::int64_t articulo, const std::optional<std::vector<FilaDiscreto>>& aceptadas);
  std::optional<LineaTrasDialogo> TrasSeries(std::int64_t articulo,
                                             const std::optional<std::vector<FilaDiscreto>>& aceptadas);
  // "Números de Serie" refused: an order, or purchases that move no inventory.
  std::optional<comun::Rechazo> RechazoNumSeries() const;
  // Before a line goes: its article's lots or serials and its link details go too.
  void mDetalleBeforeDelete(const LineaCompra& linea);

  // --- the save (edicion_compra_guarda.cpp) ------------------------------------------
  // Saves the document on screen; false when refused or failed (told).
  bool GuardaDocumento();
  // "Guardar y cerrar" (F11) and "Guardar y nuevo" (F12).
  void GuardarYCerrar();
  void GuardarYNuevo();
  // ValidaDocumento: the first check the document fails, nullopt when it may be written.
  std::optional<RechazoCompra> ValidaDocumento(const CajasCompra& cajas);
  // The document the save writes, from the state and the boxes (RevisaLigas applied).
  CompraPorGuardar DocumentoPorGuardar(const CajasCompra& cajas);
  // A purchase linked to a reception, not being made from one now: the save commands refuse it.
  bool ligadaSinCambio() const;
  // "Guardar y nuevo": the right to begin another document of the type.
  std::optional<comun::Rechazo> RechazoGuardarNuevo() const;

 private:
  QString ajuste(const QString& nombre) const;
  void editaLineas(bool on);
  // --- the steps the commands are made of ---
  void alMostrar(const QString& folioCaja);
  void LeeAjustes();
  void trasMostrar(bool entregada);
  void Consulta();
  void AbreGuardado();
  void TrasAbrirGuardado();
  void preparaTipo(bool enGeneral);
  void nuevoDocumento(bool nuevoFolio);
  void ModoEdicion(bool on);
  // A pending order shows its column "Recibidas".
  bool ordenPendiente() const;
  std::optional<DocumentoCompra> LeeDocumento(std::optional<comun::Rechazo>& aviso);
  // What LeeDocumento read past the header: the lines, links and lots it shows.
  void LeeLineas();
  void DocRelacion(const RelacionCompra& r);
  void CargaDiscretos(std::vector<LineaCompra>& lineas, std::vector<FilaDiscreto> desglose);
  void Recarga();
  bool CancelaEdicion();
  bool Mueve(int paso);
  std::optional<comun::Rechazo> Modifica(bool& recarga);
  void SueltaEdicion();
  bool sueltaEdicion();
  QString revisaIntegracion(bool& creditos);
  void retomaBloqueo();
  bool Cancela(std::optional<comun::Rechazo>& aviso);
  bool PideNuevo(std::optional<comun::Rechazo>& aviso);
  void CantidadLetra();
  void MarcaEmitida();
  void olvidaCadena();
  Elaboracion ElaboraRecepcion();
  Elaboracion ElaboraCompra();
  void TrasElaborar();
  void CapturaSeguimiento();
  void FolioRelacion();
  void CopiaPendientes();
  void edicionElaborada(bool listaSysdba);
  std::function<void()> verificaOrigen(const OrigenCarga& origen);
  std::optional<comun::Rechazo> Guarda(const CajasCompra& cajas);
  bool guardaEImprime();
  void cierraPorCreditos();

  enum class Elaborado { Ninguno, Recepcion, Compra };

  comun::Sesion& s_;
  const std::uint32_t& acceso_;
  VistaCompra& vista_;
  CmpDetalleStore store_;
  ContextoCompras* lista_ = nullptr;
  LineasCompra* lineas_ = nullptr;

  EncabezadoCompra enc_;
  Controles c_;
  DocumentoEntregado entregado_;
  QString folio_;
  bool Nvo_ = false;
  int FolioX_ = 0;
  bool PrimeraVez_ = true;
  bool Editando_ = false;
  ProveedorDocumento prov_;
  std::optional<EstatusCompra> estatus_;
  int CveAlmacen_ = 0;
  QString Serie_;
  bool SerieMan_ = false;
  int FolderID_ = 0;
  bool OrdenarAlf_ = false;
  bool fechaEditable_ = false;
  std::optional<ModoIntegracion> sInteg_cp_cm_;  // INTEG_CP_CM; none: another value
  bool bNoALmac_ = false;
  bool Guardando_ = false;
  bool bCredApl_ = false;
  int iIntegIN_ = 0;
  int iIntegCP_ = 0;
  CadenaCompra cadena_;
  std::vector<FilaDiscreto> mNumSeries_;
  bool bMdet_ = false;
  std::optional<QByteArray> XmlPorGuardar_;
  std::function<void()> VerificaAlGuardar_;
  DescuentoExtra descGuardado_;           // the extra discount of the document as loaded
  BloqueoCompra candado_;                 // the edit lock, on its own transaction
  std::optional<EstadoBloqueo> bloqueo_;  // what "Modificar" locked, while the edit lasts
  std::optional<EstadoBloqueo> cargado_;  // what the last load of the stored document saw
  std::optional<CompraLeida> leida_;      // read with the header, until LeeLineas shows it
  // The elaboration in progress, between its steps.
  Elaborado elaborando_ = Elaborado::Ninguno;
  OrigenCarga origen_;
  bool fuentePendiente_ = false;
};

}  // namespace compras
