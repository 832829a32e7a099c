/*
 * Article editor dialog. It builds its pages: general data beside a keys grid, prices and taxes,
 * reorder levels, notes, hidden accounts, and custom fields laid out from the attributes. It fills
 * them from ArticuloStore and gathers them back into an ArticuloGuardado to validate and save.
 * Muestra must run first: it loads the catalogs, builds the custom controls, then loads article ID
 * or starts a new one. Edit mode (edicion_) and the Acceso bits decide what is editable. A
 * successful save leaves edit mode, reloads the article and updates its row in the list window's
 * mArt.
 */
#include "catalogo/cat_articulos.h"

#include "catalogo/articulos_lista_store.h"
#include "catalogo/cat_articulos_lista.h"
#include "catalogo/rejilla_edicion.h"
#include "comun/generales.h"
#include "comun/mensaje.h"
#include "comun/sesion.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/cursor_espera.h"
#include "plataforma/vista/lookup_combo.h"
#include "plataforma/vista/mayusculas.h"
#include "plataforma/vista/rejilla.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace catalogo {

namespace {

// Bits of Acceso. The first two enable the save-and-new and delete actions in Muestra; the others
// make one area editable in ModoEdicion, and only while in edit mode.
constexpr std::uint32_t kGuardarNuevo = 0x2;
constexpr std::uint32_t kEliminar = 0x4;
constexpr std::uint32_t kGeneral = 0x8;
constexpr std::uint32_t kClaves = 0x10;
constexpr std::uint32_t kVentas = 0x20;
constexpr std::uint32_t kNiveles = 0x40;
constexpr std::uint32_t kNotas = 0x80;
constexpr std::uint32_t kLibres = 0x100;

// Minimum of the custom date controls and what they show for a null value. PoneFicha treats a
// suspension date at or before it as unset and shows today instead.
const QDate kFechaCero(1899, 12, 30);
// Dynamic property set on choice widgets while they are read-only; eventFilter reads it to swallow
// their mouse and key input.
const char* const kPropiedadSoloLectura = "soloLectura";

// A number box whose typed characters can be limited.
class CajaNumero : public QDoubleSpinBox {
 public:
  using QDoubleSpinBox::QDoubleSpinBox;
  using QDoubleSpinBox::lineEdit;
};

// Object names matter: enfoca finds pages, controls and grids by the names that a validation
// failure or a refused save reports.
template <class W>
W* nombrado(W* w, const char* nombre) {
  w->setObjectName(QLatin1String(nombre));
  return w;
}

// With a buddy, the label's & mnemonic moves the focus to that control.
QLabel* etiqueta(const QString& texto, QWidget* padre, QWidget* companero = nullptr) {
  auto* l = new QLabel(texto, padre);
  if (companero) l->setBuddy(companero);
  return l;
}

QLineEdit* caja(QWidget* padre, const char* nombre, int largo) {
  auto* e = nombrado(new QLineEdit(padre), nombre);
  e->setMaxLength(largo);
  return e;
}

// The range starts at 0, so a negative value can't be entered. There are no step buttons, so the
// box behaves like a plain numeric field.
QDoubleSpinBox* decimal(QWidget* padre, const char* nombre, int decimales) {
  auto* e = nombrado(new QDoubleSpinBox(padre), nombre);
  e->setDecimals(decimales);
  e->setRange(0, 999999999.0);
  e->setButtonSymbols(QAbstractSpinBox::NoButtons);
  e->setAlignment(Qt::AlignRight);
  return e;
}

// Null or invalid becomes no value rather than 0, so an empty lookup cell (a key without role, a
// price without currency) reaches the validation as missing.
std::optional<int> entero(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return std::nullopt;
  return v.toInt();
}

// Yes/no is kept as "S"/"N"; CargaLibres checks a box only when the stored value or default is
// exactly "S".
QString sn(bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); }

}  // namespace

// The dialog is parented to the list window when no parent is given. The custom-fields page starts
// as an empty canvas that CreaLibres fills in Muestra, and the page change refreshes the title
// through Dependientes.
Tfcat_articulos::Tfcat_articulos(Tfcat_articulos_lista* lista, QWidget* parent)
    : QDialog(parent ? parent : lista), fdatos(new Tfdatos(this)), lista_(lista), store_(comun::Sesion::actual()) {
  setObjectName(QStringLiteral("fcat_articulos"));
  setWindowTitle(QStringLiteral("Artículo"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->setSpacing(0);
  capa->addWidget(barra = creaBarra());
  Pages = nombrado(new QTabWidget(this), "Pages");
  Pages->addTab(tabDatos = creaGeneral(), QStringLiteral("General"));
  Pages->addTab(tabVentas = creaVentas(), QStringLiteral("Ventas"));
  Pages->addTab(tabNiveles = creaNiveles(), QStringLiteral("Puntos de reorden"));
  Pages->addTab(tabNotas = creaNotas(), QStringLiteral("Notas"));
  Pages->addTab(tabContable = creaContable(), QStringLiteral("Información contable"));
  // The accounting page exists but is hidden: PoneFicha still fills its six accounts and Recoge
  // still reads them back, so their stored values survive a save.
  Pages->setTabVisible(Pages->indexOf(tabContable), false);
  tabLibres = nombrado(new QWidget, "tabLibres");
  auto* capaLibres = new QVBoxLayout(tabLibres);
  sbLibres = nombrado(new QScrollArea(tabLibres), "sbLibres");
  // The canvas keeps the size CreaLibres gives it (not resizable), so the scroll area shows scroll
  // bars when the custom fields don't fit.
  sbLibres->setWidget(new QWidget);
  sbLibres->setWidgetResizable(false);
  capaLibres->addWidget(sbLibres);
  Pages->addTab(tabLibres, QStringLiteral("Datos particulares"));
  capa->addWidget(Pages, 1);
  connect(Pages, &QTabWidget::currentChanged, this, &Tfcat_articulos::Dependientes);
  configuraRejillas();
  Pages->setCurrentIndex(0);
  // Wide enough for the whole tool bar and the keys grid beside the article's fields.
  resize(920, 560);
}

Tfcat_articulos::~Tfcat_articulos() {
  qDeleteAll(ListaE);
  qDeleteAll(ListaV);
}

// --- components ----------------------------------------------------------------

QToolBar* Tfcat_articulos::creaBarra() {
  // The shortcuts named in the texts and tool tips are not QAction shortcuts; keyReleaseEvent
  // handles them. The accion helper stores each action in its member and connects it to its slot.
  // Propiedades gets no slot.
  auto* b = nombrado(new QToolBar(this), "barra");
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto accion = [&](QAction*& a, const char* nombre, const QString& texto, void (Tfcat_articulos::*f)()) {
    a = b->addAction(texto);
    a->setObjectName(QLatin1String(nombre));
    connect(a, &QAction::triggered, this, f);
  };
  accion(aGuardar, "aGuardar", QStringLiteral("Guardar"), &Tfcat_articulos::Guardar);
  accion(aGuardarCerrar, "aGuardarCerrar", QStringLiteral("&Guardar y cerrar"), &Tfcat_articulos::GuardarYCerrar);
  accion(aGuardarNuevo, "aGuardarNuevo", QStringLiteral("G&uardar y nuevo"), &Tfcat_articulos::GuardarYNuevo);
  b->addSeparator();
  accion(bEdit, "bEdit", QStringLiteral("Modificar (Ctrl + M)"), &Tfcat_articulos::Modificar);
  // Checked mirrors edit mode: Nuevo and Modificar check it, and a successful save unchecks it.
  bEdit->setCheckable(true);
  accion(aEliminar, "aEliminar", QStringLiteral("Eliminar el artículo (Ctrl + E)"), &Tfcat_articulos::Eliminar);
  b->addSeparator();
  accion(aArriba, "aArriba", QStringLiteral("Arriba"), &Tfcat_articulos::Arriba);
  accion(aAbajo, "aAbajo", QStringLiteral("Abajo"), &Tfcat_articulos::Abajo);
  aPropiedades = b->addAction(QStringLiteral("Propiedades"));
  aPropiedades->setObjectName(QStringLiteral("aPropiedades"));
  aGuardar->setToolTip(QStringLiteral("Guardar (Ctrl + G)"));
  aGuardarCerrar->setToolTip(QStringLiteral("Guardar y cerrar (F11)"));
  aGuardarNuevo->setToolTip(QStringLiteral("Guardar y nuevo (F12)"));
  aArriba->setToolTip(QStringLiteral("Arriba (Ctrl + Shift + Arriba)"));
  aAbajo->setToolTip(QStringLiteral("Abajo (Ctrl + Shift + Abajo)"));
  return b;
}

// Lays out the general page on one grid: the article's fields take columns 0–3, and the keys grid
// sits beside them in columns 4–5 over rows 1–9.
QWidget* Tfcat_articulos::creaGeneral() {
  auto* p = nombrado(new QWidget, "tabDatos");
  auto* g = new QGridLayout(p);
  vNombre = caja(p, "vNombre", 100);
  g->addWidget(etiqueta(QStringLiteral("&Nombre:"), p, vNombre), 0, 0);
  g->addWidget(vNombre, 0, 1, 1, 5);

  vLinea = nombrado(new vista::LookupCombo(p), "vLinea");
  // The lines come from CargaCatalogos in Muestra. With no lines the combo is disabled and Recoge
  // doesn't read it.
  vLinea->setLookup(fdatos->mLineas, QStringLiteral("linea_id"), QStringLiteral("nombre"));
  lLinea = etiqueta(QStringLiteral("&Línea del artículo:"), p, vLinea);
  g->addWidget(lLinea, 1, 0);
  g->addWidget(vLinea, 1, 1, 1, 3);

  vUnidad = caja(p, "vUnidad", 5);
  vUnidadCompra = caja(p, "vUnidadCompra", 5);
  g->addWidget(etiqueta(QStringLiteral("Unidad &de medida:"), p, vUnidad), 2, 0);
  g->addWidget(vUnidad, 2, 1);
  g->addWidget(etiqueta(QStringLiteral("Unidad de compra&:"), p, vUnidadCompra), 2, 2);
  g->addWidget(vUnidadCompra, 2, 3);
  vContenido = nombrado(new QSpinBox(p), "vContenido");
  vContenido->setRange(1, 999999999);
  vContenido->setButtonSymbols(QAbstractSpinBox::NoButtons);
  vContenido->setAlignment(Qt::AlignRight);
  lUnidadContenido = nombrado(new QLabel(p), "lUnidadContenido");
  g->addWidget(etiqueta(QStringLiteral("Conten&ido:"), p, vContenido), 3, 2);
  g->addWidget(vContenido, 3, 3);
  g->addWidget(lUnidadContenido, 3, 4);
  // The label beside the content repeats the sale unit as it is typed, e.g. content 12 shown next
  // to "PZA".
  connect(vUnidad, &QLineEdit::textChanged, lUnidadContenido, &QLabel::setText);

  vAlmacenable = nombrado(new QCheckBox(QStringLiteral("Al&macenable"), p), "vAlmacenable");
  vJuego = nombrado(new QCheckBox(QStringLiteral("&Juego (kit)"), p), "vJuego");
  vPesar = nombrado(new QCheckBox(QStringLiteral("Pesar en la &báscula"), p), "vPesar");
  g->addWidget(vAlmacenable, 4, 0);
  g->addWidget(vJuego, 4, 1);
  g->addWidget(vPesar, 4, 2);
  vPeso = decimal(p, "vPeso", 3);
  g->addWidget(etiqueta(QStringLiteral("Pes&o unitario:"), p, vPeso), 5, 0);
  g->addWidget(vPeso, 5, 1);

  vSeguimiento = nombrado(new QGroupBox(QStringLiteral("Seguimiento de las unidades"), p), "vSeguimiento");
  auto* gs = new QGridLayout(vSeguimiento);
  rbNormal = nombrado(new QRadioButton(QStringLiteral("No&rmal"), vSeguimiento), "rbNormal");
  rbLotes = nombrado(new QRadioButton(QStringLiteral("Lo&tes"), vSeguimiento), "rbLotes");
  rbSerie = nombrado(new QRadioButton(QStringLiteral("Números de &serie"), vSeguimiento), "rbSerie");
  vDiasGarantia = caja(vSeguimiento, "vDiasGarantia", 5);
  // Digits only, at most five. Recoge converts the text with ValEntero, and Dependientes enables
  // the field only for serial-number tracking.
  vDiasGarantia->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[0-9]*$")), vDiasGarantia));
  lDiasGarantia = etiqueta(QStringLiteral("D&ías de garantía:"), vSeguimiento, vDiasGarantia);
  gs->addWidget(rbNormal, 0, 0);
  gs->addWidget(rbLotes, 0, 1);
  gs->addWidget(rbSerie, 0, 2);
  gs->addWidget(lDiasGarantia, 1, 2);
  gs->addWidget(vDiasGarantia, 1, 3);
  g->addWidget(vSeguimiento, 6, 0, 1, 4);
  // Toggling serial numbers, imports or status re-runs Dependientes so the related fields are
  // enabled or disabled at once.
  connect(rbSerie, &QRadioButton::toggled, this, &Tfcat_articulos::Dependientes);

  vPedimentos = nombrado(new QCheckBox(QStringLiteral("Pedimentos"), p), "vPedimentos");
  vSiempreImportado = nombrado(new vista::LookupCombo(p), "vSiempreImportado");
  vSiempreImportado->setLookup(fdatos->mPedimentos, QStringLiteral("ID"), QStringLiteral("Nombre"));
  vArancel = decimal(p, "vArancel", 3);
  lArancel = etiqueta(QStringLiteral("Arancel (%):"), p, vArancel);
  g->addWidget(vPedimentos, 7, 0);
  g->addWidget(vSiempreImportado, 7, 1);
  g->addWidget(lArancel, 7, 2);
  g->addWidget(vArancel, 7, 3);
  connect(vPedimentos, &QCheckBox::toggled, this, &Tfcat_articulos::Dependientes);

  vEstatus = nombrado(new vista::LookupCombo(p), "vEstatus");
  vEstatus->setLookup(fdatos->mEstatus, QStringLiteral("ID"), QStringLiteral("Nombre"));
  g->addWidget(etiqueta(QStringLiteral("Estatus del artículo&.:"), p, vEstatus), 8, 0);
  g->addWidget(vEstatus, 8, 1);
  vFechaSusp = nombrado(new QDateEdit(p), "vFechaSusp");
  vFechaSusp->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  vFechaSusp->setCalendarPopup(true);
  lFechaSusp = etiqueta(QStringLiteral("&Fecha de suspensión:"), p, vFechaSusp);
  g->addWidget(lFechaSusp, 8, 2);
  g->addWidget(vFechaSusp, 8, 3);
  vCausaSusp = caja(p, "vCausaSusp", 100);
  lCausaSusp = etiqueta(QStringLiteral("Causa de la suspensi&ón:"), p, vCausaSusp);
  g->addWidget(lCausaSusp, 9, 0);
  g->addWidget(vCausaSusp, 9, 1, 1, 3);
  connect(vEstatus, &vista::LookupCombo::keyChanged, this, &Tfcat_articulos::Dependientes);

  // The FPGC contribution is never shown, read or written.
  pFPGC = nombrado(new QWidget(p), "pFPGC");
  auto* capaFpgc = new QHBoxLayout(pFPGC);
  capaFpgc->addWidget(etiqueta(QStringLiteral("Apor&tación para el FPGC:"), pFPGC));
  capaFpgc->addWidget(decimal(pFPGC, "vFPGC", 2));
  g->addWidget(pFPGC, 10, 0, 1, 4);
  pFPGC->hide();

  pClaves = nombrado(new QWidget(p), "pClaves");
  auto* capaClaves = new QVBoxLayout(pClaves);
  capaClaves->setContentsMargins(0, 0, 0, 0);
  gClaves = nombrado(new RejillaEdicion(pClaves), "gClaves");
  capaClaves->addWidget(gClaves);
  pClaves->setMinimumWidth(300);
  // Wide enough for the longest option text plus 40 pixels.
  vSiempreImportado->setMinimumWidth(vSiempreImportado->fontMetrics().horizontalAdvance(QStringLiteral("Algunas veces importado")) + 40);
  // The keys panel gets a minimum width of 300, and columns 1 and 5 share the spare width equally.
  g->addWidget(pClaves, 1, 4, 9, 2);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(5, 1);
  // The empty row 11 takes the extra height, so the fields stay packed at the top.
  g->setRowStretch(11, 1);
  return p;
}

QWidget* Tfcat_articulos::creaVentas() {
  auto* p = nombrado(new QWidget, "tabVentas");
  auto* v = new QVBoxLayout(p);
  gPrecios = nombrado(new RejillaEdicion(p), "gPrecios");
  v->addWidget(etiqueta(QStringLiteral("&Precios de venta:"), p, gPrecios));
  // The price grid takes twice the spare height given to the taxes grid.
  v->addWidget(gPrecios, 2);
  vPrecioVariable = nombrado(new QCheckBox(QStringLiteral("El p&recio es variable"), p), "vPrecioVariable");
  v->addWidget(vPrecioVariable);
  gImpuestos = nombrado(new RejillaEdicion(p), "gImpuestos");
  v->addWidget(gImpuestos, 1);
  return p;
}

QWidget* Tfcat_articulos::creaNiveles() {
  auto* p = nombrado(new QWidget, "tabNiveles");
  auto* v = new QVBoxLayout(p);
  gNiveles = nombrado(new RejillaEdicion(p), "gNiveles");
  v->addWidget(etiqueta(QStringLiteral("Niveles de inventario:"), p, gNiveles));
  v->addWidget(gNiveles, 1);
  return p;
}

QWidget* Tfcat_articulos::creaNotas() {
  auto* p = nombrado(new QWidget, "tabNotas");
  auto* v = new QVBoxLayout(p);
  vImprimirNotaVentas =
      nombrado(new QCheckBox(QStringLiteral("&Imprimir nota de venta en las formas"), p), "vImprimirNotaVentas");
  vNotaVentas = nombrado(new QPlainTextEdit(p), "vNotaVentas");
  vImprimirNotaCompras =
      nombrado(new QCheckBox(QStringLiteral("&Imprimir nota de compras en las formas"), p), "vImprimirNotaCompras");
  vNotaCompras = nombrado(new QPlainTextEdit(p), "vNotaCompras");
  for (QWidget* w : {static_cast<QWidget*>(vImprimirNotaVentas), static_cast<QWidget*>(vNotaVentas),
                     static_cast<QWidget*>(vImprimirNotaCompras), static_cast<QWidget*>(vNotaCompras)})
    v->addWidget(w);
  return p;
}

// Each call of cuenta adds one row and advances fila. The six accounts are made in the order
// PoneFicha and Recoge index f.cuentas, so that order must be kept in all three places.
QWidget* Tfcat_articulos::creaContable() {
  auto* p = nombrado(new QWidget, "tabContable");
  auto* v = new QVBoxLayout(p);
  auto* grupo = nombrado(new QGroupBox(QStringLiteral("Cuentas contables"), p), "gbCuentas");
  auto* g = new QGridLayout(grupo);
  int fila = 0;
  auto cuenta = [&](QLineEdit*& e, const char* nombre, const QString& texto) {
    e = caja(grupo, nombre, 30);
    g->addWidget(etiqueta(texto, grupo, e), fila, 0);
    g->addWidget(e, fila++, 1);
  };
  cuenta(vCtaAlm, "vCtaAlm", QStringLiteral("A&lmacén:"));
  cuenta(vCtaCostoVtas, "vCtaCostoVtas", QStringLiteral("&Costo de ventas:"));
  cuenta(vCtaVentas, "vCtaVentas", QStringLiteral("Ven&tas"));
  cuenta(vCtaDevVtas, "vCtaDevVtas", QStringLiteral("&Devolución de ventas:"));
  cuenta(vCtaCompras, "vCtaCompras", QStringLiteral("Co&mpras:"));
  cuenta(vCtaDevCompras, "vCtaDevCompras", QStringLiteral("Devolución de compra&s:"));
  v->addWidget(grupo);
  v->addStretch(1);
  return p;
}

// Binds each grid to its table in fdatos, with lookup tables for ids (roles, price lists,
// currencies, taxes, warehouses). It then installs the hooks through which every grid edit passes:
// cell acceptance, entry, new row, delete and completeness.
void Tfcat_articulos::configuraRejillas() {
  Tfdatos& d = *fdatos;
  gClaves->setTabla(d.mClaves, {{QStringLiteral("clave"), QStringLiteral("Claves del artículo"), 150, nullptr, -1, 0, 20, true},
                                {QStringLiteral("rol_id"), QStringLiteral("Rol"), 130, d.mRolesClaves}});
  gPrecios->setTabla(d.mPrecios, {{QStringLiteral("PrecioEmpresaID"), QStringLiteral("Lista de precios"), 170, d.mPreciosEmpresa},
                                  {QStringLiteral("Precio"), QStringLiteral("Precio"), 110, nullptr, 4, 2},
                                  {QStringLiteral("Moneda"), QStringLiteral("Moneda"), 130, d.mMonedas},
                                  {QStringLiteral("Margen"), QStringLiteral("Margen"), 80, nullptr, 3, 0},
                                  {QStringLiteral("UltCambio"), QStringLiteral("Último Cambio"), 130, nullptr, -1, 0, 0,
                                   false, true}});
  gImpuestos->setTabla(d.mImpuestosArt, {{QStringLiteral("impuesto_id"), QStringLiteral("Impuestos del artículo"), 250, d.mImpuestos}});
  gNiveles->setTabla(d.mNivelesInventario, {{QStringLiteral("almacen_id"), QStringLiteral("Almacén"), 170, d.mAlmacenes},
                                            {QStringLiteral("localizacion"), QStringLiteral("Localización"), 110, nullptr, -1, 0, 15},
                                            {QStringLiteral("inv_maximo"), QStringLiteral("Máximo"), 90, nullptr, 5},
                                            {QStringLiteral("p_reorden"), QStringLiteral("P.Reorden"), 90, nullptr, 5},
                                            {QStringLiteral("inv_minimo"), QStringLiteral("Mínimo"), 90, nullptr, 5}});
  // The hooks capture the table pointer as it is now. A grid whose table fdatos later replaced
  // would keep checking the old one.
  auto engancha = [this](RejillaEdicion* r, std::function<bool(int)> completa) {
    datos::MemTable* t = r->tabla();
    r->modelo()->acepta = [this, t](int fila, const QString& campo, const QVariant& v) {
      return aceptaCelda(t, fila, campo, v);
    };
    r->alEntrar = [this, t] { entraRejilla(t); };
    r->nuevaFila = [this, t] { return nuevaFila(t); };
    r->alBorrar = [this, t](int fila) { borraFila(t, fila); };
    r->completa = std::move(completa);
  };
  // A row is complete only when every named field is valid and non-empty as text. Example: a price
  // row with a list but no currency fails on "Moneda".
  auto tiene = [](datos::MemTable* t, int fila, std::initializer_list<const char*> campos) {
    for (const char* c : campos)
      if (!t->valueAt(fila, t->requireField(QLatin1String(c))).isValid() ||
          t->valueAt(fila, t->requireField(QLatin1String(c))).toString().isEmpty())
        return false;
    return true;
  };
  // Required fields: the key text; the price list and currency; the tax; the warehouse.
  engancha(gClaves, [=, this](int f) { return tiene(fdatos->mClaves, f, {"clave"}); });
  engancha(gPrecios, [=, this](int f) { return tiene(fdatos->mPrecios, f, {"PrecioEmpresaID", "Moneda"}); });
  engancha(gImpuestos, [=, this](int f) { return tiene(fdatos->mImpuestosArt, f, {"impuesto_id"}); });
  engancha(gNiveles, [=, this](int f) { return tiene(fdatos->mNivelesInventario, f, {"almacen_id"}); });
}

// --- showing ------------------------------------------------------------------------

void Tfcat_articulos::Muestra() {
  // The wait cursor lasts for the whole load.
  vista::CursorEspera espera;
  pFPGC->setVisible(fpgc);
  if (lista_) Acceso = lista_->Acceso;
  // Order matters here. The custom controls must exist before CargaArticulo or Nuevo runs
  // CargaLibres on them, and the catalogs must be loaded first so the lookups resolve and Nuevo
  // knows the default line iLinea.
  LongitudUnidades();
  store_.CargaAlmacenes(*fdatos);
  CreaLibres();
  const Catalogos c = store_.CargaCatalogos(*fdatos);
  iLinea = c.iLinea;
  iRolPal = c.iRolPal;
  // Recoge reads the line only when this is true, so an empty line catalog never sends a line id.
  lineaHabilitada_ = fdatos->mLineas->recordCount() > 0;
  vLinea->setEnabled(lineaHabilitada_);
  lLinea->setEnabled(lineaHabilitada_);
  if (ID != 0) CargaArticulo();
  else Nuevo();
  ModoEdicion();
  // Editing needs a bit above the low three. Example: Acceso 0x6 (save-and-new and delete only)
  // leaves Modificar off, while 0x8 turns it on.
  bEdit->setEnabled(Acceso > 7);
  aEliminar->setEnabled(Acceso & kEliminar);
  aGuardarNuevo->setEnabled(Acceso & kGuardarNuevo);
}

void Tfcat_articulos::LongitudUnidades() {
  const auto [venta, compra] = store_.LongitudUnidades();
  // A length of 0 means unknown; the box then keeps the limit of 5 set in creaGeneral.
  if (venta > 0) vUnidad->setMaxLength(venta);
  if (compra > 0) vUnidadCompra->setMaxLength(compra);
}

// Builds one label and one control per attribute and records them in ListaE, ListaV, ListaNom and
// ListaDef at the same index, which CargaLibres and Recoge rely on. An attribute of an unknown
// type adds nothing to any of the four lists.
void Tfcat_articulos::CreaLibres() {
  QWidget* lienzo = sbLibres->widget();
  int top = 5;
  int ancho = 0;
  for (const Atributo& a : store_.Atributos()) {
    QWidget* control = nullptr;
    switch (a.tipo.unicode()) {
      case 'C': {
        auto* e = new QLineEdit(lienzo);
        e->setMaxLength(std::max(1, a.longitud));
        // About 18 pixels per character. Example: longitud 10 gives a 180 × 18 box, and longitud 0
        // gives an 18 × 18 box of one character.
        e->setFixedSize(std::max(1, a.longitud) * 18, 18);
        control = e;
        break;
      }
      case 'F': {
        auto* e = new QDateEdit(lienzo);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setMinimumDate(kFechaCero);
        e->setFixedWidth(90);
        control = e;
        break;
      }
      case 'N': {
        auto* e = new CajaNumero(lienzo);
        e->setButtonSymbols(QAbstractSpinBox::NoButtons);
        e->setDecimals(std::max(0, a.escala));
        // The lower bound is the attribute's minimum, or -1e15 when it has none. maximo, when at
        // least 1, limits the number of typed characters, not the value.
        e->setRange(a.minimo.value_or(-1e15), 1e15);
        e->setGroupSeparatorShown(true);
        e->setAlignment(Qt::AlignRight);
        if (a.maximo && *a.maximo >= 1) e->lineEdit()->setMaxLength(static_cast<int>(*a.maximo));
        e->setFixedHeight(18);
        control = e;
        break;
      }
      case 'S': control = new QCheckBox(lienzo); break;
      default: continue;
    }
    control->setObjectName(QStringLiteral("vLibre_") + a.columna);
    control->setToolTip(a.descripcion);
    const QString texto = a.nombre.endsWith(u':') ? a.nombre : a.nombre + u':';
    auto* l = new QLabel(texto, lienzo);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->adjustSize();
    // Rows are 22 pixels apart. A label sits 2 pixels lower than its checkbox, or 4 pixels lower
    // than a taller edit, so its text lines up.
    l->move(5, top + (a.tipo == u'S' ? 2 : 4));
    control->move(150, top);
    ancho = std::max(ancho, l->width());
    ListaE << l;
    ListaV << control;
    ListaNom << a.columna;
    ListaDef << a.porOmision;
    top += 22;
  }
  // Labels right-aligned on the widest one; controls after them, none wider than the box.
  const int w = ancho + 5;
  // Second pass: labels are right-aligned at the widest label plus 5, and controls start 10 pixels
  // after that. Example: widest label 120, viewport 500: controls at x 135, none wider than 360.
  // While the viewport has no width yet, disponible isn't positive and nothing shrinks.
  const int disponible = sbLibres->viewport()->width() - w - 15;
  int derecha = 0;
  for (int i = 0; i < ListaE.size(); ++i) {
    ListaE[i]->move(w - ListaE[i]->width(), ListaE[i]->y());
    QWidget* c = ListaV[i];
    c->move(w + 10, c->y());
    if (c->width() > disponible && disponible > 0) c->setFixedWidth(disponible);
    derecha = std::max(derecha, c->x() + c->width());
  }
  // The canvas covers the right-most control plus 5 and the last row plus 5, and is at least 10
  // wide.
  lienzo->resize(std::max(derecha + 5, 10), top + 5);
}

void Tfcat_articulos::CargaLibres() {
  if (ListaNom.isEmpty()) return;
  std::optional<std::vector<QVariant>> guardados;
  // A new article reads nothing. An existing one gets the stored values in ListaNom's order, or
  // nothing when it has no custom row.
  if (ID != 0) guardados = store_.CargaLibres(ID, ListaNom);
  for (int i = 0; i < ListaV.size(); ++i) {
    const QVariant v = guardados ? guardados->at(static_cast<std::size_t>(i)) : QVariant();
    // Every control falls back to its attribute's default when there is no stored value, except
    // dates, which show kFechaCero.
    const bool porOmision = !v.isValid() || v.isNull();
    const QString def = ListaDef.value(i);
    QWidget* c = ListaV[i];
    if (auto* e = qobject_cast<QLineEdit*>(c)) e->setText(porOmision ? def : v.toString());
    else if (auto* n = qobject_cast<QDoubleSpinBox*>(c)) n->setValue(porOmision ? comun::ValReal(def) : v.toDouble());
    else if (auto* k = qobject_cast<QCheckBox*>(c))
      k->setChecked((porOmision ? def : v.toString()) == QStringLiteral("S"));
    else if (auto* f = qobject_cast<QDateEdit*>(c)) f->setDate(porOmision ? kFechaCero : v.toDate());
  }
}

void Tfcat_articulos::PoneFicha(const FichaArticulo& f) {
  vNombre->setText(f.nombre);
  vAlmacenable->setChecked(f.almacenable);
  vJuego->setChecked(f.juego);
  vPesar->setChecked(f.pesoVariable);
  vPedimentos->setChecked(f.importado);
  vImprimirNotaCompras->setChecked(f.imprimirNotasCompras);
  vImprimirNotaVentas->setChecked(f.imprimirNotasVentas);
  vPrecioVariable->setChecked(f.precioVariable);
  vEstatus->setKeyValue(f.estatus);
  vCausaSusp->setText(f.causaSusp);
  const QDate hoy = sistema::Hoy();
  // Example: a stored suspension date of 1899-12-30 or earlier, or an invalid one, shows today's
  // date.
  vFechaSusp->setDate(f.fechaSusp.isValid() && f.fechaSusp > kFechaCero ? f.fechaSusp : hoy);
  // No line id clears the combo.
  vLinea->setKeyValue(f.lineaId ? QVariant(*f.lineaId) : QVariant());
  vUnidad->setText(f.unidadVenta);
  vUnidadCompra->setText(f.unidadCompra);
  // The spin box range starts at 1, so a stored content of 0 shows as 1 and is saved as 1 next
  // time.
  vContenido->setValue(static_cast<int>(f.contenido));
  vPeso->setValue(f.peso);
  (f.seguimiento == QStringLiteral("L") ? rbLotes : f.seguimiento == QStringLiteral("S") ? rbSerie : rbNormal)
      ->setChecked(true);
  vDiasGarantia->setText(QString::number(f.diasGarantia));
  vSiempreImportado->setKeyValue(f.siempreImportado);
  vArancel->setValue(f.arancel);
  vNotaCompras->setPlainText(f.notasCompras);
  vNotaVentas->setPlainText(f.notasVentas);
  QLineEdit* cuentas[6] = {vCtaAlm, vCtaCostoVtas, vCtaVentas, vCtaDevVtas, vCtaCompras, vCtaDevCompras};
  for (int i = 0; i < 6; ++i) cuentas[i]->setText(f.cuentas[static_cast<std::size_t>(i)]);
  // Runs last, so the enabled states and the title match the loaded values even where no setter
  // emitted a change.
  Dependientes();
}

void Tfcat_articulos::CargaArticulo() {
  // The tables are reloaded below. Row marks and deleted price ids from the previous content would
  // point at the wrong rows, so both are cleared first.
  PreciosDel.clear();
  sinTocar_.clear();
  PoneFicha(store_.CargaArticulo(ID, *fdatos));
  CargaLibres();
}

void Tfcat_articulos::Nuevo() {
  // Clears every line edit except those inside spin boxes, whose text belongs to the spin box's
  // value. This includes the custom text fields and the accounting fields.
  for (QLineEdit* e : findChildren<QLineEdit*>())
    if (!qobject_cast<QAbstractSpinBox*>(e->parentWidget())) e->clear();
  for (QAbstractSpinBox* s : findChildren<QAbstractSpinBox*>()) {
    if (auto* d = qobject_cast<QDoubleSpinBox*>(s)) d->setValue(0);
    else if (auto* i = qobject_cast<QSpinBox*>(s)) i->setValue(i->minimum());
  }
  for (QCheckBox* c : findChildren<QCheckBox*>()) c->setChecked(false);
  for (QPlainTextEdit* m : findChildren<QPlainTextEdit*>()) m->clear();
  vFechaSusp->setDate(sistema::Hoy());
  // After the blanket reset come the defaults of a new article: storable, status "A", the default
  // line when there is one, normal tracking, and "N" for always imported.
  vAlmacenable->setChecked(true);
  vEstatus->setKeyValue(QStringLiteral("A"));
  vLinea->setKeyValue(iLinea >= 1 ? QVariant(iLinea) : QVariant());
  rbNormal->setChecked(true);
  vSiempreImportado->setKeyValue(QStringLiteral("N"));
  fdatos->VaciaListas();
  PreciosDel.clear();
  sinTocar_.clear();
  // ID 0 marks the article as new: GuardaArticulo and the store insert it, and Eliminar refuses
  // it.
  ID = 0;
  edicion_ = true;
  bEdit->setChecked(true);
  ModoEdicion();
  Pages->setCurrentWidget(tabDatos);
  vNombre->setFocus();
  // The custom fields are reloaded after the blanket clear, so they get their attribute defaults
  // instead of blanks.
  CargaLibres();
  Dependientes();
}

// --- edit mode ------------------------------------------------------------------------

void Tfcat_articulos::SoloLectura(QWidget* padre, bool ro) {
  // Only direct children are reached. Widgets nested in the keys panel, the tracking group or the
  // FPGC panel are untouched here, which is why ModoEdicion treats pClaves and vSeguimiento
  // separately.
  for (QWidget* w : padre->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(ro);
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) s->setReadOnly(ro);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setReadOnly(ro);
    else if (auto* r = qobject_cast<RejillaEdicion*>(w)) r->setEditable(!ro);
    else if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w)) {
      // Choices stay enabled (their enabled state follows other values):
      // read-only, they take no mouse or key.
      w->setProperty(kPropiedadSoloLectura, ro);
      // Removing before installing leaves a single filter on the widget however often this runs.
      w->removeEventFilter(this);
      w->installEventFilter(this);
    }
  }
}

void Tfcat_articulos::SoloLecturaLibres(bool ro) {
  for (QWidget* w : ListaV) {
    // A custom date is disabled rather than made read-only. Other controls (the checkboxes) take
    // the same event filter as the choices in SoloLectura.
    if (auto* f = qobject_cast<QDateEdit*>(w)) f->setEnabled(!ro);
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) s->setReadOnly(ro);
    else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(ro);
    else {
      w->setProperty(kPropiedadSoloLectura, ro);
      w->removeEventFilter(this);
      w->installEventFilter(this);
    }
  }
}

void Tfcat_articulos::ModoEdicion() {
  // An area is editable only in edit mode and with its Acceso bit. Example: Acceso 0x18 in edit
  // mode opens the general data and keys, while prices, levels, notes and custom fields stay
  // read-only.
  auto puede = [this](std::uint32_t bit) { return edicion_ && (Acceso & bit); };
  SoloLectura(tabDatos, !puede(kGeneral));
  SoloLectura(pClaves, !puede(kClaves));
  SoloLectura(tabVentas, !puede(kVentas));
  SoloLectura(tabNiveles, !puede(kNiveles));
  SoloLectura(tabNotas, !puede(kNotas));
  SoloLecturaLibres(!puede(kLibres));
  // The tracking group is enabled by edit mode alone, while its options follow kGeneral. Outside
  // edit mode the whole group is disabled.
  vSeguimiento->setEnabled(edicion_);
  SoloLectura(vSeguimiento, !puede(kGeneral));
}

void Tfcat_articulos::Dependientes() {
  // Any status other than "A" counts as suspended and enables the suspension date and cause.
  const bool suspendido = vEstatus->keyValue().toString() != QStringLiteral("A");
  for (QWidget* w : {static_cast<QWidget*>(lFechaSusp), static_cast<QWidget*>(vFechaSusp),
                     static_cast<QWidget*>(lCausaSusp), static_cast<QWidget*>(vCausaSusp)})
    w->setEnabled(suspendido);
  lDiasGarantia->setEnabled(rbSerie->isChecked());
  vDiasGarantia->setEnabled(rbSerie->isChecked());
  lArancel->setEnabled(vPedimentos->isChecked());
  vArancel->setEnabled(vPedimentos->isChecked());
  const bool general = Pages->currentWidget() == tabDatos;
  // Off the general page the title carries the article's name, e.g. "Artículo - TORNILLO" on the
  // Ventas page.
  setWindowTitle(general ? QStringLiteral("Artículo") : QStringLiteral("Artículo - ") + vNombre->text());
}

bool Tfcat_articulos::eventFilter(QObject* o, QEvent* e) {
  if (o->property(kPropiedadSoloLectura).toBool()) {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        // Clicks, double clicks and the wheel are swallowed while the widget is read-only.
        return true;
      case QEvent::KeyPress: {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Tab, Enter and Esc still move on or close; nothing else changes the choice.
        return k != Qt::Key_Tab && k != Qt::Key_Backtab && k != Qt::Key_Return && k != Qt::Key_Enter &&
               k != Qt::Key_Escape;
      }
      default: break;
    }
  }
  return QDialog::eventFilter(o, e);
}

// --- grids ---------------------------------------------------------------------------

void Tfcat_articulos::refusa(const QString& texto, const QString& titulo, int flags) {
  comun::Mensaje(texto, titulo, flags);
  // The key that dismisses the message is released in this dialog; clearing CatchKey keeps
  // keyReleaseEvent from taking that release as a command.
  CatchKey = false;
}

bool Tfcat_articulos::aceptaCelda(datos::MemTable* t, int fila, const QString& campo, const QVariant& v) {
  // Another row (not the one being edited) holds the same value, compared as integers. An invalid
  // value never counts as repeated. Example: list 3 in row 0 refuses 3 typed in row 2.
  auto repetido = [&](const QString& c) {
    if (!v.isValid()) return false;
    const int f = t->requireField(c);
    for (int i = 0; i < t->recordCount(); ++i)
      if (i != fila && t->valueAt(i, f).isValid() && t->valueAt(i, f).toInt() == v.toInt()) return true;
    return false;
  };
  if (t == fdatos->mPrecios && campo == QStringLiteral("Precio") && v.isValid() &&
      v.value<valores::Dinero>().esNegativo()) {
    refusa(QStringLiteral("El precio no debe ser negativo"), QStringLiteral("Aviso del sistema"), comun::caja::informacion);
    return false;
  }
  if (t == fdatos->mPrecios && campo == QStringLiteral("PrecioEmpresaID") && repetido(campo)) {
    refusa(QStringLiteral("Solo se puede indicar la misma lista una vez por artículo"), QStringLiteral("Error"),
           comun::caja::error);
    return false;
  }
  // Every field of the taxes table is checked for repeats, since its grid has only the tax column.
  if (t == fdatos->mImpuestosArt && repetido(campo)) {
    refusa(QStringLiteral("No debe indicar el mismo impuesto dos veces"), QStringLiteral("Error"), comun::caja::error);
    return false;
  }
  // One level row per warehouse: a second one for the same warehouse is not taken.
  if (t == fdatos->mNivelesInventario && campo == QStringLiteral("almacen_id") && repetido(campo)) return false;
  // An accepted edit of the untouched new row makes it a real row, so Recoge no longer skips it. A
  // refused edit leaves it untouched.
  if (sinTocar_.value(t, -1) == fila) sinTocar_.remove(t);
  return true;
}

void Tfcat_articulos::entraRejilla(datos::MemTable* t) {
  // Only an empty table gets a row on entry, with the cursor on its first column. Any table other
  // than keys, prices or taxes is taken as the levels grid.
  if (!t->isEmpty()) return;
  const int fila = nuevaFila(t);
  if (auto* r = t == fdatos->mClaves ? gClaves : t == fdatos->mPrecios ? gPrecios
                : t == fdatos->mImpuestosArt ? gImpuestos : gNiveles)
    r->setCurrentIndex(r->modelo()->index(fila, 0));
}

int Tfcat_articulos::nuevaFila(datos::MemTable* t) {
  const int fila = fdatos->NuevaFila(*t);
  // The taxes grid posts its new row at once; the others drop it while untouched.
  if (t != fdatos->mImpuestosArt) sinTocar_[t] = fila;
  return fila;
}

void Tfcat_articulos::borraFila(datos::MemTable* t, int fila) {
  t->goTo(fila);
  // A price row that was already stored (positive id) is remembered so the save deletes it. A row
  // never saved has no id and simply disappears.
  if (t == fdatos->mPrecios && t->asInteger(QStringLiteral("PrecioArticuloID")) > 0)
    PreciosDel << t->asInteger(QStringLiteral("PrecioArticuloID"));
  t->deleteRecord();
  // Keeps the untouched mark on the same row. Example: deleting row 2 when row 4 was untouched
  // moves the mark to 3; deleting row 4 itself drops it.
  const int intacta = sinTocar_.value(t, -1);
  if (intacta == fila) sinTocar_.remove(t);
  else if (intacta > fila) sinTocar_[t] = intacta - 1;
}

// --- collecting and checking -------------------------------------------------------------

ArticuloGuardado Tfcat_articulos::Recoge() {
  // Committing any open cell editor first puts its value into the table before the rows are read.
  for (RejillaEdicion* r : {gClaves, gPrecios, gImpuestos, gNiveles}) r->cierraCelda();
  ArticuloGuardado a;
  a.id = ID;
  FichaArticulo& f = a.ficha;
  f.nombre = vNombre->text();
  f.almacenable = vAlmacenable->isChecked();
  f.juego = vJuego->isChecked();
  f.pesoVariable = vPesar->isChecked();
  f.estatus = vEstatus->keyValue().toString();
  f.causaSusp = vCausaSusp->text();
  f.fechaSusp = vFechaSusp->date();
  // With the line combo disabled, lineaId keeps the value ArticuloGuardado starts with.
  if (lineaHabilitada_) f.lineaId = entero(vLinea->keyValue());
  f.unidadVenta = vUnidad->text();
  f.unidadCompra = vUnidadCompra->text();
  f.contenido = vContenido->value();
  f.peso = vPeso->value();
  f.seguimiento = rbNormal->isChecked() ? QStringLiteral("N") : rbLotes->isChecked() ? QStringLiteral("L") : QStringLiteral("S");
  f.diasGarantia = comun::ValEntero(vDiasGarantia->text());
  f.importado = vPedimentos->isChecked();
  f.siempreImportado = vSiempreImportado->keyValue().toString();
  f.arancel = vArancel->value();
  f.notasCompras = vNotaCompras->toPlainText();
  f.imprimirNotasCompras = vImprimirNotaCompras->isChecked();
  f.notasVentas = vNotaVentas->toPlainText();
  f.imprimirNotasVentas = vImprimirNotaVentas->isChecked();
  f.precioVariable = vPrecioVariable->isChecked();
  QLineEdit* cuentas[6] = {vCtaAlm, vCtaCostoVtas, vCtaVentas, vCtaDevVtas, vCtaCompras, vCtaDevCompras};
  for (int i = 0; i < 6; ++i) f.cuentas[static_cast<std::size_t>(i)] = cuentas[i]->text();

  const Tfdatos& d = *fdatos;
  // Walks every row of a table except its untouched new row, handing toma an accessor that reads a
  // field of that row by name.
  auto filas = [this](datos::MemTable* t, auto&& toma) {
    const int intacta = sinTocar_.value(t, -1);
    for (int i = 0; i < t->recordCount(); ++i)
      if (i != intacta) toma([t, i](const char* c) { return t->valueAt(i, t->requireField(QLatin1String(c))); });
  };
  filas(d.mClaves, [&](auto v) { a.claves.push_back({v("clave_articulo_id").toInt(), v("clave").toString(), entero(v("rol_id"))}); });
  filas(d.mPrecios, [&](auto v) {
    // The price cell holds ten-thousandths as an integer. Example: 125000 becomes 12.50.
    a.precios.push_back({v("PrecioArticuloID").toInt(), entero(v("PrecioEmpresaID")),
                         valores::Dinero::deDiezmilesimos(v("Precio").toLongLong()), entero(v("Moneda")),
                         v("Margen").toDouble(), v("UltCambio").toDateTime()});
  });
  a.preciosDel.assign(PreciosDel.begin(), PreciosDel.end());
  filas(d.mImpuestosArt, [&](auto v) { a.impuestos.push_back({v("ID").toInt(), entero(v("impuesto_id"))}); });
  filas(d.mNivelesInventario, [&](auto v) {
    // A level row without an id is sent with -1.
    a.niveles.push_back({v("ID").isValid() ? v("ID").toInt() : -1, entero(v("almacen_id")), v("localizacion").toString(),
                         v("inv_maximo").toDouble(), v("p_reorden").toDouble(), v("inv_minimo").toDouble()});
  });

  // When there are no custom fields, conLibres is false and libres stays empty.
  a.conLibres = !ListaNom.isEmpty();
  for (int i = 0; i < ListaV.size(); ++i) {
    QWidget* c = ListaV[i];
    // A control of no known type would be sent as null; every control CreaLibres makes matches one
    // of the four casts.
    fb::Valor valor = fb::nulo;
    if (auto* e = qobject_cast<QLineEdit*>(c)) valor = e->text();
    else if (auto* n = qobject_cast<QDoubleSpinBox*>(c)) valor = n->value();
    else if (auto* k = qobject_cast<QCheckBox*>(c)) valor = sn(k->isChecked());
    else if (auto* fe = qobject_cast<QDateEdit*>(c)) valor = fe->date();
    a.libres.push_back({ListaNom[i], valor});
  }
  return a;
}

bool Tfcat_articulos::ValidaArticulo(ArticuloGuardado& a) {
  ContextoValidacion c;
  c.lineaHabilitada = lineaHabilitada_;
  c.rolPrincipal = iRolPal;
  c.otroConNombre = [this](int id, const QString& nombre) { return store_.OtroConNombre(id, nombre); };
  c.nombreLista = [this](int lista) { return Tfdatos::NombreDe(*fdatos->mPreciosEmpresa, lista); };
  // The free validation may rewrite the article (name, units). Those are copied back to the boxes,
  // so the user sees what will be saved even when validation passes.
  const auto falla = catalogo::ValidaArticulo(a, c);
  vNombre->setText(a.ficha.nombre);
  vUnidad->setText(a.ficha.unidadVenta);
  vUnidadCompra->setText(a.ficha.unidadCompra);
  // On failure the message below is answered with a key, so CatchKey is cleared to ignore that
  // key's release.
  CatchKey = !falla;
  if (!falla) return true;
  comun::Mensaje(falla->texto, QStringLiteral("Aviso del sistema"), comun::caja::informacion);
  enfoca(falla->pagina, falla->control, falla->fila, falla->campo);
  return false;
}

void Tfcat_articulos::enfoca(const QString& pagina, const QString& control, int fila, const QString& campo) {
  // Switches to the page and focuses the control, or the row and field of a grid, by object name.
  // A name that isn't found is skipped.
  if (auto* p = findChild<QWidget*>(pagina)) Pages->setCurrentWidget(p);
  auto* w = findChild<QWidget*>(control);
  if (auto* r = qobject_cast<RejillaEdicion*>(w)) r->enfoca(fila, campo);
  else if (w) w->setFocus();
}

// --- saving ----------------------------------------------------------------------------------

bool Tfcat_articulos::GuardaArticulo() {
  ArticuloGuardado a = Recoge();
  if (!ValidaArticulo(a)) return false;
  // Whether the article is new is decided before the save, because ID changes to the new id below.
  const bool nuevo = a.id == 0;
  try {
    vista::CursorEspera espera;
    // The id is the editor's only once the save committed: a failed insert
    // leaves ID at 0, so a second try inserts again.
    ID = store_.Guarda(a);
  } catch (const comun::Rechazo& r) {
    // A refused save keeps edit mode and the entered values, so the user can correct them and try
    // again. Focus goes where the failed step asked.
    comun::MuestraRechazo(r);
    CatchKey = false;
    if (const auto& l = store_.lugarFalla()) enfoca(l->pagina, l->control, l->fila, l->campo);
    return false;
  }
  edicion_ = false;
  bEdit->setChecked(false);
  // The lists come back with the ids the save gave their new rows, so the
  // next save updates them instead of inserting them twice.
  CargaArticulo();
  ModoEdicion();
  // The list is updated only after the reload, so its key column shows what was saved.
  ActualizaLista(nuevo);
  return true;
}

void Tfcat_articulos::ActualizaLista(bool nuevo) {
  // Nothing is done without a list or before the list built its fields.
  if (!lista_ || lista_->mArt->fieldCount() == 0) return;
  datos::MemTable& m = *lista_->mArt;
  const QString clave = store_.PrimeraClave(ID);
  const QString id = QStringLiteral("ARTICULO_ID");
  // A new article, or one the list lacks, gets a new row carrying its id; otherwise the located
  // row is edited in place.
  if (nuevo || !m.locate(id, ID)) {
    m.append();
    m.setValue(id, ID);
  } else {
    m.edit();
  }
  m.setValue(QStringLiteral("CLAVE_ARTICULO"), clave);
  m.setValue(QStringLiteral("NOMBRE"), vNombre->text());
  m.setValue(QStringLiteral("ES_ALMACENABLE"), sn(vAlmacenable->isChecked()));
  m.setValue(QStringLiteral("ES_JUEGO"), sn(vJuego->isChecked()));
  m.setValue(QStringLiteral("ESTATUS"), vEstatus->keyValue().toString());
  // LINEA takes the combo's shown text, the line's name, as the list shows names. GRUPO, the
  // purchase date and any custom column are not updated.
  m.setValue(QStringLiteral("LINEA"), vLinea->currentText());
  m.setValue(QStringLiteral("UNIDAD_VENTA"), vUnidad->text());
  m.setValue(QStringLiteral("UNIDAD_COMPRA"), vUnidadCompra->text());
  m.post();
  // Leaves the list's current record on this article.
  m.locate(id, ID);
}

void Tfcat_articulos::Guardar() {
  // Outside edit mode there is nothing to save. Callers learn the outcome from edicion_, which
  // only a successful save clears.
  if (edicion_) GuardaArticulo();
}

void Tfcat_articulos::GuardarYCerrar() {
  Guardar();
  // This also closes when the dialog wasn't in edit mode. cerrando_ keeps puedeCerrar from asking
  // during the close.
  if (!edicion_) {
    cerrando_ = true;
    accept();
  }
}

void Tfcat_articulos::GuardarYNuevo() {
  // F12 reaches this through keyReleaseEvent without the action, so the enabled check is repeated
  // here.
  if (!aGuardarNuevo->isEnabled()) return;
  Guardar();
  if (!edicion_) Nuevo();
}

void Tfcat_articulos::Modificar() {
  bEdit->setChecked(true);  // pressed again it stays down: a save ends edit mode
  // The checked state has already been forced; nothing else happens when editing is under way or
  // not allowed.
  if (edicion_ || !bEdit->isEnabled()) return;
  edicion_ = true;
  ModoEdicion();
}

void Tfcat_articulos::Eliminar() {
  // Deleting works only outside edit mode, when allowed, and on an article that is already stored.
  if (edicion_ || !aEliminar->isEnabled() || ID == 0) return;
  if (comun::Mensaje(QStringLiteral("¿Desea eliminar el artículo?"), QStringLiteral("Eliminar"), comun::caja::siNoNo) !=
      comun::kSi)
    return;
  try {
    store_.Elimina(ID);
  } catch (const comun::Rechazo& r) {
    comun::MuestraRechazo(r);
    CatchKey = false;
    return;
  }
  // After the delete commits, the article's row is removed from the list and the editor closes
  // without asking.
  if (lista_ && lista_->mArt->fieldCount() > 0 && lista_->mArt->locate(QStringLiteral("ARTICULO_ID"), ID))
    lista_->mArt->deleteRecord();
  cerrando_ = true;
  accept();
}

void Tfcat_articulos::MueveLista(bool adelante) {
  if (edicion_ || !lista_ || lista_->mArt->isEmpty()) return;
  datos::MemTable& m = *lista_->mArt;
  // When the current article isn't in the list, the list's current record is loaded instead. At
  // either end the cursor doesn't move, the id equals ID, and nothing reloads.
  if (m.locate(QStringLiteral("ARTICULO_ID"), ID)) {
    if (adelante) m.next();
    else m.prior();
  }
  const int id = m.asInteger(QStringLiteral("ARTICULO_ID"));
  if (id <= 0 || id == ID) return;
  ID = id;
  CargaArticulo();
}

void Tfcat_articulos::Arriba() { MueveLista(false); }
void Tfcat_articulos::Abajo() { MueveLista(true); }

// --- keys and closing ------------------------------------------------------------------------------

void Tfcat_articulos::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter moves to the next field like Tab, unless Ctrl or Alt is held. It is never passed to
      // QDialog, so it doesn't trigger a default button.
      if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) focusNextChild();
      return;
    // Esc goes through reject, which asks before discarding an edit.
    case Qt::Key_Escape: reject(); return;
    default: QDialog::keyPressEvent(e);
  }
}

void Tfcat_articulos::keyReleaseEvent(QKeyEvent* e) {
  // The release of the key that answered a notice is not a command.
  if (!CatchKey) {
    // Only the first release after a message is swallowed.
    CatchKey = true;
    return;
  }
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  switch (e->key()) {
    // A command key pressed without its modifiers is consumed without being passed on. Ctrl+M and
    // Ctrl+E act only outside edit mode, and F11 and F12 ignore modifiers.
    case Qt::Key_G: if (ctrl) Guardar(); break;
    case Qt::Key_M: if (ctrl && bEdit->isEnabled() && !edicion_) Modificar(); break;
    case Qt::Key_E: if (ctrl && !edicion_) Eliminar(); break;
    case Qt::Key_Up: if (ctrl && shift) Arriba(); break;
    case Qt::Key_Down: if (ctrl && shift) Abajo(); break;
    case Qt::Key_F11: GuardarYCerrar(); break;
    case Qt::Key_F12: GuardarYNuevo(); break;
    default: QDialog::keyReleaseEvent(e); return;
  }
}

bool Tfcat_articulos::puedeCerrar() {
  // Only an unsaved edit needs confirmation.
  if (cerrando_ || !edicion_) return true;
  return comun::Mensaje(QStringLiteral("¿Desea cancelar la edición del artículo?"), QStringLiteral("Salir"),
                        comun::caja::siNoNo) == comun::kSi;
}

void Tfcat_articulos::reject() {
  if (puedeCerrar()) {
    // Setting cerrando_ first keeps the close that follows from asking a second time.
    cerrando_ = true;
    QDialog::reject();
  }
}

void Tfcat_articulos::closeEvent(QCloseEvent* e) {
  if (!puedeCerrar()) {
    e->ignore();
    return;
  }
  // Marked as closing, so any later check during the close passes without a question.
  cerrando_ = true;
  QDialog::closeEvent(e);
}

}  // namespace catalogo
