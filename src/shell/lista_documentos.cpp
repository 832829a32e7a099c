/*
 * Implements the shared document-list window. construye builds the memory table with its search
 * filter, the grid, the tool bar, the bottom search panel and the hidden loading notice, and calls
 * the derived list's hooks for fields, columns, widths and extra controls. On a requested show,
 * FormShow reads the view period, fills the warehouse combo and restores the stored status while
 * Closing holds loading back, then starts the first load. Every reload goes through SetDate: it
 * shows the notice, lets the derived cargaFilas fill mInventarios, then reapplies the date index,
 * the remembered sort and the previous row number. Typing in the grid or the search box narrows
 * the rows through the table's filter on the chosen field.
 */
#include "shell/lista_documentos.h"

#include "comun/busqueda.h"
#include "comun/mensaje.h"
#include "comun/periodo_dlg.h"
#include "comun/periodo_store.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "shell/lista_documentos_store.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/componente.h"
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

namespace shell {

namespace {

// The characters besides letters that start a search from the grid.
const QString kSignosBusqueda = QStringLiteral("!#%+-.?@_");

using vista::componente;

// Makes an auto-raised tool button through componente. An empty text gives an icon-only button, as
// bPeriodo is; any other text is shown beside the icon.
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
    // Only std::exception is caught here; the message is shown and the caller carries on as though
    // the step had finished.
    comun::MensajeErrorDatos(e);
  }
}

}  // namespace

// Keeps a reference to the options vector, not a copy, so the caller's vector must outlive the
// window. Nothing is built here: the derived constructor calls construye.
ListaDocumentos::ListaDocumentos(QWidget* owner, const std::vector<OpcionEstatus>& opciones)
    : TMForm(owner), opciones_(opciones) {}

ListaDocumentos::~ListaDocumentos() = default;

// --- components ---------------------------------------------------------------

void ListaDocumentos::construye(const std::vector<ItemEstatus>& menu, int tagInicial) {
  // The table is parented to the window. Its filter runs PasaBusqueda on each row with the
  // searched field FieldIndex and the words ListaP, so changing either one needs a refilter before
  // the rows follow.
  mInventarios = new datos::MemTable(this);
  mInventarios->setObjectName(QStringLiteral("mInventarios"));
  creaCampos(*mInventarios);
  mInventarios->setFilter([this](const datos::Registro& r) { return PasaBusqueda(r, FieldIndex, ListaP); });
  mInventarios->setFiltered(true);

  cxGrid1DB = componente<vista::Rejilla>(this, "cxGrid1DB");
  cxGrid1DB->setTabla(mInventarios, columnas());
  cxGrid1DB->setAnchos(anchos());
  cxGrid1DB->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Cells of the column bound to the field named Fecha take their text from the derived textoFecha
  // for that row; every other cell keeps the text the model gave.
  cxGrid1DB->setTextoCelda([this](const QModelIndex& i, const QString& t) {
    return cxGrid1DB->modelo()->columns().value(i.column()).campo == QLatin1String("Fecha") ? textoFecha(i.row()) : t;
  });
  cxGrid1DB->horizontalHeader()->setSectionsClickable(true);
  // Header clicks drive the list's own sort memory in cabeceraClic.
  connect(cxGrid1DB->horizontalHeader(), &QHeaderView::sectionClicked, this, &ListaDocumentos::cabeceraClic);
  // Activating a row opens it only while Abrir is enabled, so a list that disables opening blocks
  // this path too.
  connect(cxGrid1DB, &vista::Rejilla::activada, this, [this] {
    if (bOpen->isEnabled()) bOpenClick();
  });
  // The window filters the grid's keys so that typing a letter in the grid moves into the search
  // box (teclaRejilla).
  cxGrid1DB->installEventFilter(this);

  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->addWidget(creaBarra(menu, tagInicial));
  capa->addWidget(cxGrid1DB, 1);
  capa->addWidget(creaPanelInferior());
  // The notice is a child of the window but not part of the layout, so it can lie over the grid;
  // SetDate centres it on each load.
  creaAviso();
  // Runs after the bottom panel exists, so the search box is cleared and takes the focus; Folio as
  // the first searched field matches rFolio's checked state.
  eligeBusqueda(mInventarios->fieldIndex(QStringLiteral("Folio")));
}

QWidget* ListaDocumentos::creaBarra(const std::vector<ItemEstatus>& menu, int tagInicial) {
  auto* barra = new QWidget(this);
  barra->setObjectName(QStringLiteral("barraHerramientas"));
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
  auto* submenu = new QMenu(bEstatus);
  auto* grupo = new QActionGroup(submenu);
  grupo->setExclusive(true);
  for (const ItemEstatus& item : menu) {
    // Each menu item takes its caption from the option with the same tag; an item whose tag has no
    // option gets an empty caption.
    const auto o = std::find_if(opciones_.begin(), opciones_.end(), [&](const OpcionEstatus& x) { return x.tag == item.tag; });
    QAction* a = submenu->addAction(o != opciones_.end() ? o->titulo : QString());
    a->setObjectName(QLatin1String(item.nombre));
    a->setCheckable(true);
    // The exclusive group keeps at most one status checked. The item whose tag equals tagInicial
    // starts checked, and a stored choice may replace it when the window is shown.
    a->setActionGroup(grupo);
    vista::fijaTag(a, item.tag);
    a->setChecked(item.tag == tagInicial);
    // Choosing an item stores it, recomputes cEstatus and reloads (DoEstatusClick).
    connect(a, &QAction::triggered, this, [this, a] { DoEstatusClick(a); });
    items_.append(a);
  }
  bEstatus->setMenu(submenu);

  auto* lAlmacen = componente<QLabel>(barra, "lAlmacen", QStringLiteral("Almacén"));
  vAlmacen = componente<QComboBox>(barra, "vAlmacen");
  vAlmacen->setToolTip(QStringLiteral("Filtrar por almacén"));
  vAlmacen->setMaxVisibleItems(20);
  // llenaAlmacenes blocks this signal while it rebuilds the items, and Closing stops the handler
  // during FormShow, so only the user's own choice reloads from here.
  connect(vAlmacen, &QComboBox::currentIndexChanged, this, &ListaDocumentos::vAlmacenChange);
  bUpdate = boton(barra, "bUpdate", QStringLiteral("Actualizar"), QStyle::SP_BrowserReload);
  bUpdate->setToolTip(QStringLiteral("Actualizar (F5)"));
  // F5 belongs to this list while the focus is in it: the main window holds
  // other module windows, which have keys of their own.
  auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  connect(f5, &QShortcut::activated, bUpdate, &QToolButton::click);
  // Derived lists add their own controls through agregaABarra after the warehouse combo and before
  // Actualizar.
  for (QWidget* w : std::initializer_list<QWidget*>{bOpen, dxBarButton8, bPeriodo, vPeriodo, bEstatus, lAlmacen, vAlmacen})
    h->addWidget(w);
  agregaABarra(h, barra);
  h->addWidget(bUpdate);
  h->addStretch();

  connect(bOpen, &QToolButton::clicked, this, &ListaDocumentos::bOpenClick);
  connect(dxBarButton8, &QToolButton::clicked, this, &ListaDocumentos::dxBarButton8Click);
  connect(bPeriodo, &QToolButton::clicked, this, &ListaDocumentos::bPeriodoClick);
  // Actualizar reloads through SetDate, and F5 reaches the same slot by clicking the button.
  connect(bUpdate, &QToolButton::clicked, this, &ListaDocumentos::SetDate);
  return barra;
}

// Linear search of the status items by tag; nullptr when no item carries it.
QAction* ListaDocumentos::itemEstatus(int tag) const {
  for (QAction* a : items_)
    if (vista::tagDe(a) == tag) return a;
  return nullptr;
}

QWidget* ListaDocumentos::creaPanelInferior() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  auto* h = new QHBoxLayout(panel);
  // rFolio carries tag 1 and starts checked; clicking it makes Folio the searched field again,
  // which clears the words.
  rFolio = componente<QRadioButton>(panel, "rFolio", QStringLiteral("&Folio"));
  vista::fijaTag(rFolio, 1);
  rFolio->setChecked(true);
  connect(rFolio, &QRadioButton::clicked, this,
          [this] { eligeBusqueda(mInventarios->fieldIndex(QStringLiteral("Folio"))); });
  h->addWidget(rFolio);
  // Derived lists add the radio buttons for their other searched fields between rFolio and the
  // box.
  agregaBusquedas(h, panel);
  vBusca = componente<QLineEdit>(panel, "vBusca");
  vBusca->setValidator(new vista::Mayusculas(vBusca));
  // The box's keys go through eventFilter to teclaBusca: Escape, Enter and row moves.
  vBusca->installEventFilter(this);
  connect(vBusca, &QLineEdit::textChanged, this, &ListaDocumentos::vBuscaChange);
  h->addWidget(vBusca, 1);
  return panel;
}

void ListaDocumentos::creaAviso() {
  // A fixed 260 by 80 raised panel with two centred lines, hidden until SetDate shows it.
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

void ListaDocumentos::showEvent(QShowEvent* e) {
  // Only a show the program asks for runs FormShow; a spontaneous show from the window system does
  // not reload.
  TMForm::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void ListaDocumentos::FormShow() {
  // Closing stays true through the whole set-up so that filling the combos and restoring the
  // status do not each start a load. The single load comes from vAlmacenChange at the end, after
  // Closing is cleared.
  Closing = true;
  // A failure to read the periods or the stored status is reported and the list opens with what it
  // has; llenaAlmacenes catches its own errors.
  intenta([this] { leePeriodos(); });
  llenaAlmacenes();
  if (recuerdaEstatus()) intenta([this] { leeEstatusGuardado(); });
  // Runs after the stored choice is restored, so cEstatus and the button's caption match the item
  // finally checked.
  calculaEstatus();
  antesDeCargar();
  Closing = false;
  vAlmacenChange();
}

void ListaDocumentos::leePeriodos() {
  comun::PeriodoStore store;
  const QDate hoy = sistema::Hoy();
  // The capture period is read first; the stored view period of this list's kind (vistaPeriodo)
  // then fills periodo_ and the period text.
  store.LeePeriodoCaptura(periodo_, hoy);
  // With nothing stored the list shows every date and no period text.
  if (store.LeePeriodo(periodo_, vistaPeriodo(), hoy)) comun::MuestraPeriodo(vPeriodo, periodo_);
}

void ListaDocumentos::llenaAlmacenes() {
  std::vector<AlmacenLista> almacenes;
  try {
    almacenes = ListaDocumentosStore(comun::Sesion::actual()).Almacenes();
  } catch (const std::exception& e) {
    // The list still opens, with every warehouse as its only choice.
    comun::Mensaje(comun::TextoExcepcion(e), QStringLiteral("Error"), comun::caja::error);
  }
  // Blocked so that clearing and refilling do not fire vAlmacenChange. Index 0 is the
  // every-warehouse item with no data; each warehouse keeps its id as item data for
  // almacenElegido.
  const QSignalBlocker quieto(vAlmacen);
  vAlmacen->clear();
  vAlmacen->addItem(textoTodosAlmacenes());
  for (const AlmacenLista& a : almacenes) vAlmacen->addItem(a.nombre, a.id);
  vAlmacen->setCurrentIndex(0);
}

void ListaDocumentos::leeEstatusGuardado() {
  QString valor;
  // The same user value that DoEstatusClick writes the clicked tag into. The derived
  // opcionGuardada maps the text to an option; a value it does not recognise leaves the menu as it
  // was.
  comun::ValorRegistro(comun::UsuarioActual(), QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                       QStringLiteral("FiltroEstatusFis"), valor, true);
  if (const OpcionEstatus* o = opcionGuardada(valor))
    if (QAction* a = itemEstatus(o->tag)) a->setChecked(true);
}

void ListaDocumentos::calculaEstatus() {
  // The first checked item, in the order of the list's options.
  for (const OpcionEstatus& o : opciones_) {
    QAction* a = itemEstatus(o.tag);
    if (!a || !a->isChecked()) continue;
    cEstatus = o.codigo;
    bEstatus->setText(leyendaEstatus(o));
    // The pop-up arrow is drawn in the button's corner but left out of its
    // size: without room of its own it runs into the text and the label beside.
    bEstatus->setMinimumWidth(bEstatus->sizeHint().width() +
                              bEstatus->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, bEstatus));
    return;
  }
}

void ListaDocumentos::DoEstatusClick(QAction* item) {
  // The tag is stored as its decimal text (tag 3 becomes "3") for opcionGuardada to read on the
  // next opening. A failed write is reported, and the status is still recomputed and the list
  // reloaded.
  if (recuerdaEstatus()) intenta([item] {
    QString valor = QString::number(vista::tagDe(item));
    comun::ValorRegistro(comun::UsuarioActual(), QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                         QStringLiteral("FiltroEstatusFis"), valor, false);
  });
  calculaEstatus();
  SetDate();
}

void ListaDocumentos::vAlmacenChange() {
  if (Closing) return;
  // Sizes the combo to its current text plus three A's, the icon width and 24 pixels, so the box
  // grows or shrinks with the chosen warehouse's name before the reload.
  vAlmacen->setFixedWidth(vAlmacen->fontMetrics().horizontalAdvance(vAlmacen->currentText() + QStringLiteral("AAA")) +
                          vAlmacen->iconSize().width() + 24);
  SetDate();
}

void ListaDocumentos::bPeriodoClick() {
  // Only a choice the dialog reports as saved reloads; any other outcome leaves the rows as they
  // are.
  if (comun::EligePeriodo(this, periodo_, vistaPeriodo(), vPeriodo) == comun::EleccionPeriodo::Guardada)
    SetDate();
}

// --- loading ------------------------------------------------------------------------

void ListaDocumentos::SetDate() {
  // terminaCarga undoes the wait cursor, the notice and the frozen grid on both the normal and the
  // failed path, so a std::exception from cargaFilas does not leave the cursor overridden.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  pAviso->move((width() - pAviso->width()) / 2, (height() - pAviso->height()) / 2);
  pAviso->show();
  pAviso->raise();
  // Paints the notice at once, since the load runs on this thread before the event loop could
  // paint it.
  pAviso->repaint();
  // The row number, not the record, is kept: row 12 before the reload is row 12 after it, whatever
  // rows the load brought.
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

std::optional<comun::RangoFechas> ListaDocumentos::periodoElegido() const {
  if (periodo_.cPeriodo == comun::Periodo::Todos) return std::nullopt;
  std::optional<comun::RangoFechas> r = periodo_.rango(sistema::Hoy());
  // Without a capture period in the ERP its kind lists every date.
  if (periodo_.cPeriodo == comun::Periodo::Captura && !(r->desde.isValid() && r->hasta.isValid())) r.reset();
  return r;
}

std::optional<int> ListaDocumentos::almacenElegido() const {
  // Index 0 is the every-warehouse item; any later item yields the id that llenaAlmacenes stored.
  if (vAlmacen->currentIndex() > 0) return vAlmacen->currentData().toInt();
  return std::nullopt;
}

void ListaDocumentos::terminaCarga(int fila) {
  // The FECHA index is added after each load, and the remembered sort is then applied over it.
  mInventarios->addIndex(QStringLiteral("FECHA"));
  aplicaOrden();
  pAviso->hide();
  QApplication::restoreOverrideCursor();
  cxGrid1DB->setUpdatesEnabled(true);
  // A negative row number becomes 0, and irA does nothing when the reload left no rows.
  irA(std::max(fila, 0));
}

// --- grid sort memory -------------------------------------------------------------

void ListaDocumentos::cabeceraClic(int columna) {
  const auto& cols = cxGrid1DB->modelo()->columns();
  // Clicks outside the list of columns are ignored.
  if (columna < 0 || columna >= cols.size()) return;
  // Holding Shift passes agrega as true to trasClic; a plain click passes false. The row number is
  // kept across the re-sort, as on a reload.
  const bool agrega = QApplication::keyboardModifiers() & Qt::ShiftModifier;
  orden_ = orden_.trasClic(cols[columna].campo, agrega);
  const int fila = mInventarios->recNo();
  aplicaOrden();
  irA(std::max(fila, 0));
}

void ListaDocumentos::aplicaOrden() {
  QHeaderView* cabecera = cxGrid1DB->horizontalHeader();
  // An empty sort hides the header's indicator and leaves the table's order alone. Otherwise the
  // table is sorted by all the keys, while the indicator shows only the first field and its
  // direction.
  cabecera->setSortIndicatorShown(!orden_.vacio());
  if (orden_.vacio()) return;
  mInventarios->sortBy(orden_.claves());
  cabecera->setSortIndicator(cxGrid1DB->modelo()->columnOfField(orden_.campos.front()),
                             orden_.descendente ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// --- search ---------------------------------------------------------------------------

void ListaDocumentos::eligeBusqueda(int campo) {
  // Switching the searched field clears the box with its signals blocked, so vBuscaChange does not
  // run; the words are then emptied and the table refiltered, so every row shows again.
  FieldIndex = campo;
  cxGrid1DB->setColumnasResaltadas({cxGrid1DB->modelo()->columnOfField(mInventarios->field(campo).nombre)});
  if (vBusca) {
    const QSignalBlocker quieto(vBusca);
    vBusca->clear();
  }
  ListaP.clear();
  cxGrid1DB->setPalabras(ListaP);
  mInventarios->refilter();
  if (vBusca) vBusca->setFocus();
}

void ListaDocumentos::vBuscaChange(const QString& texto) {
  const QStringList palabras = comun::PalabrasBusqueda(texto);
  // When the parsed words equal the current ones, nothing is refiltered.
  if (palabras == ListaP) return;
  const bool refina = comun::RefinaPalabras(ListaP, palabras);
  ListaP = palabras;
  cxGrid1DB->setPalabras(ListaP);
  // One more word can only hide rows: only the rows shown are tested again.
  if (refina) mInventarios->refilterWithin();
  else mInventarios->refilter();
}

// --- keys -------------------------------------------------------------------------------

bool ListaDocumentos::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Keys of the grid and of the search box are handled here first; anything they leave goes on
    // to TMForm's filter.
    if (o == cxGrid1DB && teclaRejilla(k)) return true;
    if (o == vBusca && teclaBusca(k)) return true;
  }
  return TMForm::eventFilter(o, e);
}

bool ListaDocumentos::teclaRejilla(QKeyEvent* k) {
  const QString t = k->text();
  // Folios begin with letters; digits stay with the grid.
  if (t.size() == 1 && (t[0].isLetter() || kSignosBusqueda.contains(t[0]))) {
    vBusca->setFocus();
    // The typed character starts a fresh search: it replaces the box's text rather than adding to
    // it, in upper case, with the cursor at the end.
    vBusca->setText(t.toUpper());
    vBusca->end(false);
    return true;
  }
  // Escape in the grid empties the search, showing every row again, and moves the focus to the
  // box.
  if (k->key() == Qt::Key_Escape) {
    vBusca->clear();
    vBusca->setFocus();
    return true;
  }
  return false;
}

bool ListaDocumentos::teclaBusca(QKeyEvent* k) {
  switch (k->key()) {
    // Escape clears the box. Enter opens the current row when Abrir is enabled and is consumed
    // either way. Any other key is consumed only when mueveConTecla reports that it moved the
    // grid.
    case Qt::Key_Escape: vBusca->clear(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (bOpen->isEnabled()) bOpenClick();
      return true;
    default: return cxGrid1DB->mueveConTecla(k->key());
  }
}

void ListaDocumentos::irA(int fila) {
  if (mInventarios->isEmpty()) return;
  mInventarios->goTo(std::max(fila, 0));
}

// --- document windows -------------------------------------------------------------------

void ListaDocumentos::trasModal(QPointer<QWidget> ventana, bool primeraV) {
  // A null pointer means the window is already gone; the list just reloads.
  if (!ventana) {
    SetDate();
    return;
  }
  // When primeraV is false, the window has been handed on, so it is neither deleted nor reloaded
  // here.
  if (!primeraV) return;
  delete ventana.data();
  // The reload goes through the Actualizar button's click, the same path the user takes.
  bUpdate->click();
}

// --- closing ---------------------------------------------------------------------------

void ListaDocumentos::closeEvent(QCloseEvent* e) {
  // Closing is set before the base close so that no combo change during teardown starts a load.
  Closing = true;
  TMForm::closeEvent(e);
}

}  // namespace shell
