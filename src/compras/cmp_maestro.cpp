/*
 * A browser of purchase orders, purchases and receptions, shown in a grid and filtered by status,
 * type, period and warehouse, that opens each one in a Tfcmp_detalle editor. The ListaDocumentos
 * base builds the common bar and status items, and this class adds the type menu, the "Nuevo"
 * sub-menu, the supplier search and the texts of the cells. A reload reads the user's saved sort
 * (antesDeCargar), then fills mCompras from a FiltroCompras built from cTipo, Acceso and cEstatus.
 * Editors are made under the main window, tracked by QPointer in abiertos_, run modally, and
 * deleted afterwards unless handed to the article picker. The sort is saved when the window
 * closes.
 */
#include "compras/cmp_maestro.h"

#include "comun/mensaje.h"
#include "comun/permisos.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/vista/dialogos.h"
#include "plataforma/vista/rejilla.h"
#include "plataforma/vista/tag.h"
#include "shell/main.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>

namespace compras {
namespace {

// The module number used for the window's tag, the access entry and every permission check in this
// file.
constexpr int kModulo = 129;

// The registry folder and key under which each user's sort of this list is kept.
const QString kCarpeta = QStringLiteral("Harnelo");
const QString kAjustes = QStringLiteral("ComprasHarnelo");

// A status item's tag.
enum EstatusTag { tPendiente = 1, tCancelada, tDevuelta, tNormal, tTodos };

// Only an item given a group becomes checkable and exclusive; the "Nuevo" items pass no group and
// stay plain commands.
QAction* itemMenu(QMenu* menu, QActionGroup* grupo, const char* nombre, const QString& texto) {
  QAction* a = menu->addAction(texto);
  a->setObjectName(QLatin1String(nombre));
  if (grupo) {
    a->setCheckable(true);
    a->setActionGroup(grupo);
  }
  return a;
}

// The pop-up arrow is drawn in the button's corner but left out of its size.
void anchoConFlecha(QToolButton* b) {
  // Minimum width = the button's size hint + the menu indicator's width, so the caption is not
  // clipped by the arrow.
  b->setMinimumWidth(b->sizeHint().width() + b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b));
}

}  // namespace

const std::vector<shell::OpcionEstatus>& OpcionesEstatusCompras() {
  // Built once and shared. Each status has its tag, its letter and its caption, and "Todas" takes
  // the letter 'T'.
  static const std::vector<shell::OpcionEstatus> opciones{
      {tPendiente, u'P', QStringLiteral("Pendientes")}, {tCancelada, u'C', QStringLiteral("Canceladas")},
      {tDevuelta, u'D', QStringLiteral("Devueltas")},   {tNormal, u'N', QStringLiteral("Normales")},
      {tTodos, u'T', QStringLiteral("Todas")},
  };
  return opciones;
}

// Keeps only the saved names that match a known field, case-insensitively after trimming, in saved
// order and without repeats, each in the field's own spelling. With orden_val "Fecha;
// folio;;FECHA", the result is ["fecha", "folio"]: the empty part is skipped and the second FECHA
// is already there. Only orden_tipo "S" sorts descending.
shell::OrdenLista OrdenGuardado(const QString& orden_val, const QString& orden_tipo, const QStringList& campos) {
  shell::OrdenLista o;
  o.descendente = orden_tipo == QLatin1String("S");
  for (const QString& nombre : orden_val.split(u';', Qt::SkipEmptyParts)) {
    for (const QString& campo : campos) {
      if (campo.compare(nombre.trimmed(), Qt::CaseInsensitive) != 0 || o.campos.contains(campo)) continue;
      o.campos << campo;
    }
  }
  return o;
}

Tfcmp_maestro::Tfcmp_maestro(QWidget* owner) : ListaDocumentos(owner, OpcionesEstatusCompras()) {
  setObjectName(QStringLiteral("fcmp_maestro"));
  setWindowTitle(QStringLiteral("Compras"));
  vista::fijaTag(this, kModulo);
  construye({{"bCancelada", tCancelada},
             {"bDevuelta", tDevuelta},
             {"bPendiente", tPendiente},
             {"bNormal", tNormal},
             {"bTodos", tTodos}},
            tTodos);
  // mCompras is the base's table under a second name, not a copy.
  mCompras = mInventarios;
  mCompras->setObjectName(QStringLiteral("mCompras"));
  bCancelada = itemEstatus(tCancelada);
  bDevuelta = itemEstatus(tDevuelta);
  bPendiente = itemEstatus(tPendiente);
  bNormal = itemEstatus(tNormal);
  bTodos = itemEstatus(tTodos);
  // One radio group whose items, all but "Pendientes", a second click unchecks.
  bTodos->actionGroup()->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  connect(bPendiente, &QAction::triggered, this, [this](bool marcado) {
    // With ExclusiveOptional, a second click on "Pendientes" would uncheck it; it is checked again
    // at once, so it can be switched off only by choosing another status.
    if (!marcado) bPendiente->setChecked(true);
  });
  cxGrid1DB->setTextoCelda([this](const QModelIndex& i, const QString& t) { return textoCelda(i, t); });
  // The search box types capitals; supplier names are stored in capitals and small letters.
  cxGrid1DB->setResaltaSinMayusculas(true);
  cxGrid1DB->setSelectionMode(QAbstractItemView::SingleSelection);
  creaMenuNuevo();
  // This reads the type items, so agregaABarra must already have made them, through construye.
  calculaTipo();
}

Tfcmp_maestro::~Tfcmp_maestro() {
  // An editor still open (at the article picker) must not reach this list once it is gone.
  for (Tfcmp_detalle* f : editores()) f->setLista(nullptr);
}

// Editors already deleted leave null QPointers, which are skipped.
QList<Tfcmp_detalle*> Tfcmp_maestro::editores() const {
  QList<Tfcmp_detalle*> r;
  for (const QPointer<Tfcmp_detalle>& f : abiertos_)
    if (f) r << f.data();
  return r;
}

// Acceso is taken from the session's access entry for kModulo. cargaFilas and each editor opened
// carry it.
void Tfcmp_maestro::FormCreate() { Acceso = comun::Sesion::actual().Accesos.at(kModulo); }

// --- components ---------------------------------------------------------------

void Tfcmp_maestro::creaCampos(datos::MemTable& m) { CmpMaestroStore::CreaCampos(m); }

QList<datos::ColumnaModelo> Tfcmp_maestro::columnas() const {
  // These field names also serve leeOrden as the only fields a saved sort may name.
  return {{QStringLiteral("folio"), QStringLiteral("Folio")},
          {QStringLiteral("fecha"), QStringLiteral("Fecha")},
          {QStringLiteral("proveedor"), QStringLiteral("Proveedor")},
          {QStringLiteral("almacen"), QStringLiteral("Almacén")},
          {QStringLiteral("Estatus"), QStringLiteral("Estatus")},
          {QStringLiteral("Tipo"), QStringLiteral("Tipo")},
          {QStringLiteral("CFD"), QStringLiteral("CFD")}};
}

// One width per column, in the same order as columnas.
QList<int> Tfcmp_maestro::anchos() const { return {100, 150, 280, 180, 100, 130, 50}; }

void Tfcmp_maestro::agregaABarra(QHBoxLayout* barra, QWidget* padre) {
  auto* imagen = new QLabel(padre);
  imagen->setObjectName(QStringLiteral("Image1"));
  imagen->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(24, 24));
  barra->insertWidget(0, imagen);
  // "Nuevo" comes before "Abrir".
  barra->removeWidget(dxBarButton8);
  // Taking the button out and reinserting it at bOpen's index places "Nuevo" just before "Abrir".
  barra->insertWidget(barra->indexOf(bOpen), dxBarButton8);

  bTipo = new QToolButton(padre);
  bTipo->setObjectName(QStringLiteral("bTipo"));
  bTipo->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
  bTipo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  bTipo->setAutoRaise(true);
  bTipo->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(bTipo);
  auto* grupo = new QActionGroup(menu);
  grupo->setExclusive(true);
  bOrdenn = itemMenu(menu, grupo, "bOrdenn", QStringLiteral("Orden de compra"));
  bCompraa = itemMenu(menu, grupo, "bCompraa", QStringLiteral("Compra"));
  bRecepp = itemMenu(menu, grupo, "bRecepp", QStringLiteral("Recepción de mercancía"));
  bTodoss = itemMenu(menu, grupo, "bTodoss", QStringLiteral("Todos"));
  bTodoss->setChecked(true);
  for (QAction* a : {bOrdenn, bCompraa, bRecepp, bTodoss})
    connect(a, &QAction::triggered, this, [this, a] { bOrdennClick(a); });
  bTipo->setMenu(menu);
  // Between the status sub-menu and the warehouse.
  auto* lAlmacen = padre->findChild<QLabel*>(QStringLiteral("lAlmacen"));
  // Without an lAlmacen label the type button goes to the end of the bar.
  barra->insertWidget(lAlmacen ? barra->indexOf(lAlmacen) : barra->count(), bTipo);
}

void Tfcmp_maestro::creaMenuNuevo() {
  auto* menu = new QMenu(dxBarButton8);
  bOrden = itemMenu(menu, nullptr, "bOrden", QStringLiteral("Orden de compra"));
  bCompra = itemMenu(menu, nullptr, "bCompra", QStringLiteral("Compra"));
  bRecepcion = itemMenu(menu, nullptr, "bRecepcion", QStringLiteral("Recepción de mercancía"));
  connect(bOrden, &QAction::triggered, this, [this] { nuevoDocumento(TipoDocumento::Orden); });
  connect(bCompra, &QAction::triggered, this, [this] { nuevoDocumento(TipoDocumento::Compra); });
  connect(bRecepcion, &QAction::triggered, this, [this] { nuevoDocumento(TipoDocumento::Recepcion); });
  dxBarButton8->setMenu(menu);
  // InstantPopup makes a press open the menu only, which is why dxBarButton8Click has nothing to
  // do.
  dxBarButton8->setPopupMode(QToolButton::InstantPopup);
  anchoConFlecha(dxBarButton8);
}

void Tfcmp_maestro::agregaBusquedas(QHBoxLayout* panel, QWidget* padre) {
  rProveedor = new QRadioButton(QStringLiteral("&Proveedor"), padre);
  rProveedor->setObjectName(QStringLiteral("rProveedor"));
  connect(rProveedor, &QRadioButton::clicked, this,
          [this] { eligeBusqueda(mInventarios->fieldIndex(QStringLiteral("proveedor"))); });
  panel->insertWidget(0, rProveedor);
}

QString Tfcmp_maestro::textoCelda(const QModelIndex& i, const QString& t) const {
  // The column's field picks the text: the date through textoFecha, status and type letters as
  // their captions, and any other field as stored.
  const QString campo = cxGrid1DB->modelo()->columns().value(i.column()).campo;
  if (campo == QLatin1String("fecha")) return textoFecha(i.row());
  if (campo == QLatin1String("Estatus")) return TextoEstatusCompra(EstatusDesdeLetra(t));
  if (campo == QLatin1String("Tipo")) return TextoTipoCompra(TipoDesdeLetra(t));
  return t;
}

QString Tfcmp_maestro::textoFecha(int fila) const {
  return shell::TextoFechaLista(mCompras->valueAt(fila, campo_cm::fecha).toDateTime());
}

// --- status and type -------------------------------------------------------------

const shell::OpcionEstatus* Tfcmp_maestro::opcionGuardada(const QString&) const { return nullptr; }

QString Tfcmp_maestro::leyendaEstatus(const shell::OpcionEstatus& o) const {
  switch (o.tag) {
    case tPendiente: return QStringLiteral("Pendiente");
    case tCancelada: return QStringLiteral("Cancelada");
    case tDevuelta: return QStringLiteral("Devuelta");
    case tNormal: return QStringLiteral("Normal");
    // The default covers tTodos and any tag not listed.
    default: return QStringLiteral("Estatus: Todos");
  }
}

void Tfcmp_maestro::calculaTipo() {
  const std::pair<QAction*, std::pair<std::optional<TipoDocumento>, const char*>> tipos[] = {
      {bOrdenn, {TipoDocumento::Orden, "Orden"}},
      {bCompraa, {TipoDocumento::Compra, "Compra"}},
      {bRecepp, {TipoDocumento::Recepcion, "Recepción"}},
      {bTodoss, {std::nullopt, "Tipo: Todos"}}};
  for (const auto& [item, tipo] : tipos) {
    if (!item->isChecked()) continue;
    cTipo = tipo.first;
    bTipo->setText(QString::fromUtf8(tipo.second));
    anchoConFlecha(bTipo);
    return;
  }
}

void Tfcmp_maestro::bOrdennClick(QAction* item) {
  bool permitido = true;
  if (item == bCompraa) permitido = comun::TienePermiso(kModulo, ver::Compras, QStringLiteral("consultar compras"));
  else if (item == bOrdenn)
    permitido = comun::TienePermiso(kModulo, ver::Ordenes, QStringLiteral("consultar ordenes de compra"));
  else if (item == bRecepp)
    permitido = comun::TienePermiso(kModulo, ver::Recepciones, QStringLiteral("consultar recepciones de compra"));
  if (!permitido) {
    // The check goes back to the type shown.
    for (QAction* a : {bOrdenn, bCompraa, bRecepp, bTodoss}) {
      // cTipo still holds the type shown before the click, because calculaTipo has not run yet.
      const bool mostrado = (a == bOrdenn && cTipo == TipoDocumento::Orden) ||
                            (a == bCompraa && cTipo == TipoDocumento::Compra) ||
                            (a == bRecepp && cTipo == TipoDocumento::Recepcion) || (a == bTodoss && !cTipo);
      if (mostrado) a->setChecked(true);
    }
    return;
  }
  // Only a permitted choice changes cTipo and reloads the list.
  calculaTipo();
  LlenarGrid();
}

// --- loading ------------------------------------------------------------------------

void Tfcmp_maestro::antesDeCargar() { leeOrden(); }

void Tfcmp_maestro::cargaFilas() {
  // Every reload starts with an empty search box.
  {
    // The signal blocker keeps clearing the box from running the search.
    const QSignalBlocker quieto(vBusca);
    vBusca->clear();
  }
  // The grid's highlighted words are emptied together with the search box.
  ListaP.clear();
  cxGrid1DB->setPalabras(ListaP);
  FiltroCompras f;
  f.tipo = cTipo;
  f.acceso = Acceso;
  f.periodo = periodoElegido();
  // The code of "Todas" is none of a document's: every status.
  f.estatus = EstatusDesdeLetra(QString(cEstatus));
  f.almacen = almacenElegido();
  comun::Sesion& s = comun::Sesion::actual();
  // The rows are read on the view transaction into mCompras.
  CmpMaestroStore(s.fbDatabase, s.fbViewTrans).Carga(*mCompras, f);
}

// --- what the editor reads ------------------------------------------------------------

FilaCompra Tfcmp_maestro::filaActual() const {
  FilaCompra f;
  const int fila = mCompras->recNo();
  // With no current row, the FilaCompra comes back as it was built.
  if (fila < 0) return f;
  f.docto_cm_id = mCompras->valueAt(fila, campo_cm::docto_cm_id).toInt();
  f.folio = mCompras->valueAt(fila, campo_cm::folio).toString();
  f.Tipo = TipoDesdeLetra(mCompras->valueAt(fila, campo_cm::Tipo).toString());
  f.Estatus = EstatusDesdeLetra(mCompras->valueAt(fila, campo_cm::Estatus).toString());
  return f;
}

std::optional<FilaCompra> Tfcmp_maestro::mueve(int paso) {
  const int destino = mCompras->recNo() + paso;
  // With 10 rows, row 9 and paso 1 give destino 10, which is refused, and the cursor stays; row 3
  // and paso -1 move to row 2.
  if (mCompras->recNo() < 0 || destino < 0 || destino >= mCompras->recordCount()) return std::nullopt;
  mCompras->goTo(destino);
  return filaActual();
}

void Tfcmp_maestro::recarga() {
  // The box is cleared only when it has text.
  if (!vBusca->text().isEmpty()) vBusca->clear();
  LlenarGrid();
}

void Tfcmp_maestro::recargaEn(int docto_cm_id) {
  LlenarGrid();
  // The list is reloaded first, then the cursor is put back on the saved document by its id.
  mCompras->locate(QStringLiteral("docto_cm_id"), docto_cm_id);
}

// --- opening the editor -----------------------------------------------------------------

void Tfcmp_maestro::bOpenClick() {
  const FilaCompra fila = filaActual();
  // An id not above 0 means there is no row to open.
  if (fila.docto_cm_id <= 0) {
    comun::Mensaje(QStringLiteral("No hay datos para mostrar."), QStringLiteral("Aviso"), comun::caja::informacion);
    return;
  }
  // Each type asks its own permission, and a refusal ends the step before any editor is made.
  if (fila.Tipo == TipoDocumento::Compra &&
      !comun::TienePermiso(kModulo, ver::Compras, QStringLiteral("consultar una compra")))
    return;
  if (fila.Tipo == TipoDocumento::Orden &&
      !comun::TienePermiso(kModulo, ver::Ordenes, QStringLiteral("consultar una orden de compra")))
    return;
  if (fila.Tipo == TipoDocumento::Recepcion &&
      !comun::TienePermiso(kModulo, ver::Recepciones, QStringLiteral("consultar una recepción")))
    return;
  Tfcmp_detalle* f = creaEditor();
  if (!f) return;
  f->Acceso = Acceso;
  // The row's folio, id, type and date are handed to the edit, which loads the document from them.
  f->edicion().EntregaGuardado({fila.folio, fila.docto_cm_id, fila.folio, fila.Tipo,
                                mCompras->valueAt(mCompras->recNo(), campo_cm::fecha).toDateTime()});
  muestraEditor(f);
}

void Tfcmp_maestro::dxBarButton8Click() {
  // "Nuevo" is a sub-menu: its items begin the documents.
}

void Tfcmp_maestro::nuevoDocumento(TipoDocumento tipo) {
  bool permitido = false;
  switch (tipo) {
    case TipoDocumento::Orden:
      // Each type asks its own permission; refused, no editor is made.
      permitido = comun::TienePermiso(kModulo, 0x80, QStringLiteral("hacer una orden de compra nueva"));
      break;
    case TipoDocumento::Compra:
      permitido = comun::TienePermiso(kModulo, 0x4, QStringLiteral("hacer una compra nueva"));
      break;
    case TipoDocumento::Recepcion:
      permitido = comun::TienePermiso(kModulo, 0x1000, QStringLiteral("hacer una recepción nueva"));
      break;
  }
  if (!permitido) return;
  Tfcmp_detalle* f = creaEditor();
  if (!f) return;
  f->edicion().EntregaNuevo(tipo);
  muestraEditor(f);
}

Tfcmp_detalle* Tfcmp_maestro::creaEditor() {
  try {
    // Owned by the main window, not by this list: an editor handed to the
    // article picker outlives the list that opened it.
    return shell::TMForm::Crea<Tfcmp_detalle>(this, shell::fMain());
  } catch (const std::exception& e) {
    // A failed creation is reported and null returned, so both callers stop.
    comun::MensajeErrorDatos(e);
    return nullptr;
  }
}

void Tfcmp_maestro::muestraEditor(Tfcmp_detalle* f) {
  vista::fijaTag(f, kModulo);
  // Pointers of editors already gone are dropped before the new one is added, so the list does not
  // grow with dead entries.
  abiertos_.removeAll(nullptr);
  abiertos_.append(f);
  QPointer<Tfcmp_detalle> editor(f);
  // The QPointer is checked after the modal run, because the editor may have been deleted
  // meanwhile.
  vista::Dialogos::actual().modal(*f);
  // Handed to the article picker, the editor lives on; the list is not
  // reloaded here: the editor reloads it after it saved.
  if (editor && editor->PrimeraV) delete editor.data();
}

// --- sort memory ----------------------------------------------------------------------------

void Tfcmp_maestro::leeOrden() {
  // orden_ is assigned only after both reads succeed, so a failed read reports the error and keeps
  // the sort as it was.
  try {
    QString tipo, valor;
    const QString usuario = comun::UsuarioActual();
    comun::ValorRegistro(usuario, kCarpeta, kAjustes, QStringLiteral("orden_tipo"), tipo, true);
    comun::ValorRegistro(usuario, kCarpeta, kAjustes, QStringLiteral("orden_val"), valor, true);
    QStringList campos;
    for (const datos::ColumnaModelo& c : columnas()) campos << c.campo;
    orden_ = OrdenGuardado(valor, tipo, campos);
  } catch (const std::exception& e) {
    comun::MensajeErrorDatos(e);
  }
}

void Tfcmp_maestro::guardaOrden() {
  // The cursor is restored on both paths, and on failure before the message is shown.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    const QString usuario = comun::UsuarioActual();
    comun::GuardaRegistroSN(usuario, kCarpeta, kAjustes, QStringLiteral("orden_tipo"), orden_.descendente);
    QString valor = orden_.SortOrder();
    comun::ValorRegistro(usuario, kCarpeta, kAjustes, QStringLiteral("orden_val"), valor, false);
  } catch (const std::exception& e) {
    QApplication::restoreOverrideCursor();
    comun::MensajeErrorDatos(e);
    return;
  }
  QApplication::restoreOverrideCursor();
}

void Tfcmp_maestro::closeEvent(QCloseEvent* e) {
  // Closing is always allowed; the sort goes with it for the next opening.
  if (!Closing) guardaOrden();
  ListaDocumentos::closeEvent(e);
}

}  // namespace compras
