/*
 * Builds a settings window with five tabbed pages of form rows, each control identified by its
 * object name. Values move between the controls and a ValoresConfig keyed by those names through
 * pon and toma, driven by TablaAjustes and filtered by load kind. FormCreate reads the catalogues
 * and values once and fills the branch, warehouse and purchase-series lists. Each show refills the
 * label and collector lists, then drops the cached reads so that later reloads query the database.
 * Nothing can be changed until Modificar is toggled, and saving validates, then stores through
 * AjustesConfig, jumping to any control that fails.
 */
#include "shell/configuracion.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>
#include <exception>
#include <optional>

#include "comun/mensaje.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "plataforma/vista/dialogos.h"

namespace shell {

using config::AjusteConfig;
using config::AjustesConfig;
using config::Carga;
using config::Elemento;
using config::FallaConfig;
using config::SeriesCompras;
using config::TablaAjustes;
using config::ValoresConfig;

namespace {

const QString kAviso = QStringLiteral("Aviso del sistema");
const QString kImpresion = QStringLiteral("Impresion");

// Turns what is typed into capitals, then lets through only what matches.
class Mayusculas : public QValidator {
 public:
  // The pattern is anchored, so the whole text must match; because validate upper-cases first,
  // with "[A-Z]{0,3}" typing "ab" yields "AB" and a fourth letter is refused as Invalid.
  Mayusculas(const QString& patron, QObject* padre)
      : QValidator(padre), patron_(QRegularExpression::anchoredPattern(patron)) {}
  State validate(QString& texto, int&) const override {
    texto = texto.toUpper();
    return patron_.match(texto).hasMatch() ? Acceptable : Invalid;
  }

 private:
  QRegularExpression patron_;
};

// Shows the prefix and the exception's text on separate lines in an error box.
void error(const QString& prefijo, const std::exception& e) {
  comun::Mensaje(prefijo + QStringLiteral("\r") + comun::TextoExcepcion(e), QStringLiteral("Error"),
                 comun::caja::error);
}

// Fills a list of the ERP's rows, keeping the entry of the id it showed.
void llena(QComboBox* c, const std::vector<Elemento>& filas) {
  // The id is kept as a string; findData gives -1 when the new rows lack it, and the list then
  // shows no entry.
  const QString antes = c->currentData().toString();
  c->clear();
  for (const Elemento& e : filas) c->addItem(e.nombre, QString::number(e.id));
  c->setCurrentIndex(c->findData(antes));
}

// Each entry's data is its own text, so toma returns the text itself, "No" or "Si" for the noSi
// lists.
void llenaTextos(QComboBox* c, const QStringList& textos) {
  c->clear();
  for (const QString& t : textos) c->addItem(t, t);
  c->setCurrentIndex(-1);
}

// Each item carries its id in Qt::UserRole and starts unchecked; marca and marcados set and read
// the checks by that id.
void llenaMarcas(QListWidget* l, const std::vector<Elemento>& filas) {
  l->clear();
  for (const Elemento& e : filas) {
    auto* item = new QListWidgetItem(e.nombre, l);
    item->setData(Qt::UserRole, e.id);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

void marca(QListWidget* l, const std::vector<int>& ids) {
  for (int i = 0; i < l->count(); ++i) {
    const int id = l->item(i)->data(Qt::UserRole).toInt();
    l->item(i)->setCheckState(std::find(ids.begin(), ids.end(), id) != ids.end() ? Qt::Checked : Qt::Unchecked);
  }
}

std::vector<int> marcados(const QListWidget* l) {
  std::vector<int> r;
  for (int i = 0; i < l->count(); ++i)
    if (l->item(i)->checkState() == Qt::Checked) r.push_back(l->item(i)->data(Qt::UserRole).toInt());
  return r;
}

// Checks the button `id` of the group, or none.
void eligeBoton(QButtonGroup* g, int id) {
  // An exclusive group refuses to uncheck its checked button, so exclusivity is off while the
  // buttons are set; an id that no button has clears them all.
  g->setExclusive(false);
  for (QAbstractButton* b : g->buttons()) b->setChecked(g->id(b) == id);
  g->setExclusive(true);
}

// The page builders' helpers: a component with its name in a form row.
template <class T>
T* fila(QFormLayout* f, const char* nombre, const QString& etiqueta) {
  auto* w = new T;
  w->setObjectName(QString::fromLatin1(nombre));
  // With no label the component takes the whole row.
  if (etiqueta.isEmpty())
    f->addRow(w);
  else
    f->addRow(etiqueta, w);
  return w;
}

QCheckBox* casilla(QFormLayout* f, const char* nombre, const QString& texto) {
  auto* c = fila<QCheckBox>(f, nombre, {});
  c->setText(texto);
  return c;
}

QComboBox* noSi(QFormLayout* f, const char* nombre, const QString& etiqueta) {
  auto* c = fila<QComboBox>(f, nombre, etiqueta);
  llenaTextos(c, {QStringLiteral("No"), QStringLiteral("Si")});
  return c;
}

QSpinBox* numero(QFormLayout* f, const char* nombre, const QString& etiqueta, int maximo) {
  auto* s = fila<QSpinBox>(f, nombre, etiqueta);
  // Spin boxes start at 1, so a stored 0 or empty value shows as 1.
  s->setRange(1, maximo);
  return s;
}

QLineEdit* edit(QFormLayout* f, const char* nombre, const QString& etiqueta, const QString& patron = {}) {
  auto* e = fila<QLineEdit>(f, nombre, etiqueta);
  // The validator is parented to the field, which deletes it.
  if (!patron.isEmpty()) e->setValidator(new Mayusculas(patron, e));
  return e;
}

// A radio group whose value is the index of the checked item.
QGroupBox* grupo(QFormLayout* f, const char* nombre, const QString& titulo, const QStringList& opciones) {
  auto* caja = new QGroupBox(titulo);
  caja->setObjectName(QString::fromLatin1(nombre));
  auto* g = new QButtonGroup(caja);
  auto* l = new QVBoxLayout(caja);
  for (int i = 0; i < opciones.size(); ++i) {
    auto* r = new QRadioButton(opciones[i]);
    // Buttons get ids 0, 1, … in the order of `opciones`, and pon and toma use that id as the
    // value.
    g->addButton(r, i);
    l->addWidget(r);
  }
  f->addRow(caja);
  return caja;
}

// A page of options. When the window has less room than its options need,
// the page scrolls: nothing is squeezed out of sight.
QFormLayout* pagina(QTabWidget* pages, const char* nombre, const QString& titulo) {
  // The scroll area, named `nombre`, is the tab page that bSaveClick finds by name; the returned
  // form lives on the inner widget, which the page builders return.
  auto* marco = new QScrollArea;
  marco->setObjectName(QString::fromLatin1(nombre));
  marco->setFrameShape(QFrame::NoFrame);
  marco->setWidgetResizable(true);
  auto* w = new QWidget;
  marco->setWidget(w);
  pages->addTab(marco, titulo);
  return new QFormLayout(w);
}

}  // namespace

TfConfig::TfConfig(QWidget* owner) : TMForm(owner) {
  setObjectName(QStringLiteral("fConfig"));
  setWindowTitle(QStringLiteral("Configuración"));
  creaComponentes();
}

void TfConfig::creaComponentes() {
  auto* l = new QVBoxLayout(this);
  auto* barra = new QToolBar(this);
  bSave = new QToolButton(barra);
  bSave->setObjectName(QStringLiteral("bSave"));
  bSave->setText(QStringLiteral("Guardar y cerrar"));
  bEdit = new QToolButton(barra);
  bEdit->setObjectName(QStringLiteral("bEdit"));
  bEdit->setText(QStringLiteral("Modificar"));
  bEdit->setCheckable(true);
  barra->addWidget(bSave);
  barra->addWidget(bEdit);
  l->addWidget(barra);
  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  l->addWidget(Pages);
  creaInventarios();
  creaEtiquetas();
  creaCompras();
  creaColectora();
  creaUnitech();
  connect(bSave, &QToolButton::clicked, this, &TfConfig::bSaveClick);
  connect(bEdit, &QToolButton::toggled, this, &TfConfig::fijaEdicion);
}

QWidget* TfConfig::creaInventarios() {
  QFormLayout* f = pagina(Pages, "TabInventarios", QStringLiteral("Inventarios"));
  edit(f, "vFolio", QStringLiteral("Siguiente folio:"), QStringLiteral("[0-9A-Z]{0,9}"));
  casilla(f, "vCostoM", QStringLiteral("Ingresar costo manualmente"));
  casilla(f, "chkOrdenar", QStringLiteral("Ordenar Artículos alfabeticamente"));
  casilla(f, "chkNoContados", QStringLiteral("No agregar articulos no contados sin existencia."));
  // chkSucursales and vSucursal decide which warehouses the lists offer: ticking the box or
  // choosing a branch reloads them.
  chkSucursales = casilla(f, "chkSucursales", QStringLiteral("Usar sucursales"));
  vSucursal = fila<QComboBox>(f, "vSucursal", QStringLiteral("Sucursal:"));
  connect(chkSucursales, &QCheckBox::clicked, this, &TfConfig::sucursalesClick);
  connect(vSucursal, &QComboBox::activated, this, &TfConfig::sucursalCambio);
  return f->parentWidget();
}

QWidget* TfConfig::creaEtiquetas() {
  QFormLayout* f = pagina(Pages, "TabEtiquetas", QStringLiteral("Configuración Etiquetas"));
  vListaPrecios = fila<QListWidget>(f, "vListaPrecios", QStringLiteral("Precio:"));
  fila<QComboBox>(f, "vMoneda1", QStringLiteral("Usando la moneda:"));
  casilla(f, "chPrecio", QStringLiteral("Seleccionar otra lista de precios en la impresión de etiquetas"));
  casilla(f, "ChPreciosModif", QStringLiteral("Poder modificar el importe del precio cuando es cero."));
  casilla(f, "chModifP1", QStringLiteral("Modificar precio en lista."));
  casilla(f, "chPromo", QStringLiteral("No tomar en cuenta políticas de descuento para precio del artículo."));
  auto* forma = new QGroupBox(QStringLiteral("Forma de impresión:"));
  auto* fl = new QHBoxLayout(forma);
  rCom = new QRadioButton(QStringLiteral("Impresión directa"));
  rCom->setObjectName(QStringLiteral("rCom"));
  rBar = new QRadioButton(QStringLiteral("BarTender"));
  rBar->setObjectName(QStringLiteral("rBar"));
  fl->addWidget(rCom);
  fl->addWidget(rBar);
  impresion_ = new QButtonGroup(forma);
  impresion_->addButton(rCom);
  impresion_->addButton(rBar);
  f->addRow(forma);
  const struct {
    const char* nombre;
    QString etiqueta;
    int examinar;  // 0 none, 1 a file, 2 a folder
  } rutas[] = {{"vBarExe2", QStringLiteral("Ejecutable:"), 1},
               {"vBarParam2", QStringLiteral("Parámetros:"), 0},
               {"vBarText2", QStringLiteral("Archivo texto:"), 1},
               {"btFormaros", QStringLiteral("Carpeta formatos:"), 2}};
  // barTender_ keeps the rows' order, which fijaBarTender's defaults rely on; only rows with a
  // browse button add to examinar_, so it holds three.
  for (const auto& r : rutas) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(r.nombre));
    auto* h = new QHBoxLayout;
    h->addWidget(e);
    barTender_ << e;
    if (r.examinar) {
      auto* b = new QToolButton;
      b->setObjectName(QStringLiteral("bExamina") + e->objectName());
      b->setText(QStringLiteral("..."));
      h->addWidget(b);
      examinar_ << b;
      // Each button captures its own field and whether it picks a folder.
      connect(b, &QToolButton::clicked, this, [this, e, carpeta = r.examinar == 2] { buscaArchivo(e, carpeta); });
    }
    f->addRow(r.etiqueta, h);
  }
  // The parameters field takes any text, upper-cased.
  barTender_[1]->setValidator(new Mayusculas(QStringLiteral(".*"), barTender_[1]));
  fila<QComboBox>(f, "vRol", QStringLiteral("Rol clave etiqueta:"));
  casilla(f, "chCalterna", QStringLiteral("Clave alterna:"));
  fila<QComboBox>(f, "cmClavealt", {});
  vAlmacenLoc = fila<QComboBox>(f, "vAlmacenLoc", QStringLiteral("Localización en almacén:"));
  vCamposPart = fila<QListWidget>(f, "vCamposPart", QStringLiteral("Campos particulares:"));
  // Either radio changing fires rBar's toggled, because checking one unchecks the other in the
  // group.
  connect(rBar, &QRadioButton::toggled, this, &TfConfig::fijaBarTender);
  return f->parentWidget();
}

QWidget* TfConfig::creaCompras() {
  QFormLayout* f = pagina(Pages, "TabCompras", QStringLiteral("Compras"));
  vAlmacen = fila<QComboBox>(f, "vAlmacen", QStringLiteral("Al&macén:"));
  fila<QComboBox>(f, "vSerie", QStringLiteral("Serie compras:"));
  fila<QComboBox>(f, "vSerieOC", QStringLiteral("Serie ordenes de compra:"));
  fila<QComboBox>(f, "vSerieR", QStringLiteral("Serie recepciones:"));
  noSi(f, "vFecmod", QStringLiteral("Fecha modificable:"));
  noSi(f, "vEditCosto", QStringLiteral("Costo editable:"));
  noSi(f, "vEditDescuento", QStringLiteral("Descuento editable:"));
  noSi(f, "vEditLigar", QStringLiteral("Ligar artículos al proveedor:"));
  const QString columna = QStringLiteral("[A-Z]{0,3}");
  edit(f, "vExcelClaveC", QStringLiteral("Columna de la clave del artículo:"), columna);
  edit(f, "vExcelNombreC", QStringLiteral("Columna del nombre del artículo:"), columna);
  edit(f, "vExcelUnidadesC", QStringLiteral("Columna de las unidades:"), columna);
  edit(f, "vExcelCostoC", QStringLiteral("Columna del costo:"), columna);
  numero(f, "vExcelRenglonC", QStringLiteral("Renglón donde inician los datos:"), 65535);
  grupo(f, "rCMTipoCosto", QStringLiteral("Tomar el costo de"),
        {QStringLiteral("Precios de compra"), QStringLiteral("Último costo")});
  return f->parentWidget();
}

QWidget* TfConfig::creaColectora() {
  QFormLayout* f = pagina(Pages, "TabColectora", QStringLiteral("Colectora Honeywell"));
  fila<QComboBox>(f, "vPrecioHoneyWell", QStringLiteral("Lista de precios:"));
  noSi(f, "vDescEditCol", QStringLiteral("Descuento editable:"));
  noSi(f, "vCostoEditCol", QStringLiteral("Costo editable:"));
  noSi(f, "vCostoVisCol", QStringLiteral("Costo visible:"));
  noSi(f, "vLigarDist", QStringLiteral("Ligar a proveedor:"));
  noSi(f, "vAcomularArt", QStringLiteral("Acomular artículos:"));
  grupo(f, "rCMTipoCostoCol", QStringLiteral("Tomar el costo de"),
        {QStringLiteral("Precios de compra"), QStringLiteral("Último costo")})
      ->setVisible(false);
  return f->parentWidget();
}

QWidget* TfConfig::creaUnitech() {
  QFormLayout* f = pagina(Pages, "tsunitech", QStringLiteral("Colectora Unitech"));
  fila<QComboBox>(f, "vPrecioUnitech", QStringLiteral("Lista de precios:"));
  numero(f, "vCOM", QStringLiteral("Puerto COM:"), 19);
  edit(f, "vAddress", QStringLiteral("Dirección:"), QStringLiteral(".*"));
  return f->parentWidget();
}

void TfConfig::FormCreate() {
  PrimeraVez = true;
  // The window opens read-only until Modificar is toggled.
  fijaEdicion(false);
  // The open reads every catalogue and every setting at once; what fails
  // here is read again, and reported, by the load that needs it.
  try {
    catalogos_ = ajustes_.LeeCatalogos();
    valores_.emplace();
    // One read covers both load kinds, using the sources of the catalogues just read; cargaCompras
    // and the first cargaEtiquetas reuse it.
    ajustes_.Lee({Carga::Creacion, Carga::Muestra}, *valores_, catalogos_->fuentes);
  } catch (const std::exception&) {
    // Both caches are dropped together, so each later load reads the database itself and reports
    // its own error.
    catalogos_.reset();
    valores_.reset();
  }
  cargaSucursales();
  cargaAlmacenes();
  cargaCompras();
  PrimeraVez = true;
}

void TfConfig::showEvent(QShowEvent* e) {
  TMForm::showEvent(e);
  // Only shows the program makes, not window-system ones, reload the lists, and each of them does.
  if (!e->spontaneous()) FormShow();
}

void TfConfig::FormShow() {
  // Modificar is enabled only when bit 0x2 of Acceso is set.
  bEdit->setEnabled((Acceso & 0x2) != 0);
  if (PrimeraVez) {
    Pages->setCurrentIndex(0);
    PrimeraVez = false;
  }
  cargaEtiquetas();
}

void TfConfig::cargaSucursales() {
  try {
    // Uses the cached catalogue when FormCreate read one, else runs a fresh query.
    llena(vSucursal, catalogos_ ? catalogos_->sucursales : ajustes_.Sucursales());
  } catch (const std::exception& e) {
    error(QStringLiteral("Error al cargar las sucursales: "), e);
  }
}

// The warehouses of the mode and branch shown; each list keeps the warehouse
// it showed when the new lists still have it.
void TfConfig::cargaAlmacenes() {
  const bool porSucursal = chkSucursales->isChecked();
  // The branch id is recorded in sucursalGuardada_ at every reload and passed to the lookup even
  // with the branch mode off.
  sucursalGuardada_ = vSucursal->currentData().toInt();
  try {
    if (catalogos_) {
      // The third argument picks the location list (vAlmacenLoc) instead of the purchase list.
      llena(vAlmacen, catalogos_->Almacenes(porSucursal, sucursalGuardada_, false));
      llena(vAlmacenLoc, catalogos_->Almacenes(porSucursal, sucursalGuardada_, true));
    } else {
      llena(vAlmacen, ajustes_.Almacenes(porSucursal, sucursalGuardada_, false));
      llena(vAlmacenLoc, ajustes_.Almacenes(porSucursal, sucursalGuardada_, true));
    }
  } catch (const std::exception& e) {
    error(QStringLiteral("Error al cargar los almacenes: "), e);
  }
}

void TfConfig::cargaCompras() {
  try {
    const SeriesCompras series = catalogos_ ? catalogos_->Series() : ajustes_.Series();
    llenaTextos(findChild<QComboBox*>(QStringLiteral("vSerie")), series.compras);
    llenaTextos(findChild<QComboBox*>(QStringLiteral("vSerieOC")), series.ordenes);
    llenaTextos(findChild<QComboBox*>(QStringLiteral("vSerieR")), series.recepciones);
    ValoresConfig v;
    // The values come from FormCreate's read when it succeeded; otherwise the Creacion settings
    // are read now, against the sources in fuentes_.
    if (valores_) v = *valores_;
    else ajustes_.Lee(Carga::Creacion, v, fuentes_);
    // Only settings whose load kind is Creacion are shown here.
    muestra(v, Carga::Creacion);
    cargaAlmacenes();  // the purchase warehouse is shown now that its setting is read
  } catch (const std::exception& e) {
    error(QStringLiteral("Error: "), e);
  }
}

// Every show reads the label and collector settings again, but the first
// one right after the open: those were read with it a moment ago.
void TfConfig::cargaEtiquetas() {
  try {
    if (!catalogos_ || !valores_) {
      catalogos_ = ajustes_.LeeCatalogos();
      valores_.emplace();
      ajustes_.Lee(Carga::Muestra, *valores_, catalogos_->fuentes);
    }
    // fuentes_ outlives the caches dropped below, because bSaveClick passes its attribute list to
    // Guarda.
    fuentes_ = catalogos_->fuentes;
    llenaMarcas(vListaPrecios, fuentes_.precios);
    llena(findChild<QComboBox*>(QStringLiteral("vMoneda1")), fuentes_.monedas);
    for (const char* rol : {"vRol", "cmClavealt"}) llena(findChild<QComboBox*>(QLatin1String(rol)), fuentes_.roles);
    llenaMarcas(vCamposPart, fuentes_.atributos);
    auto honeywell = fuentes_.preciosColectora;
    // The first collector list gets a leading blank entry with id -1, so it can show no price
    // list; the second list has none.
    honeywell.insert(honeywell.begin(), Elemento{-1, QString(), QString()});
    llena(findChild<QComboBox*>(QStringLiteral("vPrecioHoneyWell")), honeywell);
    llena(findChild<QComboBox*>(QStringLiteral("vPrecioUnitech")), fuentes_.preciosColectora);
    const ValoresConfig v = *valores_;
    muestra(v, Carga::Muestra);
    // The checks are set after the lists are refilled, because llenaMarcas leaves every item
    // unchecked.
    marca(vListaPrecios, v.listasPrecios);
    marca(vCamposPart, v.camposPart);
    cargaAlmacenes();
    // vAlmacenLoc is set again after cargaAlmacenes refilled it for the branch shown, so the
    // stored location is looked up in the current list.
    pon(QStringLiteral("vAlmacenLoc"), v[QStringLiteral("vAlmacenLoc")]);
  } catch (const std::exception& e) {
    error(QStringLiteral("Error: "), e);
  }
  // Later lists (a branch chosen, the branch mode ticked) read what the database has then.
  catalogos_.reset();
  valores_.reset();
}

void TfConfig::pon(const QString& control, const QString& t) {
  if (control == kImpresion) {
    // rCom and rBar were added without ids, so the group gave them negative ones; 0 matches
    // neither and leaves both unchecked.
    eligeBoton(impresion_, t == QLatin1String("C")   ? impresion_->id(rCom)
                           : t == QLatin1String("B") ? impresion_->id(rBar)
                                                     : 0);
    return;
  }
  QWidget* w = findChild<QWidget*>(control);
  // The control's type picks the conversion: a check box is checked by "S", a list selects the
  // entry whose data equals the text, a spin box takes the integer, and a group box checks the
  // radio with that id; an unknown name changes nothing.
  if (auto* c = qobject_cast<QCheckBox*>(w))
    c->setChecked(t == QLatin1String("S"));
  else if (auto* c = qobject_cast<QComboBox*>(w))
    c->setCurrentIndex(c->findData(t));
  else if (auto* e = qobject_cast<QLineEdit*>(w))
    e->setText(t);
  else if (auto* s = qobject_cast<QSpinBox*>(w))
    s->setValue(t.toInt());
  else if (auto* g = w ? w->findChild<QButtonGroup*>() : nullptr)
    eligeBoton(g, t.toInt());
}

QString TfConfig::toma(const QString& control) const {
  if (control == kImpresion)
    return rCom->isChecked() ? QStringLiteral("C") : rBar->isChecked() ? QStringLiteral("B") : QString();
  QWidget* w = findChild<QWidget*>(control);
  if (auto* c = qobject_cast<QCheckBox*>(w)) return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentData().toString();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* s = qobject_cast<QSpinBox*>(w)) return QString::number(s->value());
  // A radio group with nothing checked gives "-1", the id QButtonGroup reports in that case.
  if (auto* g = w ? w->findChild<QButtonGroup*>() : nullptr) return QString::number(g->checkedId());
  // A name with no matching control gives an empty text.
  return {};
}

void TfConfig::muestra(const ValoresConfig& v, Carga carga) {
  // Only the settings of the given load kind are shown; the others keep what the controls already
  // hold.
  for (const AjusteConfig& a : TablaAjustes())
    if (a.carga == carga) pon(a.control, v[a.control]);
}

ValoresConfig TfConfig::recoge() const {
  ValoresConfig v;
  // Unlike muestra, every setting in the table is collected, whatever its load kind.
  for (const AjusteConfig& a : TablaAjustes()) v.texto[a.control] = toma(a.control);
  v.listasPrecios = marcados(vListaPrecios);
  v.camposPart = marcados(vCamposPart);
  return v;
}

// Outside edit mode nothing can be changed; the BarTender edits only with BarTender chosen.
void TfConfig::fijaEdicion(bool edita) {
  // Walks every descendant of the pages: text and spin fields become read-only, so their text can
  // still be selected, while the other kinds are disabled; tool buttons are left to fijaBarTender.
  for (QWidget* w : Pages->findChildren<QWidget*>()) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
      e->setReadOnly(!edita);
    else if (auto* s = qobject_cast<QSpinBox*>(w))
      s->setReadOnly(!edita);
    else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QRadioButton*>(w) ||
             qobject_cast<QListWidget*>(w))
      w->setEnabled(edita);
  }
  fijaBarTender();
}

void TfConfig::fijaBarTender() {
  const bool escribe = bEdit->isChecked() && rBar->isChecked();
  for (QLineEdit* e : barTender_) e->setReadOnly(!escribe);
  for (QToolButton* b : examinar_) b->setEnabled(escribe);
  // Only while the fields are editable, each empty path row gets its default from `omision`, whose
  // order matches barTender_: executable, parameters, text file, formats folder.
  if (!escribe) return;
  const QString omision[] = {
      QStringLiteral("C:\\Program Files (x86)\\Seagull\\BarTender 6.20\\Professional\\bartend.exe"),
      QStringLiteral("/P /X"), QStringLiteral("C:\\Dornalux\\Etiquetas\\ARTS_PRECIO.TXT"),
      QStringLiteral("C:\\Dornalux\\Etiquetas\\Formatos\\")};
  for (int i = 0; i < barTender_.size(); ++i)
    if (barTender_[i]->text().isEmpty()) barTender_[i]->setText(omision[i]);
}

void TfConfig::buscaArchivo(QLineEdit* edit, bool carpeta) {
  const QString ruta = carpeta ? vista::Dialogos::actual().elegirCarpeta(QString(), edit->text())
                               : vista::Dialogos::actual().abrirArchivo({QString(), QString(), edit->text(), {}});
  // A cancelled dialog returns empty and leaves the field as it was.
  if (!ruta.isEmpty()) edit->setText(ruta);
}

void TfConfig::sucursalesClick() { cargaAlmacenes(); }

// The stored warehouses are replaced only by a save: closing without saving
// keeps those of the branch in force.
void TfConfig::sucursalCambio() {
  // With the branch mode off the lists do not depend on the branch, so choosing one reloads
  // nothing.
  if (chkSucursales->isChecked()) cargaAlmacenes();
}

void TfConfig::bSaveClick() {
  // Outside edit mode the button only closes the window.
  if (!bEdit->isChecked()) {
    close();
    return;
  }
  const ValoresConfig v = recoge();
  // Validation runs first, and only when it passes does Guarda write; Guarda can also return a
  // failure of its own.
  std::optional<FallaConfig> falla = AjustesConfig::Valida(v);
  try {
    if (!falla) falla = ajustes_.Guarda(v, vListaPrecios->count(), fuentes_.atributos);
  } catch (const std::exception& e) {
    // A database error is shown, and the window stays open in edit mode.
    comun::Mensaje(comun::TextoExcepcion(e), kAviso, comun::caja::informacion);
    return;
  }
  if (falla) {
    // A failure names its page and control by object name: the page becomes current, scrolls to
    // the control and gives it focus.
    if (auto* p = Pages->findChild<QWidget*>(falla->pagina)) Pages->setCurrentWidget(p);
    if (auto* w = findChild<QWidget*>(falla->control)) {
      if (auto* marco = qobject_cast<QScrollArea*>(Pages->currentWidget())) marco->ensureWidgetVisible(w);
      w->setFocus();
    }
    comun::Mensaje(falla->texto, kAviso, comun::caja::informacion);
    return;
  }
  // Unchecking Modificar fires fijaEdicion(false) before the window closes.
  bEdit->setChecked(false);
  close();
}

}  // namespace shell
