/*
 * Builds and runs the purchase document window: a toolbar of commands, the General page (header
 * boxes, status pictures and the lines panel), the related-documents page and the invoice page.
 * The editing decisions belong to edicion_, which the window feeds from its boxes and keys; the
 * window lays out the widgets, routes keys through its event filter and asks before closing. The
 * constructor creates the widgets, connects them and reflects the edit's state. FormCreate reads
 * the module's access and installs the filter on every child that exists by then. showEvent starts
 * the edit's display.
 */
#include "compras/cmp_detalle.h"

#include "compras/dialogos_compra.h"
#include "compras/pagina_cfd.h"
#include "compras/panel_lineas.h"
#include "comun/fecha_util.h"
#include "comun/generales.h"
#include "comun/lista_seleccion.h"
#include "comun/sesion.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/capa_flujo.h"
#include "plataforma/vista/componente.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/lookup_combo.h"
#include "plataforma/vista/mayusculas.h"
#include "plataforma/vista/rejilla.h"
#include "plataforma/vista/rejilla_lineas.h"
#include "plataforma/vista/tag.h"
#include "shell/main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace compras {

namespace {

// The module number is used as the window's tag and as the key into the session's access table in
// FormCreate.
constexpr int kModulo = 129;

using vista::componente;

// Makes a named toolbar button that shows only its text. Callers that want an icon change the
// style afterwards, as bImprimir does.
QToolButton* boton(QWidget* padre, const QString& nombre, const QString& texto, const QString& hint) {
  auto* b = componente<QToolButton>(padre, nombre);
  b->setText(texto);
  b->setToolTip(hint);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

// A status picture: the status word on its colour, hidden until a load shows it.
QLabel* imagenEstatus(QWidget* padre, const QString& nombre, const QString& texto, const char* color) {
  auto* l = componente<QLabel>(padre, nombre);
  l->setText(texto);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; font-weight: bold; border-radius: 5px; "
                                  "padding: 4px 14px; }")
                       .arg(QLatin1String(color)));
  l->hide();
  return l;
}

// Used so that Enter in the folio box skips the invoice box whenever that box is hidden or
// disabled.
bool puedeEnfocar(const QWidget* w) { return w->isVisible() && w->isEnabled(); }

}  // namespace

Tfcmp_detalle::Tfcmp_detalle(ContextoCompras* lista, QWidget* owner)
    : TMForm(owner),
      sesion_(comun::Sesion::actual()),
      lineasStore_(sesion_),
      tablas_(this, sesion_),
      edicion_(sesion_, Acceso, *this) {
  edicion_.setLista(lista);
  setObjectName(QStringLiteral("fcmp_detalle"));
  setWindowTitle(QStringLiteral("Compras"));
  vista::fijaTag(this, kModulo);
  creaComponentes();
  conecta();
  refleja();  // the design's state is the edit's before its first step
  resize(810, 494);
  setMinimumSize(725, 300);
}

Tfcmp_detalle::~Tfcmp_detalle() {
  // Hiding on the way out may commit an open cell: nothing here answers then.
  panel_->rejilla()->suelta();
  // The lines hold the store, the edit's header and the dialogs, which are
  // members: they go first, and the combos' lookup tables going later must not reach the edit.
  delete panel_;
  for (QObject* o : {static_cast<QObject*>(vMonedas), static_cast<QObject*>(vAlmacenes)}) o->disconnect(this);
}

void Tfcmp_detalle::DoIt(const QString& clave) { clave_ = comun::ValEntero(clave); }

void Tfcmp_detalle::creaComponentes() {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(4, 4, 4, 4);
  v->addWidget(creaBarra());
  paginas = componente<QTabWidget>(this, QStringLiteral("paginas"));
  paginas->addTab(creaGeneral(), QStringLiteral("General"));
  paginas->addTab(creaOtros(), QStringLiteral("Otros datos"));
  // tsCFD keeps the invoice page, which is created with the window itself and the session.
  paginas->addTab(tsCFD = new PaginaCfd(*this, sesion_, paginas), QStringLiteral("CFD"));
  v->addWidget(paginas, 1);

  tHora = componente<QTimer>(this, QStringLiteral("tHora"));
  // Each timeout rewrites lHora through tHoraTimer. With a 100 ms interval, the shown time is at
  // most a tenth of a second late while the timer runs.
  tHora->setInterval(100);
  connect(tHora, &QTimer::timeout, this, &Tfcmp_detalle::tHoraTimer);
}

QWidget* Tfcmp_detalle::creaBarra() {
  auto* barra = new QWidget(this);
  // The captions are long for the window's width: the buttons keep them
  // whole and wrap onto a second row when they do not fit.
  auto* h = new vista::CapaFlujo(barra);
  h->setContentsMargins(0, 0, 0, 0);
  // The & marks the Alt accelerator letter. F11 and F12 are handled in teclaArriba; the tooltips
  // only name those keys.
  bSaveClose = boton(barra, QStringLiteral("bSaveClose"), QStringLiteral("&Guardar y cerrar"),
                     QStringLiteral("Guardar y cerrar - F11"));
  bSaveNew = boton(barra, QStringLiteral("bSaveNew"), QStringLiteral("G&uardar y nuevo"),
                   QStringLiteral("Guardar y nuevo - F12"));
  bImprimir = boton(barra, QStringLiteral("bImprimir"), QString(), QStringLiteral("Imprimir"));
  bImprimir->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  bImprimir->setToolButtonStyle(Qt::ToolButtonIconOnly);
  bNew = boton(barra, QStringLiteral("bNew"), QStringLiteral("Nuevo"), QStringLiteral("Nuevo"));
  bEdit = boton(barra, QStringLiteral("bEdit"), QStringLiteral("Modificar"), QStringLiteral("Modificar (Ctrl + M)"));
  // bEdit is checkable, and Ctrl+M clicks it only while it is unchecked. The key therefore enters
  // edit mode but never leaves it.
  bEdit->setCheckable(true);
  bCancelar = boton(barra, QStringLiteral("bCancelar"), QStringLiteral("Cancelar la compra"), QString());
  bUp = boton(barra, QStringLiteral("bUp"), QStringLiteral("Arriba"), QStringLiteral("Ir al anterior (Ctrl + Shift + Arriba)"));
  bDown = boton(barra, QStringLiteral("bDown"), QStringLiteral("Abajo"), QStringLiteral("Ir al siguiente (Ctrl + Shift + Abajo)"));
  bListaArt = boton(barra, QStringLiteral("bListaArt"), QStringLiteral("Lista de artículos "),
                    QStringLiteral("Lista de artículos - F4"));
  bElabora = boton(barra, QStringLiteral("bElabora"), QStringLiteral("Elaborar"), QString());
  // InstantPopup opens the menu as soon as the button is pressed; the commands come from the
  // menu's actions.
  bElabora->setPopupMode(QToolButton::InstantPopup);
  auto* menuElabora = new QMenu(bElabora);
  bElaboraCM = menuElabora->addAction(QStringLiteral("Compra"));
  bElaboraCM->setObjectName(QStringLiteral("bElaboraCM"));
  bElaboraR = menuElabora->addAction(QStringLiteral("Recepción"));
  bElaboraR->setObjectName(QStringLiteral("bElaboraR"));
  bElabora->setMenu(menuElabora);
  bDoExcel = boton(barra, QStringLiteral("bDoExcel"), QStringLiteral("Excel"), QString());
  bDoExcel->setPopupMode(QToolButton::InstantPopup);
  auto* menuExcel = new QMenu(bDoExcel);
  QAction* bImportar = menuExcel->addAction(QStringLiteral("Importar"));
  bImportar->setObjectName(QStringLiteral("bImportar"));
  // Importar is the only menu action connected in this method.
  connect(bImportar, &QAction::triggered, this, &Tfcmp_detalle::bImportarClick);
  bDoExcel->setMenu(menuExcel);
  // The order of this list is the toolbar's order, and also the order in which CapaFlujo wraps the
  // buttons.
  for (QToolButton* b : {bSaveClose, bSaveNew, bImprimir, bNew, bEdit, bCancelar, bUp, bDown, bListaArt, bElabora,
                         bDoExcel})
    h->addWidget(b);
  // F4 also reaches bListaArt, through pulsa, which clicks it only when it is enabled.
  connect(bListaArt, &QToolButton::clicked, this, &Tfcmp_detalle::bListaArtClick);
  return barra;
}

QWidget* Tfcmp_detalle::creaGeneral() {
  auto* pagina = new QWidget(this);
  pagina->setObjectName(QStringLiteral("tsGeneral"));
  auto* g = new QGridLayout;
  const auto rotulo = [pagina](const QString& texto, QWidget* para) {
    auto* l = new QLabel(texto, pagina);
    l->setBuddy(para);
    return l;
  };
  vFolio = componente<QLineEdit>(pagina, QStringLiteral("vFolio"));
  // The folio and invoice boxes hold at most 9 characters and use the vista::Mayusculas validator.
  // This matches the nine characters FacturaConCfdi allows for Serie plus Folio.
  vFolio->setMaxLength(9);
  vFolio->setValidator(new vista::Mayusculas(vFolio));
  vFactura = componente<QLineEdit>(pagina, QStringLiteral("vFactura"));
  vFactura->setMaxLength(9);
  vFactura->setValidator(new vista::Mayusculas(vFactura));
  Label5 = rotulo(QStringLiteral("Fa&ctura:"), vFactura);
  Label5->setObjectName(QStringLiteral("Label5"));
  // The minimum width is that of "Remisión:" plus 6 pixels, so a caption up to that width fits
  // without widening the column.
  Label5->setMinimumWidth(Label5->fontMetrics().horizontalAdvance(QStringLiteral("Remisión:")) + 6);
  vFecha = componente<QDateEdit>(pagina, QStringLiteral("vFecha"));
  vFecha->setCalendarPopup(true);
  vFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  lHora = componente<QLabel>(pagina, QStringLiteral("lHora"));
  vProv = componente<QLineEdit>(pagina, QStringLiteral("vProv"));
  vProv->setToolTip(QStringLiteral("Teclee la clave ó pulse el botón para elegir un proveedor"));
  // The trailing action is the supplier list button. F4 in the box opens the same list through the
  // event filter.
  vProvBoton = vProv->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
  vProvBoton->setObjectName(QStringLiteral("vProvBoton"));
  vProvBoton->setToolTip(QStringLiteral("..."));
  vObs = componente<QPlainTextEdit>(pagina, QStringLiteral("vObs"));
  vObs->setFixedHeight(48);
  vObs->setTabChangesFocus(true);
  vMonedas = componente<vista::LookupCombo>(pagina, QStringLiteral("vMonedas"));
  vMonedas->setLookup(tablas_.mMonedas, QStringLiteral("Moneda_id"), QStringLiteral("Nombre"));
  vMonedas->setMaxVisibleItems(20);
  vAlmacenes = componente<vista::LookupCombo>(pagina, QStringLiteral("vAlmacenes"));
  vAlmacenes->setLookup(tablas_.mAlmacenes, QStringLiteral("ID"), QStringLiteral("Nombre"));
  vAlmacenes->setEmptyText(QStringLiteral("< Seleccione un almacén >"));
  auto* lAlmacen = rotulo(QStringLiteral("&Almacén:"), vAlmacenes);
  // The document's warehouse comes from the settings or the stored document;
  // the combo only keeps the user's warehouses and is not offered.
  vAlmacenes->setEnabled(false);
  vAlmacenes->hide();
  lAlmacen->hide();
  chb_impresa = componente<QCheckBox>(pagina, QStringLiteral("chb_impresa"));
  chb_impresa->setText(QStringLiteral("Forma Impresa"));
  // The checkbox only displays a value: mouse clicks pass through it and it takes no focus, so the
  // user cannot change it.
  chb_impresa->setAttribute(Qt::WA_TransparentForMouseEvents);
  chb_impresa->setFocusPolicy(Qt::NoFocus);
  lbTipo = componente<QLabel>(pagina, QStringLiteral("lbTipo"));
  QFont grande = lbTipo->font();
  // Eight points above the label's default size, and bold.
  grande.setPointSize(grande.pointSize() + 8);
  grande.setBold(true);
  lbTipo->setFont(grande);
  lbTipo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // "Recepción de mercancía" is wider than the header leaves it: it wraps rather than being cut.
  lbTipo->setWordWrap(true);
  iPendiente = imagenEstatus(pagina, QStringLiteral("iPendiente"), QStringLiteral("PENDIENTE"), "#e6961e");
  iRecibida = imagenEstatus(pagina, QStringLiteral("iRecibida"), QStringLiteral("RECIBIDA"), "#2896c8");
  iCancelada = imagenEstatus(pagina, QStringLiteral("iCancelada"), QStringLiteral("CANCELADA"), "#c82828");
  iDevuelta = imagenEstatus(pagina, QStringLiteral("iDevuelta"), QStringLiteral("DEVUELTA"), "#8c50b4");
  iFacturada = imagenEstatus(pagina, QStringLiteral("iFacturada"), QStringLiteral("FACTURADA"), "#289646");
  iNormal = imagenEstatus(pagina, QStringLiteral("iNormal"), QStringLiteral("NORMAL"), "#506478");

  auto* fecha = new QHBoxLayout;
  fecha->addWidget(vFecha);
  fecha->addWidget(lHora);
  fecha->addStretch();
  g->addWidget(rotulo(QStringLiteral("&Folio:"), vFolio), 0, 0);
  g->addWidget(vFolio, 0, 1);
  g->addWidget(Label5, 0, 2);
  g->addWidget(vFactura, 0, 3);
  g->addWidget(rotulo(QStringLiteral("F&echa:"), vFecha), 0, 4);
  g->addLayout(fecha, 0, 5);
  g->addWidget(rotulo(QStringLiteral("&Proveedor:"), vProv), 1, 0);
  // The supplier and observation boxes span columns 1 to 3. The checkbox shares cell (2,5) with
  // the warehouse combo, aligned to the top; that cell is visually free because the combo and its
  // label are hidden.
  g->addWidget(vProv, 1, 1, 1, 3);
  g->addWidget(rotulo(QStringLiteral("&Moneda:"), vMonedas), 1, 4);
  g->addWidget(vMonedas, 1, 5);
  g->addWidget(rotulo(QStringLiteral("&Observ:"), vObs), 2, 0, Qt::AlignTop);
  g->addWidget(vObs, 2, 1, 1, 3);
  g->addWidget(lAlmacen, 2, 4);
  g->addWidget(vAlmacenes, 2, 5);
  g->addWidget(chb_impresa, 2, 5, Qt::AlignTop);
  // Column 3 takes the spare width, so the invoice box grows with the window.
  g->setColumnStretch(3, 1);
  g->setColumnMinimumWidth(1, 110);
  g->setColumnMinimumWidth(3, 90);

  // The kind of document and its status, at the right of the header.
  auto* lado = new QVBoxLayout;
  lado->addWidget(lbTipo);
  for (QLabel* l : {iPendiente, iRecibida, iCancelada, iDevuelta, iFacturada, iNormal})
    lado->addWidget(l, 0, Qt::AlignRight);
  lado->addStretch();
  auto* arriba = new QHBoxLayout;
  arriba->addLayout(g, 1);
  arriba->addSpacing(12);
  arriba->addLayout(lado);

  // The panel works on the lines store and the edit's header, both members of this window. This is
  // why the destructor deletes the panel before those members go.
  panel_ = new PanelLineas(lineasStore_, edicion_.encabezado(), pagina);
  auto* v = new QVBoxLayout(pagina);
  v->addLayout(arriba);
  v->addWidget(panel_, 1);
  return pagina;
}

QWidget* Tfcmp_detalle::creaOtros() {
  auto* pagina = new QWidget(this);
  pagina->setObjectName(QStringLiteral("tsOtros"));
  auto* v = new QVBoxLayout(pagina);
  v->addWidget(new QLabel(QStringLiteral("Documentos relacionados:"), pagina));
  gRelacion = componente<vista::Rejilla>(pagina, QStringLiteral("gRelacion"));
  // Each column caption is paired with the mRelacion field of the same name.
  gRelacion->setTabla(tablas_.mRelacion, {{QStringLiteral("Documento"), QStringLiteral("Documento")},
                                  {QStringLiteral("Folio"), QStringLiteral("Folio")},
                                  {QStringLiteral("Fecha"), QStringLiteral("Fecha")}});
  gRelacion->setAnchos({220, 120, 100});
  // The first column stores a letter. It is shown as the document's name by passing it through
  // TipoDesdeLetra and then NombreDocumento; other columns show their text as is.
  gRelacion->setTextoCelda([](const QModelIndex& i, const QString& mostrado) {
    return i.column() == 0 ? NombreDocumento(TipoDesdeLetra(mostrado)) : mostrado;
  });
  v->addWidget(gRelacion, 1);
  return pagina;
}

void Tfcmp_detalle::FormCreate() {
  Acceso = sesion_.Accesos.at(kModulo);
  // The time shows at once, without waiting for the first timer tick.
  lHora->setText(comun::HoraAmPm(sistema::Ahora().time()));
  // The window sees the keys first, whichever of its controls has the focus.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void Tfcmp_detalle::showEvent(QShowEvent* e) {
  TMForm::showEvent(e);
  // Shows coming from the window system, such as the window being restored or uncovered, do not
  // restart the edit. Only a show the program requests reaches Muestra.
  if (e->spontaneous()) return;
  // FormShow: the folio the list handed over shows first, where the edit looks for it.
  if (edicion_.PrimeraVez()) vFolio->setText(edicion_.folio());
  // The lines grid is enabled on each requested show, before Muestra displays the folio.
  panel_->rejilla()->setEnabled(true);
  edicion_.Muestra(vFolio->text(), !PrimeraV);
}

void Tfcmp_detalle::tHoraTimer() { lHora->setText(comun::HoraAmPm(sistema::Ahora().time())); }

// --- the supplier and the header boxes ---------------------------------------------

void Tfcmp_detalle::vProvPropertiesButtonClick() {
  // When the box is read-only the supplier cannot be changed, and the list is not even loaded.
  if (vProv->isReadOnly()) return;
  // The supplier table is loaded on the first use of the list and then reused.
  if (!tablas_.ProvListos) tablas_.CargaProveedores();
  // The list's columns are set right before each call, so the list shows key, name and tax id.
  comun::ColumnasLista = {QStringLiteral("clave,,&Clave,100"), QStringLiteral("nombre,,&Nombre,500"),
                          QStringLiteral("RFC,,&RFC,100")};
  datos::MemTable& provs = *tablas_.mProvs;
  // Any outcome other than an accepted choice leaves the supplier unchanged.
  if (comun::MuestraLista(provs, QStringLiteral("Listado de proveedores"), {}, -1, 0) != comun::kListaAceptada) return;
  // The chosen row's id goes to the edit. If the edit turns it down, the focus and the lines stay
  // as they were.
  if (!edicion_.EligeProveedor(provs.asInteger(QStringLiteral("id")))) return;
  panel_->rejilla()->enfocaClave();
  panel_->ProveedorCambiado();
}

void Tfcmp_detalle::vProvEnter() {
  // A read-only box shows the supplier's name, not a key to look up.
  if (vProv->isReadOnly()) return;
  const QString texto = vProv->text().trimmed();
  // Empty text opens the list. Text of up to 20 characters is looked up as a key, so "PROV01" is
  // looked up. Longer text is not looked up, and the focus moves to the observations instead.
  if (texto.isEmpty()) vProvPropertiesButtonClick();
  else if (texto.size() <= 20) muestraProveedor(edicion_.CargaProveedor(texto, false), false);
  else vObs->setFocus();
}

void Tfcmp_detalle::vFacturaEnter() {
  // When FacturaAlEntrar gives something back, it is shown with avisa, and the box is then cleared
  // and given the focus again.
  const auto r = edicion_.FacturaAlEntrar(vFactura->text());
  if (!r) return;
  avisa(*r);
  vFactura->clear();
  vFactura->setFocus();
}

void Tfcmp_detalle::vFacturaExit() {
  const QString t = vFactura->text().trimmed();
  // An empty box or a text that FacturaValida accepts lets the focus go. Any other text sends the
  // focus back to the box.
  if (t.isEmpty() || FacturaValida(t)) return;
  // The focus is restored only after the focus change under way has finished, because setting it
  // inside FocusOut would be undone by that change. Passing vFactura as the context drops the call
  // if the box is destroyed first.
  QTimer::singleShot(0, vFactura, [this] { vFactura->setFocus(); });
}

void Tfcmp_detalle::vFolioExit() {
  // An empty string from FolioAlSalir means the folio is accepted.
  const QString rechazo = edicion_.FolioAlSalir(vFolio->text());
  if (rechazo.isEmpty()) return;
  avisa(comun::Rechazo::Aviso(rechazo));
  QTimer::singleShot(0, vFolio, [this] { vFolio->setFocus(); });
}

// --- keys ---------------------------------------------------------------------------

void Tfcmp_detalle::pulsa(QAbstractButton* b) {
  // A shortcut clicks a button only when the button is enabled, so a key cannot run a command the
  // window has disabled.
  if (b->isEnabled()) b->click();
}

bool Tfcmp_detalle::teclaAbajo(QKeyEvent* k) {
  // Only Ctrl, Shift and Alt are compared, so the keypad flag and other modifiers do not stop a
  // shortcut.
  const auto mods = k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  if (mods == Qt::ControlModifier && k->key() == Qt::Key_M) {
    if (bEdit->isEnabled() && !bEdit->isChecked()) bEdit->click();
    return true;
  }
  if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
    pulsa(k->key() == Qt::Key_Up ? bUp : bDown);
    return true;
  }
  // Escape closes the window only while no grid cell is being edited; otherwise it goes on to the
  // panel.
  if (k->key() == Qt::Key_Escape && mods == Qt::NoModifier && !panel_->rejilla()->editor()) {
    close();
    return true;
  }
  // Every other key press is offered to the lines panel, and the panel's answer decides whether
  // the event is consumed.
  return panel_->TeclaVentana(k);
}

bool Tfcmp_detalle::teclaArriba(QKeyEvent* k) {
  // F4, F11 and F12 act when the key is released. An auto-repeated release, or one with Ctrl,
  // Shift or Alt held, is left to the target widget.
  if (k->isAutoRepeat() || k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) return false;
  switch (k->key()) {
    case Qt::Key_F4: {
      // The supplier box and the lines' key cell take F4 as their own list.
      const QWidget* f = QApplication::focusWidget();
      if (f == vProv || (f && panel_->rejilla()->isAncestorOf(f)) || f == panel_->rejilla()) return false;
      pulsa(bListaArt);
      return true;
    }
    case Qt::Key_F11: pulsa(bSaveClose); return true;
    case Qt::Key_F12: pulsa(bSaveNew); return true;
    default: return false;
  }
}

bool Tfcmp_detalle::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier;
    // In the supplier box, F4 opens the list on the key press. teclaArriba then leaves the release
    // alone because the focus is still in vProv.
    if (o == vProv && k->key() == Qt::Key_F4 && k->modifiers() == Qt::NoModifier) {
      vProvPropertiesButtonClick();
      return true;
    }
    if (o == vProv && enter) {
      vProvEnter();
      return true;
    }
    // Enter moves from folio to invoice to date instead of reaching the boxes' default handling.
    if (o == vFactura && enter) {
      vFecha->setFocus();
      return true;
    }
    if (o == vFolio && enter) {
      if (puedeEnfocar(vFactura)) vFactura->setFocus();
      else vFecha->setFocus();
      return true;
    }
    // Any other press goes first to the window's shortcuts and then to the panel.
    if (teclaAbajo(k)) return true;
  } else if (e->type() == QEvent::KeyRelease) {
    if (teclaArriba(static_cast<QKeyEvent*>(e))) return true;
  } else if (e->type() == QEvent::FocusIn && o == vFactura) {
    vFacturaEnter();
  } else if (e->type() == QEvent::FocusOut && o == vFactura) {
    vFacturaExit();
  } else if (e->type() == QEvent::FocusOut && o == vFolio) {
    vFolioExit();
  }
  return TMForm::eventFilter(o, e);
}

// --- closing -----------------------------------------------------------------------

bool Tfcmp_detalle::FormCloseQuery() {
  // When CierraSinPreguntar returns true the window closes at once. Otherwise confirma decides,
  // with the window title inside the question, for example "¿Desea cancelar la edición de la
  // Compras?".
  if (edicion_.CierraSinPreguntar(!PrimeraV && panel_->SelectorVisible())) return true;
  return confirma(QStringLiteral("¿Desea cancelar la edición de la ") + windowTitle() + QStringLiteral("?"),
                  QStringLiteral("Salir"));
}

void Tfcmp_detalle::closeEvent(QCloseEvent* e) {
  // While entregando_ is set, closing neither asks nor releases the edit's lock.
  if (!entregando_ && !FormCloseQuery()) {
    e->ignore();
    return;
  }
  e->accept();
  if (!entregando_) edicion_.SueltaBloqueo();
  // An open cell editor is closed before the window goes.
  if (panel_->rejilla()->editor()) panel_->rejilla()->cierraCelda(false);
  // A window the opener no longer holds (shown again by the picker) goes
  // when it closes; a modal one is released by its opener.
  if (PrimeraV && !testAttribute(Qt::WA_ShowModal)) deleteLater();
}

void Tfcmp_detalle::reject() {
  // Escape is the window's own key (it asks before closing in edit mode).
  close();
}

// --- the ribbon's command ---------------------------------------------------------

shell::TMForm* AbreNuevaCompra() {
  // Owned by the main window so that it opens centred on it.
  auto* f = shell::TMForm::Crea<Tfcmp_detalle>(nullptr, shell::fMain());
  // The window is prepared as a new purchase before it is shown modally.
  f->edicion().EntregaNuevo(TipoDocumento::Compra);
  vista::Dialogos::actual().modal(*f);
  // closeEvent never deletes a modal window. After the modal run, a window with PrimeraV set is
  // handed to the caller; any other is deleted here and nullptr is returned.
  if (!f->PrimeraV) return f;
  delete f;
  return nullptr;
}

}  // namespace compras
