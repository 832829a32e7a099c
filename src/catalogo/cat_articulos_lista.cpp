/*
 * Loads the article rows into the memory table mArt through ArticulosListaStore on the session's
 * view transaction, shows them in the grid, and narrows them by the search criterion in criterio_
 * (option, words and status filter), which the table's filter callback reads on every pass. The
 * first show reads this user's saved filter and starts a single-shot timer that maximizes the
 * window and loads. Activating a row opens the article editor modally in catalogue mode (Tipo 1)
 * or hands the article to the receiver otherwise. The ReceptorArticulos functions reach the list
 * only while it still serves that receiver, and closing stores the search option and clears the
 * open-picker pointer.
 */
#include "catalogo/cat_articulos_lista.h"

#include "catalogo/articulos_lista_store.h"
#include "catalogo/aviso_progreso.h"
#include "catalogo/cat_articulos.h"
#include "comun/busqueda.h"
#include "comun/entorno.h"
#include "comun/mensaje.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/mayusculas.h"
#include "plataforma/vista/rejilla.h"
#include "shell/lanzador.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace catalogo {

namespace {

const QString kCarpetaHarnelo = QStringLiteral("Harnelo");
const QString kCatalogoHarnelo = QStringLiteral("Catálogo de artículos Harnelo");
// The bit of Acceso that enables the "Nuevo artículo" button in FormShow.
constexpr std::uint32_t kPermisoNuevo = 0x2;

// The registry value for the status filter: the current user's name followed by "_filtro", so each
// user keeps their own index under the window's caption.
QString claveFiltro() { return comun::UsuarioActual() + QStringLiteral("_filtro"); }

}  // namespace

// A function-local static QPointer, which Qt sets to null when the window is destroyed, so a
// closed and deleted picker is never reached through it.
QPointer<Tfcat_articulos_lista>& fcat_articulos_lista() {
  static QPointer<Tfcat_articulos_lista> abierta;
  return abierta;
}

// Returns null when the launcher's command yields no window or a window of another class; only a
// real list gets the receiver.
Tfcat_articulos_lista* AbreListaArticulos(ReceptorArticulos& receptor) {
  auto* lista = qobject_cast<Tfcat_articulos_lista*>(shell::EjecutaComando(shell::Comando::ListaDeArticulos));
  if (lista) lista->Recibe(&receptor);
  return lista;
}

// Null unless the list this receiver was last handed to is still alive and still serves it: once
// another receiver takes the picker, Sirve fails and this receiver no longer reaches it.
Tfcat_articulos_lista* ReceptorArticulos::selector() const {
  auto* lista = qobject_cast<Tfcat_articulos_lista*>(selector_.data());
  return lista && lista->Sirve(this) ? lista : nullptr;
}

void ReceptorArticulos::ProveedorCambiado() {
  // A hidden picker is not reloaded here.
  if (auto* lista = selector(); lista && lista->isVisible()) lista->CargaLista();
}

void ReceptorArticulos::DocumentoGuardado() {
  if (auto* lista = selector()) lista->DocumentoGuardado();
}

bool ReceptorArticulos::SelectorVisible() const {
  const auto* lista = selector();
  return lista && lista->isVisible();
}

Tfcat_articulos_lista::Tfcat_articulos_lista(QWidget* owner) : TMForm(owner) {
  setObjectName(QStringLiteral("fcat_articulos_lista"));
  setWindowTitle(QStringLiteral("Artículos"));
  // FiltroIndex stays 0 until the first show reads the stored choice.
  Filtro = EntradasFiltro();
  FiltroIndex = 0;
  creaComponentes();
}

Tfcat_articulos_lista::~Tfcat_articulos_lista() = default;

// --- components -------------------------------------------------------------

void Tfcat_articulos_lista::creaComponentes() {
  mArt = new datos::MemTable(this);
  mArt->setObjectName(QStringLiteral("mArt"));
  Grid = new vista::Rejilla(this);
  Grid->setObjectName(QStringLiteral("Grid"));
  // The grid shows mArt directly; textoCelda rewrites each cell's text, and the event filter gives
  // its keys to teclaRejilla.
  Grid->setTabla(mArt);
  Grid->setTextoCelda([this](const QModelIndex& i, const QString& t) { return textoCelda(i, t); });
  Grid->installEventFilter(this);
  connect(Grid, &vista::Rejilla::activada, this, &Tfcat_articulos_lista::Accion);

  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->addWidget(Grid, 1);
  capa->addWidget(creaPanelInferior());
  creaAvisoCarga();

  tInicio = new QTimer(this);
  tInicio->setObjectName(QStringLiteral("tInicio"));
  tInicio->setSingleShot(true);
  tInicio->setInterval(100);
  // Single-shot and started in FormShow, so the maximize and the load run from the event loop
  // after the show event has returned.
  connect(tInicio, &QTimer::timeout, this, &Tfcat_articulos_lista::tInicioTimer);
}

QWidget* Tfcat_articulos_lista::creaPanelInferior() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("pBusca"));
  auto* fila = new QHBoxLayout(panel);
  // Makes one search-option radio button; a click selects its option, which resorts and clears the
  // search.
  auto opcion = [&](QRadioButton*& rb, const char* nombre, const QString& texto, OpcionBusqueda o) {
    rb = new QRadioButton(texto, panel);
    rb->setObjectName(QLatin1String(nombre));
    connect(rb, &QRadioButton::clicked, this, [this, o] { SeleccionaOpcion(o); });
    fila->addWidget(rb);
  };
  opcion(rbClave, "rbClave", QStringLiteral("Cla&ve"), OpcionBusqueda::Clave);
  opcion(rbLinea, "rbLinea", QStringLiteral("&Línea"), OpcionBusqueda::Linea);
  opcion(rbNombre, "rbNombre", QStringLiteral("&Nombre"), OpcionBusqueda::Nombre);
  opcion(rbParticular, "rbParticular", QString(), OpcionBusqueda::Particular);
  // Hidden and captionless until SetType finds a custom search field name in CamPart.
  rbParticular->hide();

  vBusca = new QLineEdit(panel);
  vBusca->setObjectName(QStringLiteral("vBusca"));
  vBusca->setValidator(new vista::Mayusculas(vBusca));
  vBusca->installEventFilter(this);
  connect(vBusca, &QLineEdit::textChanged, this, &Tfcat_articulos_lista::vBuscaChange);
  fila->addWidget(vBusca, 1);

  auto boton = [&](QPushButton*& b, const char* nombre, const QString& texto) {
    b = new QPushButton(texto, panel);
    b->setObjectName(QLatin1String(nombre));
    b->setAutoDefault(false);
    fila->addWidget(b);
  };
  boton(Button1, "Button1", QString());
  Button1->setToolTip(QStringLiteral("Actualizar la lista"));
  Button1->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  boton(bNuevo, "bNuevo", QStringLiteral("Nuevo artículo"));
  boton(bAgregar, "bAgregar", QStringLiteral("&Agregar"));
  boton(bTraspaso, "bTraspaso", QStringLiteral("Ir al traspaso"));
  // Hidden in every mode; LeeModoCompra only changes its caption, and a click shows the receiver's
  // window.
  bTraspaso->hide();
  connect(Button1, &QPushButton::clicked, this, &Tfcat_articulos_lista::CargaLista);
  // Id 0 opens the editor on a new article.
  connect(bNuevo, &QPushButton::clicked, this, [this] { AbreArticulo(0); });
  connect(bAgregar, &QPushButton::clicked, this, &Tfcat_articulos_lista::bAgregarClick);
  connect(bTraspaso, &QPushButton::clicked, this, &Tfcat_articulos_lista::MuestraForma);
  return panel;
}

void Tfcat_articulos_lista::creaAvisoCarga() {
  pCargando = new QFrame(this);
  pCargando->setObjectName(QStringLiteral("pCargando"));
  pCargando->setFrameShape(QFrame::Panel);
  pCargando->setFrameShadow(QFrame::Raised);
  pCargando->setAutoFillBackground(true);
  auto* capa = new QVBoxLayout(pCargando);
  lCargando = new QLabel(QStringLiteral("Cargando el listado"), pCargando);
  lEspere = new QLabel(QStringLiteral("por favor espere"), pCargando);
  lCargando->setObjectName(QStringLiteral("lCargando"));
  lEspere->setObjectName(QStringLiteral("lEspere"));
  for (QLabel* l : {lCargando, lEspere}) {
    l->setAlignment(Qt::AlignCenter);
    capa->addWidget(l);
  }
  // The notice is centred over the window at each load by CargaLista.
  pCargando->resize(260, 80);
  pCargando->hide();
}

// --- modes and showing ---------------------------------------------------------

void Tfcat_articulos_lista::SetType(int modo) {
  Tipo = modo;
  bTraspaso->hide();
  if (!CamPart.isEmpty()) {
    rbParticular->setText(CamPart);
    rbParticular->show();
  }
  // Mode 1 (catalogue) shows Nuevo and hides Agregar; any other mode does the reverse.
  bNuevo->setVisible(modo == 1);
  bAgregar->setVisible(modo != 1);
}

void Tfcat_articulos_lista::showEvent(QShowEvent* e) {
  TMForm::showEvent(e);
  FormShow();
}

void Tfcat_articulos_lista::FormShow() {
  // For example Acceso 0x3 enables the button and 0x1 leaves it disabled.
  bNuevo->setEnabled(Acceso & kPermisoNuevo);
  try {
    // A failed read of the custom field is reported and the show goes on without it.
    LeeCampoParticular();
  } catch (const std::exception& ex) {
    comun::Mensaje(comun::TextoExcepcion(ex), QStringLiteral("Aviso del sistema"), comun::caja::informacion);
  }
  // Later shows keep the rows, filter and search already in place.
  if (!PrimeraVez) return;
  PrimeraVez = false;
  // The filter chosen last by this user under this caption (the launcher
  // has set the picker's caption by the time it is shown).
  const int guardado = comun::LeeEnteroHKCU(windowTitle(), claveFiltro(), 0);
  // A stored index outside the filter entries, or none stored, gives 0: with three entries a
  // stored 5 becomes 0.
  FiltroIndex = guardado >= 0 && guardado < Filtro.size() ? guardado : 0;
  criterio_.estatus = FiltroIndex;
  tInicio->start();
}

// Reads only when the registry flag is "S"; the stored attribute is turned by the store into a
// display name and a column, and when the store finds none CamPart and NomCol keep what they had.
void Tfcat_articulos_lista::LeeCampoParticular() {
  if (comun::LeeRegistro(QString(), kCarpetaHarnelo, kCatalogoHarnelo,
                         QStringLiteral("Campo de búsqueda adicional Harnelo")) != QStringLiteral("S"))
    return;
  const QString atributo =
      comun::LeeRegistro(QString(), kCarpetaHarnelo, kCatalogoHarnelo, QStringLiteral("Campo particular Harnelo"));
  comun::Sesion& s = comun::Sesion::actual();
  ArticulosListaStore store(s.fbDatabase, s.fbViewTrans);
  if (auto campo = store.LeeCampoParticular(atributo)) {
    CamPart = campo->nombre;
    NomCol = campo->columna;
  }
}

void Tfcat_articulos_lista::tInicioTimer() {
  Maximiza();
  CargaLista();
}

// --- loading ------------------------------------------------------------------

void Tfcat_articulos_lista::CargaLista() {
  // Read first so each load uses the receiver's current purchase mode and supplier.
  LeeModoCompra();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Grid->setUpdatesEnabled(false);
  // The copy fills an unfiltered table; terminaCarga installs the filter again and turns it back
  // on.
  mArt->setFiltered(false);
  lEspere->setText(QStringLiteral("por favor espere"));
  // Centres the loading notice on the window's current size.
  pCargando->move((width() - pCargando->width()) / 2, (height() - pCargando->height()) / 2);
  pCargando->show();
  pCargando->raise();
  // Reset before the copy: if the copy throws it stays false and no "no prices" message follows.
  sinPrecios_ = false;
  try {
    copiaFilas();
  } catch (const std::exception& e) {
    // Only this list's reads failed: the update transaction, which a
    // document window may be using, is left alone.
    comun::Mensaje(comun::TextoExcepcion(e), QStringLiteral("Aviso del sistema"), comun::caja::informacion);
  }
  // Runs after a failed copy too, so the cursor and the grid's updates are always restored.
  terminaCarga();
  // Last, because SinPrecios closes this window and brings the receiver's forward.
  if (sinPrecios_) SinPrecios();
}

void Tfcat_articulos_lista::copiaFilas() {
  // The registry flag "S" turns on the store's first load option; any other value or none leaves
  // it off.
  const bool todas = comun::LeeRegistro(QString(), kCarpetaHarnelo, QStringLiteral("Traspasos"),
                                        QStringLiteral("Buscar en claves alternas de artículos Harnelo")) ==
                     QStringLiteral("S");
  comun::Sesion& s = comun::Sesion::actual();
  ArticulosListaStore store(s.fbDatabase, s.fbViewTrans);
  const OpcionesCarga opciones{todas, Compras, Cve_Prov, NomCol};
  AvisoProgreso aviso;
  // AvisoProgreso decides which counts are shown; processEvents skips user input, so the notice
  // repaints while nobody can act on a half-filled table.
  const int filas = store.Carga(*mArt, opciones, [&](int copiadas) {
    if (!aviso.fila(copiadas)) return;
    lEspere->setText(QString::number(copiadas));
    pCargando->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  CreaColumnas();
  ArticulosListaStore::AgregaIndices(*mArt);
  // A purchase load with no rows means the supplier has no purchase prices, which CargaLista
  // reports after the load.
  sinPrecios_ = Compras && filas == 0;
}

// Seven fixed columns, plus the custom search column only when the loaded table has that field.
void Tfcat_articulos_lista::CreaColumnas() {
  QList<datos::ColumnaModelo> columnas{
      {QStringLiteral("CLAVE_ARTICULO"), QStringLiteral("Clave")},
      {QStringLiteral("NOMBRE"), QStringLiteral("Nombre")},
      {QStringLiteral("ES_ALMACENABLE"), QStringLiteral("Almacenable")},
      {QStringLiteral("ES_JUEGO"), QStringLiteral("Juego")},
      {QStringLiteral("ESTATUS"), QStringLiteral("Estatus")},
      {QStringLiteral("LINEA"), QStringLiteral("Línea")},
      {QStringLiteral("UNIDAD_VENTA"), QStringLiteral("U.Venta")}};
  QList<int> anchos{130, 400, 22, 34, 60, 250, 58};
  if (!NomCol.isEmpty() && mArt->fieldIndex(NomCol) >= 0) {
    columnas.append({NomCol, CamPart});
    anchos.append(250);
  }
  Grid->setColumnas(columnas);
  // Each column as designed or as wide as its whole caption: "Almacenable"
  // in 22 pixels read "cer".
  for (int c = 0; c < anchos.size(); ++c) anchos[c] = std::max(anchos[c], Grid->anchoTitulo(c));
  Grid->setAnchos(anchos);
}

void Tfcat_articulos_lista::terminaCarga() {
  pCargando->hide();
  // After a failed copy the table may have no fields; making them, with no custom column, gives
  // the grid and filter a table to work on.
  if (mArt->fieldCount() == 0) ArticulosListaStore::CreaCampos(*mArt, QString());
  if (Grid->modelo()->columnCount() == 0) CreaColumnas();
  mArt->first();
  QString busqueda;
  try {
    busqueda = comun::LeeRegistro(comun::UsuarioActual(), QStringLiteral("ListaArts"), QString(),
                                  QStringLiteral("Busqueda"));
  } catch (const std::exception&) {
    // The stored option is a convenience: without it the search is by name.
  }
  // The filter goes on before the option sorts, so a large list is sorted once.
  mArt->setFilter([this](const datos::Registro& r) { return PasaCriterio(r, criterio_); });
  mArt->setFiltered(true);
  // The option resorts the table and clears the search box and words.
  SeleccionaOpcion(OpcionDeNombre(busqueda));
  Grid->setUpdatesEnabled(true);
  QApplication::restoreOverrideCursor();
  // In picker mode the receiver's window is shown after every load.
  if (Tipo == 2) MuestraForma();
}

// --- search -----------------------------------------------------------------------

void Tfcat_articulos_lista::SeleccionaOpcion(OpcionBusqueda o) {
  // With no loaded custom column the custom option falls back to the name.
  if (o == OpcionBusqueda::Particular && (NomCol.isEmpty() || mArt->fieldIndex(NomCol) < 0))
    o = OpcionBusqueda::Nombre;
  QRadioButton* rb = o == OpcionBusqueda::Clave ? rbClave
                     : o == OpcionBusqueda::Linea ? rbLinea
                     : o == OpcionBusqueda::Particular ? rbParticular
                                                       : rbNombre;
  rb->setChecked(true);
  criterio_.opcion = o;
  FieldIndex = CampoDeOpcion(o);
  // An option whose field index is past the table's fields leaves campo empty: no sort, only a
  // refilter.
  const QString campo = FieldIndex < mArt->fieldCount() ? mArt->field(FieldIndex).nombre : QString();
  cxField = Grid->modelo()->columnOfField(campo);
  // Column 0 (the key) and the searched column are highlighted.
  Grid->setColumnasResaltadas({0, cxField});
  // The words go with the text; the sort below shows the rows that pass.
  {
    // Blocked so clearing the box does not run vBuscaChange; the words are cleared by hand below.
    const QSignalBlocker quieto(vBusca);
    vBusca->clear();
  }
  ListaP.clear();
  criterio_.palabras.clear();
  Grid->setPalabras(ListaP);
  if (!campo.isEmpty()) mArt->sortBy(campo);
  else refiltra();
  // After the sort: the searched field is kept in capitals in the new
  // order, which each keystroke's pass then reads from start to end.
  mArt->setFilterFields(CamposDeCriterio(criterio_));
  vBusca->setFocus();
}

void Tfcat_articulos_lista::vBuscaChange(const QString& texto) {
  // If the text yields the same words as before (an added space, for instance) nothing is
  // refiltered.
  ListaP = comun::PalabrasBusqueda(texto);
  if (ListaP == criterio_.palabras) return;
  const CriterioBusqueda antes = criterio_;
  criterio_.palabras = ListaP;
  Grid->setPalabras(ListaP);
  // Refina compares old and new criterion and decides whether testing only the rows shown is
  // enough.
  refiltra(Refina(antes, criterio_));
}

// While the table is filtered its view follows criterio_ (every change of
// it refilters), so a criterion that refines the one before needs only the
// rows shown tested again, in their order: typing on in the search box.
void Tfcat_articulos_lista::refiltra(bool soloMostradas) {
  // Before the first load, or while a load has the filter off, there is nothing to refilter.
  if (mArt->fieldCount() == 0 || !mArt->isFiltered()) return;
  // A row holds a dozen texts and the filter reads one or two: fetching
  // only those ahead keeps a pass over 100,000 rows inside a frame.
  mArt->setFilterFields(CamposDeCriterio(criterio_));
  if (soloMostradas) mArt->refilterWithin();
  else mArt->refilter();
}

void Tfcat_articulos_lista::DoFiltroChange(QObject* sender) {
  auto* combo = qobject_cast<QComboBox*>(sender);
  if (!combo) return;
  // A combo with no current item (-1) counts as entry 0.
  FiltroIndex = combo->currentIndex() < 0 ? 0 : combo->currentIndex();
  const CriterioBusqueda antes = criterio_;
  criterio_.estatus = FiltroIndex;
  // Stored under the caption and the user's key, which the first show reads back.
  comun::GuardaEnteroHKCU(windowTitle(), claveFiltro(), FiltroIndex);
  refiltra(Refina(antes, criterio_));
}

QString Tfcat_articulos_lista::textoCelda(const QModelIndex& indice, const QString& mostrado) const {
  // The key column is drawn with ClaveMostrada and the words, the status column with TextoEstatus,
  // and every other column in capitals.
  if (indice.column() == 0) return ClaveMostrada(mostrado, ListaP);
  if (indice.column() == 4) return TextoEstatus(mostrado);
  return mostrado.toUpper();
}

// --- actions ---------------------------------------------------------------------------

void Tfcat_articulos_lista::Accion() {
  // Outside catalogue mode activation adds the article; in catalogue mode it opens the current
  // row, if any, in the editor.
  if (Tipo != 1) bAgregarClick();
  else if (mArt->recNo() >= 0) AbreArticulo(mArt->asInteger(QStringLiteral("ARTICULO_ID")));
}

// The receiver's window is held in a QPointer, so TieneReceptor turns false once that window is
// destroyed; setting selector_ lets the receiver's functions find this list.
void Tfcat_articulos_lista::Recibe(ReceptorArticulos* receptor) {
  receptor_ = receptor;
  ventanaReceptor_ = receptor ? receptor->ventanaReceptora() : nullptr;
  if (!receptor) return;
  receptor->selector_ = this;
  LeeModoCompra();
}

void Tfcat_articulos_lista::LeeModoCompra() {
  // Without a live receiver, or when its mode is no purchase, Compras and Cve_Prov keep what they
  // had.
  if (!TieneReceptor()) return;
  const auto modo = receptor_->modoCompra();
  if (!modo) return;
  // The button stays hidden in both modes: only its caption is the purchase's.
  bTraspaso->setText(modo->regreso);
  Compras = modo->soloDelProveedor;
  Cve_Prov = QString::number(modo->proveedor);
}

void Tfcat_articulos_lista::DocumentoGuardado() {
  SaveC = true;
  // Closes only once a purchase mode has set a supplier; a non-purchase picker stays open.
  if (!Cve_Prov.isEmpty()) close();
}

void Tfcat_articulos_lista::bAgregarClick() {
  // Nothing is handed on without a receiver, a current row or a positive ARTICULO_ID.
  if (!TieneReceptor() || mArt->recNo() < 0) return;
  ArticuloElegido a;
  a.id = mArt->asInteger(QStringLiteral("ARTICULO_ID"));
  if (a.id <= 0) return;
  // The key handed on is chosen by ClaveParaAgregar from the row's key, the search option and the
  // words typed.
  a.clave = ClaveParaAgregar(mArt->asString(QStringLiteral("CLAVE_ARTICULO")), criterio_.opcion, ListaP);
  receptor_->RecibeArticulo(a);
}

// The editor lives in its own scope, so it is destroyed before the list's row is touched below; if
// Muestra throws, the error is shown and the editor never opens.
void Tfcat_articulos_lista::AbreArticulo(int articuloId) {
  {
    // The editor changes this list's row itself after a save or a delete.
    Tfcat_articulos editor(this);
    editor.ID = articuloId;
    try {
      editor.Muestra();
    } catch (const std::exception& e) {
      comun::Mensaje(comun::TextoExcepcion(e), QStringLiteral("Aviso del sistema"), comun::caja::informacion);
      return;
    }
    vista::Dialogos::actual().modal(editor);
  }
  // Only an existing article's custom column is read again, and only when the list shows that
  // column; a new article (id 0) is skipped.
  if (articuloId <= 0 || NomCol.isEmpty() || mArt->fieldIndex(NomCol) < 0) return;
  try {
    comun::Sesion& s = comun::Sesion::actual();
    const QVariant v = ArticulosListaStore(s.fbDatabase, s.fbViewTrans).LeeCampo(NomCol, articuloId);
    // If the row is no longer in the table the value is dropped.
    if (!mArt->locate(QStringLiteral("ARTICULO_ID"), articuloId)) return;
    mArt->setValue(NomCol, v);
    mArt->post();
  } catch (const std::exception& e) {
    comun::Mensaje(comun::TextoExcepcion(e), QStringLiteral("Aviso del sistema"), comun::caja::informacion);
  }
}

void Tfcat_articulos_lista::MuestraForma() {
  // Shows the receiver's window only while it still exists.
  if (TieneReceptor()) ventanaReceptor_->show();
}

void Tfcat_articulos_lista::SinPrecios() {
  comun::Mensaje(QStringLiteral("El proveedor no tiene registrado ningún precio de compra"),
                 QStringLiteral("Aviso del sistema"), comun::caja::informacion);
  // Closed before the receiver's window is raised and told, so the picker leaves and the document
  // comes forward.
  close();
  if (!TieneReceptor()) return;
  ventanaReceptor_->show();
  ventanaReceptor_->raise();
  ventanaReceptor_->activateWindow();
  receptor_->SinPreciosDeCompra();
}

// --- closing ------------------------------------------------------------------------------

void Tfcat_articulos_lista::closeEvent(QCloseEvent* e) {
  TMForm::closeEvent(e);
  // A close refused by TMForm leaves everything as it is.
  if (!e->isAccepted()) return;
  MuestraForma();
  try {
    QString valor = NombreOpcion(criterio_.opcion);
    comun::ValorRegistro(comun::UsuarioActual(), QStringLiteral("ListaArts"), QString(), QStringLiteral("Busqueda"),
                         valor, false);
  } catch (const std::exception&) {
    // Remembering the option must not keep the window open.
  }
  // Cleared only when the global points to this window, so another open picker stays registered.
  if (fcat_articulos_lista() == this) fcat_articulos_lista() = nullptr;
}

// --- keys -----------------------------------------------------------------------------------

bool Tfcat_articulos_lista::eventFilter(QObject* o, QEvent* e) {
  // Only key presses are handled; keys neither handler takes, and all other events, go on to
  // TMForm.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (o == Grid && teclaRejilla(k)) return true;
    if (o == vBusca && teclaBusca(k)) return true;
  }
  return TMForm::eventFilter(o, e);
}

bool Tfcat_articulos_lista::teclaRejilla(QKeyEvent* e) {
  const QString t = e->text();
  // A single ASCII letter or digit typed on the grid starts a new search with it: pressing "7"
  // puts "7" in the box and moves the focus there.
  if (t.size() == 1 && t[0].unicode() < 128 && t[0].isLetterOrNumber()) {
    vBusca->setFocus();
    vBusca->setText(t);
    return true;
  }
  if (e->key() == Qt::Key_Escape) {
    vBusca->clear();
    vBusca->setFocus();
    return true;
  }
  return false;
}

bool Tfcat_articulos_lista::teclaBusca(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape: vBusca->clear(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: Accion(); return true;
    // Other keys are offered to the grid to move its current row; those it does not take reach the
    // box as typing.
    default: return Grid->mueveConTecla(e->key());
  }
}

}  // namespace catalogo
