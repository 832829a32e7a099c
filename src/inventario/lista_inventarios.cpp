#include "inventario/lista_inventarios.h"

#include "comun/busqueda.h"
#include "comun/listas.h"
#include "comun/mensaje.h"
#include "comun/periodo_dlg.h"
#include "comun/periodo_store.h"
#include "comun/permisos.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "inventario/lista_inventarios_store.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/mayusculas.h"
#include "plataforma/vista/rejilla.h"
#include "plataforma/vista/tag.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace inventario {

namespace {

constexpr int kModulo = 132;
const QString kTodos = QStringLiteral("Todos");

// The characters besides letters that start a search from the grid.
const QString kSignosBusqueda = QStringLiteral("!#%+-.?@_");

template <class W, class... Args>
W* componente(QWidget* padre, const char* nombre, Args&&... args) {
  auto* w = new W(std::forward<Args>(args)..., padre);
  w->setObjectName(QLatin1String(nombre));
  return w;
}

QToolButton* boton(QWidget* padre, const char* nombre, const QString& texto, QStyle::StandardPixmap icono) {
  auto* b = componente<QToolButton>(padre, nombre);
  b->setText(texto);
  b->setIcon(padre->style()->standardIcon(icono));
  b->setToolButtonStyle(texto.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
  b->setAutoRaise(true);
  return b;
}

// Settings reads and the period's reads may fail (a database out of reach):
// the list still opens, with what could be read.
void intenta(const std::function<void()>& paso) {
  try {
    paso();
  } catch (const std::exception& e) {
    comun::MensajeErrorDatos(e);
  }
}

}  // namespace

TfListaInventarios::TfListaInventarios(QWidget* owner) : TMForm(owner) {
  setObjectName(QStringLiteral("fListaInventarios"));
  setWindowTitle(QStringLiteral("Quolmera "));
  creaComponentes();
}

TfListaInventarios::~TfListaInventarios() {
  // A count window left alive by the article picker reads this list: it
  // may not outlive it.
  for (const QPointer<Tfinv_mov>& v : abiertas_) delete v.data();
}

// --- components ---------------------------------------------------------------

void TfListaInventarios::creaComponentes() {
  mInventarios = new datos::MemTable(this);
  mInventarios->setObjectName(QStringLiteral("mInventarios"));
  ListaInventariosStore::CreaCampos(*mInventarios);
  mInventarios->setFilter([this](const datos::Registro& r) { return PasaBusqueda(r, FieldIndex, ListaP); });
  mInventarios->setFiltered(true);
  mSeleccionados = new datos::MemTable(this);
  mSeleccionados->setObjectName(QStringLiteral("mSeleccionados"));
  mSeleccionados->addField(QStringLiteral("ID"), datos::TipoCampo::Integer);
  mSeleccionados->addField(QStringLiteral("Folio"), datos::TipoCampo::String, 20);
  mSeleccionados->addField(QStringLiteral("Almacen_ID"), datos::TipoCampo::Integer);
  mSeleccionados->addField(QStringLiteral("Almacen"), datos::TipoCampo::String, 20);
  mAlmacenes = new datos::MemTable(this);
  mAlmacenes->setObjectName(QStringLiteral("mAlmacenes"));

  cxGrid1DB = componente<vista::Rejilla>(this, "cxGrid1DB");
  // The tick column has no caption; an empty one would fall back to the field's name.
  cxGrid1DB->setTabla(mInventarios, {{QStringLiteral("Seleccion"), QStringLiteral(" "), true},
                                     {QStringLiteral("Folio"), QStringLiteral("Folio")},
                                     {QStringLiteral("Fecha"), QStringLiteral("Fecha")},
                                     {QStringLiteral("Sucursal"), QStringLiteral("Sucursal")},
                                     {QStringLiteral("Almacén"), QStringLiteral("Almacén")},
                                     {QStringLiteral("Estatus"), QStringLiteral("Estatus")},
                                     {QStringLiteral("Usuario"), QStringLiteral("Usuario")},
                                     {QStringLiteral("Folio_Microsip"), QStringLiteral("Folio Microsip")}});
  cxGrid1DB->setAnchos({24, 110, 170, 180, 200, 100, 120, 120});
  cxGrid1DB->setSelectionMode(QAbstractItemView::ExtendedSelection);
  cxGrid1DB->setTextoCelda([this](const QModelIndex& i, const QString& t) { return textoCelda(i, t); });
  cxGrid1DB->horizontalHeader()->setSectionsClickable(true);
  connect(cxGrid1DB->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfListaInventarios::cabeceraClic);
  connect(cxGrid1DB, &vista::Rejilla::activada, this, [this] {
    if (bOpen->isEnabled()) bOpenClick();
  });
  cxGrid1DB->installEventFilter(this);

  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->addWidget(creaBarra());
  capa->addWidget(cxGrid1DB, 1);
  capa->addWidget(creaPanelInferior());
  creaAviso();
  eligeBusqueda(campo_lista::Folio);
}

QWidget* TfListaInventarios::creaBarra() {
  auto* barra = new QWidget(this);
  barra->setObjectName(QStringLiteral("dxBarManager1Bar1"));
  auto* h = new QHBoxLayout(barra);
  bOpen = boton(barra, "bOpen", QStringLiteral("Abrir"), QStyle::SP_DialogOpenButton);
  dxBarButton8 = boton(barra, "dxBarButton8", QStringLiteral("Nuevo"), QStyle::SP_FileIcon);
  bPeriodo = boton(barra, "bPeriodo", QString(), QStyle::SP_FileDialogDetailedView);
  bPeriodo->setToolTip(QStringLiteral("Periodo que se muestra"));
  vPeriodo = componente<QLineEdit>(barra, "vPeriodo");
  vPeriodo->setReadOnly(true);
  vPeriodo->setStyleSheet(QStringLiteral("color: red;"));
  vPeriodo->setToolTip(QStringLiteral("Periodo que se muestra"));

  bEstatus = boton(barra, "bEstatus", QStringLiteral("Estatus"), QStyle::SP_FileDialogListView);
  bEstatus->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(bEstatus);
  auto* grupo = new QActionGroup(menu);
  grupo->setExclusive(true);
  mPendientes = creaEstatus(menu, grupo, "mPendientes", 1);
  mNormales = creaEstatus(menu, grupo, "mNormales", 2);
  mCancelados = creaEstatus(menu, grupo, "mCancelados", 3);
  mAplicados = creaEstatus(menu, grupo, "mAplicados", 4);
  mTodosEstatus = creaEstatus(menu, grupo, "mTodosEstatus", 0);
  mPendientes->setChecked(true);
  bEstatus->setMenu(menu);

  auto* lAlmacen = componente<QLabel>(barra, "lAlmacen", QStringLiteral("Almacén"));
  vAlmacen = componente<QComboBox>(barra, "vAlmacen");
  vAlmacen->setToolTip(QStringLiteral("Filtrar por almacén"));
  vAlmacen->setMaxVisibleItems(20);
  connect(vAlmacen, &QComboBox::currentIndexChanged, this, &TfListaInventarios::vAlmacenChange);
  bUpdate = boton(barra, "bUpdate", QStringLiteral("Actualizar"), QStyle::SP_BrowserReload);
  bUpdate->setToolTip(QStringLiteral("Actualizar (F5)"));
  // F5 belongs to this list while the focus is in it: the main window holds
  // other module windows, which have keys of their own.
  auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  connect(f5, &QShortcut::activated, bUpdate, &QToolButton::click);
  for (QWidget* w : std::initializer_list<QWidget*>{bOpen, dxBarButton8, bPeriodo, vPeriodo, bEstatus, lAlmacen,
                                                    vAlmacen, bUpdate})
    h->addWidget(w);
  h->addStretch();

  connect(bOpen, &QToolButton::clicked, this, &TfListaInventarios::bOpenClick);
  connect(dxBarButton8, &QToolButton::clicked, this, &TfListaInventarios::dxBarButton8Click);
  connect(bPeriodo, &QToolButton::clicked, this, &TfListaInventarios::bPeriodoClick);
  connect(bUpdate, &QToolButton::clicked, this, &TfListaInventarios::SetDate);
  return barra;
}

QAction* TfListaInventarios::creaEstatus(QMenu* menu, QActionGroup* grupo, const char* nombre, int tag) {
  QAction* a = menu->addAction(OpcionDeTag(tag)->titulo);
  a->setObjectName(QLatin1String(nombre));
  a->setCheckable(true);
  a->setActionGroup(grupo);
  vista::fijaTag(a, tag);
  connect(a, &QAction::triggered, this, [this, a] { DoEstatusClick(a); });
  return a;
}

QWidget* TfListaInventarios::creaPanelInferior() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  auto* h = new QHBoxLayout(panel);
  rFolio = componente<QRadioButton>(panel, "rFolio", QStringLiteral("&Folio"));
  rFolioM = componente<QRadioButton>(panel, "rFolioM", QStringLiteral("& Folio Microsip"));
  vista::fijaTag(rFolio, 1);
  vista::fijaTag(rFolioM, 11);
  rFolio->setChecked(true);
  connect(rFolio, &QRadioButton::clicked, this, [this] { eligeBusqueda(campo_lista::Folio); });
  connect(rFolioM, &QRadioButton::clicked, this, [this] { eligeBusqueda(campo_lista::Folio_Microsip); });
  vBusca = componente<QLineEdit>(panel, "vBusca");
  vBusca->setValidator(new vista::Mayusculas(vBusca));
  vBusca->installEventFilter(this);
  connect(vBusca, &QLineEdit::textChanged, this, &TfListaInventarios::vBuscaChange);
  h->addWidget(rFolio);
  h->addWidget(rFolioM);
  h->addWidget(vBusca, 1);
  return panel;
}

void TfListaInventarios::creaAviso() {
  pAviso = componente<QFrame>(this, "pAviso");
  pAviso->setFrameShape(QFrame::Panel);
  pAviso->setFrameShadow(QFrame::Raised);
  pAviso->setAutoFillBackground(true);
  auto* capa = new QVBoxLayout(pAviso);
  auto* cargando = componente<QLabel>(pAviso, "lCargando", QStringLiteral("Cargando el listado"));
  QFont negrita = cargando->font();
  negrita.setBold(true);
  cargando->setFont(negrita);
  auto* espere = componente<QLabel>(pAviso, "lEspere", QStringLiteral("por favor espere"));
  for (QLabel* l : {cargando, espere}) {
    l->setAlignment(Qt::AlignCenter);
    capa->addWidget(l);
  }
  pAviso->resize(260, 80);
  pAviso->hide();
}

// --- showing ----------------------------------------------------------------------

void TfListaInventarios::showEvent(QShowEvent* e) {
  TMForm::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TfListaInventarios::FormShow() {
  Closing = true;
  intenta([this] { leePeriodos(); });
  llenaAlmacenes();
  intenta([this] { leeEstatusGuardado(); });
  calculaEstatus();
  Closing = false;
  vAlmacenChange();
}

void TfListaInventarios::leePeriodos() {
  comun::PeriodoStore store;
  const QDate hoy = sistema::Hoy();
  store.LeePeriodoCaptura(periodo_, hoy);
  // With nothing stored the list shows every date and no period text.
  if (store.LeePeriodo(periodo_, comun::VistaPeriodo::Entradas, hoy)) comun::MuestraPeriodo(vPeriodo, periodo_);
}

void TfListaInventarios::llenaAlmacenes() {
  comun::Sesion& s = comun::Sesion::actual();
  fb::Query q(s.fbDatabase, s.fbViewTrans);
  comun::LlenaTabla(QStringLiteral("almacenes"), QStringLiteral("almacen_id"), QStringLiteral("nombre"), *mAlmacenes, q);
  const QSignalBlocker quieto(vAlmacen);
  vAlmacen->clear();
  vAlmacen->addItem(kTodos);
  for (int i = 0; i < mAlmacenes->recordCount(); ++i)
    vAlmacen->addItem(mAlmacenes->valueAt(i, 1).toString(), mAlmacenes->valueAt(i, 0));
  vAlmacen->setCurrentIndex(0);
}

void TfListaInventarios::leeEstatusGuardado() {
  QString valor;
  comun::ValorRegistro(comun::UsuarioActual(), QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                       QStringLiteral("FiltroEstatusFis"), valor, true);
  const int tag = OpcionGuardada(valor).tag;
  for (QAction* a : {mPendientes, mNormales, mCancelados, mAplicados, mTodosEstatus})
    if (vista::tagDe(a) == tag) a->setChecked(true);
}

void TfListaInventarios::calculaEstatus() {
  // The first checked item, in the order of OpcionesEstatus.
  for (const OpcionEstatus& o : OpcionesEstatus()) {
    for (QAction* a : {mPendientes, mNormales, mCancelados, mAplicados, mTodosEstatus}) {
      if (vista::tagDe(a) != o.tag || !a->isChecked()) continue;
      cEstatus = o.codigo;
      bEstatus->setText(o.titulo);
      // The pop-up arrow is drawn in the button's corner but left out of its
      // size: without room of its own it runs into the text and the label beside.
      bEstatus->setMinimumWidth(bEstatus->sizeHint().width() +
                                bEstatus->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, bEstatus));
      return;
    }
  }
}

void TfListaInventarios::DoEstatusClick(QAction* item) {
  intenta([item] {
    QString valor = QString::number(vista::tagDe(item));
    comun::ValorRegistro(comun::UsuarioActual(), QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                         QStringLiteral("FiltroEstatusFis"), valor, false);
  });
  calculaEstatus();
  SetDate();
}

void TfListaInventarios::vAlmacenChange() {
  if (Closing) return;
  vAlmacen->setFixedWidth(vAlmacen->fontMetrics().horizontalAdvance(vAlmacen->currentText() + QStringLiteral("AAA")) +
                          vAlmacen->iconSize().width() + 24);
  SetDate();
}

void TfListaInventarios::bPeriodoClick() {
  if (comun::EligePeriodo(this, periodo_, comun::VistaPeriodo::Entradas, vPeriodo) == comun::EleccionPeriodo::Guardada)
    SetDate();
}

// --- loading ------------------------------------------------------------------------

void TfListaInventarios::SetDate() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  pAviso->move((width() - pAviso->width()) / 2, (height() - pAviso->height()) / 2);
  pAviso->show();
  pAviso->raise();
  pAviso->repaint();
  const int fila = mInventarios->recNo();
  cxGrid1DB->setUpdatesEnabled(false);
  try {
    cargaFilas();
  } catch (const std::exception& e) {
    terminaCarga(fila);
    comun::MensajeErrorDatos(e);
    return;
  }
  terminaCarga(fila);
}

FiltroLista TfListaInventarios::filtro() const {
  FiltroLista f;
  f.estatus = cEstatus;
  if (periodo_.cPeriodo != comun::Periodo::Todos) {
    f.periodo = periodo_.rango(sistema::Hoy());
    // Without a capture period in the ERP its kind lists every date.
    if (periodo_.cPeriodo == comun::Periodo::Captura && !(f.periodo->desde.isValid() && f.periodo->hasta.isValid()))
      f.periodo.reset();
  }
  if (vAlmacen->currentIndex() > 0) f.almacen = vAlmacen->currentData().toInt();
  return f;
}

void TfListaInventarios::cargaFilas() {
  comun::Sesion& s = comun::Sesion::actual();
  ListaInventariosStore(s.fbDatabase, s.fbViewTrans).Carga(*mInventarios, filtro());
}

void TfListaInventarios::terminaCarga(int fila) {
  mInventarios->addIndex(QStringLiteral("FECHA"));
  aplicaOrden();
  pAviso->hide();
  QApplication::restoreOverrideCursor();
  cxGrid1DB->setUpdatesEnabled(true);
  irA(std::max(fila, 0));
}

// --- grid sort memory -------------------------------------------------------------

void TfListaInventarios::cabeceraClic(int columna) {
  const auto& columnas = cxGrid1DB->modelo()->columns();
  if (columna < 0 || columna >= columnas.size()) return;
  const bool agrega = QApplication::keyboardModifiers() & Qt::ShiftModifier;
  orden_ = orden_.trasClic(columnas[columna].campo, agrega);
  const int fila = mInventarios->recNo();
  aplicaOrden();
  irA(std::max(fila, 0));
}

void TfListaInventarios::aplicaOrden() {
  QHeaderView* cabecera = cxGrid1DB->horizontalHeader();
  cabecera->setSortIndicatorShown(!orden_.vacio());
  if (orden_.vacio()) return;
  mInventarios->sortBy(orden_.claves());
  cabecera->setSortIndicator(cxGrid1DB->modelo()->columnOfField(orden_.campos.front()),
                             orden_.descendente ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// --- search ---------------------------------------------------------------------------

void TfListaInventarios::eligeBusqueda(int campo) {
  FieldIndex = campo;
  cxGrid1DB->setColumnasResaltadas({cxGrid1DB->modelo()->columnOfField(mInventarios->field(campo).nombre)});
  {
    const QSignalBlocker quieto(vBusca);
    vBusca->clear();
  }
  ListaP.clear();
  cxGrid1DB->setPalabras(ListaP);
  mInventarios->refilter();
  vBusca->setFocus();
}

void TfListaInventarios::vBuscaChange(const QString& texto) {
  const QStringList palabras = comun::PalabrasBusqueda(texto);
  if (palabras == ListaP) return;
  const bool refina = comun::RefinaPalabras(ListaP, palabras);
  ListaP = palabras;
  cxGrid1DB->setPalabras(ListaP);
  // One more word can only hide rows: only the rows shown are tested again.
  if (refina) mInventarios->refilterWithin();
  else mInventarios->refilter();
}

QString TfListaInventarios::textoCelda(const QModelIndex& indice, const QString& mostrado) const {
  const auto& columnas = cxGrid1DB->modelo()->columns();
  if (columnas.value(indice.column()).campo == QLatin1String("Fecha"))
    return TextoFechaLista(mInventarios->valueAt(indice.row(), campo_lista::Fecha).toDateTime());
  return mostrado;
}

// --- keys -------------------------------------------------------------------------------

bool TfListaInventarios::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (o == cxGrid1DB && teclaRejilla(k)) return true;
    if (o == vBusca && teclaBusca(k)) return true;
  }
  return TMForm::eventFilter(o, e);
}

bool TfListaInventarios::teclaRejilla(QKeyEvent* k) {
  const QString t = k->text();
  // Folios begin with letters; digits stay with the grid.
  if (t.size() == 1 && (t[0].isLetter() || kSignosBusqueda.contains(t[0]))) {
    vBusca->setFocus();
    vBusca->setText(t.toUpper());
    vBusca->end(false);
    return true;
  }
  if (k->key() == Qt::Key_Escape) {
    vBusca->clear();
    vBusca->setFocus();
    return true;
  }
  return false;
}

bool TfListaInventarios::teclaBusca(QKeyEvent* k) {
  switch (k->key()) {
    case Qt::Key_Escape: vBusca->clear(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (bOpen->isEnabled()) bOpenClick();
      return true;
    default: return cxGrid1DB->mueveConTecla(k->key());
  }
}

void TfListaInventarios::irA(int fila) {
  if (mInventarios->isEmpty()) return;
  mInventarios->goTo(std::max(fila, 0));
}

// --- what the count window reads ---------------------------------------------------

FilaConteo TfListaInventarios::filaDe(const datos::MemTable& m) {
  FilaConteo f;
  if (m.recNo() < 0) return f;
  f.ID = m.asInteger(QStringLiteral("ID"));
  f.Folio = m.asString(QStringLiteral("Folio"));
  f.Folio_Completo = m.asString(QStringLiteral("Folio_Completo"));
  f.Almacen = m.asInteger(QStringLiteral("Almacen_ID"));
  f.Descripcion = m.asString(QStringLiteral("Descripcion"));
  // The count's own date: the window saves what it shows, and showing the
  // creation moment would overwrite the date the user gave the count.
  f.Fecha = m.value(QStringLiteral("Fecha_Documento")).toDate();
  f.Sucursal_Id = m.asInteger(QStringLiteral("Sucursal_Id"));
  f.ID_Microsip = m.asString(QStringLiteral("ID_Microsip")).toInt();
  f.Estatus = m.asString(QStringLiteral("Estatus"));
  return f;
}

FilaConteo TfListaInventarios::filaActual() const { return filaDe(*mInventarios); }

std::vector<FilaConteo> TfListaInventarios::elegidos() const {
  std::vector<FilaConteo> r;
  for (int i = 0; i < mSeleccionados->recordCount(); ++i) {
    FilaConteo f;
    f.ID = mSeleccionados->valueAt(i, 0).toInt();
    f.Folio = mSeleccionados->valueAt(i, 1).toString();
    f.Almacen = mSeleccionados->valueAt(i, 2).toInt();
    f.Estatus = QStringLiteral("Pendiente");
    r.push_back(f);
  }
  return r;
}

bool TfListaInventarios::mueve(int paso) {
  const int destino = mInventarios->recNo() + paso;
  if (mInventarios->recNo() < 0 || destino < 0 || destino >= mInventarios->recordCount()) return false;
  mInventarios->goTo(destino);
  return true;
}

// --- opening a count ----------------------------------------------------------------

void TfListaInventarios::bOpenClick() {
  if (mInventarios->isEmpty()) return;
  if (!comun::TienePermiso(kModulo, 0x2, QStringLiteral("consultar un inventario."))) return;
  muestraConteo(ModoConteo::Abrir);
}

void TfListaInventarios::dxBarButton8Click() {
  if (!comun::TienePermiso(kModulo, 0x4, QStringLiteral("hacer un nuevo inventario."))) return;
  if (!reuneSeleccionados()) return;
  muestraConteo(mSeleccionados->recordCount() >= 2 ? ModoConteo::Combinar : ModoConteo::Nuevo);
}

// Only the ticked rows the list shows are taken (and counted): a tick
// hidden by the search would otherwise join a combination the user cannot see.
bool TfListaInventarios::reuneSeleccionados() {
  mSeleccionados->emptyTable();
  Seleccion s;
  try {
    s = ReuneSeleccion(FilasMostradas(*mInventarios));
  } catch (const std::exception& e) {
    AvisoSistema(QStringLiteral("No fue posible calcular los elementos seleccionados: ") + comun::TextoExcepcion(e));
    return true;
  }
  if (!s.rechazo.isEmpty()) {
    AvisoSistema(s.rechazo);
    return false;
  }
  for (const FilaMarcada& f : s.elegidas) mSeleccionados->appendRecord({f.ID, f.Folio, f.Almacen_ID, f.Almacen});
  return true;
}

void TfListaInventarios::muestraConteo(ModoConteo modo) {
  // A count window still with the article picker has cleared PrimeraVez;
  // the new window loads its document only while it is set.
  PrimeraVez = true;
  try {
    finv_mov_ = shell::TMForm::Crea<Tfinv_mov>(modo, this, nullptr);
  } catch (const std::exception& e) {
    comun::MensajeErrorDatos(e);
    return;
  }
  abiertas_.removeAll(nullptr);
  abiertas_.append(finv_mov_);
  if (modo != ModoConteo::Abrir) {
    finv_mov_->bSaveClose->setEnabled(true);
    finv_mov_->bEdit->setChecked(true);  // edit mode, as SetButtons sets it
  }
  vista::Dialogos::actual().modal(*finv_mov_);
  // Gone already: its unsaved edit was dropped, which released it.
  if (!finv_mov_) {
    SetDate();
    return;
  }
  // Handed to the article picker: it lives on, and the list stays as it is.
  if (!finv_mov_->PrimeraV) return;
  delete finv_mov_.data();
  bUpdate->click();
}

// --- closing ---------------------------------------------------------------------------

void TfListaInventarios::closeEvent(QCloseEvent* e) {
  Closing = true;
  TMForm::closeEvent(e);
}

}  // namespace inventario
