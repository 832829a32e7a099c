#pragma once
// The purchase editor "Compras": one purchase order ("O"), reception of
// goods ("R") or purchase ("C") shown, begun or changed. The window is thin:
// its reads are CmpDetalleStore, its lines and footer are the embedded
// PanelLineas (which is also the article picker's receiver), the rules of
// its header are plain functions of cmp_detalle_store.h.
//
// The purchase list opens it: it creates the window, sets the hand-over
// fields (TipoDcto, Nvo and bEdit for a new document; vFolio, FolioX,
// sFolioDoc, sTipoDoc, FechaFol and Acceso for a stored one) and shows it
// modally; a ContextoCompras gives the window the list's focused row.
//
//   auto* f = shell::TMForm::Crea<compras::Tfcmp_detalle>();
//   f->TipoDcto() = "C"; f->Nvo = true;
//   vista::Dialogos::actual().modal(*f);
//   if (f->PrimeraV) delete f;   // else the article picker holds it

#include "compras/bloqueo_compra.h"
#include "compras/cmp_detalle_store.h"
#include "compras/discretos.h"
#include "compras/guarda_compra.h"
#include "compras/linea_compra.h"
#include "compras/lineas_compra_store.h"
#include "shell/tmform.h"

#include <QByteArray>
#include <QDateTime>
#include <QPointer>

#include <functional>

#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QToolButton;

namespace datos {
class MemTable;
}
namespace vista {
class LookupCombo;
class Rejilla;
}
namespace catalogo {
class Tfcat_articulos_lista;
}

namespace compras {

class PaginaCfd;
class PanelLineas;

// The purchase list's focused row as the editor reads it.
struct FilaCompra {
  int docto_cm_id = 0;
  QString folio;
  QString Tipo;
  QString Estatus;
};

// The purchase list as the editor reaches it. The list outlives no editor
// it opened: when it goes first it calls the editor's setLista(nullptr), so
// an editor left open at the article picker never reaches a list destroyed.
class ContextoCompras {
 public:
  virtual ~ContextoCompras() = default;
  virtual FilaCompra filaActual() const = 0;
  // The previous (paso -1) or next (+1) row made current; nullopt at either
  // end, the current row left as it was.
  virtual std::optional<FilaCompra> mueve(int paso) {
    (void)paso;
    return std::nullopt;
  }
  // The search box emptied when it holds text, and the list read again.
  virtual void recarga() {}
  // The list read again with the row of document `docto_cm_id` current.
  virtual void recargaEn(int docto_cm_id) { (void)docto_cm_id; }
};

// It is its lines' DialogosLinea: the lots, serial numbers and note of a
// line and the clean-up of a deleted line are the editor's (their code is
// cmp_detalle_discretos.cpp).
class Tfcmp_detalle : public shell::TMForm, public DialogosLinea {
  Q_OBJECT
 public:
  explicit Tfcmp_detalle(ContextoCompras* lista = nullptr, QWidget* owner = nullptr);
  ~Tfcmp_detalle() override;
  QString NombreClase() const override { return QStringLiteral("Tfcmp_detalle"); }
  void DoIt(const QString& clave) override;
  ContextoCompras* lista() const { return lista_; }
  void setLista(ContextoCompras* lista) { lista_ = lista; }

  // --- the hand-over fields and the header state --------------------------------
  QString& TipoDcto() { return enc_.TipoDcto; }
  bool Nvo = false;
  int FolioX = 0;
  QString sFolioDoc;
  QString sTipoDoc;
  QDateTime FechaFol;
  bool PrimeraV = true;    // false while the window is handed to the article picker
  bool PrimeraVez = true;  // the first show has not run yet
  bool Editando = false;   // a load runs or a stored document is edited
  int CveProv = 0;
  QString ClaveProvStr;
  QString NombreProv;
  int PlazoProv = 0;
  QString ProvRFC;
  QString ProvCalle;
  QString estatus;
  int CveAlmacen = 0;
  QString Serie;
  bool SerieMan = false;
  int FolderID = 0;
  bool OrdenarAlf = false;
  QString sInteg_cp_cm;
  bool ProvListos = false;
  bool bNoALmac = false;
  bool Guardando = false;  // a save runs
  int Id_Doc() const { return enc_.Id_Doc; }
  bool Modificado() const { return enc_.Modificado; }
  const EncabezadoCompra& encabezado() const { return enc_; }
  PanelLineas& panel() { return *panel_; }

  // --- what the save writes besides the header and the lines -------------------
  // The lots and serial numbers of the tracked lines; bMdet once one changed.
  std::vector<FilaDiscreto> mNumSeries;
  bool bMdet = false;
  // The links of the document (mRelacion, mRelacionDet) and their state:
  // idAnterior is the document this one is being made from (0: none),
  // iIDdocfte/iIDdocdest the source and destination of the last link read,
  // iDLiga its id, iIDDOCF the source of a link to an order or reception;
  // Change once a link was made in this edit, bNVOChange when the links read
  // at load are to be written back.
  datos::MemTable* mRelacionDet = nullptr;
  bool Change = false;
  bool bNVOChange = false;
  int idAnterior = 0;
  int iIDdocfte = 0;
  int iIDdocdest = 0;
  int iIDdest = 0;
  int iDLiga = 0;
  int iIDDOCF = 0;
  // What this edit's save does with the document's electronic invoice, set
  // by an import or delete while editing: empty bytes remove the stored one;
  // other bytes are stored, as read from the file. None: the save of a
  // stored purchase writes what its page holds. Dropped when the edit is
  // released without a save.
  std::optional<QByteArray> XmlPorGuardar;
  // Run first inside the save's unit of work, on its update transaction: the
  // document's lock handed over to the unit and checked. It refuses the save by throwing
  // a comun::Rechazo. Empty: nothing to check.
  std::function<void()> VerificaAlGuardar;

  // Saves the document on screen; false when it was refused or failed (the
  // user has been told).
  bool GuardaDocumento();

  // --- operations -----------------------------------------------------------
  void CargaDocumento();
  void PreparaTipo();
  void NuevoDocumento(bool NuevoFolio);
  void ModoEdicion(bool On);
  bool CargaProveedor(const QString& texto, bool porId);
  void CargaAlmacenes();

  // --- components, named as the program names them -------------------------------
  QToolButton* bSaveClose = nullptr;
  QToolButton* bSaveNew = nullptr;
  QToolButton* bImprimir = nullptr;
  QToolButton* bNew = nullptr;
  QToolButton* bEdit = nullptr;
  QToolButton* bCancelar = nullptr;
  QToolButton* bUp = nullptr;
  QToolButton* bDown = nullptr;
  QToolButton* bListaArt = nullptr;
  QToolButton* bElabora = nullptr;  // the "Elaborar" sub-menu
  QAction* bElaboraCM = nullptr;
  QAction* bElaboraR = nullptr;
  QToolButton* bDoExcel = nullptr;  // the "Excel" sub-menu
  QTabWidget* paginas = nullptr;
  QLineEdit* vFolio = nullptr;
  QLabel* Label5 = nullptr;
  QLineEdit* vFactura = nullptr;
  QDateEdit* vFecha = nullptr;
  QLabel* lHora = nullptr;
  QLineEdit* vProv = nullptr;
  QAction* vProvBoton = nullptr;  // vProv's ellipsis button
  QPlainTextEdit* vObs = nullptr;
  vista::LookupCombo* vMonedas = nullptr;
  vista::LookupCombo* vAlmacenes = nullptr;
  QCheckBox* chb_impresa = nullptr;
  QLabel* lbTipo = nullptr;
  QLabel* iPendiente = nullptr;
  QLabel* iRecibida = nullptr;
  QLabel* iCancelada = nullptr;
  QLabel* iDevuelta = nullptr;
  QLabel* iFacturada = nullptr;
  QLabel* iNormal = nullptr;
  vista::Rejilla* gRelacion = nullptr;
  QTimer* tHora = nullptr;
  datos::MemTable* mMonedas = nullptr;
  datos::MemTable* mProvs = nullptr;
  datos::MemTable* mAlmacenes = nullptr;
  datos::MemTable* mRelacion = nullptr;

  // --- the electronic invoice ------------------------------------------------------
  // The page "CFD" (pagina_cfd.h), offered for purchases only.
  PaginaCfd* tsCFD = nullptr;

 protected:
  void FormCreate() override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void creaComponentes();
  QWidget* creaBarra();
  QWidget* creaGeneral();
  QWidget* creaOtros();
  void FormShow();
  void primeraMuestra();
  void cargaMonedas();
  void leeAjustes();
  void FechaServidor();
  void tHoraTimer();
  void bListaArtClick();
  void bImportarClick();
  void CargaProveedores();
  void vProvPropertiesButtonClick();
  void vProvEnter();
  void vFacturaEnter();
  void vFacturaExit();
  void vFolioExit();
  void vObsChange();
  void sinProveedor();
  void muestraEstatus(const QString& letra);
  bool FormCloseQuery();
  // Window keys (its key preview): true when taken.
  bool teclaAbajo(QKeyEvent* k);
  bool teclaArriba(QKeyEvent* k);
  void pulsa(QAbstractButton* b);
  void habilita(QAbstractButton* b, bool on);
  QString ajuste(const QString& nombre) const;
  bool derecho(std::uint32_t bit) const;

  // --- the save and what a load reads for it (cmp_detalle_guarda.cpp) ----------
 public:
  // The links of the stored document into mRelacion, mRelacionDet and the link state.
  void DocRelacion();
  // The stored lots and serials into mNumSeries; the lines of their articles marked.
  void CargaDiscretos(std::vector<LineaCompra>& lineas);

 private:
  void cargaGuardados(std::vector<LineaCompra>& lineas);
  void bSaveCloseClick();
  void bSaveNewClick();
  bool ValidaDocumento();
  void enfocaRechazo(const RechazoCompra& r);
  void devuelveSelector();
  bool ligadaSinCambio() const;
  void cierraPorCreditos();
  DescuentoExtra descGuardado_;  // the extra discount of the document as loaded

  ContextoCompras* lista_;
  comun::Sesion& sesion_;
  CmpDetalleStore store_;
  LineasCompraStore lineasStore_;
  EncabezadoCompra enc_;
  PanelLineas* panel_ = nullptr;
  QPointer<catalogo::Tfcat_articulos_lista> selector_;
  bool fechaEditable_ = false;
  bool entregando_ = false;  // closing to hand the window to the article picker
  bool enModal_ = false;
  int clave_ = 0;            // the text given to DoIt

  // --- the document's actions and its chaining (cmp_detalle_acciones.cpp, cmp_detalle_cadena.cpp) ---
 public:
  bool bCredApl = false;  // payables credits are applied: the save commands close the window
  int iIntegIN = 0;       // inventory documents made from the document (or from its reception)
  int iIntegCP = 0;       // payables documents made from the document
  bool bCambio = false;   // an elaboration was started (cleared at every show)
  // Whether the stored document may still be changed: the integration modes
  // in force and the payables credits applied. Tells the user why not.
  bool ValidarIntegracion();
  bool RevisarCreditos(int documento);
  // The source document recorded in mRelacion.
  void FolioRelacion();

 private:
  void conectaAcciones();
  void bEditClick();
  void bCancelarClick();
  void bNewClick();
  void bImprimirClick();
  void bElaboraRClick();
  void bElaboraCMClick();
  // "Arriba" (-1) and "Abajo" (+1).
  void mueve(int paso);
  bool CancelaEdicion();
  void CantidadLetra();
  void CopiaPendientes();
  void CapturaSeguimiento();
  // The refusal of the integration rule (credits first); empty when the
  // document may be changed. `creditos` tells whether credits refused it.
  QString revisaIntegracion(bool& creditos);
  // Edit mode left unsaved: the toggle up and the lock let go, so that
  // other stations may edit at once.
  void sueltaEdicion();
  void sueltaBloqueo();
  void retomaBloqueo();
  // The stored document read again as it is now (another station saved it).
  void recargaDocumento();
  // The link state and the save's check of a window given another document.
  void olvidaCadena();
  void muestraPaginaCfd(bool si);
  void muestraOtrosDatos(bool si);
  void consulta();  // the boxes and lines as a stored document is viewed
  // The new document an elaboration made, in edit mode.
  void edicionElaborada(bool listaSysdba);

  BloqueoCompra candado_{sesion_};        // the edit lock, on its own transaction
  std::optional<EstadoBloqueo> bloqueo_;  // what "Modificar" locked, while the edit lasts
  std::optional<EstadoBloqueo> cargado_;  // what the last load of the stored document saw
  // --- lots, serial numbers and notes of the lines (cmp_detalle_discretos.cpp) ---
 public:
  // The lot or serial dialog of `linea`, its result in mNumSeries and in
  // the line's units and cDetalle.
  void CapturaLotes(LineaCompra& linea) override;
  void CapturaSeries(LineaCompra& linea) override;
  // "Números de Serie" (Ctrl+S) of the grid's menu, and Ctrl+L / Ctrl+S in a cell.
  void pmNumSeriesClick(LineaCompra& linea) override;
  // Ctrl+N in a cell: "Notas adicionales del artículo".
  void mNotasArtClick(LineaCompra& linea) override;
  // Before a line goes: its article's lots or serials and its link details go too.
  void mDetalleBeforeDelete(const LineaCompra& linea);
  void antesDeEliminar(const LineaCompra& linea) override { mDetalleBeforeDelete(linea); }
  QAction* pmNumSeries = nullptr;

 private:
  void preparaDiscretos();
};

// The shell's command for a new purchase (Comando::NuevaCompra): a new
// purchase in the editor, shown modally; the window lives on when the
// article picker took it.
shell::TMForm* AbreNuevaCompra();

}  // namespace compras
