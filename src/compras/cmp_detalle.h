#pragma once
// The purchase editor "Compras": one purchase order ("O"), reception of
// goods ("R") or purchase ("C") shown, begun or changed. The window only
// shows and forwards: the document, its state, what may be done next and
// the steps of each command are its EdicionCompra (edicion_compra.h), for
// which the window is the VistaCompra: it shows the edit's controls and
// texts and answers its questions through the message seam. Its lines and
// footer are the embedded PanelLineas, which is also the article picker's
// receiver; the lines' lots, serials and notes open through DialogosCompra;
// the combos' tables are TablasCompra.
//
// The purchase list opens it: it creates the window, hands the document
// over through the edit (EntregaNuevo for a new document, EntregaGuardado
// for the focused one), sets the window's rights word and shows it
// modally; a ContextoCompras gives the edit the list's focused row.
//
//   auto* f = shell::TMForm::Crea<compras::Tfcmp_detalle>(lista);
//   f->edicion().EntregaNuevo(compras::TipoDocumento::Compra);
//   vista::Dialogos::actual().modal(*f);
//   if (f->PrimeraV) delete f;   // else the article picker holds it

#include "compras/edicion_compra.h"
#include "compras/lineas_compra_store.h"
#include "compras/tablas_compra.h"
#include "shell/tmform.h"

#include <memory>

class QAbstractButton;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QToolButton;

namespace vista {
class LookupCombo;
class Rejilla;
}

namespace compras {

class DialogosCompra;
class PaginaCfd;
class PanelLineas;

class Tfcmp_detalle : public shell::TMForm, public VistaCompra {
  Q_OBJECT
 public:
  explicit Tfcmp_detalle(ContextoCompras* lista = nullptr, QWidget* owner = nullptr);
  ~Tfcmp_detalle() override;
  QString NombreClase() const override { return QStringLiteral("Tfcmp_detalle"); }
  void DoIt(const QString& clave) override;
  ContextoCompras* lista() const { return edicion_.lista(); }
  void setLista(ContextoCompras* lista) { edicion_.setLista(lista); }
  EdicionCompra& edicion() { return edicion_; }
  PanelLineas& panel() { return *panel_; }
  // The tables behind the combos, the supplier list and "Otros datos".
  const TablasCompra& tablas() const { return tablas_; }
  // False while the window is handed to the article picker: its list keeps it then.
  bool PrimeraV = true;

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
  PaginaCfd* tsCFD = nullptr;  // the page "CFD" (pagina_cfd.h), offered for purchases only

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
  void conecta();
  void tHoraTimer();
  void bListaArtClick();
  void bImportarClick();
  void vProvPropertiesButtonClick();
  void vProvEnter();
  void vFacturaEnter();
  void vFacturaExit();
  void vFolioExit();
  bool FormCloseQuery();
  // Window keys (its key preview): true when taken.
  bool teclaAbajo(QKeyEvent* k);
  bool teclaArriba(QKeyEvent* k);
  void pulsa(QAbstractButton* b);

  // --- what the edit shows through the window (cmp_detalle_vista.cpp) ------------
  void muestraVentana() override { show(); }
  CajasCompra cajas() const override;
  void refleja() override;
  void cargaListas() override;
  void muestraCarga(const DocumentoCompra& d, const EleccionProveedor& proveedor) override;
  void muestraProveedor(const EleccionProveedor& e, bool porId) override;
  void vaciaCajas() override;
  void muestraNuevo(const QDate& fecha) override;
  void muestraElaborado(bool compra) override;
  bool enGeneral() const override;
  void enfoca(Foco f) override;
  void enfocaRechazo(const RechazoCompra& r, const DescuentoExtra& descuento) override;
  void tomaCelda(bool general) override;
  void congela(bool si, bool espera) override;
  int imprime(const QString& documento, int carpeta, int id) override;
  void recargaCfd(int documento) override;
  void devuelveSelector() override;
  void cierra() override { close(); }

  comun::Sesion& sesion_;
  LineasCompraStore lineasStore_;
  TablasCompra tablas_;
  EdicionCompra edicion_;
  PanelLineas* panel_ = nullptr;
  std::unique_ptr<DialogosCompra> dialogos_;
  bool entregando_ = false;  // closing to hand the window to the article picker
  int clave_ = 0;            // the text given to DoIt
};

// The shell's command for a new purchase (Comando::NuevaCompra): a new
// purchase in the editor, shown modally; the window lives on when the
// article picker took it.
shell::TMForm* AbreNuevaCompra();

}  // namespace compras
