/*
 * Builds and runs the label window: a wrapping tool bar above a grid that shows ListaEtiquetas'
 * mArt through ModeloEtiquetas and a sort proxy, with ComboListas choosing which price lists
 * become price columns. The first show that does not come from the window system runs FormShow,
 * which reads the options, fills the list and format boxes, restores the ticked lists, applies the
 * unregistered mode and loads the collector's requests. A user change of lists or mode empties the
 * list and rebuilds the columns through columnas(). Grid indexes are view indexes over orden_, so
 * each edit or move maps them to source rows before touching mArt.
 */
#include "etiquetas/col_cenefa.h"

#include "comun/imprimir_forma.h"
#include "comun/mensaje.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "etiquetas/bartender.h"
#include "etiquetas/exporta_excel.h"
#include "plataforma/datos/memtable_model.h"
#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/capa_flujo.h"
#include "plataforma/vista/check_combo.h"
#include "plataforma/vista/cursor_espera.h"
#include "plataforma/vista/dialogos.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace etiquetas {

namespace {

// Captions shared by the messages below; kEtiquetas is also the settings section read and written
// for the mode and the promo price.
const QString kAviso = QStringLiteral("Aviso del sistema");
const QString kModoNoRegistrados = QStringLiteral("Tiene activa la configuración para articulos no registrados.");
const QString kEtiquetas = QStringLiteral("Etiquetas");

// Makes an auto-raised tool button with a standard icon beside its text; the icon comes from
// padre's style, so padre must not be null.
QToolButton* boton(QWidget* padre, const char* nombre, const QString& texto, const QString& hint, QStyle::StandardPixmap icono) {
  auto* b = new QToolButton(padre);
  b->setObjectName(QLatin1String(nombre));
  b->setText(texto);
  b->setToolTip(hint);
  b->setIcon(padre->style()->standardIcon(icono));
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setAutoRaise(true);
  return b;
}

// A comun::Rechazo is shown its own way; any other exception becomes an error box with its text.
void muestraFalla(const std::exception& e) {
  if (const auto* r = dynamic_cast<const comun::Rechazo*>(&e)) comun::MuestraRechazo(*r);
  else comun::Mensaje(comun::TextoExcepcion(e), QStringLiteral("Error"), comun::caja::error);
}

}  // namespace

// The price-list box: a check item per list (its data the list id); a click
// ticks or unticks without closing the drop-down, and closing it tells the window.
class ComboListas : public vista::CheckCombo {
 public:
  explicit ComboListas(QWidget* padre) : vista::CheckCombo(padre) {
    // Ticked names show joined by ", "; with none ticked the box shows the prompt.
    setDelimitador(QStringLiteral(", "));
    setTextoVacio(QStringLiteral("< Seleccione una lista >"));
  }
  // Set by the window to CambiaListas and cleared in its destructor, so a drop-down closing while
  // the window is torn down calls nothing.
  std::function<void()> alCerrar;
  // When set from the options' listasFijas, the drop-down never opens, so the ticks read at show
  // time cannot change.
  bool soloLectura = false;

  void agrega(int id, const QString& nombre) { vista::CheckCombo::agrega(nombre, id); }
  // An id the box does not hold is ignored.
  void marca(int id, bool marcado) {
    if (const int i = indice(id); i >= 0) setMarcado(i, marcado);
  }
  bool tiene(int id) const { return indice(id) >= 0; }
  // Callers pass only ids the box holds: FormShow checks tiene first, and CambiaListas uses ids
  // from marcadas.
  QString nombre(int id) const { return itemText(indice(id)); }
  // The ticked lists in the order of the box.
  std::vector<int> marcadas() const {
    std::vector<int> ids;
    // Each ticked index maps to its list id through the item data; ticks on items 0 and 2 holding
    // ids 5 and 9 give {5, 9}.
    for (int i : marcados()) ids.push_back(dato(i).toInt());
    return ids;
  }
  void showPopup() override {
    if (soloLectura) return;
    // Marks a drop-down the user really opened, so hidePopup can tell it from a hide that follows
    // no showPopup.
    abierta_ = true;
    vista::CheckCombo::showPopup();
  }
  // Only a drop-down that was open tells the window it closed.
  void hidePopup() override {
    vista::CheckCombo::hidePopup();
    if (!abierta_) return;
    abierta_ = false;
    if (alCerrar) alCerrar();
  }

 private:
  // Linear search over the item data; it gives -1 when absent, and the first match when two items
  // share an id.
  int indice(int id) const {
    for (int i = 0; i < count(); ++i)
      if (dato(i).toInt() == id) return i;
    return -1;
  }
  bool abierta_ = false;
};

// The grid's model over mArt: the check mark, the label count (1 to 9999),
// key, name and "Campo extra" in unregistered mode, and the prices as the
// options allow.
class ModeloEtiquetas : public datos::MemTableModel {
 public:
  using datos::MemTableModel::MemTableModel;
  // True in unregistered mode: key, name and "Campo extra" become cells the user types into.
  bool textosEditables = false;
  // Asked per cell with the source row and the price field's name; when left empty, no price
  // column is editable.
  std::function<bool(int fila, const QString& campo)> precioEditable;

  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags f = datos::MemTableModel::flags(i);
    const QString campo = columns().value(i.column()).campo;
    const bool texto = campo == QLatin1String("clave") || campo == QLatin1String("articulo") || campo == QLatin1String("Localizacion");
    // The label count is always editable, the text fields only in unregistered mode, and a price
    // only when the callback agrees; every other cell keeps the base flags.
    if (campo == QLatin1String("cantidad") || (texto && textosEditables) ||
        (campo.startsWith(QLatin1String("Precio")) && precioEditable && precioEditable(i.row(), campo)))
      f |= Qt::ItemIsEditable;
    return f;
  }
  bool setData(const QModelIndex& i, const QVariant& v, int rol) override {
    const QString campo = columns().value(i.column()).campo;
    // The check column and every role but EditRole go straight to the base model, so ticking a row
    // never takes the path below.
    if (rol != Qt::EditRole || campo == QLatin1String("imprimir")) return datos::MemTableModel::setData(i, v, rol);
    datos::MemTable* t = table();
    QVariant valor = v;
    if (campo == QLatin1String("cantidad")) {
      bool ok = false;
      const int n = v.toInt(&ok);
      if (!ok) return false;
      // A count outside 1..9999 is pulled to the nearest bound: 0 becomes 1 and 12000 becomes
      // 9999. Text that is not a number leaves the cell unchanged.
      valor = std::clamp(n, 1, 9999);
    }
    // The write goes through mArt's cursor at the source row; a failing edit or post is cancelled,
    // so the record does not stay in edit state and the view keeps the old value.
    try {
      t->goTo(i.row());
      t->edit();
      t->setValue(campo, valor);
      t->post();
    } catch (const std::exception&) {
      t->cancel();
      return false;
    }
    return true;
  }
};

Tfcol_Cenefa::Tfcol_Cenefa(QWidget* owner) : TMForm(owner) {
  setObjectName(QStringLiteral("fcol_Cenefa"));
  setWindowTitle(QStringLiteral("Etiquetas"));
  comun::Sesion& s = comun::Sesion::actual();
  // Both stores use the session's database and view transaction; lista_ takes store_ by reference,
  // and store_ is declared before lista_, so it is destroyed after it.
  store_ = std::make_unique<EtiquetasStore>(s.fbDatabase, s.fbViewTrans);
  lista_ = std::make_unique<ListaEtiquetas>(*store_);

  // The tool bar "Etiquetas".
  barra = new QWidget(this);
  barra->setObjectName(QStringLiteral("barraHerramientas"));
  bNuevo = boton(barra, "bNuevo", QStringLiteral("Nuevo"), QStringLiteral("Limpiar la lista"), QStyle::SP_FileIcon);
  auto* etiquetaClave = new QLabel(QStringLiteral("&Clave:"), barra);
  vClave2 = new QLineEdit(barra);
  vClave2->setObjectName(QStringLiteral("vClave2"));
  vClave2->setToolTip(QStringLiteral("Buscar por clave"));
  vClave2->setFixedWidth(120);
  etiquetaClave->setBuddy(vClave2);
  etiquetaClave->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  // textEdited fires only for user edits, so this setText does not loop; the cursor is put back
  // because setText moves it to the end.
  connect(vClave2, &QLineEdit::textEdited, vClave2, [this](const QString& t) {
    const int c = vClave2->cursorPosition();
    vClave2->setText(t.toUpper());
    vClave2->setCursorPosition(c);
  });
  bBuscar = boton(barra, "bBuscar", QStringLiteral("Buscar"), QStringLiteral("Buscar artículos por clave o nombre"),
                  QStyle::SP_FileDialogContentsView);
  bAddArts = boton(barra, "bAddArts", QStringLiteral("Artículos"), QStringLiteral("Artículos"), QStyle::SP_FileDialogNewFolder);
  auto* etiquetaPrecio = new QLabel(QStringLiteral("Precio"), barra);
  etiquetaPrecio->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  listas_ = new ComboListas(barra);
  // cPrecios and listas_ are the same box; listas_ keeps the derived type for its id helpers.
  cPrecios = listas_;
  cPrecios->setObjectName(QStringLiteral("cPrecios"));
  cFormato = new QComboBox(barra);
  cFormato->setObjectName(QStringLiteral("cFormato"));
  cFormato->setToolTip(QStringLiteral("Formato de BarTender"));
  bColectora = boton(barra, "bColectora", QStringLiteral("Colectora"), QStringLiteral("Cargar de la colectora"), QStyle::SP_DriveHDIcon);
  bPrint = boton(barra, "bPrint", QStringLiteral("Imprimir"), QStringLiteral("Imprimir las etiquetas"), QStyle::SP_DialogSaveButton);
  bImpExp = boton(barra, "bImpExp", QStringLiteral("Excel"), QString(), QStyle::SP_FileDialogDetailedView);
  // A click opens the menu at once; the button itself runs no command.
  bImpExp->setPopupMode(QToolButton::InstantPopup);
  auto* menuExcel = new QMenu(bImpExp);
  aImportar = menuExcel->addAction(QStringLiteral("Importar"));
  aImportar->setObjectName(QStringLiteral("aImportar"));
  aExportar = menuExcel->addAction(QStringLiteral("Exportar"));
  aExportar->setObjectName(QStringLiteral("aExportar"));
  bImpExp->setMenu(menuExcel);
  bDocumentos = boton(barra, "bDocumentos", QStringLiteral("Documentos"), QString(), QStyle::SP_DirOpenIcon);
  bDocumentos->setPopupMode(QToolButton::InstantPopup);
  auto* menuDocs = new QMenu(bDocumentos);
  dxBtexto = menuDocs->addAction(QStringLiteral("Texto"));
  dxBtexto->setObjectName(QStringLiteral("dxBtexto"));
  dxBinvt = menuDocs->addAction(QStringLiteral("Inventario"));
  dxBinvt->setObjectName(QStringLiteral("dxBinvt"));
  bDocumentos->setMenu(menuDocs);
  chNoRegistrados = new QCheckBox(QStringLiteral("Artículos no registrados."), barra);
  chNoRegistrados->setObjectName(QStringLiteral("chNoRegistrados"));
  btnDate = boton(barra, "btnDate", QStringLiteral("Actualizar"), QString(), QStyle::SP_BrowserReload);
  bExcel = boton(this, "bExcel", QStringLiteral("Excel"), QStringLiteral("Exportar a Excel"), QStyle::SP_FileDialogDetailedView);
  bExcel->hide();

  // The tool bar wraps onto a second row in a narrow window instead of
  // cutting its last items off; a caption travels with its box and the key
  // box with its search, so a wrap never leaves "Clave:" or "Precio" alone.
  auto grupo = [this](std::initializer_list<QWidget*> ws) {
    // Each widget is reparented into a margin-less row, so the flow layout moves the whole group
    // as one item.
    auto* g = new QWidget(barra);
    auto* h = new QHBoxLayout(g);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    for (QWidget* w : ws) {
      w->setParent(g);
      h->addWidget(w);
    }
    return g;
  };
  QWidget* grupoClave = grupo({etiquetaClave, vClave2, bBuscar});
  QWidget* grupoPrecio = grupo({etiquetaPrecio, cPrecios});
  auto* fila = new vista::CapaFlujo(barra);
  fila->setContentsMargins(4, 2, 4, 2);
  fila->setSpacing(4);
  // The order here is the tool bar's order from left to right.
  for (QWidget* w : std::initializer_list<QWidget*>{bNuevo, grupoClave, bAddArts, grupoPrecio, cFormato, bColectora, bPrint,
                                                    bImpExp, bDocumentos, chNoRegistrados, btnDate})
    fila->addWidget(w);

  modelo_ = new ModeloEtiquetas(this);
  modelo_->setTable(&lista_->mArt);
  // Any price is editable with bModifP1; otherwise only with ModificaPrecio and only where the
  // stored value reads as zero. fila is a source row, as flags passes it.
  modelo_->precioEditable = [this](int fila, const QString& campo) {
    if (opciones_.bModifP1) return true;
    const datos::MemTable& t = lista_->mArt;
    return opciones_.ModificaPrecio && t.valueAt(fila, t.fieldIndex(campo)).toLongLong() == 0;
  };
  // The proxy keeps rows sorted by name, so view rows differ from source rows and indexes are
  // mapped both ways everywhere below.
  orden_ = new QSortFilterProxyModel(this);
  orden_->setSourceModel(modelo_);
  cxGrid1 = new QTableView(this);
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  cxGrid1->setModel(orden_);
  cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  cxGrid1->verticalHeader()->hide();
  // As in the program's other grids: a selected row draws no caption in
  // bold, which would cut the end of a caption its column just fits.
  cxGrid1->horizontalHeader()->setHighlightSections(false);
  cxGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  // Any key starts editing an editable cell, so typed rows can be entered without a double-click.
  cxGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
  pmSeleccion = new QMenu(cxGrid1);
  pmSeleccion->setObjectName(QStringLiteral("pmSeleccion"));
  connect(pmSeleccion->addAction(QStringLiteral("Seleccionar todo")), &QAction::triggered, this, [this] { seleccion(0); });
  connect(pmSeleccion->addAction(QStringLiteral("Quitar selección")), &QAction::triggered, this, [this] { seleccion(1); });
  connect(pmSeleccion->addAction(QStringLiteral("Invertir selección")), &QAction::triggered, this, [this] { seleccion(2); });
  connect(cxGrid1, &QTableView::customContextMenuRequested, this,
          [this](const QPoint& p) { pmSeleccion->popup(cxGrid1->viewport()->mapToGlobal(p)); });
  // Lays out the fixed columns now; FormShow calls it again once the price lists and the mode are
  // known.
  columnas();
  cxGrid1->installEventFilter(this);
  // Enter in a cell editor commits it; the cell after it follows once it closed.
  connect(cxGrid1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
            // Qt sends this hint when Enter commits an editor; Tab, Escape and focus loss send
            // other hints and do not advance.
            if (hint == QAbstractItemDelegate::SubmitModelCache) avanzaCelda();
          });

  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->addWidget(barra);
  capa->addWidget(cxGrid1, 1);

  // Each article the list adds reruns mArtAfterScroll, which reveals the discount column the first
  // time a discount appears.
  lista_->alAgregar = [this] { mArtAfterScroll(); };
  listas_->alCerrar = [this] { CambiaListas(); };
  connect(bNuevo, &QToolButton::clicked, this, &Tfcol_Cenefa::bNuevoClick);
  connect(vClave2, &QLineEdit::returnPressed, this, &Tfcol_Cenefa::vClave2Enter);
  conectaFuentes();
  connect(bPrint, &QToolButton::clicked, this, &Tfcol_Cenefa::bPrintClick);
  connect(aExportar, &QAction::triggered, this, &Tfcol_Cenefa::ExportaClick);
  connect(bExcel, &QToolButton::clicked, this, &Tfcol_Cenefa::ExportaClick);
  connect(btnDate, &QToolButton::clicked, this, &Tfcol_Cenefa::CargaEtiquetasColectora);
  connect(chNoRegistrados, &QCheckBox::clicked, this, &Tfcol_Cenefa::chNoRegistradosClick);
  connect(cFormato, &QComboBox::currentIndexChanged, this, [this] {
    // A user's pick resizes the box to that format's text plus 60 pixels; FormShow sizes it to the
    // widest name instead, with this signal blocked.
    cFormato->setFixedWidth(cFormato->fontMetrics().horizontalAdvance(cFormato->currentText()) + 30 + 30);
  });
}

// The box is a child widget that lives on until the base destructor runs, after lista_ and store_
// are gone, so its callback must not reach them.
Tfcol_Cenefa::~Tfcol_Cenefa() { listas_->alCerrar = nullptr; }

void Tfcol_Cenefa::showEvent(QShowEvent* e) {
  TMForm::showEvent(e);
  // Shows from the window system and every show after the first return here, so FormShow runs
  // once.
  if (e->spontaneous() || mostrada_) return;
  mostrada_ = true;
  try {
    FormShow();
  } catch (const std::exception& ex) {
    muestraFalla(ex);
  }
}

void Tfcol_Cenefa::FormShow() {
  vClave2->setFocus();
  opciones_ = CargaOpciones();
  // A missing or non-numeric setting gives 0 through toInt.
  lista_->sRol = LeeOpcion(QStringLiteral("Rol_clave_etiquetas"), QString()).trimmed().toInt();
  lista_->iMoneda1 = opciones_.iMoneda1;
  lista_->hoy = sistema::Hoy();
  bool ok = false;
  const int alm = opciones_.sAlmacenLoc.trimmed().toInt(&ok);
  // The location warehouse is set only when the option parses as an integer; otherwise it stays
  // unset.
  lista_->almacenLocalizacion = ok ? std::optional<int>(alm) : std::nullopt;

  // The price lists: one check item per list, the box as wide as the widest name plus 200.
  const std::vector<ListaPrecio> listas = store_->ListasPrecios();
  int ancho = 0;
  for (const ListaPrecio& l : listas) {
    listas_->agrega(l.id, l.nombre);
    ancho = std::max(ancho, fontMetrics().horizontalAdvance(l.nombre));
  }
  cPrecios->setFixedWidth(ancho + 200);
  listas_->soloLectura = opciones_.listasFijas;

  const QString modo = comun::LeeRegistro(QString(), kEtiquetas, QString(), QStringLiteral("Art s/ registro"));
  const bool puede = (Acceso & derechos::kNoRegistrados) != 0;
  chNoRegistrados->setVisible(puede);
  // The mode starts on only with the rights bit and a saved mode that is neither empty nor "N";
  // without the bit the box is hidden and the mode is off whatever the setting says.
  const bool noReg = puede && !modo.isEmpty() && modo != QLatin1String("N");

  // The chosen lists in the order of the settings; one that no longer exists is skipped.
  for (std::size_t i = 1; i <= listas.size(); ++i) {
    // Reads listaprecios1 up to the number of lists; with settings 7, 0 and 4 for three lists,
    // tIDPrecio becomes {7, 4} and the grid gets columns P1 and P2.
    const int id = LeeOpcion(QStringLiteral("listaprecios%1").arg(i), QStringLiteral("0")).trimmed().toInt();
    if (id > 0 && listas_->tiene(id)) {
      lista_->tIDPrecio.push_back(id);
      lista_->tNomPrecio << listas_->nombre(id);
      listas_->marca(id, true);
    }
  }

  const bool agregar = (Acceso & derechos::kAgregar) != 0;
  vClave2->setEnabled(agregar);
  bBuscar->setEnabled(agregar);
  bAddArts->setEnabled(agregar);
  bColectora->setEnabled((Acceso & derechos::kColectora) != 0);
  bExcel->setEnabled((Acceso & derechos::kExcel) != 0);
  bPrint->setEnabled((Acceso & derechos::kImprimir) != 0);
  cFormato->setVisible(opciones_.Bar);

  const QString carpetaFmt = CarpetaFormatos(opciones_.CarpetaFmt);
  const QStringList formatos = FormatosBarTender(carpetaFmt);
  {
    // Blocked so filling and selecting does not run the width handler; the width is set from the
    // widest format below.
    const QSignalBlocker sinAvisos(cFormato);
    cFormato->addItems(formatos);
    const int i = formatos.indexOf(opciones_.Fmt);
    // The saved format if listed, else the first one, else no selection when the folder holds
    // none.
    cFormato->setCurrentIndex(i >= 0 ? i : (formatos.isEmpty() ? -1 : 0));
  }
  int anchoFmt = 0;
  for (const QString& f : formatos) anchoFmt = std::max(anchoFmt, cFormato->fontMetrics().horizontalAdvance(f));
  cFormato->setFixedWidth(anchoFmt + 30 + 30);

  // A role that is not a number is reported; the window goes on without alternate keys.
  lista_->iIDRolAlt = 0;
  if (LeeOpcion(QStringLiteral("ClaveAlterna"), QString()) == QLatin1String("S")) {
    const QString rol = LeeOpcion(QStringLiteral("Rol_clave_alterna"), QString());
    bool esNumero = false;
    const int r = rol.trimmed().toInt(&esNumero);
    if (esNumero) lista_->iIDRolAlt = r;
    else
      comun::Mensaje(QStringLiteral("'%1' no es un valor entero válido").arg(rol), QStringLiteral("Error"), comun::caja::error);
  }
  lista_->precSP = comun::LeeRegistro(QString(), kEtiquetas, QString(), QStringLiteral("Precio promo")) == QLatin1String("S");
  lista_->conPuntos = store_->ExistePuntos();

  // The price and dynamic fields must exist before columnas lays out the grid; the check box is
  // then set without signals, and aplicaModo applies the mode itself.
  CreaCamposDinamicos();
  {
    const QSignalBlocker sinAvisos(chNoRegistrados);
    chNoRegistrados->setChecked(noReg);
  }
  aplicaModo(noReg);
  lista_->Vacia();
  // The head-office branch is used only when DOCTOS_IN has a SUCURSAL_ID column; otherwise sucId
  // is 0.
  lista_->sucId = store_->ExisteCampo2(QStringLiteral("DOCTOS_IN"), QStringLiteral("SUCURSAL_ID")) ? store_->SucursalMatriz() : 0;
  // The fresh, empty list is filled from the collector's pending requests.
  CargaEtiquetasColectora();
}

void Tfcol_Cenefa::CreaCamposDinamicos() {
  // Reads CampoPartEtiqueta1 up to the number of article attributes, keeps each positive id whose
  // free field the store finds, in setting order, then rebuilds the list's fields and the grid's
  // columns.
  std::vector<CampoLibre> campos;
  const std::vector<int> atributos = store_->AtributosArticulos();
  for (std::size_t n = 1; n <= atributos.size(); ++n) {
    bool ok = false;
    const int id = LeeOpcion(QStringLiteral("CampoPartEtiqueta%1").arg(n), QString()).trimmed().toInt(&ok);
    if (!ok || id <= 0) continue;
    if (auto c = store_->CampoLibreDe(id)) campos.push_back(*c);
  }
  lista_->CreaCamposDinamicos(std::move(campos));
  columnas();
}

void Tfcol_Cenefa::columnas() {
  // The first seven columns keep this order, since the hiding below and the width table use their
  // positions: 4 discount, 5 points, 6 the extra field.
  QList<datos::ColumnaModelo> c{{QStringLiteral("imprimir"), QStringLiteral(" "), true},
                                {QStringLiteral("clave"), QStringLiteral("Clave")},
                                {QStringLiteral("articulo"), QStringLiteral("Artículo")},
                                {QStringLiteral("cantidad"), QStringLiteral("Etiquetas")},
                                {QStringLiteral("dscto"), QStringLiteral("Descuento")},
                                {QStringLiteral("Puntos"), QStringLiteral("Puntos")},
                                {QStringLiteral("Localizacion"), QStringLiteral("Campo extra")}};
  for (int m = 1; m <= static_cast<int>(lista_->tIDPrecio.size()); ++m)
    c.push_back({ListaEtiquetas::CampoPrecio(m), QStringLiteral("P%1: %2").arg(m).arg(lista_->tNomPrecio.value(m - 1))});
  modelo_->setColumns(c);
  // Each column as wide as designed (a price column 100), or as its whole
  // caption needs in the header's font.
  QHeaderView* h = cxGrid1->horizontalHeader();
  // The header margin on both sides plus 8, so no caption is cut: a 100-pixel caption with a
  // margin of 3 needs 114.
  const int margen = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 8;
  const int anchos[] = {49, 112, 413, 70, 70, 60, 83};
  for (int i = 0; i < c.size(); ++i)
    cxGrid1->setColumnWidth(i, std::max(i < 7 ? anchos[i] : 100, h->fontMetrics().horizontalAdvance(c[i].titulo) + margen));
  // Discount shows only once a row had one and never in unregistered mode; points only in
  // registered mode when the store has them; the extra field only in unregistered mode; prices
  // only in registered mode.
  cxGrid1->setColumnHidden(4, !descuentoVisible_ || Artnagreg);
  cxGrid1->setColumnHidden(5, Artnagreg || !lista_->conPuntos);
  cxGrid1->setColumnHidden(6, !Artnagreg);
  for (int i = 7; i < c.size(); ++i) cxGrid1->setColumnHidden(i, Artnagreg);
  cxGrid1->setSortingEnabled(false);
  // Header clicks do not sort; the proxy keeps rows ordered by article name.
  orden_->sort(2, Qt::AscendingOrder);
}

void Tfcol_Cenefa::aplicaModo(bool noRegistrados) {
  // Stores the mode, opens or closes the text cells and rebuilds the columns; it does not empty
  // the list, which callers do.
  Artnagreg = noRegistrados;
  modelo_->textosEditables = noRegistrados;
  columnas();
}

bool Tfcol_Cenefa::refusaNoRegistrados() {
  // Returns true after telling the user when unregistered mode is on, so adding by key is refused.
  if (!Artnagreg) return false;
  comun::Mensaje(kModoNoRegistrados, kAviso, comun::caja::informacion);
  return true;
}

void Tfcol_Cenefa::chNoRegistradosClick(bool marcado) {
  try {
    comun::Mensaje(marcado ? QStringLiteral("Se iniciara nuevo documento con la configuración de artículos no registrados en Microsip.")
                           : QStringLiteral("Se iniciara nuevo documento con la configuración de artículos registrados en Microsip."),
                   kAviso, comun::caja::informacion);
    // Any toggle starts a new document: the list is emptied, the mode saved as "S" or "N", then
    // applied.
    lista_->Vacia();
    QString v = marcado ? QStringLiteral("S") : QStringLiteral("N");
    comun::ValorRegistro(QString(), kEtiquetas, QString(), QStringLiteral("Art s/ registro"), v, false);
    aplicaModo(marcado);
  } catch (const std::exception& e) {
    muestraFalla(e);
  }
}

void Tfcol_Cenefa::vClave2Enter() {
  try {
    if (refusaNoRegistrados()) return;
    const QString clave = vClave2->text();
    const int id = store_->IdArticuloClave(clave);
    // An id of 0 from the store means the key is unknown; a found article is added with one label.
    if (id) lista_->AgregaArticulo(clave, id, 1);
    else
      comun::Mensaje(QStringLiteral("No se encontró el artículo con la clave: ") + clave, kAviso, comun::caja::informacion);
  } catch (const std::exception& e) {
    muestraFalla(e);
  }
  // Focus returns with the text selected even after a failure, so the next key overwrites it.
  vClave2->setFocus();
  vClave2->selectAll();
}

void Tfcol_Cenefa::bNuevoClick() {
  // Registered mode asks before emptying; unregistered mode empties at once and opens a blank row
  // at its key cell, column 1.
  if (!Artnagreg) {
    if (comun::Mensaje(QStringLiteral("¿Desea limpiar la lista de artículos?"), QStringLiteral("Limpiar"), comun::caja::siNoSi) ==
        comun::kSi)
      lista_->Vacia();
    return;
  }
  lista_->Vacia();
  editaCelda(lista_->AgregaFilaVacia(), 1);
}

// Unregistered mode: Enter moves to the next cell the user types into; from
// the last one of the row typed last a new row comes, its key cell ready.
void Tfcol_Cenefa::avanzaCelda() {
  const QModelIndex actual = orden_->mapToSource(cxGrid1->currentIndex());
  // Nothing happens outside unregistered mode or with no current cell.
  if (!Artnagreg || !actual.isValid()) return;
  const int fila = actual.row();
  // Looks right of the current cell for the first visible editable column: from the count (3) it
  // skips hidden 4 and 5 and lands on the extra field (6); from 6 the prices are hidden, so it
  // goes to the next source row's key, adding a blank row after the last.
  for (int c = actual.column() + 1; c < modelo_->columnCount(); ++c)
    if (!cxGrid1->isColumnHidden(c) && (modelo_->flags(modelo_->index(fila, c)) & Qt::ItemIsEditable)) {
      editaCelda(fila, c);
      return;
    }
  editaCelda(fila + 1 < modelo_->rowCount() ? fila + 1 : lista_->AgregaFilaVacia(), 1);
}

void Tfcol_Cenefa::editaCelda(int fila, int columna) {
  // Takes source coordinates and maps them to the view; in registered mode the cell is only made
  // current.
  const QModelIndex i = orden_->mapFromSource(modelo_->index(fila, columna));
  cxGrid1->setFocus();
  cxGrid1->setCurrentIndex(i);
  if (Artnagreg) cxGrid1->edit(i);
}

// Closing the drop-down with the same lists ticked keeps the list as it is.
void Tfcol_Cenefa::CambiaListas() {
  const std::vector<int> marcadas = listas_->marcadas();
  if (marcadas == lista_->tIDPrecio) return;
  try {
    // The new ticks replace the ids and names in box order; the fields and columns are rebuilt,
    // and the list is emptied and refilled from the collector so prices are read for the new
    // lists.
    lista_->tIDPrecio = marcadas;
    lista_->tNomPrecio.clear();
    for (int id : marcadas) lista_->tNomPrecio << listas_->nombre(id);
    CreaCamposDinamicos();
    lista_->Vacia();
    CargaEtiquetasColectora();
  } catch (const std::exception& e) {
    muestraFalla(e);
  }
}

void Tfcol_Cenefa::CargaEtiquetasColectora() {
  try {
    std::vector<Solicitud> solicitudes;
    // Copies the store's requests into the window's Solicitud type; a failure anywhere is shown
    // once and ends the load.
    for (const EtiquetasStore::Solicitud& s : store_->SolicitudesColectora()) solicitudes.push_back({s.clave, s.cantidad});
    AgregaSolicitudes(solicitudes);
  } catch (const std::exception& e) {
    muestraFalla(e);
  }
}

void Tfcol_Cenefa::mArtAfterScroll() {
  const datos::MemTable& t = lista_->mArt;
  // The discount column appears the first time the current row has a discount above zero and stays
  // even if later rows have none; a recNo below 0 means no current row.
  if (!descuentoVisible_ && t.recNo() >= 0 && t.asFloat(QStringLiteral("dscto")) > 0) {
    descuentoVisible_ = true;
    cxGrid1->setColumnHidden(4, Artnagreg);
  }
}

void Tfcol_Cenefa::seleccion(int modo) {
  datos::MemTable& t = lista_->mArt;
  const int actual = t.recNo();
  const int campo = t.fieldIndex(QStringLiteral("imprimir"));
  // Walks every record through the cursor: mode 0 ticks all, 1 clears all, 2 flips each; the
  // previous current record is restored afterwards.
  for (int r = 0; r < t.recordCount(); ++r) {
    t.goTo(r);
    t.edit();
    t.setValue(campo, modo == 0 ? true : modo == 1 ? false : !t.valueAt(r, campo).toBool());
    t.post();
  }
  if (actual >= 0) t.goTo(actual);
}

bool Tfcol_Cenefa::eventFilter(QObject* o, QEvent* e) {
  // Only a key the grid itself takes: Enter in a cell editor reaches it too,
  // and that editor's commit moves on by itself.
  if (o == cxGrid1 && e->type() == QEvent::KeyPress && Artnagreg && cxGrid1->hasFocus()) {
    const int tecla = static_cast<QKeyEvent*>(e)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      avanzaCelda();
      return true;
    }
  }
  return TMForm::eventFilter(o, e);
}

void Tfcol_Cenefa::keyPressEvent(QKeyEvent* e) {
  // F4 runs the search only while the rights enable it.
  if (e->key() == Qt::Key_F4 && bBuscar->isEnabled()) {
    bBuscar->click();
    return;
  }
  // Ctrl+Delete in the grid removes the current row's source record; the key is consumed even when
  // no row is current.
  if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier) && cxGrid1->hasFocus()) {
    const QModelIndex i = orden_->mapToSource(cxGrid1->currentIndex());
    if (i.isValid()) {
      lista_->mArt.goTo(i.row());
      lista_->mArt.deleteRecord();
    }
    return;
  }
  TMForm::keyPressEvent(e);
}

void Tfcol_Cenefa::bPrintClick() {
  try {
    // With the label-design program set in the options it prints at once; otherwise it asks first
    // and opens the print dialog.
    if (opciones_.Bar) ImprimeBarTender();
    else if (comun::Mensaje(QStringLiteral("¿Desea iniciar la impresión de las etiquetas?"), QStringLiteral("Imprimir"),
                            comun::caja::siNoSi) == comun::kSi)
      ImprimeFormas();
  } catch (const std::exception& e) {
    muestraFalla(e);
  }
}

void Tfcol_Cenefa::ImprimeBarTender() {
  QString formato = cFormato->currentText();
  // The chosen format is saved first, even when nothing ends up printed.
  comun::ValorRegistro(QString(), QStringLiteral("Inventarios"), QString(), QStringLiteral("Formato"), formato, false);
  const QByteArray datos = lista_->ArchivoBarTender(Artnagreg);
  // Empty data is taken to mean no article is selected to print.
  if (datos.isEmpty()) {
    comun::Mensaje(QStringLiteral("No hay artículos seleccionados a imprimir"), kAviso, comun::caja::informacion);
    return;
  }
  // A file that could not be written is reported and nothing prints from a stale one.
  EscribeArchivoEtiquetas(opciones_.BarText, datos);
  const OrdenBarTender orden = PreparaBarTender(opciones_.BarExe, opciones_.CarpetaFmt, formato, opciones_.BarParam);
  if (!IniciaBarTender(orden))
    comun::Mensaje(QStringLiteral("No fue posible imprimir el archivo, inténtelo manualmente"), kAviso,
                   comun::caja::informacion);
}

void Tfcol_Cenefa::ImprimeFormas() {
  comun::TfImprimirForma fImprimirForma(this);
  {
    vista::CursorEspera espera;
    // The print copy mArtImp is prepared under a wait cursor, which the inner scope restores
    // before the modal dialog opens; the dialog reads mArtImp by pointer, and lista_ keeps it
    // alive.
    lista_->PreparaImpresion();
  }
  fImprimirForma.setDatos(&lista_->mArtImp);
  fImprimirForma.Sistema = QStringLiteral("EtiquetasTrelvik");
  fImprimirForma.Ventana = QStringLiteral("col_Cenefa");
  vista::Dialogos::actual().modal(fImprimirForma);
}

void Tfcol_Cenefa::ExportaClick() {
  // Both the question and the save dialog can cancel; an empty path returns without exporting.
  if (comun::Mensaje(QStringLiteral("¿Desea exportar la lista de artículos a Excel?"), QStringLiteral("Exportar"),
                     comun::caja::siNoSi) != comun::kSi)
    return;
  const QString ruta = vista::Dialogos::actual().guardarArchivo(
      {QStringLiteral("Exportar"), QString(), QStringLiteral("Cenefa.xlsx"), {QStringLiteral("Libros de Excel (*.xlsx)")}});
  if (ruta.isEmpty()) return;
  try {
    ExportaExcel(lista_->mArt, ruta, sistema::Hoy());
  } catch (const std::exception& e) {
    // An export failure is shown with its text as information, not through muestraFalla.
    comun::Mensaje(QStringLiteral("Ocurrió un error al exportar: ") + QString::fromUtf8(e.what()), kAviso,
                   comun::caja::informacion);
  }
}

}  // namespace etiquetas
