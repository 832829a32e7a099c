// The purchase editor as its edit's view: the commands wired to the edit
// (EdicionCompra), and what the edit shows through the window: the
// controls, the texts of a document loaded, begun or made from another,
// the focus, the print dialog. The article list and the Excel import are
// the window's own steps.

#include "compras/cmp_detalle.h"
#include "compras/dialogos_compra.h"
#include "compras/importa_excel.h"
#include "compras/pagina_cfd.h"
#include "compras/panel_lineas.h"
#include "comun/fecha_util.h"
#include "comun/folios.h"
#include "comun/imprimir_reporte1.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/lookup_combo.h"
#include "plataforma/vista/rejilla_lineas.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace compras {

namespace {

// Focus goes only to a widget that is both shown and enabled. vFactura is hidden for an order, and
// vProv can be disabled by the edit's controls.
bool puedeEnfocar(const QWidget* w) { return w->isVisible() && w->isEnabled(); }

}  // namespace

// The edit gets the panel's lines before DialogosCompra is built on the edit and the panel. The
// lines then keep a raw pointer to those dialogs, so dialogos_, owned by this window, must outlive
// any use the lines make of it.
void Tfcmp_detalle::conecta() {
  LineasCompra& lineas = panel_->lineas();
  edicion_.setLineas(&lineas);
  lineas.setPreguntas(this);
  dialogos_ = std::make_unique<DialogosCompra>(sesion_, edicion_, *panel_);
  lineas.setDialogos(dialogos_.get());
  // The panel's request runs the same step as the button, so the enabled check in bListaArtClick
  // guards both.
  panel_->listaArticulos = [this] { bListaArtClick(); };
  // The picker gave the window back: the user picks another supplier.
  panel_->sinPrecios = [this] {
    // Setting PrimeraV back to true marks the window as no longer handed to the picker
    // (bListaArtClick set it false), so devuelveSelector returns at once.
    PrimeraV = true;
    show();
    raise();
    // The supplier is made editable and the controls are redrawn before the focus moves, so vProv
    // is no longer read-only or disabled when it takes the focus.
    edicion_.ProveedorEditable();
    refleja();
    vProv->setFocus();
  };

  connect(vProvBoton, &QAction::triggered, this, &Tfcmp_detalle::vProvPropertiesButtonClick);
  connect(vObs, &QPlainTextEdit::textChanged, this, [this] { edicion_.obsCambio(); });
  connect(vMonedas, &vista::LookupCombo::keyChanged, this, [this](const QVariant& k) {
    // An invalid key (nothing chosen) is stored as the text "--1"; a chosen currency is stored as
    // its id's decimal text, so key 3 gives "3".
    edicion_.encabezado().vMonedas = k.isValid() ? QString::number(k.toInt()) : QStringLiteral("--1");
  });
  connect(vAlmacenes, &vista::LookupCombo::keyChanged, this, [this](const QVariant& k) {
    // An invalid key, as when the combo is cleared, is ignored, so the edit keeps the warehouse it
    // had.
    if (k.isValid()) edicion_.eligeAlmacen(k.toInt());
  });
  // The toggle is down already when a press asks for edit mode.
  connect(bEdit, &QToolButton::clicked, this, [this] { edicion_.PulsaModificar(bEdit->isChecked()); });
  // However the toggle goes up (a save releases it too), the stored document
  // is no longer being edited, and "Modificar" may be pressed again.
  connect(bEdit, &QToolButton::toggled, this, [this](bool abajo) {
    if (!abajo) edicion_.editarSuelto();
  });
  connect(bCancelar, &QToolButton::clicked, this, [this] { edicion_.Cancelar(); });
  connect(bUp, &QToolButton::clicked, this, [this] { edicion_.Mover(-1); });
  connect(bDown, &QToolButton::clicked, this, [this] { edicion_.Mover(1); });
  connect(bNew, &QToolButton::clicked, this, [this] { edicion_.Nuevo(); });
  connect(bImprimir, &QToolButton::clicked, this, [this] { edicion_.Imprimir(); });
  connect(bElaboraR, &QAction::triggered, this, [this] { edicion_.Elaborar(true); });
  connect(bElaboraCM, &QAction::triggered, this, [this] { edicion_.Elaborar(false); });
  connect(bSaveClose, &QToolButton::clicked, this, [this] { edicion_.GuardarYCerrar(); });
  connect(bSaveNew, &QToolButton::clicked, this, [this] { edicion_.GuardarYNuevo(); });
}

// --- the edit's controls and texts -------------------------------------------------

void Tfcmp_detalle::refleja() {
  // Redraws the window from the edit's Controles record in one pass; this is how a command's
  // effect on the edit becomes visible.
  const Controles& c = edicion_.controles();
  // setChecked emits toggled when the state changes, so taking the toggle up here also runs
  // editarSuelto through the connection in conecta.
  bEdit->setChecked(c.editar);
  bImprimir->setEnabled(c.imprimir);
  for (QToolButton* b : {bNew, bCancelar, bUp, bDown}) b->setEnabled(c.documentos);
  bListaArt->setEnabled(c.listaArt);
  bDoExcel->setEnabled(c.excel);
  bElaboraCM->setEnabled(c.elaboraCM);
  bElaboraR->setEnabled(c.elaboraR);
  vFolio->setReadOnly(!c.folio);
  vProv->setReadOnly(!c.proveedor);
  vProv->setEnabled(c.proveedorActivo);
  vFactura->setReadOnly(!c.factura);
  // An empty rotuloFactura hides the box and its label together; the label's text is replaced only
  // when there is a caption.
  vFactura->setVisible(!c.rotuloFactura.isEmpty());
  Label5->setVisible(!c.rotuloFactura.isEmpty());
  if (!c.rotuloFactura.isEmpty()) Label5->setText(c.rotuloFactura);
  vObs->setReadOnly(!c.obs);
  vFecha->setEnabled(c.fecha);
  vMonedas->setEnabled(c.monedas);
  vAlmacenes->setEnabled(c.almacenes);
  panel_->setEditando(c.lineas);
  panel_->fijaDescuentoExtra(c.descExtra, c.tipoDesc);
  panel_->muestraRecibidas(c.recibidas);
  paginas->setTabVisible(paginas->indexOf(findChild<QWidget*>(QStringLiteral("tsOtros"))), c.paginaOtros);
  paginas->setTabVisible(paginas->indexOf(tsCFD), c.paginaCfd);
  using enum EstatusCompra;
  // The six statuses are distinct, so at most one image shows: the one equal to c.imagen.
  const std::pair<QLabel*, EstatusCompra> imagenes[] = {{iCancelada, Cancelada}, {iDevuelta, Devuelta},
                                                        {iRecibida, Recibida},   {iPendiente, Pendiente},
                                                        {iFacturada, Facturada}, {iNormal, Normal}};
  for (const auto& [l, e] : imagenes) l->setVisible(c.imagen == e);
  chb_impresa->setChecked(c.impresa);
  // The clock is started here but never stopped; a later pass with reloj false leaves it running.
  if (c.reloj && !tHora->isActive()) tHora->start();
  setWindowTitle(c.titulo);
  lbTipo->setText(c.titulo);
  tablas_.MuestraRelacion(edicion_.cadena().mRelacion);
}

// isHidden, unlike isVisible, ignores whether the window itself is shown. The invoice box's state
// therefore stays right while the window is hidden at the article picker.
CajasCompra Tfcmp_detalle::cajas() const {
  return {vFolio->text(), vFecha->date(),     vFactura->text(), !vFactura->isHidden(), vObs->toPlainText(),
          tsCFD->ParaGuardar()};
}

void Tfcmp_detalle::cargaListas() {
  try {
    // A failed currency load is reported, but the warehouses are still loaded.
    vMonedas->setKeyValue(tablas_.CargaMonedas());
  } catch (const std::exception& e) {
    avisa(comun::Rechazo::Aviso(QStringLiteral("Error al cargar tabla monedas: \r") + comun::TextoExcepcion(e)));
  }
  tablas_.CargaAlmacenes(edicion_.Almacenes());
  // The drop-down shows the record count plus one, capped at 20: 5 warehouses give 6 rows, 30 give
  // 20.
  vAlmacenes->setMaxVisibleItems(std::min(tablas_.mAlmacenes->recordCount() + 1, 20));
}

// The folio comes from the edit, not from d. The currency is set after muestraProveedor, which may
// put the supplier's currency in the combo, so the document's own currency wins.
void Tfcmp_detalle::muestraCarga(const DocumentoCompra& d, const EleccionProveedor& proveedor) {
  vFolio->setText(edicion_.folio());
  vFecha->setDate(d.fecha);
  vFactura->setText(comun::NormalizaFolio(d.folioProv));
  vObs->setPlainText(d.descripcion);
  panel_->muestraDescuentoExtra(DescuentoGuardado(d));
  lHora->setText(comun::HoraAmPm(d.horaCreacion));
  muestraProveedor(proveedor, true);
  vMonedas->setKeyValue(d.moneda);
  tsCFD->CargaCfdi(d.id, d.tieneCfd);
}

void Tfcmp_detalle::muestraProveedor(const EleccionProveedor& e, bool porId) {
  // A supplier's currency goes into the combo. When the supplier was typed rather than taken by
  // id, the focus moves on to the observations.
  if (e.moneda) {
    if (!porId) vObs->setFocus();
    vMonedas->setKeyValue(*e.moneda);
  }
  if (e.rechazo) {
    avisa(*e.rechazo);
    // A refusal without a currency leaves the supplier box and the focus as they were; with one,
    // the box is emptied for another try.
    if (!e.moneda) return;
    vProv->clear();
    vProv->setFocus();
    return;
  }
  const ProveedorDocumento& p = edicion_.proveedor();
  vProv->setText(p.NombreProv);
  vProv->setToolTip(p.ProvRFC + QLatin1Char('\n') + p.ProvCalle + QStringLiteral("\n\n"));
}

void Tfcmp_detalle::vaciaCajas() {
  vProv->clear();
  // An emptied supplier box gets back the hint for typing a key.
  vProv->setToolTip(QStringLiteral("Escriba la clave y oprima <Enter> o F4 para buscar"));
  vObs->clear();
  vFactura->clear();
  vFolio->clear();
}

void Tfcmp_detalle::muestraNuevo(const QDate& fecha) {
  vFecha->setDate(fecha);
  PrimeraV = true;
  // An invalid key empties the currency combo.
  vMonedas->setKeyValue(QVariant());
  panel_->muestraDescuentoExtra({});
  tsCFD->Vacia();
  panel_->rejilla()->enfocaClave();
}

// Making a document from another clears the folio and dates it today; the supplier's invoice is
// cleared only with `compra`.
void Tfcmp_detalle::muestraElaborado(bool compra) {
  vFolio->clear();
  vFecha->setDate(sistema::Hoy());
  if (compra) vFactura->clear();
}

// --- the focus, the lines, the print --------------------------------------------------

bool Tfcmp_detalle::enGeneral() const { return paginas->currentIndex() == 0; }

void Tfcmp_detalle::enfoca(Foco f) {
  switch (f) {
    case Foco::Folio: vFolio->setFocus(); break;
    case Foco::Proveedor: vProv->setFocus(); break;
    case Foco::Lineas: panel_->rejilla()->setFocus(); break;
    case Foco::FacturaSiPuede:
      // A hidden or disabled invoice box is passed over silently.
      if (puedeEnfocar(vFactura)) vFactura->setFocus();
      break;
  }
}

void Tfcmp_detalle::enfocaRechazo(const RechazoCompra& r, const DescuentoExtra& descuento) {
  switch (r.campo) {
    case CampoCompra::Proveedor: vProv->setFocus(); break;
    case CampoCompra::Folio: vFolio->setFocus(); break;
    case CampoCompra::Fecha: vFecha->setFocus(); break;
    case CampoCompra::Factura: vFactura->setFocus(); break;
    // The refusal names the field, so the focus lands where the user must correct it. Ninguno
    // leaves the focus where it is.
    case CampoCompra::DescExtra: panel_->enfocaDescuentoExtra(descuento); break;
    case CampoCompra::Cantidad: panel_->enfocaCantidad(r.fila); break;
    case CampoCompra::Lineas: panel_->rejilla()->setFocus(); break;
    case CampoCompra::Ninguno: break;
  }
}

void Tfcmp_detalle::tomaCelda(bool general) {
  // An open cell editor is closed first, so the grid's contents are settled before the caller goes
  // on.
  if (panel_->rejilla()->editor()) panel_->rejilla()->cierraCelda(true);
  if (general) paginas->setCurrentIndex(0);
}

void Tfcmp_detalle::congela(bool si, bool espera) {
  // Override cursors stack in QApplication, so each call with `si` and `espera` must be matched by
  // one without `si`.
  panel_->setUpdatesEnabled(!si);
  if (!espera) return;
  if (si) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

int Tfcmp_detalle::imprime(const QString& documento, int carpeta, int id) {
  // Returns whatever the modal run of the report dialog gives.
  comun::TfImprimirReporte1 d(this);
  d.Sistema = QStringLiteral("Inventarios");
  d.Ventana = QStringLiteral("Compras");
  d.Documento = documento;
  d.FolderID = carpeta;
  d.ID = id;
  return vista::Dialogos::actual().modal(d);
}

void Tfcmp_detalle::recargaCfd(int documento) { tsCFD->Recarga(documento); }

void Tfcmp_detalle::devuelveSelector() {
  // This acts only while the window is handed to the picker: the panel is told the document was
  // saved, and the window is taken back.
  if (PrimeraV) return;
  panel_->DocumentoGuardado();
  PrimeraV = true;
}

// --- the article list and the Excel import ---------------------------------------------

void Tfcmp_detalle::bListaArtClick() {
  if (!bListaArt->isEnabled()) return;
  // A refusal before the list empties the supplier box and sends the user back to it.
  if (const auto r = edicion_.AntesDeListaArticulos()) {
    avisa(*r);
    vProv->clear();
    vProv->setFocus();
    return;
  }
  bListaArt->setToolTip(QStringLiteral("Lista de artículos - ESC"));
  // The picker reads the supplier and its list through the lines, its receiver.
  if (!catalogo::AbreListaArticulos(*panel_)) return;
  // PrimeraV false marks the window as handed to the picker, so muestraEditor in the list does not
  // free it after its modal run.
  PrimeraV = false;
  // Hidden, not freed: the picker shows the window again after each load.
  entregando_ = true;
  close();
  entregando_ = false;
}

void Tfcmp_detalle::bImportarClick() {
  ImportaExcelCompra importa(sesion_, edicion_.encabezado(), *panel_);
  // When the import must drop the supplier, the edit forgets it and the box is emptied; the focus
  // moves there only if the box can take it.
  importa.limpiaProveedor = [this] {
    edicion_.sinProveedor();
    vProv->clear();
    if (puedeEnfocar(vProv)) vProv->setFocus();
  };
  importa.Importar();
}

}  // namespace compras
