/*
 * Builds and runs the physical-inventory count window: a toolbar, a header with branch, warehouse,
 * folio, date and notes, a search bar, and a grid that shows detalle_ through ModeloDetalle.
 * FormCreate reads two registry settings, filters every child's events, and then opens the window
 * in one of three modes: a new count, the list's current count, or a combination of the counts
 * chosen in the list. Typed and picked keys are checked by captura_ before the model adds them to
 * detalle_, and every change refreshes the totals. Saving, sending, cancelling and deleting each
 * build their own ConteoStore or AccionesConteo for that one action, and refresh lista_ when it is
 * present. doc.Editado and doc.Guardado decide whether closing has to ask.
 */
#include "inventario/inv_mov.h"

#include "catalogo/cat_articulos_lista.h"
#include "comun/busqueda.h"
#include "comun/mensaje.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "inventario/acciones_conteo.h"
#include "inventario/almacenes_conteo.h"
#include "inventario/carga_conteo.h"
#include "inventario/conteo_store.h"
#include "inventario/envio_conteo.h"
#include "inventario/modelo_detalle.h"
#include "plataforma/vista/rejilla.h"
#include "shell/lanzador.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace inventario {
namespace {

// The parent owns the button, so Qt deletes it with the bar. The object name lets findChild reach
// the button by name.
QToolButton* boton(QWidget* padre, const QString& nombre, const QString& texto) {
  auto* b = new QToolButton(padre);
  b->setObjectName(nombre);
  b->setText(texto);
  return b;
}

// The generic form of boton, for any widget whose constructor takes a parent.
template <class W>
W* componente(QWidget* padre, const QString& nombre) {
  auto* w = new W(padre);
  w->setObjectName(nombre);
  return w;
}

// Paints the search words over the searched column on light yellow: the
// cell's text from 3 pixels left and 2 from the top, as the grid draws it.
class ResaltaBusqueda : public QStyledItemDelegate {
 public:
  // rbNombre is read on every paint, so switching the radio buttons moves the highlight to the
  // other column without touching the delegate.
  ResaltaBusqueda(const QRadioButton* rbNombre, QObject* padre) : QStyledItemDelegate(padre), rbNombre_(rbNombre) {}
  // Set by buscaCambio. While it is empty, cells are painted as the base delegate paints them.
  QStringList palabras;

  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QStyledItemDelegate::paint(p, o, i);
    const int buscada = rbNombre_->isChecked() ? ModeloDetalle::Nombre : ModeloDetalle::Clave;
    if (palabras.isEmpty() || i.column() != buscada) return;
    const QString texto = i.data().toString();
    const QFontMetrics fm(o.font);
    const QRect r = o.rect.adjusted(3, 2, 0, 0);
    p->save();
    // Spans are found on the upper-cased text, but each box is placed by measuring the original
    // text before it. For example, inicio 4 puts the box right after the width of the first four
    // characters.
    for (const vista::Tramo& t : vista::TramosResaltados(texto.toUpper(), palabras)) {
      const int x = r.left() + fm.horizontalAdvance(texto.left(t.inicio));
      const QString trozo = texto.mid(t.inicio, t.largo);
      const QRect caja(x, r.top(), fm.horizontalAdvance(trozo), fm.height());
      p->fillRect(caja, vista::kColorResaltado);
      p->setPen(o.palette.color(QPalette::WindowText));
      p->drawText(caja, Qt::AlignLeft | Qt::AlignTop, trozo);
    }
    // Restoring the painter keeps the changed pen from reaching the cells painted after this one.
    p->restore();
  }

 private:
  const QRadioButton* rbNombre_;
};

// Returns true only when the dialog answers kSi. Every other answer counts as no.
bool siNo(const QString& texto, const QString& titulo, int flags) {
  return comun::Mensaje(texto, titulo, flags) == comun::kSi;
}

}  // namespace

// captura_ is built from sesion_, which works only because members are initialized in declaration
// order and sesion_ comes first.
Tfinv_mov::Tfinv_mov(ModoConteo modo, ContextoListaConteo* lista, QWidget* owner)
    : TMForm(owner), modo_(modo), lista_(lista), sesion_(comun::Sesion::actual()), captura_(sesion_) {
  setObjectName(QStringLiteral("finv_mov"));
  setWindowTitle(QStringLiteral("Inventario Físico"));
  creaComponentes();
}

Tfinv_mov::~Tfinv_mov() = default;

// The search bar must exist before the delegate is made, since the delegate reads rb2. The model's
// two callbacks send key and quantity edits back to claveEscrita and cantidadEscrita.
void Tfinv_mov::creaComponentes() {
  auto* v = new QVBoxLayout(this);
  v->addWidget(creaBarra());
  v->addWidget(creaEncabezado());
  v->addWidget(creaBusqueda());
  cxGrid1 = componente<QTableView>(this, QStringLiteral("cxGrid1"));
  modelo_ = new ModeloDetalle(detalle_, this);
  modelo_->claveEscrita = [this](const QString& t) { claveEscrita(t); };
  modelo_->cantidadEscrita = [this](int f, double c) { cantidadEscrita(f, c); };
  cxGrid1->setModel(modelo_);
  resalta_ = new ResaltaBusqueda(rb2, cxGrid1);
  cxGrid1->setItemDelegate(resalta_);
  cxGrid1->verticalHeader()->setDefaultSectionSize(19);
  // With every trigger enabled, the first keystroke opens the cell editor, so a scanner can type
  // straight into the key cell.
  cxGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
  v->addWidget(cxGrid1, 1);
  auto* pie = new QHBoxLayout;
  vPartidas = componente<QLabel>(this, QStringLiteral("vPartidas"));
  lbUnidades = componente<QLabel>(this, QStringLiteral("lbUnidades"));
  pie->addWidget(vPartidas);
  pie->addStretch();
  pie->addWidget(lbUnidades);
  v->addLayout(pie);
}

// bEdit's checked state is the window's edit mode. contexto, mueve, bListaArtClick, FormKeyDown
// and eventFilter all read it.
QWidget* Tfinv_mov::creaBarra() {
  auto* barra = new QWidget(this);
  auto* h = new QHBoxLayout(barra);
  bNew = boton(barra, QStringLiteral("bNew"), QStringLiteral("Nuevo"));
  bEdit = boton(barra, QStringLiteral("bEdit"), QStringLiteral("Editar"));
  bEdit->setCheckable(true);
  bSaveClose = boton(barra, QStringLiteral("bSaveClose"), QStringLiteral("Guardar y cerrar"));
  bSaveNew = boton(barra, QStringLiteral("bSaveNew"), QStringLiteral("Guardar y nuevo"));
  bListaArt = boton(barra, QStringLiteral("bListaArt"), QStringLiteral("Lista de artículos(F4)"));
  bPrint = boton(barra, QStringLiteral("bPrint"), QStringLiteral("Imprimir"));
  bEnviar = boton(barra, QStringLiteral("bEnviar"), QStringLiteral("Enviar inventario"));
  bArriba = boton(barra, QStringLiteral("bArriba"), QStringLiteral("Arriba"));
  bAbajo = boton(barra, QStringLiteral("bAbajo"), QStringLiteral("Abajo"));
  bCancelar = boton(barra, QStringLiteral("bCancelar"), QStringLiteral("Cancelar"));
  dxBarButton9 = boton(barra, QStringLiteral("dxBarButton9"), QStringLiteral("Eliminar"));
  for (QToolButton* b :
       {bNew, bEdit, bSaveClose, bSaveNew, bListaArt, bPrint, bEnviar, bCancelar, dxBarButton9, bArriba, bAbajo})
    h->addWidget(b);
  connect(bCancelar, &QToolButton::clicked, this, &Tfinv_mov::cancela);
  connect(dxBarButton9, &QToolButton::clicked, this, &Tfinv_mov::elimina);
  connect(bEnviar, &QToolButton::clicked, this, &Tfinv_mov::envia);
  connect(bArriba, &QToolButton::clicked, this, [this] { mueve(-1); });
  connect(bAbajo, &QToolButton::clicked, this, [this] { mueve(1); });
  h->addStretch();
  connect(bEdit, &QToolButton::toggled, this, &Tfinv_mov::bEditClick);
  connect(bListaArt, &QToolButton::clicked, this, &Tfinv_mov::bListaArtClick);
  connect(bSaveClose, &QToolButton::clicked, this, [this] { guarda(false); });
  connect(bSaveNew, &QToolButton::clicked, this, [this] { guarda(true); });
  // Nuevo asks first, with yes as the default, and only then clears the window and starts a fresh
  // document.
  connect(bNew, &QToolButton::clicked, this, [this] {
    if (!siNo(QStringLiteral("¿Desea iniciar un nuevo documento?"), QStringLiteral("Nuevo"), comun::caja::siNoSi))
      return;
    Limpiar();
    CrearNuevo();
  });
  return barra;
}

QWidget* Tfinv_mov::creaEncabezado() {
  auto* e = new QWidget(this);
  auto* h = new QHBoxLayout(e);
  vSucursal = componente<QComboBox>(e, QStringLiteral("vSucursal"));
  vAlmacenes = componente<QComboBox>(e, QStringLiteral("vAlmacenes"));
  edtFolio = componente<QLineEdit>(e, QStringLiteral("edtFolio"));
  // The folio is never typed: it comes from the loaded count, or from the joined folios of a
  // combination.
  edtFolio->setReadOnly(true);
  vFecha = componente<QDateEdit>(e, QStringLiteral("vFecha"));
  vObs = componente<QLineEdit>(e, QStringLiteral("vObs"));
  vObs->setMaxLength(200);
  for (QWidget* w : std::initializer_list<QWidget*>{vSucursal, vAlmacenes, edtFolio, vFecha, vObs}) h->addWidget(w);
  // clear and addItem also emit this signal. cargaAlmacenes and the other programmatic changes
  // raise cambiandoAlmacen_ so that vAlmacenesChange ignores them.
  connect(vAlmacenes, &QComboBox::currentIndexChanged, this, &Tfinv_mov::vAlmacenesChange);
  return e;
}

QWidget* Tfinv_mov::creaBusqueda() {
  auto* b = new QWidget(this);
  auto* h = new QHBoxLayout(b);
  rb1 = componente<QRadioButton>(b, QStringLiteral("rb1"));
  rb1->setText(QStringLiteral("Clave"));
  rb1->setChecked(true);
  rb2 = componente<QRadioButton>(b, QStringLiteral("rb2"));
  rb2->setText(QStringLiteral("Nombre"));
  vBusca = componente<QLineEdit>(b, QStringLiteral("vBusca"));
  for (QWidget* w : std::initializer_list<QWidget*>{rb1, rb2, vBusca}) h->addWidget(w);
  for (QRadioButton* r : {rb1, rb2})
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (!on) return;
      vBusca->clear();
      buscaCambio();
      vBusca->setFocus();
    });
  connect(vBusca, &QLineEdit::textChanged, this, &Tfinv_mov::buscaCambio);
  return b;
}

void Tfinv_mov::FormCreate() {
  // Only the exact value "S" turns a setting on. A missing value or any other value leaves it off.
  ArtNoContadosSinExist = comun::LeeRegistro({}, QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                                             QStringLiteral("NoArtSinExistencia")) == QLatin1String("S");
  doc.OrdenarAlf = comun::LeeRegistro({}, QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                                      QStringLiteral("OrdenarArticulosAlf")) == QLatin1String("S");
  // The window sees the keys first, whichever of its controls has the focus.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  // The modes are exclusive, so at most one loader runs. CalcTotal then shows whatever lines that
  // loader left.
  if (modo_ == ModoConteo::Nuevo) CrearNuevo();
  if (modo_ == ModoConteo::Abrir) ObtenerDetalle();
  if (modo_ == ModoConteo::Combinar) JuntarDetalles();
  CalcTotal();
}

// Each item carries the warehouse id as its data, which almacenElegido reads back.
void Tfinv_mov::cargaAlmacenes() {
  cambiandoAlmacen_ = true;
  vAlmacenes->clear();
  for (const AlmacenConteo& a : ListaAlmacenes(sesion_)) vAlmacenes->addItem(a.nombre, a.id);
  cambiandoAlmacen_ = false;
}

// Starts a new document on the default warehouse. If findData does not find that id, the index
// becomes -1 and almacenElegido returns -1. almacenPrevio_ is recorded so that a refused change
// can go back to it. SetButtons(true) is called directly because toggled does not fire when bEdit
// is already checked. Focus goes to the warehouse box only when the window did not come back from
// the article list.
void Tfinv_mov::CrearNuevo() {
  doc.FechaCreacion = QDateTime::currentDateTime();
  vFecha->setDate(QDate::currentDate());
  edtFolio->clear();
  cargaAlmacenes();
  const int predet = AlmacenPredeterminado(ListaAlmacenes(sesion_));
  cambiandoAlmacen_ = true;
  vAlmacenes->setCurrentIndex(vAlmacenes->findData(predet));
  cambiandoAlmacen_ = false;
  doc.Almacen_ID = almacenElegido();
  almacenPrevio_ = vAlmacenes->currentIndex();
  vAlmacenes->setEnabled(true);
  doc.Combinado = false;
  doc.Estado = EstadoConteo::Nuevo;
  bEdit->setChecked(true);
  SetButtons(true);
  if (!banderaArt) vAlmacenes->setFocus();
  doc.Nuevo = true;
}

// Resets the lines, the captured-stock memory and the header ids. Estado and Nuevo are left for
// CrearNuevo or ObtenerDetalle to set next. Setting ultimaCapturada_ to -1 makes the next key
// written over a filled line replace that line.
void Tfinv_mov::Limpiar() {
  detalle_.limpia();
  ultimaCapturada_ = -1;
  modelo_->recarga();
  captura_.olvidaExistencias();
  vObs->clear();
  doc.Almacen_ID = doc.ID_Elegido = doc.ID_INV_MICROSIP = 0;
  doc.S.clear();
  doc.Folio.clear();
  vFecha->setDate(QDate::currentDate());
  doc.Combinado = false;
  CalcTotal();
}

namespace {
// Any status text it does not recognize, empty included, counts as Pendiente.
EstadoConteo estadoDe(const QString& estatus) {
  if (estatus == QLatin1String("Aplicado")) return EstadoConteo::Aplicado;
  if (estatus == QLatin1String("Enviado")) return EstadoConteo::Enviado;
  if (estatus == QLatin1String("Cancelado")) return EstadoConteo::Cancelado;
  return EstadoConteo::Pendiente;
}
}  // namespace

// Shows a stored count's warehouse and locks the box, because the warehouse of a stored count does
// not change here.
void Tfinv_mov::muestraAlmacen(int almacen) {
  cargaAlmacenes();
  cambiandoAlmacen_ = true;
  vAlmacenes->setCurrentIndex(vAlmacenes->findData(almacen));
  cambiandoAlmacen_ = false;
  almacenPrevio_ = vAlmacenes->currentIndex();
  vAlmacenes->setEnabled(false);
}

// Does nothing without a list context. Estado must be set before cargaLineas, because it chooses
// where the lines are read from. A non-positive ERP id is stored as 0. The grid is disabled for a
// cancelled count.
void Tfinv_mov::ObtenerDetalle() {
  if (!lista_) return;
  const FilaConteo f = lista_->filaActual();
  doc.Folio = f.Folio;
  doc.ID_Elegido = f.ID;
  doc.IDs = {f.ID};
  doc.Almacen_ID = f.Almacen;
  doc.suc_id = f.Sucursal_Id;
  doc.ID_INV_MICROSIP = f.ID_Microsip > 0 ? f.ID_Microsip : 0;
  doc.Estado = estadoDe(f.Estatus);
  doc.Nuevo = false;
  doc.Combinado = false;
  vObs->setText(f.Descripcion);
  vFecha->setDate(f.Fecha);
  cxGrid1->setEnabled(doc.Estado != EstadoConteo::Cancelado);
  cargaLineas(f);
  edtFolio->setText(f.Folio);
  muestraAlmacen(f.Almacen);
  vFecha->setEnabled(false);
}

// Sent and applied counts read the ERP lines in the chosen order, and cancelled counts read them
// in capture order. When that yields nothing and the count is pending or cancelled, it falls back
// to the window's own stored lines and to Escritorio. So a pending count always reads its own
// lines, and a cancelled count reads its own lines only when it has no ERP lines.
void Tfinv_mov::cargaLineas(const FilaConteo& f) {
  captura_.olvidaExistencias();
  CargaConteo carga(sesion_, captura_);
  std::vector<LineaDetalle> lineas;
  if (doc.Estado == EstadoConteo::Enviado || doc.Estado == EstadoConteo::Aplicado)
    lineas = carga.LineasErp(f.ID, f.Almacen, doc.OrdenarAlf);
  else if (doc.Estado == EstadoConteo::Cancelado)
    lineas = carga.LineasErp(f.ID, f.Almacen, false);
  if (lineas.empty() && (doc.Estado == EstadoConteo::Pendiente || doc.Estado == EstadoConteo::Cancelado)) {
    lineas = carga.LineasPropias({f.ID}, doc.OrdenarAlf);
    Escritorio = carga.Escritorio(f.ID);
  }
  detalle_.carga(std::move(lineas));
  ultimaCapturada_ = -1;
  modelo_->recarga();
}

// Takes the chosen rows in list order. The first row supplies ID_Elegido and the warehouse, and an
// empty choice leaves both at 0. If loading throws, the failure is reported and the grid is
// reloaded with whatever detalle_ still holds.
void Tfinv_mov::JuntarDetalles() {
  if (!lista_) return;
  const std::vector<FilaConteo> elegidos = lista_->elegidos();
  QStringList folios;
  doc.IDs.clear();
  for (const FilaConteo& f : elegidos) {
    folios << f.Folio;
    doc.IDs.push_back(f.ID);
  }
  doc.Combinado = true;
  doc.Nuevo = false;
  doc.Estado = EstadoConteo::Nuevo;
  doc.ID_Elegido = elegidos.empty() ? 0 : elegidos.front().ID;
  doc.Almacen_ID = elegidos.empty() ? 0 : elegidos.front().Almacen;
  edtFolio->setText(folios.join(QLatin1Char(',')));
  try {
    CargaConteo carga(sesion_, captura_);
    captura_.olvidaExistencias();
    detalle_.carga(carga.LineasPropias(doc.IDs, false, true));
    Escritorio = carga.Escritorio(doc.ID_Elegido);
  } catch (const std::exception& e) {
    AvisoSistema(QStringLiteral("No fue posible combinar los elementos seleccionados: ") + comun::TextoExcepcion(e));
  }
  modelo_->recarga();
  if (doc.Almacen_ID > 0) muestraAlmacen(doc.Almacen_ID);
}

// Copies the header into doc before a save or a send. A combination's folio is the comma-joined
// list shown in edtFolio, so it is not copied.
void Tfinv_mov::tomaEncabezado() {
  doc.Almacen_ID = almacenElegido();
  doc.Descripcion = vObs->text();
  doc.FechaDocumento = vFecha->date();
  if (!doc.Combinado) doc.Folio = edtFolio->text();
}

// The list is refreshed only when the send reports success.
void Tfinv_mov::envia() {
  tomaEncabezado();
  ConteoStore store(sesion_);
  EnvioConteo envio(sesion_);
  AccionesConteo acciones(store, envio, Acceso, {.cerrar = [this] { close(); }, .nuevo = {}, .imprimir = {}});
  if (acciones.EnviarInventario(doc, detalle_.paraGuardar()) && lista_) lista_->refresca();
}

bool Tfinv_mov::enLaCombinacion() const {
  return std::find(doc.IDs.begin(), doc.IDs.end(), doc.ID_Elegido) != doc.IDs.end();
}

// An unsaved count or a combination cannot be cancelled. Afterwards the signals are blocked while
// edit mode is switched off, so bEditClick does not run, and SetButtons(false) is called directly.
void Tfinv_mov::cancela() {
  if (doc.ID_Elegido == 0 || doc.Combinado) return;
  ConteoStore store(sesion_);
  if (!store.Cancelar(doc)) return;
  const QSignalBlocker b(bEdit);
  bEdit->setChecked(false);
  SetButtons(false);
  if (lista_) lista_->refresca();
}

void Tfinv_mov::elimina() {
  // In a combination only a count that is really one of the combined ones
  // may go, never whatever row the list happens to show.
  if (doc.ID_Elegido == 0 || (doc.Combinado && !enLaCombinacion())) return;
  ConteoStore store(sesion_);
  if (!store.Eliminar(doc)) return;
  doc.Guardado = true;  // nothing is left to lose
  if (lista_) lista_->refresca();
  close();
}

// Limpiar runs before ObtenerDetalle so the previous count's lines do not mix in. Setting modo_ to
// Abrir makes SetButtons keep the warehouse locked.
void Tfinv_mov::mueve(int paso) {
  // Moving through the list only while viewing: an edit is never dropped on the way.
  if (bEdit->isChecked() || !lista_ || !lista_->mueve(paso)) return;
  Limpiar();
  modo_ = ModoConteo::Abrir;
  ObtenerDetalle();
  CalcTotal();
}

void Tfinv_mov::guarda(bool yNuevo) {
  tomaEncabezado();
  ConteoStore store(sesion_);
  EnvioConteo envio(sesion_);
  AccionesConteo acciones(store, envio, Acceso,
                          {.cerrar = [this] { close(); },
                           .nuevo = [this] { Limpiar(); CrearNuevo(); },
                           .imprimir = [](int) {}});  // printing: next step
  acciones.Guardar(doc, detalle_.paraGuardar(), yNuevo);
}

void Tfinv_mov::CalcTotal() {
  vPartidas->setText(detalle_.textoPartidas());
  lbUnidades->setText(detalle_.textoUnidades());
}

// Returns -1 when nothing is selected. That is why callers such as bListaArtClick reject values
// below 1.
int Tfinv_mov::almacenElegido() const {
  const QVariant d = vAlmacenes->currentData();
  return d.isValid() ? d.toInt() : -1;
}

ContextoCaptura Tfinv_mov::contexto() const {
  return {.almacen = almacenElegido(), .editando = bEdit->isChecked(),
          .preguntaSinExistencia = ArtNoContadosSinExist};
}

// Switching edit on is refused for applied and cancelled counts. The box is then unchecked with
// its signals blocked, so this handler does not run again. Switching edit off is always allowed.
void Tfinv_mov::bEditClick(bool abajo) {
  const char* rechazo = doc.Estado == EstadoConteo::Aplicado  ? "No es posible editar un inventario aplicado"
                        : doc.Estado == EstadoConteo::Cancelado ? "No es posible editar un inventario cancelado"
                                                                : nullptr;
  if (abajo && rechazo) {
    AvisoSistema(QString::fromUtf8(rechazo));
    const QSignalBlocker b(bEdit);
    bEdit->setChecked(false);
    return;
  }
  SetButtons(abajo);
}

// doc.Editado is set on entering edit mode and never cleared here, so closing still asks after
// leaving edit mode unless the count was saved. The date can be edited only when bit 0x80 of
// Acceso is set. The warehouse box is unlocked only in Nuevo mode.
void Tfinv_mov::SetButtons(bool editando) {
  if (editando) doc.Editado = true;
  modelo_->setEditable(editando);
  vObs->setEnabled(editando);
  vFecha->setEnabled(editando && (Acceso & 0x80));
  if (modo_ != ModoConteo::Nuevo) vAlmacenes->setEnabled(false);
}

void Tfinv_mov::claveEscrita(const QString& texto) {
  const Captura r = captura_.captureKey(texto, contexto());
  // A key typed before a warehouse is chosen sends the focus to the warehouse box so the user can
  // pick one.
  if (r.resultado == ResultadoCaptura::SinAlmacen) {
    AvisoSistema(r.texto);
    vAlmacenes->setFocus();
    return;
  }
  if (!r.agregado()) {
    if (!r.texto.isEmpty()) AvisoSistema(r.texto);
    return;
  }
  // A key written over a line that has an article replaces it, unless that
  // line is the one the previous key just filled: a scanner sends key after
  // key into the same cell, and each is a line of its own.
  const bool sobreescribe = detalle_.actual() != ultimaCapturada_;
  modelo_->agrega(r.articulo, 1, QDateTime::currentDateTime(), sobreescribe);
  ultimaCapturada_ = detalle_.actual();
  CalcTotal();
  enfocaClave();
}

// Called by the article picker through AddArt, and subject to the same checks as a typed key. The
// key argument is ignored. An empty fechaHora stamps the current moment. A text that does not
// parse as d/M/yyyy hh:mm:ss is reported and the article is not added. Picked articles never
// replace an existing line.
bool Tfinv_mov::AgregaArt(int articulo, double cantidad, const QString& /*clave*/, const QString& fechaHora) {
  const Captura r = captura_.AgregaArt(articulo, contexto());
  if (!r.agregado()) {
    if (!r.texto.isEmpty()) AvisoSistema(r.texto);
    return false;
  }
  QDateTime momento = QDateTime::currentDateTime();
  if (!fechaHora.isEmpty()) {
    momento = QDateTime::fromString(fechaHora, QStringLiteral("d/M/yyyy hh:mm:ss"));
    if (!momento.isValid()) {
      AvisoSistema(QStringLiteral("'%1' no es una fecha y hora válida").arg(fechaHora));
      return true;
    }
  }
  modelo_->agrega(r.articulo, cantidad, momento, false);
  CalcTotal();
  enfocaClave();
  return true;
}

void Tfinv_mov::cantidadEscrita(int fila, double cantidad) {
  // Zero is accepted. Only negative quantities are refused, and the stored value is left
  // unchanged.
  if (cantidad < 0) {
    AvisoSistema(QStringLiteral("El valor no debe ser negativo"));
    return;
  }
  detalle_.cambiaCantidad(fila, cantidad);
  modelo_->filaCambiada(fila);
  CalcTotal();
}

void Tfinv_mov::entraRejilla() {
  const auto& l = detalle_.lineas();
  // Keeps exactly one blank line at the end for the next key. An empty grid gets one blank line.
  if (l.empty() || l.back().ID_Articulo != 0) modelo_->agregaBlanca();
  CalcTotal();
  enfocaClave();
}

void Tfinv_mov::enfocaClave() {
  // A negative current row means no row is current, so nothing is focused.
  if (detalle_.actual() < 0) return;
  cxGrid1->setCurrentIndex(modelo_->index(detalle_.actual(), ModeloDetalle::Clave));
}

void Tfinv_mov::vAlmacenesChange(int indice) {
  if (cambiandoAlmacen_) return;
  // A lone blank line left by entraRejilla does not count as captured lines.
  const bool conLineas = detalle_.partidas() > 0 && detalle_.lineas().front().ID_Articulo != 0;
  // The hand-over to the article list saved nothing, so it still asks.
  if (doc.Nuevo && conLineas) {
    if (!siNo(QStringLiteral("Se perderá la captura. ¿Desea continuar?"), QStringLiteral("Cancelar"),
              comun::caja::siNoNo)) {
      const QSignalBlocker b(vAlmacenes);
      vAlmacenes->setCurrentIndex(almacenPrevio_);
      return;
    }
    const QSignalBlocker b(vAlmacenes);
    Limpiar();
  }
  // Limpiar zeroed Almacen_ID, so it is read again from the new selection.
  doc.Almacen_ID = almacenElegido();
  almacenPrevio_ = indice;
}

void Tfinv_mov::bListaArtClick() {
  if (!bEdit->isChecked()) {
    AvisoSistema(QStringLiteral("No está modificando el inventario, no se permite agregar artículos"));
    return;
  }
  if (almacenElegido() < 1) {
    AvisoSistema(QStringLiteral("Debe seleccionar un almacén"));
    vAlmacenes->setFocus();
    return;
  }
  // Cancelled and applied counts return without any message.
  if (doc.Estado == EstadoConteo::Cancelado || doc.Estado == EstadoConteo::Aplicado) return;
  enfocaClave();
  if (lista_) lista_->PrimeraVez = false;
  bListaArt->setToolTip(QStringLiteral("Lista de artículos - ESC"));
  shell::AbreModulo(9, QString());
  PrimeraV = false;
  banderaArt = true;  // not Guardado: the lines are still unsaved, so closing still asks
  // The picker's Forma and AddArt point back to this window, so each picked article goes through
  // AgregaArt.
  if (catalogo::Tfcat_articulos_lista* picker = catalogo::fcat_articulos_lista()) {
    picker->Forma = this;
    picker->AddArt = [this](int articulo, double cantidad, const QString& clave, const QString& fechaHora) {
      return AgregaArt(articulo, cantidad, clave, fechaHora);
    };
  }
  // Hidden, not closed: the picker shows it again and it lives on until closed.
  hide();
}

// Rows that do not match are hidden, not removed, so the row indices detalle_ uses stay valid. The
// delegate gets the same words so it can highlight them.
void Tfinv_mov::buscaCambio() {
  const QStringList palabras = comun::PalabrasBusqueda(vBusca->text());
  detalle_.setBusqueda(rb2->isChecked() ? CampoBusqueda::Nombre : CampoBusqueda::Clave, palabras);
  for (int f = 0; f < detalle_.partidas(); ++f) cxGrid1->setRowHidden(f, !detalle_.visible(f));
  // The cast holds because creaComponentes always creates resalta_ as a ResaltaBusqueda.
  static_cast<ResaltaBusqueda*>(resalta_)->palabras = palabras;
  cxGrid1->viewport()->update();
}

// Setting key to 0 marks the key as handled, and eventFilter then swallows the event. Ctrl+Delete
// or Ctrl+B outside edit mode returns with the key unchanged, so the key passes on. Deleting a
// line resets ultimaCapturada_, because the remaining rows shift.
void Tfinv_mov::FormKeyDown(QObject*, int& key, Qt::KeyboardModifiers mods) {
  const bool ctrl = mods & Qt::ControlModifier;
  if (ctrl && (key == Qt::Key_Delete || key == Qt::Key_B)) {
    if (!bEdit->isChecked()) return;
    modelo_->eliminaActual();
    ultimaCapturada_ = -1;
    CalcTotal();
    key = 0;
  } else if (ctrl && key == Qt::Key_M) {
    if (bEdit->isEnabled() && !bEdit->isChecked()) bEdit->click();
    key = 0;
  } else if ((ctrl && key == Qt::Key_G) || key == Qt::Key_F11) {
    if (bSaveClose->isEnabled()) bSaveClose->click();
    key = 0;
  } else if (key == Qt::Key_F12) {
    if (bSaveNew->isEnabled()) bSaveNew->click();
    key = 0;
  } else if (key == Qt::Key_F4) {
    if (bListaArt->isEnabled()) bListaArt->click();
    key = 0;
  } else if (key == Qt::Key_Escape) {  // an open cell editor takes its own Esc first
    close();
    key = 0;
  }
}

bool Tfinv_mov::eventFilter(QObject* o, QEvent* e) {
  // Entering the grid in edit mode makes sure a blank line is ready for the next key.
  if (e->type() == QEvent::FocusIn && o == cxGrid1 && bEdit->isChecked()) entraRejilla();
  // Only key presses from the children go to FormKeyDown. The window's own key presses go straight
  // to the base class.
  if (e->type() == QEvent::KeyPress && o != this) {
    auto* k = static_cast<QKeyEvent*>(e);
    int key = k->key();
    FormKeyDown(o, key, k->modifiers());
    if (key == 0) return true;
  }
  return TMForm::eventFilter(o, e);
}

bool Tfinv_mov::FormCloseQuery() {
  // The hand-over to the article list is not a save: unsaved lines still ask.
  const bool libre = doc.Estado == EstadoConteo::Cancelado || !doc.Editado || doc.Guardado;
  if (libre) return true;
  const bool si = siNo(QStringLiteral("¿Desea cancelar la edición del documento?"), QStringLiteral("Salir"),
                       comun::caja::siNoNo);
  // The list is refreshed whatever the answer.
  if (lista_) lista_->refresca();
  return si;
}

void Tfinv_mov::closeEvent(QCloseEvent* e) {
  if (!FormCloseQuery()) {
    e->ignore();
    return;
  }
  // PrimeraVez is set back only when the close goes ahead.
  if (lista_) lista_->PrimeraVez = true;
  TMForm::closeEvent(e);
}

}  // namespace inventario
