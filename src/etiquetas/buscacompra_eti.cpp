/*
 * Dialog for choosing an inventory entry. The upper grid lists the entries of a period picked on
 * the date page, the lower grid shows the lines of the current entry, and the folio box filters
 * the entries by words. CargaEntradas reloads the entries through the session's view transaction
 * for the period that eleccion() describes. The table's reset and current-row signals drive
 * cambiaEntrada, which reloads the lines only when the entry's CONSECUTIVO changes. The first show
 * hides the unused search options and does the first load, and abierto_ keeps year changes made
 * before that from loading.
 */
#include "etiquetas/buscacompra_eti.h"

#include "comun/busqueda.h"
#include "comun/fecha_util.h"
#include "comun/folios.h"
#include "comun/sesion.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/cursor_espera.h"
#include "plataforma/vista/mayusculas.h"
#include "plataforma/vista/rejilla.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace etiquetas {

namespace {

template <class W>
W* nombrado(W* w, const QString& nombre) {
  w->setObjectName(nombre);
  return w;
}

QSpinBox* anio(const QString& nombre) {
  auto* s = nombrado(new QSpinBox, nombre);
  // Every year spin box is kept between 1990 and 9999.
  s->setRange(1990, 9999);
  return s;
}

// The entries' grid shows the folio shortened and the date as dd/Mmm/yyyy;
// the search still runs over the stored folio.
QString textoEntrada(const QModelIndex& i, const QString& mostrado) {
  // The folio is shown normalised, and the date is formatted from the raw EditRole value rather
  // than its default display text.
  if (i.column() == 0) return comun::NormalizaFolio(mostrado);
  if (i.column() == 1) return comun::FechaDMATexto(i.data(Qt::EditRole).toDateTime().date());
  return mostrado;
}

QString textoLinea(const QModelIndex& i, const QString& mostrado) {
  // Units are shown rounded to whole numbers, so 2.6 shows as "3".
  if (i.column() == 2) return QString::number(i.data(Qt::EditRole).toDouble(), 'f', 0);
  return mostrado;
}

}  // namespace

Tfcmp_buscacompraEti::Tfcmp_buscacompraEti(QWidget* parent)
    : QDialog(parent),
      mFacturas(new datos::MemTable(this)),
      mDetalle(new datos::MemTable(this)) {
  setObjectName(QStringLiteral("fcmp_buscacompraEti"));
  setWindowTitle(QStringLiteral("Entradas de inventario"));
  // The fields must exist before construye, because setTabla binds both grids to these tables.
  EntradasInventarioStore::CreaCamposEntradas(*mFacturas);
  EntradasInventarioStore::CreaCamposLineas(*mDetalle);
  construye();
  const QDate hoy = sistema::Hoy();
  vFecha1->setDate(hoy);
  Month->setCurrentIndex(hoy.month() - 1);
  Year1->setValue(hoy.year());
  Year2->setValue(hoy.year());
  // Signals are connected only after the defaults are set, so the setters above trigger no load
  // and the week list has to be filled here by hand.
  LlenaSemanas();
  conecta();
}

void Tfcmp_buscacompraEti::construye() {
  vFolio = nombrado(new QLineEdit, QStringLiteral("vFolio"));
  vFolio->setValidator(new vista::Mayusculas(vFolio));
  // The filter lets navigation keys pressed in the folio box move the entries grid.
  vFolio->installEventFilter(this);
  auto* rotulo = new QLabel(QStringLiteral("&Buscar Folio:"));
  rotulo->setBuddy(vFolio);

  cxFacturas = nombrado(new vista::Rejilla, QStringLiteral("cxFacturas"));
  cxFacturas->setTabla(mFacturas, {{QStringLiteral("FOLIO"), QStringLiteral("Folio")},
                                   {QStringLiteral("FECHA"), QStringLiteral("Fecha")},
                                   {QStringLiteral("CONCEPTO"), QStringLiteral("Concepto")},
                                   {QStringLiteral("ALMACEN"), QStringLiteral("Almacen")}});
  cxFacturas->setAnchos({100, 100, 220, 220});
  cxFacturas->setTextoCelda(textoEntrada);
  cxFacturas->setColumnasResaltadas({0});
  cxFacturas->setFilasPorPagina(10);
  cxDetalle = nombrado(new vista::Rejilla, QStringLiteral("cxDetalle"));
  cxDetalle->setTabla(mDetalle, {{QStringLiteral("CLAVE"), QStringLiteral("Clave")},
                                 {QStringLiteral("NOMBREART"), QStringLiteral("Artículo")},
                                 {QStringLiteral("UNIDADES"), QStringLiteral("Unidades")}});
  cxDetalle->setAnchos({130, 380, 90});
  cxDetalle->setTextoCelda(textoLinea);

  bAceptar = nombrado(new QPushButton(QStringLiteral("&Aceptar")), QStringLiteral("bAceptar"));
  bCancelar = nombrado(new QPushButton(QStringLiteral("&Cancelar")), QStringLiteral("bCancelar"));
  // The button stays disabled until a load or a search leaves at least one entry visible.
  bAceptar->setEnabled(false);
  bAceptar->setAutoDefault(false);

  rbProveedor = nombrado(new QRadioButton(QStringLiteral("&Proveedor")), QStringLiteral("rbProveedor"));
  rbFactura = nombrado(new QRadioButton(QStringLiteral("&factura")), QStringLiteral("rbFactura"));
  rbFolio = nombrado(new QRadioButton(QStringLiteral("&Folio")), QStringLiteral("rbFolio"));
  rgCanceladas = nombrado(new QGroupBox(QStringLiteral("Cancela&das")), QStringLiteral("rgCanceladas"));
  auto* canceladas = new QHBoxLayout(rgCanceladas);
  // These three choices have no object names; they are hidden with their group on the first show.
  for (const auto* t : {"Si", "No", "Todas"}) canceladas->addWidget(new QRadioButton(QString::fromLatin1(t)));

  auto* busca = new QHBoxLayout;
  busca->addWidget(rotulo);
  busca->addWidget(vFolio, 1);
  busca->addWidget(rbProveedor);
  busca->addWidget(rbFactura);
  busca->addWidget(rbFolio);
  busca->addWidget(rgCanceladas);
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(bAceptar);
  botones->addWidget(bCancelar);

  auto* izquierda = new QVBoxLayout;
  izquierda->addLayout(busca);
  izquierda->addWidget(cxFacturas, 3);
  izquierda->addWidget(cxDetalle, 2);
  izquierda->addLayout(botones);
  auto* todo = new QHBoxLayout(this);
  todo->addLayout(izquierda, 1);
  todo->addWidget(construyeFechas(), 0, Qt::AlignTop);
  resize(980, 560);
}

QWidget* Tfcmp_buscacompraEti::construyeFechas() {
  rbSemana = nombrado(new QRadioButton(QStringLiteral("Por &Semana:")), QStringLiteral("rbSemana"));
  rbFecha = nombrado(new QRadioButton(QStringLiteral("Por Fec&ha:")), QStringLiteral("rbFecha"));
  rbMes = nombrado(new QRadioButton(QStringLiteral("por &Mes:")), QStringLiteral("rbMes"));
  rbAnio = nombrado(new QRadioButton(QStringLiteral("por &Año:")), QStringLiteral("rbAnio"));
  rbSemana->setChecked(true);
  vSemanas = nombrado(new QComboBox, QStringLiteral("vSemanas"));
  vFecha1 = nombrado(new QDateEdit, QStringLiteral("vFecha1"));
  vFecha1->setCalendarPopup(true);
  vFecha1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  Month = nombrado(new QComboBox, QStringLiteral("Month"));
  // Only each month's name is taken, so any year would serve.
  for (int m = 1; m <= 12; ++m) Month->addItem(comun::NombreMes(QDate(2000, m, 1)));
  Year1 = anio(QStringLiteral("Year1"));
  Year2 = anio(QStringLiteral("Year2"));

  auto* pagina = new QWidget;
  auto* g = new QGridLayout(pagina);
  g->addWidget(rbSemana, 0, 0);
  g->addWidget(vSemanas, 1, 0, 1, 2);
  g->addWidget(rbFecha, 2, 0);
  g->addWidget(vFecha1, 3, 0, 1, 2);
  g->addWidget(rbMes, 4, 0);
  g->addWidget(Month, 5, 0);
  g->addWidget(Year1, 5, 1);
  g->addWidget(rbAnio, 6, 0);
  g->addWidget(Year2, 7, 0);
  g->setRowStretch(8, 1);
  auto* paginas = new QTabWidget;
  paginas->addTab(pagina, QStringLiteral("Fecha factura"));
  paginas->setMinimumWidth(260);
  return paginas;
}

void Tfcmp_buscacompraEti::conecta() {
  for (QRadioButton* r : {rbSemana, rbFecha, rbMes, rbAnio})
    connect(r, &QRadioButton::clicked, this, &Tfcmp_buscacompraEti::CargaEntradas);
  // activated fires only on a user's choice, so clearing and refilling the weeks in LlenaSemanas
  // triggers no reload.
  connect(vSemanas, &QComboBox::activated, this, &Tfcmp_buscacompraEti::CargaEntradas);
  connect(Month, &QComboBox::activated, this, &Tfcmp_buscacompraEti::CargaEntradas);
  // The week list belongs to Year1: another year gives it that year's weeks.
  connect(Year1, &QSpinBox::valueChanged, this, [this] {
    LlenaSemanas();
    // Before the first show nothing is loaded; showEvent does that load.
    if (abierto_) CargaEntradas();
  });
  connect(Year2, &QSpinBox::valueChanged, this, [this] {
    if (abierto_) CargaEntradas();
  });
  // A day chosen in the calendar reloads; a date typed waits for the next click.
  connect(vFecha1->calendarWidget(), &QCalendarWidget::clicked, this, &Tfcmp_buscacompraEti::CargaEntradas);
  connect(vFolio, &QLineEdit::textChanged, this, &Tfcmp_buscacompraEti::aplicaBusqueda);
  // Both a row change and a table reset, for example after a reload, lead to cambiaEntrada, so the
  // lines follow the current entry.
  connect(mFacturas, &datos::MemTable::currentChanged, this, &Tfcmp_buscacompraEti::cambiaEntrada);
  connect(mFacturas, &datos::MemTable::reset, this, &Tfcmp_buscacompraEti::cambiaEntrada);
  connect(bAceptar, &QPushButton::clicked, this, &Tfcmp_buscacompraEti::aceptar);
  connect(bCancelar, &QPushButton::clicked, this, &QDialog::reject);
  // Enter or a double click on an entry accepts it; on an empty list (no
  // entry in the period, or the search hides them all) there is nothing to
  // hand over, and "Aceptar" stays as it is.
  connect(cxFacturas, &vista::Rejilla::activada, this, [this] {
    if (mFacturas->isEmpty()) return;
    // When the button is enabled, activation accepts; when it is disabled, the first activation
    // only enables it and a second one accepts.
    if (bAceptar->isEnabled()) bAceptar->click();
    bAceptar->setEnabled(true);
  });
  // The predicate matches folios against ListaP and takes effect only while setFiltered is true.
  mFacturas->setFilter([this](const datos::Registro& r) {
    return FolioCoincide(r.asString(QStringLiteral("FOLIO")), ListaP);
  });
}

void Tfcmp_buscacompraEti::LlenaSemanas() {
  // Semanas gives the base date, the week texts and the index to preselect for Year1; FechaBase is
  // kept for eleccion.
  const SemanasAnio s = Semanas(Year1->value(), sistema::Hoy());
  FechaBase = s.base;
  vSemanas->clear();
  vSemanas->addItems(s.textos);
  vSemanas->setCurrentIndex(s.elegida);
}

EleccionFecha Tfcmp_buscacompraEti::eleccion() const {
  EleccionFecha e;
  e.opcion = rbSemana->isChecked() ? OpcionFecha::Semana
             : rbFecha->isChecked() ? OpcionFecha::Fecha
             : rbMes->isChecked()   ? OpcionFecha::Mes
             : rbAnio->isChecked()  ? OpcionFecha::Anio
                                    : OpcionFecha::Ninguna;
  e.base = FechaBase;
  // An empty week list has index -1, which becomes week 0.
  e.semana = std::max(0, vSemanas->currentIndex());
  e.fecha = vFecha1->date();
  // The combo's index is 0-based, so January is 1.
  e.mes = Month->currentIndex() + 1;
  // Year1 serves both the month and the week choices, while Year2 serves the whole-year choice.
  e.anioMes = Year1->value();
  e.anio = Year2->value();
  return e;
}

void Tfcmp_buscacompraEti::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Later shows, after the dialog is hidden and shown again, keep the loaded list as it is.
  if (abierto_) return;
  abierto_ = true;
  for (QWidget* w : std::initializer_list<QWidget*>{rbProveedor, rbFactura, rbFolio, rgCanceladas}) w->hide();
  CargaEntradas();
  FieldIndex = 1;
  // The last entry becomes current.
  mFacturas->last();
  vFolio->clear();
  vFolio->setFocus();
}

void Tfcmp_buscacompraEti::CargaEntradas() {
  {
    const vista::CursorEspera espera;
    comun::Sesion& s = comun::Sesion::actual();
    // Signals are held while the table is reloaded, refiltered and moved to its last row.
    mFacturas->suspendSignals();
    const int filas = EntradasInventarioStore(s.fbDatabase, s.fbViewTrans).CargaEntradas(*mFacturas,
                                                                                       PeriodoEntradas(eleccion()));
    // The current search words are applied to the new rows.
    mFacturas->setFiltered(!ListaP.isEmpty());
    mFacturas->last();
    mFacturas->resumeSignals();
    // "Aceptar" needs rows from the store, and at least one of them must be left visible by the
    // search.
    bAceptar->setEnabled(filas > 0 && !mFacturas->isEmpty());
  }
  // The block ends first, so the wait cursor is gone before focus returns.
  vFolio->setFocus();
}

void Tfcmp_buscacompraEti::aplicaBusqueda() {
  // An empty box gives no words, and the list is then unfiltered.
  ListaP = comun::PalabrasBusqueda(vFolio->text());
  mFacturas->setFiltered(!ListaP.isEmpty());
  mFacturas->refilter();
  // The grid is given the words, which it can use to mark matches.
  cxFacturas->setPalabras(ListaP);
  // An entry hidden by the search cannot be the one handed over.
  bAceptar->setEnabled(!mFacturas->isEmpty());
}

void Tfcmp_buscacompraEti::cambiaEntrada() {
  // docto is 0 when no entry is visible.
  const int docto = mFacturas->isEmpty() ? 0 : mFacturas->asInteger(QStringLiteral("CONSECUTIVO"));
  // The id of the entry whose lines are loaded is kept as a dynamic property on mDetalle. A reset
  // that leaves the same CONSECUTIVO current therefore reloads nothing.
  if (docto == mDetalle->property("docto").toInt() && !mFacturas->isEmpty()) return;
  mDetalle->setProperty("docto", docto);
  if (docto == 0) {
    mDetalle->emptyTable();
    return;
  }
  const vista::CursorEspera espera;
  comun::Sesion& s = comun::Sesion::actual();
  EntradasInventarioStore(s.fbDatabase, s.fbViewTrans).CargaLineas(*mDetalle, docto);
  vFolio->setFocus();
}

bool Tfcmp_buscacompraEti::eventFilter(QObject* o, QEvent* e) {
  if (o == vFolio && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    // The key is consumed only when the grid moves with it; all other keys reach the line edit.
    if (cxFacturas->mueveConTecla(key)) return true;
  }
  return QDialog::eventFilter(o, e);
}

void Tfcmp_buscacompraEti::aceptar() {
  if (mFacturas->isEmpty()) return;
  // This makes sure mDetalle holds the current entry's lines before the dialog closes.
  cambiaEntrada();
  accept();
}

}  // namespace etiquetas
