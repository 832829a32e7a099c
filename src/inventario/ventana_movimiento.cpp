/*
 * Builds and runs the inventory movement window. It has a tool bar, a header of branch, warehouse,
 * type, concept and (for a transfer) destination, and a line grid with an optional cost column. On
 * first show it either starts a new document or loads the list's current row through
 * ObtenerDetalle. bEdit switches edit mode through bEditClick and SetButtons, and the window's
 * state shared with the actions lives in doc. Saving, printing and cancelling go to
 * AccionesMovimiento, which calls back into the window through the hooks of ganchos. The flag
 * cargando_ keeps combo handlers quiet while combos are filled or set from code.
 */
#include "inventario/ventana_movimiento.h"

#include "comun/esquema.h"
#include "comun/imprimir_reporte1.h"
#include "comun/mensaje.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "inventario/acciones_conteo.h"
#include "inventario/modelo_detalle.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/capa_flujo.h"
#include "plataforma/vista/componente.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/lookup_combo.h"
#include "shell/lanzador.h"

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
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace inventario {
namespace {

// The key under which this window's rights are read from the session's Accesos in FormCreate.
constexpr int kModulo = 131;
// The most description text kept; extra typed or pasted text is cut off.
constexpr int kLargoDescripcion = 200;

using vista::componente;

QToolButton* boton(QWidget* padre, const QString& nombre, const QString& texto, const QString& ayuda = {}) {
  auto* b = componente<QToolButton>(padre, nombre);
  b->setText(texto);
  if (!ayuda.isEmpty()) b->setToolTip(ayuda);
  return b;
}

// True only when the user answered Yes. The flags choose the buttons and which one is the default.
bool siNo(const QString& texto, const QString& titulo, int flags) {
  return comun::Mensaje(texto, titulo, flags) == comun::kSi;
}

void EjecutaMovimientos() { shell::EjecutaComando(shell::Comando::Movimientos); }

}  // namespace

// Components are built here, but rights, branches and settings wait for FormCreate.
Tfinv_movimientos::Tfinv_movimientos(ContextoListaMovimientos* lista, QWidget* owner)
    : VentanaDocumento(lista, owner), lista_(lista) {
  setObjectName(QStringLiteral("finv_movimientos"));
  setWindowTitle(QStringLiteral("Movimientos de inventario"));
  // A new document is created in showEvent only if the opener sets Nuevo before the first show.
  doc.Nuevo = false;  // the opener says "Nuevo"
  creaComponentes();
  setFixedSize(1100, 600);
}

Tfinv_movimientos::~Tfinv_movimientos() {
  // The concept table goes before its combo, which empties itself then: no
  // handler of this window may answer by then.
  for (QComboBox* combo : findChildren<QComboBox*>()) combo->disconnect(this);
  // Run before the members and children go, so no cell hook reaches this window, costoEscrito
  // included.
  sueltaRejilla();
}

// --- components ---------------------------------------------------------------

void Tfinv_movimientos::creaComponentes() {
  // Holds the concepts of the chosen movement type and feeds vConcepto's lookup.
  mConceptos = new datos::MemTable(this);
  mConceptos->setObjectName(QStringLiteral("mConceptos"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(4, 4, 4, 4);
  v->addWidget(creaBarra());
  v->addWidget(creaEncabezado());
  // The search panel is made before the grid, which reads rb2 when it is created.
  QWidget* busqueda = panelBusqueda();
  creaRejilla();
  // Only this window checks typed costs; the base model hook would stay empty without it.
  modelo_->costoEscrito = [this](int f, double c) { return costoEscrito(f, c); };
  // These columns exist in the model but are not shown in a movement.
  for (int c : {ModeloDetalle::Folio, ModeloDetalle::Usuario, ModeloDetalle::Fecha}) cxGrid1->setColumnHidden(c, true);
  // The cost goes between the quantity and the stock.
  cxGrid1->horizontalHeader()->moveSection(ModeloDetalle::Costo, ModeloDetalle::Existencia);
  // Fixed columns keep the cost column where the move above put it.
  cxGrid1->horizontalHeader()->setSectionsMovable(false);
  cxGrid1->horizontalHeader()->setSectionsClickable(false);
  const std::pair<int, int> anchos[] = {{ModeloDetalle::Clave, 130}, {ModeloDetalle::Nombre, 540},
                                        {ModeloDetalle::U_Medida, 90}, {ModeloDetalle::Cantidad, 110},
                                        {ModeloDetalle::Costo, 110}, {ModeloDetalle::Existencia, 110}};
  for (const auto& [c, ancho] : anchos) cxGrid1->setColumnWidth(c, ancho);
  v->addWidget(cxGrid1, 1);
  v->addWidget(busqueda);
}

QWidget* Tfinv_movimientos::creaBarra() {
  auto* barra = new QWidget(this);
  auto* h = new vista::CapaFlujo(barra);
  h->setContentsMargins(0, 0, 0, 0);
  bSaveClose = boton(barra, QStringLiteral("bSaveClose"), QStringLiteral(" Guardar y cerrar"),
                     QStringLiteral("Guardar y cerrar - F11"));
  bSaveNew = boton(barra, QStringLiteral("bSaveNew"), QStringLiteral("G&uardar y nuevo"),
                   QStringLiteral("Guardar y nuevo - F12"));
  bNew = boton(barra, QStringLiteral("bNew"), QStringLiteral("Nuevo"), QStringLiteral("Nuevo documento."));
  bPrint = boton(barra, QStringLiteral("bPrint"), QString(), QStringLiteral("Imprimir"));
  bPrint->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
  bPrint->setAccessibleName(QStringLiteral("Imprimir"));
  bEdit = boton(barra, QStringLiteral("bEdit"), QStringLiteral("Modificar"), QStringLiteral("Modificar (Ctrl + M)"));
  bEdit->setCheckable(true);
  bCancelar = boton(barra, QStringLiteral("bCancelar"), QStringLiteral("Cancelar el traspaso"),
                    QStringLiteral("Cancelar documento."));
  bUp = boton(barra, QStringLiteral("bUp"), QStringLiteral("Arriba"));
  bDown = boton(barra, QStringLiteral("bDown"), QStringLiteral("Abajo"));
  bListaArt = boton(barra, QStringLiteral("bListaArt"), QStringLiteral("Lista de artículos(F4)"));
  for (QToolButton* b : {bSaveClose, bSaveNew, bNew, bPrint, bEdit, bCancelar, bUp, bDown, bListaArt}) h->addWidget(b);
  connect(bSaveClose, &QToolButton::clicked, this, [this] { guarda(false); });
  connect(bSaveNew, &QToolButton::clicked, this, [this] { guarda(true); });
  connect(bPrint, &QToolButton::clicked, this, &Tfinv_movimientos::imprime);
  connect(bEdit, &QToolButton::toggled, this, &Tfinv_movimientos::bEditClick);
  connect(bCancelar, &QToolButton::clicked, this, &Tfinv_movimientos::cancela);
  connect(bUp, &QToolButton::clicked, this, [this] { mueve(-1); });
  connect(bDown, &QToolButton::clicked, this, [this] { mueve(1); });
  connect(bListaArt, &QToolButton::clicked, this, &Tfinv_movimientos::bListaArtClick);
  connect(bNew, &QToolButton::clicked, this, [this] {
    // Needs the Consulta right, and asks with Yes as the default before the current document is
    // dropped.
    if (!(Acceso & derecho_mov::Consulta)) return;
    if (!siNo(QStringLiteral("¿Desea iniciar un nuevo documento?"), QStringLiteral("Nuevo"), comun::caja::siNoSi))
      return;
    Limpiar();
    CrearNuevo();
  });
  return barra;
}

QWidget* Tfinv_movimientos::creaEncabezado() {
  auto* e = new QWidget(this);
  auto* g = new QGridLayout(e);
  g->setContentsMargins(0, 0, 0, 0);
  const auto rotulo = [e](const QString& texto, QWidget* para) {
    auto* l = new QLabel(texto, e);
    l->setBuddy(para);
    return l;
  };
  vAlmacen = componente<QComboBox>(e, QStringLiteral("vAlmacen"));
  vSucursal = componente<QComboBox>(e, QStringLiteral("vSucursal"));
  // The placeholder shows while no branch is chosen; branches are filled in CargaSucursales.
  vSucursal->setPlaceholderText(QStringLiteral("< Seleccione una sucursal >"));
  vTipo = componente<QComboBox>(e, QStringLiteral("vTipo"));
  vTipo->addItems({QStringLiteral("Entrada"), QStringLiteral("Salida")});
  vTipo->setPlaceholderText(QStringLiteral("<--Seleccione movimiento-->"));
  // Starts with no type, so no concept is loaded until the user picks Entrada or Salida.
  vTipo->setCurrentIndex(-1);
  vConcepto = componente<vista::LookupCombo>(e, QStringLiteral("vConcepto"));
  vDestino = componente<QComboBox>(e, QStringLiteral("vDestino"));
  vSucursalDestino = componente<QComboBox>(e, QStringLiteral("vSucursalDestino"));
  vFecha = componente<QDateEdit>(e, QStringLiteral("vFecha"));
  vFecha->setCalendarPopup(true);
  vFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  edtFolio = componente<QLineEdit>(e, QStringLiteral("edtFolio"));
  edtFolio->setReadOnly(true);
  vDescripcion = componente<QPlainTextEdit>(e, QStringLiteral("vDescripcion"));
  vDescripcion->setFixedHeight(48);
  connect(vDescripcion, &QPlainTextEdit::textChanged, this, [this] {
    // At most 200 characters, as the ERP's column holds.
    const QString t = vDescripcion->toPlainText();
    if (t.size() <= kLargoDescripcion) return;
    // Blocked so the setPlainText below does not run this handler again. For example, a
    // 250-character paste is cut to its first 200 characters with the cursor at the end.
    const QSignalBlocker b(vDescripcion);
    vDescripcion->setPlainText(t.left(kLargoDescripcion));
    vDescripcion->moveCursor(QTextCursor::End);
  });
  lDestino = rotulo(QStringLiteral("&Destino:"), vDestino);
  lSucursalDestino = rotulo(QStringLiteral("&Sucursal Destino:"), vSucursalDestino);
  g->addWidget(rotulo(QStringLiteral("&Almacén:"), vAlmacen), 0, 0);
  g->addWidget(vAlmacen, 0, 1);
  g->addWidget(rotulo(QStringLiteral("&Sucursal:"), vSucursal), 0, 2);
  g->addWidget(vSucursal, 0, 3);
  g->addWidget(rotulo(QStringLiteral("Fecha:"), vFecha), 0, 4);
  g->addWidget(vFecha, 0, 5);
  g->addWidget(rotulo(QStringLiteral("&Movimiento:"), vTipo), 1, 0);
  g->addWidget(vTipo, 1, 1);
  g->addWidget(rotulo(QStringLiteral("&Concepto:"), vConcepto), 1, 2);
  g->addWidget(vConcepto, 1, 3);
  g->addWidget(rotulo(QStringLiteral("&Folio del inventario:"), edtFolio), 1, 4);
  g->addWidget(edtFolio, 1, 5);
  g->addWidget(lDestino, 2, 0);
  g->addWidget(vDestino, 2, 1);
  g->addWidget(lSucursalDestino, 2, 2);
  g->addWidget(vSucursalDestino, 2, 3);
  g->addWidget(rotulo(QStringLiteral("&Descripción:"), vDescripcion), 3, 0, Qt::AlignTop);
  g->addWidget(vDescripcion, 3, 1, 1, 5);
  imgPendiente = ImagenEstado(e, QStringLiteral("imgPendiente"), QStringLiteral("PENDIENTE"), QColor(230, 150, 30));
  imgAplicado = ImagenEstado(e, QStringLiteral("imgAplicado"), QStringLiteral("APLICADO"), QColor(40, 150, 70));
  imgCancelado = ImagenEstado(e, QStringLiteral("imgCancelado"), QStringLiteral("CANCELADO"), QColor(200, 40, 40));
  // The three pictures share one cell spanning two rows; muestraCancelado decides which is
  // visible.
  for (QLabel* l : {imgPendiente, imgAplicado, imgCancelado}) g->addWidget(l, 0, 6, 2, 1, Qt::AlignRight | Qt::AlignTop);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);
  g->setColumnStretch(6, 1);
  // The destination fields start hidden; vConceptoChange shows them only for a transfer concept.
  for (QWidget* w : {static_cast<QWidget*>(lDestino), static_cast<QWidget*>(vDestino),
                     static_cast<QWidget*>(lSucursalDestino), static_cast<QWidget*>(vSucursalDestino)})
    w->setVisible(false);
  connect(vTipo, &QComboBox::currentIndexChanged, this, &Tfinv_movimientos::vTipoChange);
  connect(vConcepto, &QComboBox::currentIndexChanged, this, &Tfinv_movimientos::vConceptoChange);
  connect(vAlmacen, &QComboBox::currentIndexChanged, this, &Tfinv_movimientos::vAlmacenChange);
  connect(vSucursal, &QComboBox::currentIndexChanged, this, [this] {
    // Changing a branch refills its warehouse list. Loads from code set cargando_ and refill
    // explicitly instead.
    if (!cargando_ && usarSucursales_) llenaAlmacenes(vAlmacen, vSucursal->currentData().toInt());
  });
  connect(vSucursalDestino, &QComboBox::currentIndexChanged, this, [this] {
    if (!cargando_ && usarSucursales_) llenaAlmacenes(vDestino, vSucursalDestino->currentData().toInt());
  });
  return e;
}

QWidget* Tfinv_movimientos::panelBusqueda() {
  auto* b = new QWidget(this);
  auto* h = new QHBoxLayout(b);
  h->setContentsMargins(0, 0, 0, 0);
  creaBusqueda(b);
  rb1->setText(QStringLiteral("Cla&ve"));
  rb2->setText(QStringLiteral("&Nombre"));
  h->addWidget(rb1);
  h->addWidget(rb2);
  h->addWidget(vBusca, 1);
  h->addWidget(vPartidas);
  h->addWidget(lbUnidades);
  return b;
}

// --- creation and showing -----------------------------------------------------------

void Tfinv_movimientos::FormCreate() {
  // Must run after construction, once components exist. Rights are read first so aplicaDerechos
  // sees them.
  Acceso = sesion_.Accesos[kModulo];
  aplicaDerechos();
  PrimeraV = true;
  CargaSucursales();
  doc.CostoM = comun::LeeRegistro({}, QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                                  QStringLiteral("CostoManual")) == QLatin1String("S");
  cxGrid1->setColumnHidden(ModeloDetalle::Costo, !doc.CostoM);
  modelo_->setCostoEditable(doc.CostoM);
  usarSucursales_ = comun::LeeRegistro({}, QStringLiteral("Inventarios"), {}, QStringLiteral("UsarSucursales")) ==
                    QLatin1String("S");
  doc.exstsuc = comun::ExisteCampo(QStringLiteral("DOCTOS_PV"), QStringLiteral("SUCURSAL_ID"));
  // Every child gets the window as event filter, which is how their keys reach eventFilter and
  // FormKeyDown.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void Tfinv_movimientos::aplicaDerechos() {
  const std::pair<QWidget*, std::uint32_t> derechos[] = {
      {bNew, derecho_mov::Nuevo},       {bEdit, derecho_mov::Modificar},  {bCancelar, derecho_mov::Cancelar},
      {bPrint, derecho_mov::Imprimir},  {bListaArt, derecho_mov::Articulos}, {vFecha, derecho_mov::Fecha}};
  // Each widget is enabled only when its bit is set in the rights mask.
  for (const auto& [w, bit] : derechos) w->setEnabled(Acceso & bit);
}

void Tfinv_movimientos::CargaSucursales() {
  // The additions below change the branch combos' index. The flag keeps the branch handlers from
  // refilling warehouse lists meanwhile.
  cargando_ = true;
  try {
    for (const SucursalInventario& s : ListaSucursales(sesion_)) {
      vSucursal->addItem(s.nombre, s.id);
      vSucursalDestino->addItem(s.nombre, s.id);
    }
    const QString sucursal = comun::LeeRegistro({}, QStringLiteral("ComprasHarnelo"), {}, QStringLiteral("Sucursal"));
    // findData gives -1 for a branch not in the list, which leaves nothing chosen.
    if (!sucursal.isEmpty()) vSucursal->setCurrentIndex(vSucursal->findData(sucursal.toInt()));
  } catch (const std::exception& e) {
    comun::Mensaje(QStringLiteral("Error al cargar las sucursales: \r") + comun::TextoExcepcion(e),
                   QStringLiteral("Error"), comun::caja::error);
  }
  // Reset after the try, so a failed load still leaves the handlers active.
  cargando_ = false;
}

void Tfinv_movimientos::showEvent(QShowEvent* e) {
  TMForm::showEvent(e);
  // Spontaneous shows, such as restoring from minimised, change nothing.
  if (e->spontaneous()) return;
  doc.exstFolios = comun::ExisteTabla(QStringLiteral("FOLIOS_CONCEPTOS"));
  // The document is built only on the first show. Later shows, as after the article picker, keep
  // the lines.
  if (!mostrada_) {
    mostrada_ = true;
    if (doc.Nuevo) CrearNuevo();
    else ObtenerDetalle();
    CargaConfig();
    CalcTotal();
  }
  // After the picker the focus stays where antesDelCatalogo put it, on the key column.
  if (!banderaArt) vAlmacen->setFocus();
}

void Tfinv_movimientos::CargaConfig() {
  // The ERP's own inventory forms: Inventarios / Formas at the root of the templates.
  try {
    // Any failure, or no folder found, leaves 0.
    FolderID = comun::CarpetaPlantillas({QStringLiteral("Inventarios"), QStringLiteral("Formas")}).value_or(0);
  } catch (const std::exception&) {
    FolderID = 0;  // printing then lists no template
  }
  rb2->setChecked(true);
}

void Tfinv_movimientos::llenaAlmacenes(QComboBox* combo, int sucursal) {
  // The chosen warehouse id is kept across the refill. If it is not in the new list, findData
  // gives -1 and nothing is chosen.
  const int antes = combo->currentData().isValid() ? combo->currentData().toInt() : 0;
  // The caller's flag is restored rather than cleared, so a call during a load does not switch the
  // handlers back on early.
  const bool previo = cargando_;
  cargando_ = true;
  combo->clear();
  std::vector<AlmacenInventario> almacenes;
  try {
    // With branches only that branch's warehouses are listed; otherwise all, and the sucursal
    // argument is unused. On error the list stays empty.
    almacenes = usarSucursales_ ? AlmacenesDeSucursal(sesion_, sucursal) : ListaAlmacenes(sesion_);
  } catch (const std::exception& e) {
    comun::MensajeErrorDatos(e);
  }
  for (const AlmacenInventario& a : almacenes) combo->addItem(a.nombre, a.id);
  combo->setCurrentIndex(combo->findData(antes));
  cargando_ = previo;
}

void Tfinv_movimientos::elige(QComboBox* combo, int id) {
  const bool previo = cargando_;
  cargando_ = true;
  int i = combo->findData(id);
  // A stored movement always shows its own warehouse, even one its branch's list lacks.
  if (i < 0 && id > 0) {
    if (const AlmacenInventario a = Almacen(sesion_, id); a.id > 0) {
      combo->addItem(a.nombre, a.id);
      i = combo->count() - 1;
    }
  }
  combo->setCurrentIndex(i);
  cargando_ = previo;
  // Records the destination combo too only when it is vAlmacen.
  if (combo == vAlmacen) almacenPrevio_ = i;
}

void Tfinv_movimientos::CrearNuevo() {
  muestraCancelado(false);
  // The document is reset but keeps the three flags read from settings and the database.
  doc = DocumentoMovimiento{.CostoM = doc.CostoM, .exstFolios = doc.exstFolios, .exstsuc = doc.exstsuc};
  if (!bEdit->isChecked()) {
    // Checked with signals blocked so bEditClick's checks do not run; SetButtons applies edit mode
    // directly.
    const QSignalBlocker b(bEdit);
    bEdit->setChecked(true);
  }
  SetButtons(true);
  vFecha->setDate(sistema::Hoy());
  edtFolio->clear();
  const int sucursal = vSucursal->currentData().toInt();
  llenaAlmacenes(vAlmacen, sucursal);
  // Without branches the destination list is the full list, since llenaAlmacenes ignores the
  // branch then.
  llenaAlmacenes(vDestino, usarSucursales_ ? vSucursalDestino->currentData().toInt() : sucursal);
  int almacen = 0;
  if (usarSucursales_) {
    // With branches the last warehouse of the branch's list is chosen; with an empty list, none.
    almacen = vAlmacen->count() > 0 ? vAlmacen->itemData(vAlmacen->count() - 1).toInt() : 0;
  } else {
    try {
      almacen = AlmacenPredeterminado(ListaAlmacenes(sesion_));
    } catch (const std::exception&) {
      almacen = 0;
    }
  }
  // 0 becomes -1, so elige chooses nothing and looks nothing up.
  elige(vAlmacen, almacen > 0 ? almacen : -1);
  if (!banderaArt) vAlmacen->setFocus();
}

void Tfinv_movimientos::Limpiar() {
  detalle_.limpia();
  modelo_->recarga();
  captura_.olvidaExistencias();
  vDescripcion->clear();
  doc.ID_Elegido = doc.Almacen_ID = doc.Concepto_ID = doc.Almacen_Destino = 0;
  doc.Folio.clear();
  edtFolio->clear();
  vFecha->setDate(sistema::Hoy());
  // Clearing the type runs vTipoChange(-1), which empties the concept table.
  vConcepto->setKeyValue(-1);
  vTipo->setCurrentIndex(-1);
  CalcTotal();
}

void Tfinv_movimientos::ObtenerDetalle() {
  // Without an opener list there is nothing to load.
  if (!lista_) return;
  const FilaMovimiento f = lista_->filaActual();
  doc.ID_Elegido = f.ID;
  doc.Folio = f.Folio;
  doc.Almacen_ID = f.Almacen_ID;
  doc.Almacen_Destino = f.Almacen_Destino;
  doc.Concepto_ID = f.Concepto_ID;
  doc.suc_id = f.Sucursal_Id;
  doc.Fecha = f.Fecha;
  doc.Descripcion = f.Descripcion;
  doc.Nuevo = false;
  doc.Guardado = false;
  // How the window learns the stored state: the list row's status.
  doc.Cancelado = f.Estatus == QLatin1String("Cancelado");
  edtFolio->setText(f.Folio);
  vDescripcion->setPlainText(f.Descripcion);
  vFecha->setDate(f.Fecha);
  // The branch is set without the handler's refill; the warehouses are filled explicitly below
  // once the lines are loaded.
  cargando_ = true;
  vSucursal->setCurrentIndex(f.Sucursal_Id > 0 ? vSucursal->findData(f.Sucursal_Id) : -1);
  cargando_ = false;
  captura_.olvidaExistencias();
  std::vector<LineaDetalle> lineas;
  try {
    MovimientoStore store(sesion_);
    // Each stored line comes with the article's stock in the document's warehouse, through
    // captura_.
    for (const LineaMovimiento& l : store.LineasConExistencia(f.ID, f.Almacen_ID, captura_)) {
      LineaDetalle d;
      d.ID = l.ID;
      d.ID_Articulo = l.ID_Articulo;
      d.Clave = l.Clave;
      d.Nombre = l.Nombre;
      d.U_Medida = l.Unidad;
      d.Cantidad = l.Cantidad;
      d.Costo = l.Costo;
      d.Existencia = l.Existencia;
      lineas.push_back(std::move(d));
    }
  } catch (const std::exception& e) {
    AvisoSistema(comun::TextoExcepcion(e));
  }
  detalle_.carga(std::move(lineas));
  modelo_->recarga();
  // The destination list is built from the origin branch too.
  llenaAlmacenes(vAlmacen, f.Sucursal_Id);
  llenaAlmacenes(vDestino, f.Sucursal_Id);
  elige(vAlmacen, f.Almacen_ID);
  elige(vDestino, f.Almacen_Destino);
  // Setting the type loads its concepts and chooses the first of them. The stored concept is set
  // only afterwards, so it wins.
  vTipo->setCurrentIndex(f.Concepto == QLatin1String("Entrada") ? 0 : 1);
  vConcepto->setKeyValue(f.Concepto_ID);
  // Called directly so the destination fields match the stored concept even when setting the key
  // changed nothing.
  vConceptoChange();
  muestraCancelado(doc.Cancelado);
  {
    const QSignalBlocker b(bEdit);
    bEdit->setChecked(false);
  }
  SetButtons(false);
  // Cleared last, so loading a stored movement never counts as an edit.
  doc.Editado = false;
  // After 200 ms the grid moves to the first line, unless a cell is being edited.
  TmrFirst->start();
}

void Tfinv_movimientos::vTipoChange(int indice) {
  if (indice < 0) {
    mConceptos->emptyTable();
    vConceptoChange();
    return;
  }
  // Index 0 (Entrada) loads the concepts of nature "E", index 1 (Salida) those of "S".
  llenaConceptos(indice == 0 ? QStringLiteral("E") : QStringLiteral("S"));
  vConceptoChange();
}

void Tfinv_movimientos::llenaConceptos(const QString& naturaleza) {
  const QString id = QStringLiteral("CONCEPTO_IN_ID");
  const QString nombre = QStringLiteral("NOMBRE_ABREV");
  // The table's two fields are redefined on each load and rebound to vConcepto, which shows the
  // name and keys by the id.
  mConceptos->clearFields();
  mConceptos->addField(id, datos::TipoCampo::Integer, 0, id);
  mConceptos->addField(nombre, datos::TipoCampo::String, 30, nombre);
  vConcepto->setLookup(mConceptos, id, nombre);
  try {
    const std::vector<ConceptoMovimiento> conceptos = MovimientoStore(sesion_).Conceptos(naturaleza);
    {
      // Notices are held back while records are appended and resume when the block ends.
      datos::SuspendeAvisos suspension(*mConceptos);
      for (const ConceptoMovimiento& c : conceptos) mConceptos->appendRecord({c.id, c.nombre});
    }
    mConceptos->first();
    // The first concept is the one chosen.
    if (!conceptos.empty()) vConcepto->setKeyValue(conceptos.front().id);
  } catch (const std::exception& e) {
    // On error the table keeps only what was appended before the failure.
    vista::Dialogos::actual().dialogoEstandar(comun::TextoExcepcion(e), vista::TipoDialogo::Error, 0);
  }
}

void Tfinv_movimientos::vConceptoChange() {
  // The concept's text counts only when a key is chosen, so an empty combo gives an empty concept.
  doc.Concepto = vConcepto->keyValue().isValid() ? vConcepto->currentText() : QString();
  const bool traspaso = EsTraspaso(doc.Concepto);
  for (QWidget* w : {static_cast<QWidget*>(lDestino), static_cast<QWidget*>(vDestino),
                     static_cast<QWidget*>(lSucursalDestino), static_cast<QWidget*>(vSucursalDestino)})
    w->setVisible(traspaso);
}

void Tfinv_movimientos::vAlmacenChange(int indice) {
  if (cargando_) return;
  // Only new documents whose first line already has an article ask before the warehouse changes.
  const bool conLineas = detalle_.partidas() > 0 && detalle_.lineas().front().ID_Articulo != 0;
  if (doc.Nuevo && conLineas &&
      siNo(QStringLiteral("Se perderá la captura. ¿Desea continuar?"), QStringLiteral("Cancelar"), comun::caja::siNoNo)) {
    const QSignalBlocker b(vAlmacen);
    Limpiar();
  }
  almacenPrevio_ = indice;
}

void Tfinv_movimientos::muestraCancelado(bool cancelado) {
  // Only the cancelled picture is ever shown here; the other two are always hidden.
  imgPendiente->setVisible(false);
  imgAplicado->setVisible(false);
  imgCancelado->setVisible(cancelado);
}

// --- edit mode ---------------------------------------------------------------------

void Tfinv_movimientos::bEditClick(bool abajo) {
  // Unchecks bEdit without signals, so a refused edit does not run this handler again.
  const auto sube = [this] {
    const QSignalBlocker b(bEdit);
    bEdit->setChecked(false);
  };
  if (abajo) {
    // The header is read first, because the refusals below look at the chosen concept.
    tomaEncabezado();
    const char* rechazo = EsInventarioFisico(doc.Concepto) ? "No es posible editar un movimiento de inventario físico."
                          : doc.Cancelado                  ? "No es posible editar un inventario cancelado"
                                                           : nullptr;
    if (rechazo) {
      AvisoSistema(QString::fromUtf8(rechazo));
      sube();
      return;
    }
    if (!(Acceso & derecho_mov::Modificar)) {
      sube();
      return;
    }
  }
  SetButtons(abajo);
  // When the grid already has the focus it is entered at once, so typing starts in a cell.
  if (abajo && cxGrid1->hasFocus()) cxGrid1->entra();
}

void Tfinv_movimientos::SetButtons(bool editando) {
  // Entering edit mode marks the document as edited even before anything changes. FormCloseQuery
  // then asks before an unsaved close.
  if (editando) doc.Editado = true;
  modelo_->setEditable(editando);
  cxGrid1->setEditando(editando);
  vDescripcion->setReadOnly(!editando);
  // The date also needs its own right.
  vFecha->setEnabled(editando && (Acceso & derecho_mov::Fecha));
  for (QWidget* w : {static_cast<QWidget*>(vAlmacen), static_cast<QWidget*>(vSucursal),
                     static_cast<QWidget*>(vDestino), static_cast<QWidget*>(vSucursalDestino),
                     static_cast<QWidget*>(vConcepto), static_cast<QWidget*>(vTipo)})
    w->setEnabled(editando);
}

void Tfinv_movimientos::soltarEdicion() {
  // Used by the save hooks and by cerrar, which leave edit mode without the checks of bEditClick.
  if (!bEdit->isChecked()) return;
  const QSignalBlocker b(bEdit);
  bEdit->setChecked(false);
  SetButtons(false);
}

// --- saving, printing, cancelling -----------------------------------------------------

void Tfinv_movimientos::tomaEncabezado() {
  // A missing warehouse (-1) is stored as 0.
  doc.Almacen_ID = std::max(almacenElegido(), 0);
  doc.Concepto_ID = vConcepto->keyValue().isValid() ? vConcepto->keyValue().toInt() : 0;
  doc.Concepto = doc.Concepto_ID > 0 ? vConcepto->currentText() : QString();
  // Index 0 gives "E", 1 gives "S", and no type an empty nature.
  doc.Naturaleza = vTipo->currentIndex() == 0   ? QStringLiteral("E")
                   : vTipo->currentIndex() == 1 ? QStringLiteral("S")
                                                : QString();
  doc.Almacen_Destino = vDestino->currentData().isValid() ? vDestino->currentData().toInt() : 0;
  doc.Sucursal = vSucursal->currentData().isValid() ? vSucursal->currentData().toInt() : 0;
  doc.Fecha = vFecha->date();
  doc.Descripcion = vDescripcion->toPlainText();
  doc.Folio = edtFolio->text();
}

std::vector<LineaMovimiento> Tfinv_movimientos::lineas() const {
  std::vector<LineaMovimiento> r;
  r.reserve(detalle_.lineas().size());
  for (const LineaDetalle& l : detalle_.lineas())
    r.push_back({.ID = l.ID, .ID_Articulo = l.ID_Articulo, .Clave = l.Clave, .Nombre = l.Nombre,
                 .Unidad = l.U_Medida, .Cantidad = l.Cantidad, .Existencia = l.Existencia, .Costo = l.Costo});
  return r;
}

// Callbacks for AccionesMovimiento. Each one captures this, so the actions must not outlive the
// call that made them.
GanchosMovimiento Tfinv_movimientos::ganchos() {
  return {.cerrar =
              [this] {
                soltarEdicion();
                PrimeraV = true;
                // close goes through FormCloseQuery before the movement list is refreshed.
                close();
                EjecutaMovimientos();
                if (lista_) lista_->refresca();
              },
          .nuevo = [this] { Limpiar(); CrearNuevo(); },
          .recarga = [this] { if (lista_) lista_->refresca(); },
          .imprimir = [this](int id) { dialogoImpresion(id); },
          .sinSucursal = [this] { vSucursal->setFocus(); },
          .sueltaEdicion = [this] { soltarEdicion(); }};
}

void Tfinv_movimientos::guarda(bool yNuevo) {
  // Saving needs edit mode; the shortcuts reach here even when it is off.
  if (!bEdit->isChecked()) return;
  // The open cell is committed, so its value is in the lines that get saved.
  cxGrid1->cierraCelda(true);
  vBusca->clear();  // every line is visited
  tomaEncabezado();
  // Read by dialogoImpresion if saving prints. Printing from the tool bar sets other values.
  impresion_ = {QStringLiteral("Inventarios"), QStringLiteral("Inventarios")};
  MovimientoStore store(sesion_);
  AccionesMovimiento acciones(store, Acceso, ganchos());
  if (yNuevo)
    acciones.GuardarYNuevo(doc, lineas());
  else
    acciones.GuardarYCerrar(doc, lineas());
}

void Tfinv_movimientos::imprime() {
  cxGrid1->cierraCelda(true);
  vBusca->clear();
  tomaEncabezado();
  impresion_ = {QStringLiteral("Formas"), QStringLiteral("Movimientos")};
  MovimientoStore store(sesion_);
  AccionesMovimiento acciones(store, Acceso, ganchos());
  // A new document, or one being edited, is written by printing. The folio it got is then shown,
  // and the document counts as saved, so closing does not ask.
  const bool escribe = doc.Nuevo || bEdit->isChecked();
  if (acciones.Imprimir(doc, lineas(), bEdit->isChecked()) && escribe) {
    edtFolio->setText(doc.Folio);
    doc.Guardado = true;
  }
}

void Tfinv_movimientos::dialogoImpresion(int id) {
  // The current line is remembered, because the dialog moves the focus.
  const int linea = detalle_.actual();
  {
    // Scoped so the dialog is destroyed before the grid goes back to the line.
    comun::TfImprimirReporte1 d(this);
    d.Sistema = QStringLiteral("Inventarios");
    d.Ventana = impresion_.first;
    d.Documento = impresion_.second;
    d.FolderID = FolderID;
    d.ID = id;
    vista::Dialogos::actual().modal(d);
  }
  if (linea >= 0 && linea < detalle_.partidas()) irAFila(linea);
}

void Tfinv_movimientos::cancela() {
  tomaEncabezado();
  MovimientoStore store(sesion_);
  AccionesMovimiento acciones(store, Acceso, ganchos());
  // On refusal or failure the pictures and the list stay as they were.
  if (!acciones.Cancelar(doc)) return;
  muestraCancelado(true);
  if (lista_) lista_->refresca();
}

void Tfinv_movimientos::mueve(int paso) {
  // Moving is allowed only outside edit mode, so unsaved lines are never replaced.
  if (bEdit->isChecked() || !lista_) return;
  lista_->mueve(paso);  // at either end the same movement is loaded again
  Limpiar();
  ObtenerDetalle();
  CalcTotal();
}

// --- lines ---------------------------------------------------------------------------

void Tfinv_movimientos::agregaLinea(const ArticuloCaptura& a, bool sobreescribe) {
  // Quantity 1, now, and the article's average cost in the warehouse.
  modelo_->agrega(a, 1, sistema::Ahora(), sobreescribe);
  try {
    // On error the line keeps whatever cost the model gave it; the row and the totals are still
    // refreshed.
    detalle_.cambiaCosto(detalle_.actual(), MovimientoStore(sesion_).CostoArticulo(a.id, almacenElegido()));
  } catch (const std::exception& e) {
    AvisoSistema(comun::TextoExcepcion(e));
  }
  modelo_->filaCambiada(detalle_.actual());
  CalcTotal();
}

// Called by the article picker. The line is always added, never written over the current one.
bool Tfinv_movimientos::AgregaArt(int articulo) {
  ArticuloCaptura a;
  if (!capturaArticulo(articulo, a)) return false;
  agregaLinea(a, false);
  cxGrid1->enfocaClave();
  return true;
}

bool Tfinv_movimientos::cantidadDejada(int fila) {
  // Rounded to the nearest whole number, halves to even.
  if (std::nearbyint(detalle_.lineas()[fila].Cantidad) < 1) {
    AvisoSistema(QStringLiteral("La cantidad especificada no es válida"));
    return false;
  }
  return true;
}

bool Tfinv_movimientos::costoEscrito(int fila, double costo) {
  // A zero cost is taken, but teclaEnEditor then does not move on to a blank line.
  if (costo < 0) {
    AvisoSistema(QStringLiteral("El valor no debe ser negativo"));
    return false;
  }
  detalle_.cambiaCosto(fila, costo);
  modelo_->filaCambiada(fila);
  return true;
}

bool Tfinv_movimientos::antesDelCatalogo() {
  // The key column gets the focus before the window is hidden for the picker.
  cxGrid1->enfocaClave();
  // A cancelled movement takes no articles; it is refused without a notice.
  return !doc.Cancelado;
}

// --- keys ------------------------------------------------------------------------------

bool Tfinv_movimientos::teclaEnEditor(QKeyEvent* k) {
  const QModelIndex i = cxGrid1->celdaEditada();
  const int key = k->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  // With the cost column the line goes quantity → cost → next line.
  if (enter && doc.CostoM && i.isValid() && i.column() == ModeloDetalle::Cantidad) {
    cxGrid1->cierraCelda(true);
    if (cantidadDejada(i.row())) cxGrid1->setCurrentIndex(modelo_->index(i.row(), ModeloDetalle::Costo));
    cxGrid1->setFocus();
    return true;
  }
  if (enter && i.isValid() && i.column() == ModeloDetalle::Costo) {
    cxGrid1->cierraCelda(true);
    // A line whose cost is 0 stays where it is; a positive cost moves on to the blank line with
    // the search cleared.
    if (detalle_.lineas()[i.row()].Costo > 0) {
      cxGrid1->aLaLineaBlanca();
      vBusca->clear();
    }
    cxGrid1->setFocus();
    return true;
  }
  return VentanaDocumento::teclaEnEditor(k);
}

// --- closing ---------------------------------------------------------------------------

bool Tfinv_movimientos::FormCloseQuery() {
  // No question for a cancelled movement, a window gone to the picker, an unedited document or a
  // saved one.
  if (imgCancelado->isVisible() || banderaArt || !doc.Editado || doc.Guardado) return true;
  const bool si = siNo(QStringLiteral("¿Desea cancelar la edición del documento?"), QStringLiteral("Salir"),
                       comun::caja::siNoNo);
  // Runs whatever the user answered.
  EjecutaMovimientos();
  return si;
}

}  // namespace inventario
