/*
 * Implements the list-pick dialogs. A driver takes the column descriptions from the shared
 * ColumnasLista. Arma builds the grid columns, and one search option per searchable column, on the
 * caller's MemTable. FormShow then sorts by the chosen field and makes the search box either
 * filter by words or jump to the nearest row. Accepting copies the current row's first two fields
 * into ListaValor1 and ListaValor2, which is how callers read the choice. TFListaCh adds a
 * check-box grid with a select/invert/clear menu, used in place of Lista when casillas is set. A
 * filter installed by the dialog is swapped back for the caller's on close or destruction.
 */
#include "comun/lista_seleccion.h"

#include "plataforma/datos/memtable_model.h"
#include "plataforma/vista/componente.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/rejilla.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace comun {

// Set by the caller before a driver runs; when it is empty, both drivers return kListaCancelada
// without opening a window.
QStringList ColumnasLista;
// Fields 0 and 1 of the last accepted row, as text. A cancel leaves them untouched, so they keep
// an earlier choice.
QString ListaValor1;
QString ListaValor2;

namespace {

// Used both for the first resize and for the fixed size set in Arma.
constexpr int kAltoLista = 392;
constexpr int kAltoPanel = 73;
// Page Up and Page Down in the search box move by this many rows.
constexpr int kFilasPagina = 14;
const QString kSeparador = QStringLiteral(" ");

using vista::componente;

vista::Rejilla* creaRejilla(QWidget* padre, const char* nombre) {
  auto* r = componente<vista::Rejilla>(padre, nombre);
  r->setFilasPorPagina(kFilasPagina);
  return r;
}

// A field of the current row as the lists hand it on; empty without a row.
QString textoActual(const datos::MemTable& t, int campo) {
  const QVariant v = t.value(campo);
  // A boolean goes through QVariant::toString, which gives "true" or "false". Other types use the
  // model's textoDe conversion.
  if (t.field(campo).tipo == datos::TipoCampo::Boolean) return v.isValid() ? v.toString() : QString();
  return datos::MemTableModel::textoDe(t.field(campo).tipo, v);
}

int corre(TFLista& ventana, datos::MemTable& mem, const QString& titulo, int busqueda) {
  ventana.Arma(mem, ColumnasLista, busqueda);
  ventana.setWindowTitle(titulo);
  // Any other result, including closing the window, is reported as kListaCancelada.
  return vista::Dialogos::actual().modal(ventana) == kListaAceptada ? kListaAceptada : kListaCancelada;
}

}  // namespace

// --- the single-choice list -----------------------------------------------------

TFLista::TFLista(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FLista"));
  setWindowTitle(QStringLiteral("Lista"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  creaComponentes();
  resize(404, kAltoLista);
}

// Restores the caller's filter even when the window is destroyed without going through done.
TFLista::~TFLista() { FormClose(); }

void TFLista::creaComponentes() {
  Lista = creaRejilla(this, "Lista");
  // The data grid shows cells as stored; the words are sought in capitals.
  Lista->setResaltaSinMayusculas(true);
  connect(Lista, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    // Double click accepts only while Aceptar is enabled, which outside check mode means the list
    // has rows.
    if (i.isValid() && Aceptar->isEnabled()) AceptarClick();
  });

  auto* panel = componente<QWidget>(this, "Panel1");
  // At least the panel's height at design, and as high as the options and
  // the box need in this style: a squeezed group box hides its options.
  panel->setMinimumHeight(kAltoPanel);
  panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  Busqueda = componente<QGroupBox>(panel, "Busqueda", QStringLiteral("Búsqueda rápida"));
  new QHBoxLayout(Busqueda);
  opciones = new QButtonGroup(this);
  connect(opciones, &QButtonGroup::idClicked, this, &TFLista::BusquedaClick);
  Busca = componente<QLineEdit>(panel, "Busca");
  // The filter lets navigation keys typed in the search box move the grid.
  Busca->installEventFilter(this);
  connect(Busca, &QLineEdit::textChanged, this, &TFLista::BuscaChange);
  Aceptar = componente<QPushButton>(panel, "Aceptar", QStringLiteral("&Aceptar"));
  BitBtn2 = componente<QPushButton>(panel, "BitBtn2", QStringLiteral("Ca&ncelar"));
  for (QPushButton* b : {Aceptar, BitBtn2}) b->setAutoDefault(false);
  connect(Aceptar, &QPushButton::clicked, this, &TFLista::AceptarClick);
  connect(BitBtn2, &QPushButton::clicked, this, &TFLista::reject);

  auto* busqueda = new QVBoxLayout;
  busqueda->setContentsMargins(0, 0, 0, 0);
  busqueda->addWidget(Busqueda);
  busqueda->addWidget(Busca);
  auto* h = new QHBoxLayout(panel);
  h->setContentsMargins(4, 2, 4, 2);
  h->addLayout(busqueda, 1);
  h->addWidget(Aceptar, 0, Qt::AlignBottom);
  h->addWidget(BitBtn2, 0, Qt::AlignBottom);

  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->setSpacing(0);
  capa->addWidget(Lista, 1);
  capa->addWidget(panel);
}

void TFLista::Arma(datos::MemTable& mem, const QStringList& columnas, int busqueda) {
  // Every column description and search field is checked before anything is built: a
  // fault of the caller reaches it from the driver, never from inside the
  // window's modal run.
  QList<ColumnaLista> leidas;
  for (const QString& descripcion : columnas) leidas << LeeColumnaLista(descripcion);
  const int primera = conCasillas() ? 1 : 0;  // the check column's description gives no column and no option
  QList<datos::ColumnaModelo> modelo;
  QList<int> anchos;
  QStringList titulos;
  lIndex.clear();
  // Every column goes to the grid, but only searchable ones add an option title and a field to
  // lIndex, so option i searches field lIndex[i].
  for (int i = primera; i < leidas.size(); ++i) {
    const ColumnaLista& c = leidas[i];
    modelo.append({c.campo, c.encabezado()});
    anchos.append(c.ancho);
    if (!c.buscable()) continue;
    titulos << c.titulo;
    lIndex << c.indice;
  }
  // Each search field must exist in mem; this happens before Mem is set.
  for (const QString& campo : lIndex) mem.requireField(campo);
  Mem = &mem;

  // Deleting a button also removes it from the group, so a second Arma rebuilds the options from
  // nothing.
  for (QAbstractButton* b : opciones->buttons()) delete b;
  for (int i = 0; i < titulos.size(); ++i) {
    auto* b = new QRadioButton(titulos[i], Busqueda);
    b->setObjectName(QStringLiteral("Busqueda%1").arg(i));
    opciones->addButton(b, i);
    Busqueda->layout()->addWidget(b);
  }
  if (conCasillas()) {
    // The check grid's columns are its own, whatever the descriptions say.
    Lista->hide();
    rejilla()->setTabla(&mem, {{QStringLiteral("Activo"), QStringLiteral("Activo"), true},
                               {QStringLiteral("Clave"), QStringLiteral("Clave")},
                               {QStringLiteral("Nombre"), QStringLiteral("Nombre")}});
    rejilla()->setAnchos({40, 101, 260});
  } else {
    // Updates are paused while the table and widths are set, then resumed.
    Lista->setUpdatesEnabled(false);
    Lista->setTabla(&mem, modelo);
    Lista->setAnchos(anchos);
    Lista->setUpdatesEnabled(true);
  }

  // Centered on the screen. Example: a 1920×1080 screen and a width of 404 give left 758 and top
  // (1080−392)/2 = 344.
  const QRect pantalla = screen()->geometry();
  const int ancho = AnchoLista(anchos, pantalla.width());
  setFixedSize(ancho, kAltoLista);
  move(pantalla.left() + (pantalla.width() - ancho) / 2, pantalla.top() + (pantalla.height() - kAltoLista) / 2);

  // A negative option means there is nothing to search, which disables and hides both the box and
  // the options.
  const int opcion = OpcionInicial(static_cast<int>(lIndex.size()), busqueda);
  if (opcion >= 0) opciones->button(opcion)->setChecked(true);
  Busca->setEnabled(opcion >= 0);
  Busqueda->setVisible(opcion >= 0);
  Busca->setVisible(opcion >= 0);
}

void TFLista::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a show made by the program reruns FormShow, which clears the search and re-sorts. A
  // spontaneous show, coming from the window system, does not.
  if (!e->spontaneous()) FormShow();
}

void TFLista::FormShow() {
  if (!Mem) return;
  // Actualizar blocks BuscaChange while the box is cleared and the sort changes; it is called once
  // at the end instead.
  Actualizar = false;
  Busca->clear();
  vista::Rejilla* grid = rejilla();
  if (Busca->isEnabled()) {
    Busca->show();
    Busqueda->show();
    CurrentField = lIndex.value(opciones->checkedId());
    FieldIndex = Mem->requireField(CurrentField);  // checked when the list was built
    // Text in the order a user reads it, whatever its case: the
    // incremental search compares the same way.
    Mem->sortBy({datos::ClaveOrden{CurrentField, false, true}});
    // A table that arrived filtered gets the word filter in place of its own.
    if (Mem->isFiltered()) ponFiltro();
    grid->setColumnasResaltadas({grid->modelo()->columnOfField(CurrentField)});
  } else {
    Busca->hide();
    Busqueda->hide();
    grid->setColumnasResaltadas({});
  }
  Actualizar = true;
  BuscaChange();
  if (Busca->isVisible() && Busca->isEnabled()) Busca->setFocus();
  else grid->setFocus();
  // A hook for subclasses; TFListaCh moves to the first row there.
  trasMostrar();
}

void TFLista::BusquedaClick() {
  // Before the window shows, the option change is picked up by FormShow on show.
  if (isVisible()) FormShow();
}

void TFLista::ponFiltro() {
  // Only the first saved filter is kept, so a repeated FormShow never stores the dialog's own word
  // filter as the caller's.
  if (!filtroPrevio_) filtroPrevio_ = Mem->filter();
  datos::MemTable* t = Mem.data();
  // The filter reads ListaP and FieldIndex each time it runs, so a refilter after new words
  // applies them.
  Mem->setFilter([this, t](const datos::Registro& r) { return PasaPalabrasLista(*t, r, FieldIndex, ListaP); });
}

void TFLista::BuscaChange() {
  if (!Actualizar || !Mem) return;
  const QString texto = Busca->text();
  // Word filtering applies in check mode or when the table is filtered; otherwise the text only
  // moves the current row.
  if (conCasillas() || Mem->isFiltered()) {
    SeparaPalabras(ListaP, texto, kSeparador);
    rejilla()->setPalabras(ListaP);
    Mem->refilter();
  } else if (FieldIndex >= 0) {
    // A negative row leaves the current row where it was.
    const int fila = FilaCercana(*Mem, FieldIndex, texto);
    if (fila >= 0) Mem->goTo(fila);
  }
  // In check mode Aceptar keeps its state.
  if (!conCasillas()) Aceptar->setEnabled(Mem->recordCount() > 0);
}

bool TFLista::eventFilter(QObject* o, QEvent* e) {
  if (o == Busca && e->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(e)->key();
    // Escape is never consumed, so it still closes the dialog. Keys the grid takes are not typed
    // into the box.
    if (tecla != Qt::Key_Escape && rejilla()->mueveConTecla(tecla)) return true;
  }
  return QDialog::eventFilter(o, e);
}

void TFLista::AceptarClick() {
  // With a one-field table, only ListaValor1 is set and ListaValor2 keeps its earlier value.
  if (Mem && Mem->fieldCount() > 0) {
    ListaValor1 = textoActual(*Mem, 0);
    if (Mem->fieldCount() > 1) ListaValor2 = textoActual(*Mem, 1);
  }
  done(kListaAceptada);
}

void TFLista::reject() { done(kListaCancelada); }

void TFLista::done(int r) {
  // The caller's filter is restored before the dialog closes.
  FormClose();
  QDialog::done(r);
}

void TFLista::FormClose() {
  if (!filtroPrevio_) return;
  if (Mem) Mem->setFilter(*filtroPrevio_);
  filtroPrevio_.reset();
}

// --- the multi-choice list ------------------------------------------------------

TFListaCh::TFListaCh(bool casillas, QWidget* parent) : TFLista(parent), casillas_(casillas) {
  setObjectName(QStringLiteral("FListaCh"));
  cxGrid = creaRejilla(this, "cxGrid");
  // Column 0 is shown as stored; every other column is shown in capitals.
  cxGrid->setTextoCelda([](const QModelIndex& i, const QString& t) { return i.column() == 0 ? t : t.toUpper(); });
  // Inserted at the top of the layout, above Lista, and visible only in check mode.
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, cxGrid, 1);
  cxGrid->setVisible(casillas_);

  pmVer = new QMenu(cxGrid);
  pmVer->setObjectName(QStringLiteral("pmVer"));
  const struct {
    QAction** accion;
    const char* nombre;
    const char* texto;
    Marca marca;
  } acciones[] = {{&mSeleccionarTodo, "mSeleccionarTodo", "Seleccionar todo", Marca::Todas},
                  {&mInvertirSeleccion, "mInvertirSeleccion", "Invertir selección", Marca::Invertir},
                  {&mBorrarSeleccion, "mBorrarSeleccion", "Borrar selección", Marca::Ninguna}};
  for (const auto& a : acciones) {
    *a.accion = pmVer->addAction(QString::fromUtf8(a.texto));
    (*a.accion)->setObjectName(QLatin1String(a.nombre));
    // The mark kind is captured by value, since acciones goes out of scope when the constructor
    // ends.
    connect(*a.accion, &QAction::triggered, this, [this, m = a.marca] { marca(m); });
  }
  cxGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(cxGrid, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { pmVer->popup(cxGrid->viewport()->mapToGlobal(p)); });
}

vista::Rejilla* TFListaCh::rejilla() const { return casillas_ ? cxGrid : Lista; }

void TFListaCh::trasMostrar() {
  if (mem()) mem()->first();
}

// `Activo` is the table's second field.
void TFListaCh::marca(Marca m) {
  // The guard leaves a table with fewer than two fields unmarked.
  if (mem() && mem()->fieldCount() > 1) MarcaFilas(*mem(), 1, m);
}

// --- drivers ----------------------------------------------------------------------

int MuestraLista(datos::MemTable& Mem, const QString& Titulo, const QString& /*Where*/, int /*Reservado*/,
                 int Busqueda) {
  if (ColumnasLista.isEmpty()) return kListaCancelada;
  TFLista ventana;
  return corre(ventana, Mem, Titulo, Busqueda);
}

int MuestraListaCh(datos::MemTable& Mem, const QString& Titulo, const QString& /*Where*/, int /*Reservado*/,
                   int Busqueda, bool ConCasillas) {
  if (ColumnasLista.isEmpty()) return kListaCancelada;
  TFListaCh ventana(ConCasillas);
  return corre(ventana, Mem, Titulo, Busqueda);
}

}  // namespace comun
