/*
 * Implements the physical count window: the constructor only builds the widgets, and FormCreate
 * reads the user's rights and the settings, then loads the document for the mode (new, the list's
 * focused row, or the list's ticked rows combined). The shared state is `doc`. tomaEncabezado
 * copies the header controls into it before each tool-bar action, and each action runs through
 * conAcciones on a fresh AccionesConteo. That object calls back into the window through the
 * ganchos lambdas. While code refills the branch and warehouse combos it sets cambiandoAlmacen_,
 * so their change handlers ignore those changes.
 */
#include "inventario/ventana_conteo.h"

#include "comun/esquema.h"
#include "comun/imprimir_reporte1.h"
#include "comun/mensaje.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "inventario/acciones_conteo.h"
#include "inventario/almacenes_inventario.h"
#include "inventario/carga_conteo.h"
#include "inventario/conteo_store.h"
#include "inventario/envio_conteo.h"
#include "inventario/filtro_linea.h"
#include "inventario/modelo_detalle.h"
#include "inventario/previo_conteo.h"
#include "inventario/sin_recalculo.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/componente.h"
#include "plataforma/vista/cursor_espera.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/capa_flujo.h"
#include "shell/lanzador.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace inventario {
namespace {

// The button is owned by `padre` but not placed; the caller adds it to a layout.
QToolButton* boton(QWidget* padre, const QString& nombre, const QString& texto) {
  auto* b = new QToolButton(padre);
  b->setObjectName(nombre);
  b->setText(texto);
  return b;
}

using vista::componente;

// True only for comun::kSi; any other answer counts as no.
bool siNo(const QString& texto, const QString& titulo, int flags) {
  return comun::Mensaje(texto, titulo, flags) == comun::kSi;
}

}  // namespace

// Sets the per-line quantity limit and that sorting refocuses the key column, then builds the
// widgets before fixing the size; no document is loaded until FormCreate.
Tfinv_mov::Tfinv_mov(ModoConteo modo, ContextoListaConteo* lista, QWidget* owner)
    : VentanaDocumento(lista, owner), modo_(modo), lista_(lista) {
  setObjectName(QStringLiteral("finv_mov"));
  cantidadMaxima_ = kCantidadMaximaLinea;
  enfocaClaveAlOrdenar_ = true;
  setWindowTitle(QStringLiteral("Inventario Físico"));
  creaComponentes();
  setFixedSize(1194, 481);
}

Tfinv_mov::~Tfinv_mov() { sueltaRejilla(); }

// Top to bottom: tool bar, header, grid (the only stretching row), search panel.
void Tfinv_mov::creaComponentes() {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(4, 4, 4, 4);  // the grid's columns fill the fixed width
  v->addWidget(creaBarra());
  v->addWidget(creaEncabezado());
  QWidget* busqueda = panelBusqueda();  // before the grid: its delegate reads rb2
  creaRejilla();
  const int anchos[] = {100, 630, 100, 105, 110, 100, 100, 135, 100};
  // One width per column in ModeloDetalle order, so ModeloDetalle::Columnas must not exceed the
  // nine entries of `anchos`.
  for (int c = 0; c < ModeloDetalle::Columnas; ++c) cxGrid1->setColumnWidth(c, anchos[c]);
  // Folio and Usuario are shown again by FormCreate in Combinar mode, where the lines come from
  // several counts.
  cxGrid1->setColumnHidden(ModeloDetalle::Folio, true);
  cxGrid1->setColumnHidden(ModeloDetalle::Usuario, true);
  cxGrid1->setColumnHidden(ModeloDetalle::Costo, true);  // a count has no costs
  v->addWidget(cxGrid1, 1);
  // Created before the grid but placed after it, below the lines.
  v->addWidget(busqueda);
}

QWidget* Tfinv_mov::creaBarra() {
  auto* barra = new QWidget(this);
  // The window's width is fixed and the captions are long: the buttons keep
  // their whole captions and wrap onto a second row when they do not fit.
  auto* h = new vista::CapaFlujo(barra);
  h->setContentsMargins(0, 0, 0, 0);
  bSaveClose = boton(barra, QStringLiteral("bSaveClose"), QStringLiteral("Guardar y cerrar"));
  bSaveClose->setToolTip(QStringLiteral("Guardar y cerrar - F11"));
  bSaveNew = boton(barra, QStringLiteral("bSaveNew"), QStringLiteral("Guardar y nuevo"));
  bSaveNew->setToolTip(QStringLiteral("Guardar y nuevo - F12"));
  bEdit = boton(barra, QStringLiteral("bEdit"), QStringLiteral("Modificar"));
  bEdit->setCheckable(true);
  bEdit->setToolTip(QStringLiteral("Modificar (Ctrl + M)"));
  bNew = boton(barra, QStringLiteral("bNew"), QStringLiteral("Nuevo"));
  bNew->setToolTip(QStringLiteral("Nuevo documento."));
  bCancelar = boton(barra, QStringLiteral("bCancelar"), QStringLiteral("Cancelar"));
  bCancelar->setToolTip(QStringLiteral("Cancelar documento."));
  bEliminar = boton(barra, QStringLiteral("bEliminar"), QStringLiteral("Eliminar"));
  bNoCount = boton(barra, QStringLiteral("bNoCount"), QStringLiteral("Agregar Art. NO contados"));
  bCalculo = boton(barra, QStringLiteral("bCalculo"), QStringLiteral("Toma Original"));
  bPrevio = boton(barra, QStringLiteral("bPrevio"), QStringLiteral("Previsualización"));
  btnEnviarinv = boton(barra, QStringLiteral("btnEnviarinv"), QStringLiteral("Enviar inventario"));
  bPrint = boton(barra, QStringLiteral("bPrint"), QString());
  bPrint->setIcon(QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_FileIcon)));
  bPrint->setAccessibleName(QStringLiteral("Imprimir"));
  bUp = boton(barra, QStringLiteral("bUp"), QStringLiteral("Arriba"));
  bDown = boton(barra, QStringLiteral("bDown"), QStringLiteral("Abajo"));
  bListaArt = boton(barra, QStringLiteral("bListaArt"), QStringLiteral("Lista de artículos(F4)"));
  // Starts disabled, but aplicaDerechos later sets its state from rights bit 0x40.
  bListaArt->setEnabled(false);
  // Wires preview, original capture and not-counted articles before the buttons are placed;
  // addWidget order below is the visual order.
  conectaHerramientas();
  for (QToolButton* b : {bSaveClose, bSaveNew, bEdit, bNew, bCancelar, bEliminar, bNoCount, bCalculo,
                         bPrevio, btnEnviarinv, bPrint, bUp, bDown, bListaArt})
    h->addWidget(b);
  connect(bCancelar, &QToolButton::clicked, this, &Tfinv_mov::cancela);
  connect(bEliminar, &QToolButton::clicked, this, &Tfinv_mov::elimina);
  connect(btnEnviarinv, &QToolButton::clicked, this, &Tfinv_mov::envia);
  connect(bPrint, &QToolButton::clicked, this, &Tfinv_mov::bPrintClick);
  // Up and down step the list by one row through mueve, which does nothing while editing.
  connect(bUp, &QToolButton::clicked, this, [this] { mueve(-1); });
  connect(bDown, &QToolButton::clicked, this, [this] { mueve(1); });
  // Connected to toggled, not clicked, so a programmatic setChecked also reaches bEditClick unless
  // a QSignalBlocker is held, as in CrearNuevo, trasAccion and bEditClick.
  connect(bEdit, &QToolButton::toggled, this, &Tfinv_mov::bEditClick);
  connect(bListaArt, &QToolButton::clicked, this, &Tfinv_mov::bListaArtClick);
  // Both save buttons share guarda; true asks the save action to start a new document afterwards.
  connect(bSaveClose, &QToolButton::clicked, this, [this] { guarda(false); });
  connect(bSaveNew, &QToolButton::clicked, this, [this] { guarda(true); });
  // Only a yes clears the lines and header and starts a fresh document.
  connect(bNew, &QToolButton::clicked, this, [this] {
    if (!siNo(QStringLiteral("¿Desea iniciar un nuevo documento?"), QStringLiteral("Nuevo"), comun::caja::siNoSi))
      return;
    Limpiar();
    CrearNuevo();
  });
  return barra;
}

// Header layout: labels and fields in columns 0 to 3 over three rows, the description spanning
// columns 1 to 3, the status pictures in column 4; columns 1 and 4 take the spare width.
QWidget* Tfinv_mov::creaEncabezado() {
  auto* e = new QWidget(this);
  auto* g = new QGridLayout(e);
  // The buddy lets a label's mnemonic move the focus to its field.
  const auto rotulo = [e](const QString& texto, QWidget* para) {
    auto* l = new QLabel(texto, e);
    l->setBuddy(para);
    return l;
  };
  edtFolio = componente<QLineEdit>(e, QStringLiteral("edtFolio"));
  edtFolio->setReadOnly(true);
  vFecha = componente<QDateEdit>(e, QStringLiteral("vFecha"));
  vFecha->setCalendarPopup(true);
  vFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  vSucursal = componente<QComboBox>(e, QStringLiteral("vSucursal"));
  // The placeholder shows while the index is -1, which muestraSucursal uses for no branch.
  vSucursal->setPlaceholderText(QStringLiteral("< Seleccione una sucursal >"));
  vAlmacenes = componente<QComboBox>(e, QStringLiteral("vAlmacenes"));
  vObs = componente<QLineEdit>(e, QStringLiteral("vObs"));
  vObs->setMaxLength(200);
  vObs->setToolTip(QStringLiteral("Observaciones"));
  g->addWidget(rotulo(QStringLiteral("Folio del inventario:"), edtFolio), 0, 0);
  g->addWidget(edtFolio, 0, 1);
  g->addWidget(rotulo(QStringLiteral("Fecha:"), vFecha), 0, 2);
  g->addWidget(vFecha, 0, 3);
  g->addWidget(rotulo(QStringLiteral("Sucursal:"), vSucursal), 1, 0);
  g->addWidget(vSucursal, 1, 1);
  g->addWidget(rotulo(QStringLiteral("Almacén:"), vAlmacenes), 1, 2);
  g->addWidget(vAlmacenes, 1, 3);
  g->addWidget(rotulo(QStringLiteral("Descripción:"), vObs), 2, 0);
  g->addWidget(vObs, 2, 1, 1, 3);
  // The four status pictures share one place; at most one shows.
  imgPendiente = ImagenEstado(e, QStringLiteral("imgPendiente"), QStringLiteral("PENDIENTE"), QColor(230, 150, 30));
  imgNormal = ImagenEstado(e, QStringLiteral("imgNormal"), QStringLiteral("ENVIADO"), QColor(40, 110, 200));
  imgAplicado = ImagenEstado(e, QStringLiteral("imgAplicado"), QStringLiteral("APLICADO"), QColor(40, 150, 70));
  imgCancelado = ImagenEstado(e, QStringLiteral("imgCancelado"), QStringLiteral("CANCELADO"), QColor(200, 40, 40));
  // All four share cell (0, 4), spanning three rows; muestraEstatus shows at most one and none for
  // a new document.
  for (QLabel* l : {imgPendiente, imgNormal, imgAplicado, imgCancelado})
    g->addWidget(l, 0, 4, 3, 1, Qt::AlignRight | Qt::AlignTop);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(4, 1);
  // The combos are still empty here; the code that fills them later sets cambiandoAlmacen_, so
  // these handlers see only the user's changes.
  connect(vAlmacenes, &QComboBox::currentIndexChanged, this, &Tfinv_mov::vAlmacenesChange);
  connect(vSucursal, &QComboBox::currentIndexChanged, this, &Tfinv_mov::vSucursalChange);
  return e;
}

QWidget* Tfinv_mov::panelBusqueda() {
  auto* b = new QWidget(this);
  auto* h = new QHBoxLayout(b);
  // creaBusqueda creates rb1, rb2, vBusca, lbUnidades and vPartidas, so they exist only after this
  // call.
  creaBusqueda(b);
  rb1->setText(QStringLiteral("Clave"));
  rb2->setText(QStringLiteral("Nombre"));
  lbUnidades->setText(QStringLiteral("Unidades: 0"));
  lbUnidades->setToolTip(QStringLiteral("Suma de piezas enviadas y recibidas"));
  vPartidas->setText(QStringLiteral("Partidas: 0"));
  h->addWidget(rb1);
  h->addWidget(rb2);
  h->addWidget(vBusca, 1);
  h->addWidget(lbUnidades);
  h->addWidget(vPartidas);
  return b;
}

void Tfinv_mov::FormCreate() {
  // The rights word for this window comes from the session's access table; each bit gates one
  // control in aplicaDerechos.
  Acceso = sesion_.Accesos[132];
  aplicaDerechos();
  PrimeraV = true;
  CargaSucursales();
  exstsuc = comun::ExisteCampo(QStringLiteral("DOCTOS_PV"), QStringLiteral("SUCURSAL_ID"));
  // Registry flags are true only for exactly "S"; an empty or missing value is false.
  usarSucursales_ = comun::LeeRegistro({}, QStringLiteral("Inventarios"), {}, QStringLiteral("UsarSucursales")) ==
                    QLatin1String("S");
  // With a branch column the count starts at the main branch; the registry branch replaces it only
  // when UsarSucursales is on and the value is not empty.
  if (exstsuc) {
    doc.suc_id = SucursalMatriz(sesion_);
    const QString sucursal = comun::LeeRegistro({}, QStringLiteral("ComprasHarnelo"), {}, QStringLiteral("Sucursal"));
    // toInt gives 0 for text that is not a number, which muestraSucursal then shows as no branch.
    if (usarSucursales_ && !sucursal.isEmpty()) doc.suc_id = sucursal.toInt();
  } else {
    // Without branches the document carries branch 0.
    doc.suc_id = 0;
  }
  doc.exstsuc = exstsuc;
  doc.OrdenarAlf = comun::LeeRegistro({}, QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                                      QStringLiteral("OrdenarArticulosAlf")) == QLatin1String("S");
  ArtNoContadosSinExist = comun::LeeRegistro({}, QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                                             QStringLiteral("NoArtSinExistencia")) == QLatin1String("S");
  // The window sees the keys first, whichever of its controls has the focus.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  // Loaded here rather than on showing: the list opens the window already
  // loaded, and a window shown again after the article list keeps its capture.
  if (!lista_ || lista_->PrimeraVez) {
    if (modo_ == ModoConteo::Nuevo) CrearNuevo();
    if (modo_ == ModoConteo::Abrir) ObtenerDetalle();
    if (modo_ == ModoConteo::Combinar) {
      JuntarDetalles();
      cxGrid1->setColumnHidden(ModeloDetalle::Folio, false);
      cxGrid1->setColumnHidden(ModeloDetalle::Usuario, false);
    }
  }
  // Runs after loading: it selects name search and finds the report template folder.
  CargaConfig();
  CalcTotal();
}

// Each bit turns one control on or off, overriding any earlier state; SetButtons checks bit 0x80
// again whenever it enables the date.
void Tfinv_mov::aplicaDerechos() {
  const std::pair<QWidget*, std::uint32_t> derechos[] = {
      {bNew, 0x4},   {bEdit, 0x8},   {bCancelar, 0x10},     {bPrint, 0x20},
      {bListaArt, 0x40}, {vFecha, 0x80}, {btnEnviarinv, 0x100}, {bNoCount, 0x200}};
  for (const auto& [w, bit] : derechos) w->setEnabled(Acceso & bit);
}

void Tfinv_mov::CargaSucursales() {
  // The guard keeps vSucursalChange quiet while the combo is cleared and refilled; it is reset on
  // both the normal and the error path.
  cambiandoAlmacen_ = true;
  vSucursal->clear();
  try {
    for (const SucursalInventario& s : ListaSucursales(sesion_)) vSucursal->addItem(s.nombre, s.id);
    const QString sucursal = comun::LeeRegistro({}, QStringLiteral("ComprasHarnelo"), {}, QStringLiteral("Sucursal"));
    // A registry branch that is not in the list gives findData -1, so nothing is selected.
    if (!sucursal.isEmpty()) vSucursal->setCurrentIndex(vSucursal->findData(sucursal.toInt()));
  } catch (const std::exception& e) {
    // After a failure the combo keeps whatever branches were added before the error.
    comun::Mensaje(QStringLiteral("Error al cargar las sucursales: \r") + comun::TextoExcepcion(e),
                   QStringLiteral("Error"), comun::caja::error);
  }
  cambiandoAlmacen_ = false;
}

void Tfinv_mov::CargaConfig() {
  // The report templates of counts: Dornalux / Inventarios / Formas.
  try {
    // Without such a folder, value_or gives 0.
    FolderID = comun::CarpetaPlantillas(
                   {QStringLiteral("Dornalux"), QStringLiteral("Inventarios"), QStringLiteral("Formas")})
                   .value_or(0);
  } catch (const std::exception&) {
    FolderID = 0;  // printing then lists no template
  }
  // Name search is the starting mode every time the window is set up.
  rb2->setChecked(true);
}

// Clearing drops the current selection; with UsarSucursales only the warehouses of doc.suc_id are
// listed, so doc.suc_id must be set first.
std::vector<AlmacenInventario> Tfinv_mov::cargaAlmacenes() {
  cambiandoAlmacen_ = true;
  vAlmacenes->clear();
  std::vector<AlmacenInventario> almacenes =
      usarSucursales_ ? AlmacenesDeSucursal(sesion_, doc.suc_id) : ListaAlmacenes(sesion_);
  for (const AlmacenInventario& a : almacenes) vAlmacenes->addItem(a.nombre, a.id);
  cambiandoAlmacen_ = false;
  return almacenes;
}

void Tfinv_mov::muestraSucursal() {
  cambiandoAlmacen_ = true;
  // No branch (below 1) shows "< Seleccione una sucursal >", never the
  // ERP's row 0 "Sin sucursal".
  vSucursal->setCurrentIndex(doc.suc_id > 0 ? vSucursal->findData(doc.suc_id) : -1);
  cambiandoAlmacen_ = false;
}

void Tfinv_mov::CrearNuevo() {
  // Nuevo matches no status picture, so muestraEstatus hides all four.
  doc.Estado = EstadoConteo::Nuevo;
  muestraEstatus();
  doc.FechaCreacion = sistema::Ahora();
  if (!bEdit->isChecked()) {
    // Checked silently and SetButtons called directly, so bEditClick's refusal for applied or
    // cancelled counts does not apply to a new document.
    const QSignalBlocker b(bEdit);
    bEdit->setChecked(true);
  }
  SetButtons(true);
  vFecha->setDate(sistema::Hoy());
  edtFolio->clear();
  const std::vector<AlmacenInventario> almacenes = cargaAlmacenes();
  int almacen = 0;
  if (usarSucursales_) {
    // With branches the last listed warehouse is chosen; for ids {3, 7}, warehouse 7. An empty
    // list gives 0, which selects nothing.
    almacen = almacenes.empty() ? 0 : almacenes.back().id;
    muestraSucursal();
  } else {
    almacen = AlmacenPredeterminado(almacenes);
  }
  cambiandoAlmacen_ = true;
  vAlmacenes->setCurrentIndex(almacen > 0 ? vAlmacenes->findData(almacen) : -1);
  cambiandoAlmacen_ = false;
  // std::max keeps the id at 0 or above when no warehouse is selected.
  doc.Almacen_ID = std::max(almacenElegido(), 0);
  // The index vAlmacenesChange restores when the user declines to lose the capture.
  almacenPrevio_ = vAlmacenes->currentIndex();
  // Enabled explicitly because SetButtons ran above while modo_ could still be Abrir.
  vAlmacenes->setEnabled(true);
  vSucursal->setEnabled(true);
  doc.Combinado = false;
  modo_ = ModoConteo::Nuevo;
  if (!banderaArt) vAlmacenes->setFocus();
  doc.Nuevo = true;
}

// Clears the lines, cached stock, header ids, folio and description; Estado, the branch and the
// combos are left as they are.
void Tfinv_mov::Limpiar() {
  detalle_.limpia();
  modelo_->recarga();
  captura_.olvidaExistencias();
  vObs->clear();
  doc.Almacen_ID = doc.ID_Elegido = doc.ID_INV_MICROSIP = 0;
  doc.Folio.clear();
  doc.IDs.clear();
  vFecha->setDate(sistema::Hoy());
  doc.Combinado = false;
  CalcTotal();
}

namespace {
// Exact, case-sensitive match; any other text, empty included, is Pendiente.
EstadoConteo estadoDe(const QString& estatus) {
  if (estatus == QLatin1String("Aplicado")) return EstadoConteo::Aplicado;
  if (estatus == QLatin1String("Enviado")) return EstadoConteo::Enviado;
  if (estatus == QLatin1String("Cancelado")) return EstadoConteo::Cancelado;
  return EstadoConteo::Pendiente;
}
}  // namespace

void Tfinv_mov::muestraEstatus() {
  imgPendiente->setVisible(doc.Estado == EstadoConteo::Pendiente);
  imgNormal->setVisible(doc.Estado == EstadoConteo::Enviado);
  imgAplicado->setVisible(doc.Estado == EstadoConteo::Aplicado);
  imgCancelado->setVisible(doc.Estado == EstadoConteo::Cancelado);
}

void Tfinv_mov::muestraAlmacen(int almacen) {
  // Reloads the warehouses of the current doc.suc_id before selecting, so the branch must already
  // be set.
  cargaAlmacenes();
  cambiandoAlmacen_ = true;
  int i = vAlmacenes->findData(almacen);
  // A count always shows its own warehouse, even one the branch's list
  // does not hold (a count of another branch).
  if (i < 0 && almacen > 0) {
    // If the lookup gives no id, the index stays -1 and the combo shows nothing.
    if (const AlmacenInventario a = Almacen(sesion_, almacen); a.id > 0) {
      vAlmacenes->addItem(a.nombre, a.id);
      i = vAlmacenes->count() - 1;
    }
  }
  vAlmacenes->setCurrentIndex(i);
  cambiandoAlmacen_ = false;
  almacenPrevio_ = vAlmacenes->currentIndex();
  // An opened count's warehouse and branch stay fixed until SetButtons frees them.
  vAlmacenes->setEnabled(false);
  vSucursal->setEnabled(false);
}

void Tfinv_mov::ObtenerDetalle() {
  if (!lista_) return;
  const FilaConteo f = lista_->filaActual();
  doc.Folio = f.Folio;
  doc.ID_Elegido = f.ID;
  doc.IDs = {f.ID};
  doc.Almacen_ID = f.Almacen;
  doc.suc_id = f.Sucursal_Id;
  // Any value of 0 or below becomes 0.
  doc.ID_INV_MICROSIP = f.ID_Microsip > 0 ? f.ID_Microsip : 0;
  doc.Estado = estadoDe(f.Estatus);
  doc.Nuevo = false;
  doc.Combinado = false;
  modo_ = ModoConteo::Abrir;
  vObs->setText(f.Descripcion);
  vFecha->setDate(f.Fecha);
  muestraEstatus();
  // A cancelled count can be viewed but its grid takes no input.
  cxGrid1->setEnabled(doc.Estado != EstadoConteo::Cancelado);
  cargaLineas(f);
  edtFolio->setText(f.Folio);
  // Must follow the copy of Sucursal_Id above, since muestraAlmacen lists that branch's
  // warehouses.
  muestraAlmacen(f.Almacen);
  muestraSucursal();
  vFecha->setEnabled(false);
  TmrFirst->start();
}

void Tfinv_mov::cargaLineas(const FilaConteo& f) {
  captura_.olvidaExistencias();
  CargaConteo carga(sesion_, captura_);
  std::vector<LineaDetalle> lineas;
  // Sent and applied counts are read from the ERP in the configured order; cancelled ones are read
  // unsorted; pending ones skip the ERP.
  if (doc.Estado == EstadoConteo::Enviado || doc.Estado == EstadoConteo::Aplicado)
    lineas = carga.LineasErp(f.ID, f.Almacen, doc.OrdenarAlf);
  else if (doc.Estado == EstadoConteo::Cancelado)
    lineas = carga.LineasErp(f.ID, f.Almacen, false);
  // Pending or cancelled counts with no ERP lines fall back to the window's own stored lines; a
  // cancelled count that was never sent takes this path.
  if (lineas.empty() && (doc.Estado == EstadoConteo::Pendiente || doc.Estado == EstadoConteo::Cancelado)) {
    lineas = carga.LineasPropias({f.ID}, doc.OrdenarAlf);
    Escritorio = carga.Escritorio(f.ID);
  }
  detalle_.carga(std::move(lineas));
  modelo_->recarga();
}

void Tfinv_mov::JuntarDetalles() {
  if (!lista_) return;
  const std::vector<FilaConteo> elegidos = lista_->elegidos();
  QStringList folios;
  doc.IDs.clear();
  // Folios are joined in the list's order, e.g. "A1,A2"; tomaEncabezado never overwrites this text
  // for a combined document.
  for (const FilaConteo& f : elegidos) {
    folios << f.Folio;
    doc.IDs.push_back(f.ID);
  }
  doc.Combinado = true;
  doc.Nuevo = false;
  // A combined document gets no status picture and is not marked new.
  doc.Estado = EstadoConteo::Nuevo;
  muestraEstatus();
  // The count the window acts on is always one of the combined ones.
  doc.ID_Elegido = elegidos.empty() ? 0 : elegidos.front().ID;
  doc.Almacen_ID = elegidos.empty() ? 0 : elegidos.front().Almacen;
  edtFolio->setText(folios.join(QLatin1Char(',')));
  try {
    CargaConteo carga(sesion_, captura_);
    captura_.olvidaExistencias();
    // The lines of every ticked count are loaded together, unsorted.
    detalle_.carga(carga.LineasPropias(doc.IDs, false, true));
    Escritorio = carga.Escritorio(doc.ID_Elegido);
  } catch (const std::exception& e) {
    AvisoSistema(QStringLiteral("No fue posible combinar los elementos seleccionados: ") + comun::TextoExcepcion(e));
  }
  modelo_->recarga();
  // With no ticked counts the warehouse is 0 and the combo is not reloaded.
  if (doc.Almacen_ID > 0) muestraAlmacen(doc.Almacen_ID);
  vAlmacenes->setEnabled(false);
  vSucursal->setEnabled(false);
}

void Tfinv_mov::tomaEncabezado() {
  // Called before every action, so the action sees what the header shows at that moment.
  doc.Almacen_ID = std::max(almacenElegido(), 0);
  doc.Descripcion = vObs->text();
  doc.FechaDocumento = vFecha->date();
  if (!doc.Combinado) doc.Folio = edtFolio->text();
}

namespace {
// One tool-bar action through the actions class, over store routines of its own.
template <class F>
bool conAcciones(comun::Sesion& sesion, std::uint32_t acceso, GanchosVentana ganchos, F&& accion) {
  // A new store, sender and actions object is built for each action on the window's session; the
  // action's result is passed back.
  ConteoStore store(sesion);
  EnvioConteo envio(sesion);
  AccionesConteo acciones(store, envio, acceso, std::move(ganchos));
  return accion(acciones);
}
}  // namespace

GanchosVentana Tfinv_mov::ganchos() {
  // The lambdas capture `this`, so AccionesConteo can close the window, start a new document,
  // print or show the saved state while it runs.
  return {.cerrar = [this] {
            close();
            EjecutaInventarios();
            if (lista_) lista_->refresca();
          },
          .nuevo = [this] { Limpiar(); CrearNuevo(); },
          .imprimir = [this](int id) { imprimeConteo(id); },
          .guardado = [this] {
            edtFolio->setText(doc.Folio);
            muestraEstatus();
            // Once saved, the window counts as showing an opened count, so SetButtons frees the
            // warehouse only for a desk count.
            modo_ = ModoConteo::Abrir;
            if (lista_) lista_->refresca();
          }};
}

// After an action the window shows what the document says: edit mode off
// once it was stored, the count's status picture.
void Tfinv_mov::trasAccion() {
  // Editing is switched off silently, so bEditClick does not run again.
  if (!doc.Editado && bEdit->isChecked()) {
    const QSignalBlocker b(bEdit);
    bEdit->setChecked(false);
    SetButtons(false);
  }
  // A stored document sets PrimeraV again.
  if (doc.Guardado) PrimeraV = true;
  muestraEstatus();
}

void Tfinv_mov::envia() {
  tomaEncabezado();
  {
    // The hourglass through the send and its notice; closing the window
    // after a send refreshes the list, once.
    const vista::CursorEspera espera;
    // The action's result is not used; trasAccion follows whatever the document now says.
    conAcciones(sesion_, Acceso, ganchos(),
                [&](AccionesConteo& a) { return a.EnviarInventario(doc, detalle_.paraGuardar()); });
  }
  trasAccion();
}

void Tfinv_mov::cancela() {
  // A false result (refused or declined) leaves the window untouched.
  if (!conAcciones(sesion_, Acceso, ganchos(), [&](AccionesConteo& a) { return a.Cancelar(doc); })) return;
  trasAccion();
  // The grid of a cancelled count takes no further input.
  cxGrid1->setEnabled(false);
  if (lista_) lista_->refresca();
}

void Tfinv_mov::elimina() {
  if (!conAcciones(sesion_, Acceso, ganchos(), [&](AccionesConteo& a) { return a.Eliminar(doc); })) return;
  // The list is refreshed before the window closes, so it no longer shows the deleted count.
  if (lista_) lista_->refresca();
  close();
}

void Tfinv_mov::mueve(int paso) {
  // Moving through the list only while viewing: an edit is never dropped on the way.
  if (bEdit->isChecked() || !lista_ || !lista_->mueve(paso)) return;
  // Clears first, then loads the row the list moved to.
  Limpiar();
  ObtenerDetalle();
  CalcTotal();
}

void Tfinv_mov::guarda(bool yNuevo) {
  tomaEncabezado();
  conAcciones(sesion_, Acceso, ganchos(),
              [&](AccionesConteo& a) { return a.Guardar(doc, detalle_.paraGuardar(), yNuevo); });
  trasAccion();
}

void Tfinv_mov::bPrintClick() {
  tomaEncabezado();
  // The Imprimir action reaches imprimeConteo through the imprimir hook.
  conAcciones(sesion_, Acceso, ganchos(), [&](AccionesConteo& a) { return a.Imprimir(doc, detalle_.paraGuardar()); });
  trasAccion();
}

void Tfinv_mov::imprimeConteo(int id) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The focused line before printing, restored afterwards.
  const int linea = detalle_.actual();
  {
    comun::TfImprimirReporte1 d(this);
    d.Sistema = d.Ventana = d.Documento = QStringLiteral("Inventarios");
    d.FolderID = FolderID;
    d.ID = id;
    QApplication::restoreOverrideCursor();  // the user chooses in the dialog
    // The dialog is destroyed when this block ends.
    vista::Dialogos::actual().modal(d);
  }
  if (linea >= 0 && linea < detalle_.partidas()) irAFila(linea);
}

void Tfinv_mov::EjecutaInventarios() {
  // Brings the list of counts forward, as the main window's ribbon command does.
  shell::EjecutaComando(shell::Comando::InventariosFisicos);
}

void Tfinv_mov::bEditClick(bool abajo) {
  // Only turning editing on is refused; turning it off always reaches SetButtons.
  const char* rechazo = doc.Estado == EstadoConteo::Aplicado  ? "No es posible editar un inventario aplicado"
                        : doc.Estado == EstadoConteo::Cancelado ? "No es posible editar un inventario cancelado"
                                                                : nullptr;
  if (abajo && rechazo) {
    AvisoSistema(QString::fromUtf8(rechazo));
    const QSignalBlocker b(bEdit);
    // Unchecked with signals blocked, so this handler does not run again.
    bEdit->setChecked(false);
    return;
  }
  SetButtons(abajo);
  // Editing begins with the grid already focused: that is entering it, so a
  // key typed next goes to a blank line, never over the line that was current.
  if (abajo && cxGrid1->hasFocus()) cxGrid1->entra();
}

void Tfinv_mov::SetButtons(bool editando) {
  // Editado stays set when editing is turned off; other code clears it.
  if (editando) doc.Editado = true;
  modelo_->setEditable(editando);
  cxGrid1->setEditando(editando);
  vObs->setEnabled(editando);
  // The date also needs rights bit 0x80, whatever the mode.
  vFecha->setEnabled(editando && (Acceso & 0x80));
  // A count taken at the desk may still change its warehouse while edited.
  const bool almacenLibre = editando && (modo_ == ModoConteo::Nuevo || (Escritorio && !doc.Combinado));
  vAlmacenes->setEnabled(almacenLibre);
  vSucursal->setEnabled(almacenLibre);
}

void Tfinv_mov::agregaCapturada(const ArticuloCaptura& a, bool sobreescribe) {
  // The line is captured when its key came (a key kept behind a notice is taken later).
  const QDateTime llegada = cxGrid1->momentoClave();
  // Each key capture adds one unit.
  modelo_->agrega(a, 1, llegada.isValid() ? llegada : sistema::Ahora(), sobreescribe);
  CalcTotal();
}

bool Tfinv_mov::RecibeArticulo(const catalogo::ArticuloElegido& a) {
  return AgregaArt(a.id, a.cantidad, a.momento);
}

bool Tfinv_mov::AgregaArt(int articulo, double cantidad, const QDateTime& momento) {
  ArticuloCaptura a;
  // capturaArticulo fills `a`; when it fails, nothing is added.
  if (!capturaArticulo(articulo, a)) return false;
  // Only quantities above the limit are refused; a quantity equal to it is taken.
  if (cantidad > kCantidadMaximaLinea) {
    AvisoSistema(TextoCantidadMaxima());
    return false;
  }
  modelo_->agrega(a, cantidad, momento.isValid() ? momento : sistema::Ahora(), false);
  CalcTotal();
  cxGrid1->enfocaClave();
  return true;
}

bool Tfinv_mov::cantidadDejada(int fila) {
  // Truncated before the check: 0.9 gives 0 and is refused, 1.5 gives 1 and is kept; negatives are
  // refused. `fila` must index an existing line.
  if (std::trunc(detalle_.lineas()[fila].Cantidad) < 1) {
    AvisoSistema(QStringLiteral("La cantidad especificada no es válida"));
    return false;
  }
  return true;
}

void Tfinv_mov::vAlmacenesChange(int indice) {
  if (cambiandoAlmacen_) return;
  // A first line without an article counts as no capture.
  const bool conLineas = detalle_.partidas() > 0 && detalle_.lineas().front().ID_Articulo != 0;
  // The hand-over to the article list saved nothing, so it still asks.
  if (doc.Nuevo && conLineas) {
    if (!siNo(QStringLiteral("Se perderá la captura. ¿Desea continuar?"), QStringLiteral("Cancelar"),
              comun::caja::siNoNo)) {
      const QSignalBlocker b(vAlmacenes);
      // On a no, the earlier warehouse comes back without running this handler again.
      vAlmacenes->setCurrentIndex(almacenPrevio_);
      return;
    }
    const QSignalBlocker b(vAlmacenes);
    Limpiar();
  }
  // Reached when the user accepts or when there was nothing to lose.
  doc.Almacen_ID = std::max(almacenElegido(), 0);
  almacenPrevio_ = indice;
}

void Tfinv_mov::vSucursalChange(int indice) {
  // Index -1 is the placeholder and changes nothing.
  if (cambiandoAlmacen_ || indice < 0) return;
  doc.suc_id = vSucursal->itemData(indice).toInt();
  // Without UsarSucursales the warehouse list does not depend on the branch.
  if (!usarSucursales_) return;
  // The warehouse stays chosen when the new branch has it too.
  const int almacen = almacenElegido();
  cargaAlmacenes();
  cambiandoAlmacen_ = true;
  // For example, warehouse 7 stays selected if the new branch lists it; otherwise findData gives
  // -1, the combo is blank and the id becomes 0.
  vAlmacenes->setCurrentIndex(vAlmacenes->findData(almacen));
  cambiandoAlmacen_ = false;
  doc.Almacen_ID = std::max(almacenElegido(), 0);
  almacenPrevio_ = vAlmacenes->currentIndex();
}

bool Tfinv_mov::antesDelCatalogo() {
  // The picker is refused for applied and cancelled counts; otherwise the key column gets the
  // focus first.
  if (doc.Estado == EstadoConteo::Cancelado || doc.Estado == EstadoConteo::Aplicado) return false;
  cxGrid1->enfocaClave();
  return true;
}

bool Tfinv_mov::FormCloseQuery() {
  // The hand-over to the article list is not a save: unsaved lines still ask.
  const bool libre = doc.Estado == EstadoConteo::Cancelado || !doc.Editado || doc.Guardado;
  if (libre) return true;
  const bool si = siNo(QStringLiteral("¿Desea cancelar la edición del documento?"), QStringLiteral("Salir"),
                       comun::caja::siNoNo);
  // The list is brought forward whatever the answer; returning true lets the window close.
  EjecutaInventarios();
  return si;
}

// --- the count's tools: preview, capture as stored, not-counted articles ---

void Tfinv_mov::conectaHerramientas() {
  connect(bPrevio, &QToolButton::clicked, this, &Tfinv_mov::bPrevioClick);
  connect(bCalculo, &QToolButton::clicked, this, &Tfinv_mov::bCalculoClick);
  connect(bNoCount, &QToolButton::clicked, this, &Tfinv_mov::bNoCountClick);
  // All three tools are shown in every mode.
  for (QToolButton* b : {bNoCount, bCalculo, bPrevio}) b->setVisible(true);
}

void Tfinv_mov::bPrevioClick() {
  tomaEncabezado();
  // After the preview the search box is cleared.
  Previsualiza(sesion_, doc, detalle_.paraGuardar(), this, [this] { vBusca->clear(); });
}

void Tfinv_mov::bCalculoClick() { MuestraTomaOriginal(sesion_, doc, this); }

void Tfinv_mov::bNoCountClick() {
  tomaEncabezado();
  const PedidoNoContados pedido{.editando = bEdit->isChecked(), .almacen = doc.Almacen_ID,
                                .sinExistencia = ArtNoContadosSinExist};
  // The request carries the edit state, the warehouse and the no-stock setting; an empty result
  // changes nothing.
  const std::vector<ArticuloCaptura> nuevos = AgregarNoContados(sesion_, doc, detalle_.paraGuardar(), pedido, this);
  if (nuevos.empty()) return;
  // Added as the article picker adds: each one a line of its own, quantity 0, captured now.
  const QDateTime ahora = sistema::Ahora();
  // All added lines share one capture moment.
  for (const ArticuloCaptura& a : nuevos) modelo_->agrega(a, 0, ahora, false);
  CalcTotal();
}

}  // namespace inventario
