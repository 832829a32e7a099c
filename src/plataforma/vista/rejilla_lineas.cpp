#include "plataforma/vista/rejilla_lineas.h"

#include "plataforma/sistema/reloj.h"
#include "plataforma/vista/rejilla.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

namespace vista {

namespace {

bool esEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// A character of a key, as a scanner or a clerk types it.
bool esCaracter(const QKeyEvent* k) {
  if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString t = k->text();
  return t.size() == 1 && t[0].isPrint();
}

}  // namespace

// The grid's delegate: it tracks the open editor, lets the grid see the
// editor's keys and its loss of focus, gives the key and quantity cells to
// the line model instead of writing them, and paints the search words.
class DelegadoLineas : public QStyledItemDelegate {
 public:
  explicit DelegadoLineas(RejillaLineas* rejilla) : QStyledItemDelegate(rejilla), rejilla_(rejilla) {
    connect(this, &QAbstractItemDelegate::closeEditor, this, [this] { editor_ = nullptr; });
  }

  // The open editor; one the view has closed is hidden until it goes.
  QWidget* editor() const { return editor_ && !editor_->isHidden() ? editor_.data() : nullptr; }
  QModelIndex editada() const { return editada_; }
  void cierra(bool toma) {
    QWidget* e = editor();
    if (!e) return;
    if (toma) emit commitData(e);
    emit closeEditor(e, toma ? QAbstractItemDelegate::SubmitModelCache : QAbstractItemDelegate::RevertModelCache);
  }

  QStringList palabras;
  int columnaBuscada = -1;

  QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QWidget* e = nullptr;
    const int decimales = rejilla_->decimalesCelda(i.column());
    if (decimales >= 0) {
      // The number as typed, never cut to what a spin box holds: the line
      // model decides what is too much.
      auto* texto = new QLineEdit(padre);
      texto->setFrame(false);
      texto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      texto->setValidator(new QRegularExpressionValidator(
          QRegularExpression(QStringLiteral("^-?[0-9]*(\\.[0-9]{0,%1})?$").arg(decimales)), texto));
      e = texto;
    } else {
      e = QStyledItemDelegate::createEditor(padre, o, i);
      LineasEditables* l = rejilla_->lineas_;
      if (auto* texto = qobject_cast<QLineEdit*>(e); texto && l && i.column() == l->columnaClave() && l->largoClave() > 0)
        texto->setMaxLength(l->largoClave());
    }
    editor_ = e;
    editada_ = i;
    rejilla_->editorAbierto();
    return e;
  }

  void setEditorData(QWidget* e, const QModelIndex& i) const override {
    const int decimales = rejilla_->decimalesCelda(i.column());
    if (decimales >= 0) {
      if (auto* texto = qobject_cast<QLineEdit*>(e)) {
        texto->setText(QString::number(i.data(Qt::EditRole).toDouble(), 'f', decimales));
        return;
      }
    }
    QStyledItemDelegate::setEditorData(e, i);
  }

  // The key and quantity cells go to the line model; a cell given back
  // untouched is no new value.
  void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override {
    auto* texto = qobject_cast<QLineEdit*>(e);
    LineasEditables* l = rejilla_->lineas_;
    const bool propia = l && (i.column() == l->columnaClave() || rejilla_->decimalesCelda(i.column()) >= 0);
    if (!propia) {
      QStyledItemDelegate::setModelData(e, m, i);
      return;
    }
    if (!texto || !texto->isModified()) return;
    const QString t = texto->text();
    rejilla_->celdaDada(e, i, t, i.column() == l->columnaCantidad() ? t.toDouble() : 0);
  }

  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QStyledItemDelegate::paint(p, o, i);
    if (palabras.isEmpty() || i.column() != columnaBuscada) return;
    const QString texto = i.data().toString();
    const QFontMetrics fm(o.font);
    // The words over the cell's text, one line high, 3 pixels from the left and 2 from the top.
    const QRect r(o.rect.left() + 3, o.rect.top() + 2, o.rect.width() - 3, fm.height());
    p->save();
    PintaTramos(p, r, fm, texto, TramosResaltados(texto.toUpper(), palabras), o.palette.color(QPalette::WindowText));
    p->restore();
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && w == editor()) {
      if (e->type() == QEvent::KeyPress && rejilla_->teclaEnEditor(w, static_cast<QKeyEvent*>(e))) return true;
      if (e->type() == QEvent::FocusOut) {
        // A notice about the cell being taken has the focus: the cell is
        // being taken, not left.
        if (rejilla_->tomando()) return true;
        if (static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason) {
          rejilla_->dejaLaVentana();
          if (!editor()) return true;
        }
      }
    }
    return QStyledItemDelegate::eventFilter(o, e);
  }

 private:
  RejillaLineas* rejilla_;
  mutable QPointer<QWidget> editor_;
  mutable QPersistentModelIndex editada_;
};

// While a cell is being taken, the keys that arrive anywhere (a notice has
// the keyboard) are kept for the grid, except those meant for the notice.
//
// A notice that comes up meanwhile must not block the grid's window: the
// window system drops, unseen by the program, every key for a window a
// modal one blocks, and the keys typed after the Enter keep going to the
// grid's window until the notice takes the keyboard. So the notice is shown
// without blocking, and this filter gives it the modality it would have
// had: clicks, closes and the keys not kept for the grid that are meant for
// any other window go nowhere while it is up.
class RetencionTeclas : public QObject {
 public:
  explicit RetencionTeclas(RejillaLineas* rejilla) : QObject(rejilla), rejilla_(rejilla) {}
  void activa(bool si) {
    if (si == activa_) return;
    activa_ = si;
    if (si) qApp->installEventFilter(this);
    else qApp->removeEventFilter(this);
    if (!si) aviso_ = nullptr;
  }
  ~RetencionTeclas() override { activa(false); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!o->isWidgetType()) return false;  // the window's copy of the event; its widget's comes next
    auto* w = static_cast<QWidget*>(o);
    switch (e->type()) {
      case QEvent::Show: tomaAviso(w); return false;
      case QEvent::Hide:
        if (w == aviso_) aviso_ = nullptr;
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::Close: return bloqueada(w);
      case QEvent::KeyPress:
      case QEvent::ShortcutOverride: break;
      default: return false;
    }
    auto* k = static_cast<QKeyEvent*>(e);
    if (deOtraRejilla(o)) return false;
    if (!seGuarda(k)) return e->type() == QEvent::KeyPress && bloqueada(w);
    if (e->type() == QEvent::ShortcutOverride) {
      e->accept();  // a key kept is no shortcut of the notice either
      return true;
    }
    rejilla_->guarda({k->key(), k->modifiers(), k->text(), sistema::Ahora(), sistema::MomentoTecla(k->timestamp())});
    return true;
  }

 private:
  // A modal window coming up while the cell is taken, with no lines of its
  // own (those of a dialog the cell opened keep their modality): the notice.
  void tomaAviso(QWidget* w) {
    if (aviso_ || !w->isWindow() || w->windowModality() == Qt::NonModal || deOtraRejilla(w)) return;
    aviso_ = w;
    w->setWindowModality(Qt::NonModal);  // its Show comes before its window is shown
  }
  // Input a modal notice would keep from `w`.
  bool bloqueada(QWidget* w) const { return aviso_ && w->window() != aviso_; }

  // The characters of keys, and the Enter that ends one; a lone Enter, Esc,
  // Tab, arrows and keys with Ctrl or Alt answer the notice.
  bool seGuarda(const QKeyEvent* k) const {
    if (esCaracter(k)) return true;
    const auto& r = rejilla_->retenidas_;
    return esEnter(k->key()) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !r.empty() &&
           !esEnter(r.back().key);
  }

  // A key for another window with lines of its own: a dialog the cell being
  // taken opened (the lots of a line) takes its keys, and so does its
  // window when a key it forwarded to a cell comes back up to it.
  bool deOtraRejilla(QObject* o) const {
    auto* w = static_cast<QWidget*>(o);
    QWidget* ventana = w->window();
    if (ventana == rejilla_->window()) return false;
    const auto rejillas = ventana->findChildren<RejillaLineas*>();
    return std::any_of(rejillas.begin(), rejillas.end(), [this](RejillaLineas* g) { return g != rejilla_; });
  }

  RejillaLineas* rejilla_;
  bool activa_ = false;
  QPointer<QWidget> aviso_;
};

RejillaLineas::RejillaLineas(QWidget* parent) : QTableView(parent) {
  delegado_ = new DelegadoLineas(this);
  setItemDelegate(delegado_);
  retencion_ = new RetencionTeclas(this);
  // A cell opens for editing when typed into (a scanner types too), not
  // merely when it becomes current: an editor opened on every move would
  // give its unchanged text back as a new key when the user moves on.
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSortingEnabled(false);
  verticalHeader()->setDefaultSectionSize(kAltoFila);
  verticalHeader()->hide();
  // Captions wider than their column wrap onto a second line instead of
  // being cut.
  QHeaderView* h = horizontalHeader();
  h->setSectionsMovable(false);
  h->setSectionResizeMode(QHeaderView::Fixed);
  h->setTextElideMode(Qt::ElideNone);
  h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter | Qt::Alignment(Qt::TextWordWrap));
  h->setFixedHeight(2 * h->fontMetrics().height() + 8);
  alCambiarFoco_ = connect(qApp, &QApplication::focusChanged, this, &RejillaLineas::focoCambio);
}

RejillaLineas::~RejillaLineas() { suelta(); }

void RejillaLineas::suelta() {
  // Hiding the window on its way out moves the focus and may commit an open
  // cell: nothing of the grid may answer by then.
  disconnect(alCambiarFoco_);
  lineas_ = nullptr;
  teclaDeLaVentana = nullptr;
  alEntrar = nullptr;
  retencion_->activa(false);
}

void RejillaLineas::setLineas(QAbstractItemModel* modelo, LineasEditables* lineas) {
  modelo_ = modelo;
  lineas_ = lineas;
  setModel(modelo);
}

void RejillaLineas::setEditando(bool editando) { editando_ = editando; }

void RejillaLineas::setBusqueda(int columna, const QStringList& palabras) {
  delegado_->columnaBuscada = columna;
  delegado_->palabras = palabras;
  viewport()->update();
}

QWidget* RejillaLineas::editor() const { return delegado_->editor(); }
QModelIndex RejillaLineas::celdaEditada() const { return delegado_->editada(); }
void RejillaLineas::cierraCelda(bool toma) { delegado_->cierra(toma); }

void RejillaLineas::aLaLineaBlanca() {
  if (!lineas_ || !modelo_) return;
  const int filas = modelo_->rowCount();
  if (filas == 0 || lineas_->conArticulo(filas - 1)) lineas_->agregaBlanca();
  const int ultima = modelo_->rowCount() - 1;
  if (ultima >= 0) setCurrentIndex(modelo_->index(ultima, lineas_->columnaClave()));
}

void RejillaLineas::entra() {
  if (!editando_) return;
  aLaLineaBlanca();
}

void RejillaLineas::enfocaClave() {
  if (!lineas_ || !modelo_ || modelo_->rowCount() == 0) return;
  const int fila = currentIndex().isValid() ? currentIndex().row() : modelo_->rowCount() - 1;
  setCurrentIndex(modelo_->index(fila, lineas_->columnaClave()));
}

// --- keys -------------------------------------------------------------------

void RejillaLineas::editorAbierto() {
  teclas_ = 0;
  pausas_.clear();
  tecleado_.clear();
  momentoEnter_ = {};
  escaneoForzado_ = false;
}

void RejillaLineas::cuentaTecla(const QKeyEvent* k) {
  const bool enter = esEnter(k->key());
  if (!esCaracter(k) && !enter) return;
  cuenta({k->key(), k->modifiers(), k->text(), sistema::Ahora(), sistema::MomentoTecla(k->timestamp())});
}

void RejillaLineas::cuenta(const Tecla& t) {
  if (teclas_ > 0) pausas_.push_back(t.ms - ultimaTecla_);
  ultimaTecla_ = t.ms;
  if (esEnter(t.key)) {
    momentoEnter_ = t.momento;
    return;
  }
  ++teclas_;
  tecleado_ += t.texto;
}

bool RejillaLineas::pasoDeEscaner() const {
  if (teclas_ == 0 || pausas_.empty()) return false;
  // Every pause short: a scanner. A clerk, even a fast one typing in bursts,
  // pauses longer somewhere in a key (the mean pace would take a fast clerk
  // for a scanner).
  if (*std::max_element(pausas_.begin(), pausas_.end()) <= kPausaEscaner) return true;
  // A scanner's keystroke the system handed over late: most pauses still a
  // few ms, and the Enter right after the last character, as no clerk types it.
  std::vector<qint64> orden = pausas_;
  std::sort(orden.begin(), orden.end());
  const qint64 mediana = orden[(orden.size() - 1) / 2];
  return mediana <= kPausaEscaner / 2 && pausas_.back() <= kPausaEscaner;
}

bool RejillaLineas::escaneoEnCifras() const {
  const QModelIndex i = celdaEditada();
  if (!lineas_ || !i.isValid() || i.column() == lineas_->columnaClave() || decimalesCelda(i.column()) < 0) return false;
  if (teclas_ < kLargoEscaneoEnCifras || pausas_.empty()) return false;
  if (pasoDeEscaner()) return true;
  // Letters at a scanner's pace are a key whenever its Enter came: no clerk
  // types a number so, and the cell would keep only the digits of the key.
  const bool letras = std::any_of(tecleado_.begin(), tecleado_.end(), [](QChar c) {
    return !c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-');
  });
  return letras && std::all_of(pausas_.begin(), pausas_.end() - 1, [](qint64 p) { return p <= kPausaEscaner; });
}

void RejillaLineas::claveDeCifras() {
  const QString clave = tecleado_;
  const QDateTime momento = momentoEnter_;
  cierraCelda(false);  // the number's cell keeps what it held
  tomaEscaneada(clave, momento);
}

bool RejillaLineas::teclaEnEditor(QWidget*, QKeyEvent* k) {
  cuentaTecla(k);
  return tomaTecla(k);
}

bool RejillaLineas::tomaTecla(QKeyEvent* k) {
  if (esEnter(k->key()) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && escaneoEnCifras()) {
    claveDeCifras();
    return true;
  }
  if (teclaDeLaVentana && teclaDeLaVentana(k)) return true;
  if (!esEnter(k->key()) || !lineas_) return false;
  const QModelIndex i = celdaEditada();
  if (!i.isValid()) return false;
  if (i.column() == lineas_->columnaClave()) {
    enterEnClave();
    return true;
  }
  if (i.column() == lineas_->columnaCantidad()) {
    enterEnCantidad();
    return true;
  }
  return false;
}

void RejillaLineas::enterEnClave() {
  const bool escaneada = escaneoForzado_ || pasoDeEscaner();
  const QModelIndex celda = celdaEditada();
  const int fila = celda.row();
  filaTomada_ = kSinToma;
  lineaPropiaEnCurso_ = escaneada || (dejadaPorEscaneo_.isValid() && celda == QModelIndex(dejadaPorEscaneo_));
  cierraCelda(true);
  lineaPropiaEnCurso_ = false;
  if (filaTomada_ == kSinToma) {
    // The cell was given back untouched: Enter on the key column.
    if (lineas_->conArticulo(fila)) setCurrentIndex(modelo_->index(fila, lineas_->columnaCantidad()));
    return;
  }
  trasClave(filaTomada_, escaneada);
}

void RejillaLineas::trasClave(int fila, bool escaneada) {
  if (fila < 0) {
    // After a refusal the next key goes to the blank line.
    aLaLineaBlanca();
    setFocus();
    return;
  }
  const bool aCantidad = !escaneada && lineas_->conArticulo(fila);
  setCurrentIndex(modelo_->index(fila, aCantidad ? lineas_->columnaCantidad() : lineas_->columnaClave()));
  if (escaneada) dejadaPorEscaneo_ = currentIndex();
  setFocus();
}

void RejillaLineas::currentChanged(const QModelIndex& actual, const QModelIndex& previa) {
  QTableView::currentChanged(actual, previa);
  if (dejadaPorEscaneo_.isValid() && actual != QModelIndex(dejadaPorEscaneo_)) dejadaPorEscaneo_ = QPersistentModelIndex();
}

void RejillaLineas::enterEnCantidad() {
  const int fila = celdaEditada().row();
  cantidadTomada_ = true;
  cierraCelda(true);
  if (!cantidadTomada_) {
    setCurrentIndex(modelo_->index(fila, lineas_->columnaCantidad()));  // the refused cell
    setFocus();
    return;
  }
  terminaLinea(fila);
}

void RejillaLineas::terminaLinea(int fila) {
  if (!editando_ || !lineas_->conArticulo(fila)) return;
  comienzaTomar();
  const bool deja = lineas_->dejaCantidad(fila);
  terminaTomar();
  if (!deja) {
    setCurrentIndex(modelo_->index(fila, lineas_->columnaCantidad()));
    setFocus();
    return;
  }
  aLaLineaBlanca();
  setFocus();
  emit lineaTerminada();
}

void RejillaLineas::keyPressEvent(QKeyEvent* e) {
  if (!esEnter(e->key()) || !lineas_) {
    QTableView::keyPressEvent(e);
    return;
  }
  // Enter on the grid itself moves on; it never opens a cell.
  const QModelIndex i = currentIndex();
  if (!editando_ || !i.isValid()) return;
  if (i.column() == lineas_->columnaClave()) {
    if (lineas_->conArticulo(i.row())) setCurrentIndex(modelo_->index(i.row(), lineas_->columnaCantidad()));
  } else if (i.column() == lineas_->columnaCantidad()) {
    terminaLinea(i.row());
  }
}

void RejillaLineas::mousePressEvent(QMouseEvent* e) {
  const QModelIndex donde = indexAt(e->position().toPoint());
  QTableView::mousePressEvent(e);
  // A click takes the open cell, as the focus comes to the grid or as the
  // click itself moves the cursor; when a notice about it came up, the keys
  // typed meanwhile are still to be given once it is answered: they go
  // where the user clicked.
  if (vaciando_) clicada_ = donde;
}

void RejillaLineas::mouseDoubleClickEvent(QMouseEvent* e) {
  if (editando_ && modelo_ && modelo_->rowCount() == 0) {
    entra();
    return;
  }
  QTableView::mouseDoubleClickEvent(e);
}

// --- taking a cell ------------------------------------------------------------

void RejillaLineas::tomaClave(int fila, const QString& clave, bool lineaPropia, const QDateTime& momento) {
  momentoClave_ = momento.isValid() ? momento : sistema::Ahora();
  filaTomada_ = lineas_->tomaClave(fila, clave, lineaPropia);
  momentoClave_ = {};
}

void RejillaLineas::celdaDada(QWidget* editor, const QModelIndex& i, const QString& texto, double cantidad) {
  if (!lineas_) return;
  comienzaTomar();
  if (i.column() == lineas_->columnaClave()) {
    // A scanned key is typed over the key cell of the line scanned before it
    // and becomes a line of its own: while it is looked up, and a notice
    // about it is up, its text is not drawn over that line.
    if (editor) {
      if (editor->hasFocus()) setFocus();  // a cell given up for another control leaves the focus there
      editor->hide();
    }
    tomaClave(i.row(), texto, lineaPropiaEnCurso_, momentoEnter_);
  } else if (i.column() == lineas_->columnaCantidad()) cantidadTomada_ = lineas_->tomaCantidad(i.row(), cantidad);
  else cantidadTomada_ = lineas_->tomaValor(i.row(), i.column(), texto);
  terminaTomar();
}

int RejillaLineas::decimalesCelda(int columna) const {
  if (!lineas_) return -1;
  if (columna == lineas_->columnaCantidad()) {
    // Two decimals unless the lines keep their quantities finer.
    const int d = lineas_->decimalesDe(columna);
    return d >= 0 ? d : 2;
  }
  return columna == lineas_->columnaClave() ? -1 : lineas_->decimalesDe(columna);
}

void RejillaLineas::comienzaTomar() {
  if (tomando_++ == 0) retencion_->activa(true);
}

void RejillaLineas::terminaTomar() {
  if (--tomando_ > 0 || vaciando_) return;
  if (retenidas_.empty()) {
    retencion_->activa(false);
    return;
  }
  // The keys kept are taken once the cell now closing is closed.
  vaciando_ = true;
  QTimer::singleShot(0, this, &RejillaLineas::vaciaRetenidas);
}

void RejillaLineas::guarda(const Tecla& t) { retenidas_.push_back(t); }

void RejillaLineas::tomaEscaneada(const QString& clave, const QDateTime& momento) {
  aLaLineaBlanca();
  const int fila = currentIndex().row();
  filaTomada_ = kSinToma;
  lineaPropiaEnCurso_ = true;
  comienzaTomar();
  tomaClave(fila, clave, true, momento);
  terminaTomar();
  lineaPropiaEnCurso_ = false;
  trasClave(filaTomada_, true);
}

void RejillaLineas::vaciaRetenidas() {
  const QPersistentModelIndex clicada = std::exchange(clicada_, {});
  if (clicada.isValid() && editando_ && lineas_) aLaCeldaClicada(clicada);
  // Each key kept was scanned while a notice was up: taken in order, each
  // on a line of its own, keeping the keys that come during its own notices.
  while (editando_ && lineas_) {
    const auto fin = std::find_if(retenidas_.begin(), retenidas_.end(), [](const Tecla& t) { return esEnter(t.key); });
    if (fin == retenidas_.end()) break;
    QString clave;
    for (auto it = retenidas_.begin(); it != fin; ++it) clave += it->texto;
    const QDateTime momento = fin->momento;
    retenidas_.erase(retenidas_.begin(), fin + 1);
    tomaEscaneada(clave, momento);
  }
  // The start of a key still being scanned goes into its cell.
  QString resto;
  if (editando_)
    for (const Tecla& t : retenidas_) resto += t.texto;
  retenidas_.clear();
  vaciando_ = false;
  retencion_->activa(false);
  if (resto.isEmpty() || !lineas_) return;
  setFocus();
  const QModelIndex i = modelo_->index(currentIndex().row(), lineas_->columnaClave());
  setCurrentIndex(i);
  if (!edit(i, QAbstractItemView::AllEditTriggers, nullptr)) return;
  if (auto* texto = qobject_cast<QLineEdit*>(editor())) {
    texto->setText(resto);
    texto->setModified(true);
    texto->setFocus();
    escaneoForzado_ = true;
  }
}

void RejillaLineas::aLaCeldaClicada(const QModelIndex& celda) {
  setCurrentIndex(celda);
  setFocus();
  // Into a number's cell the keys typed while the notice was up go up to
  // their Enter, each with the moment it was typed (a scan is still told
  // from a clerk's number); anywhere else they are keys, as before.
  if (retenidas_.empty() || decimalesCelda(celda.column()) < 0) return;
  if (!edit(celda, QAbstractItemView::AllEditTriggers, nullptr)) return;
  auto* texto = qobject_cast<QLineEdit*>(editor());
  if (!texto) return;
  texto->selectAll();  // as typing into the cell replaces what it shows
  std::optional<Tecla> enter;
  while (!retenidas_.empty() && !enter) {
    const Tecla t = retenidas_.front();
    retenidas_.pop_front();
    cuenta(t);
    if (esEnter(t.key)) enter = t;
    else texto->insert(t.texto);
  }
  texto->setModified(true);
  if (!enter) return;
  QKeyEvent k(QEvent::KeyPress, enter->key, enter->mods, enter->texto);
  if (!tomaTecla(&k)) cierraCelda(true);  // an Enter no one takes gives the cell, as the editor's own would
}

// --- focus and the window -------------------------------------------------------

void RejillaLineas::dejaLaVentana() {
  // A line never stored that is being edited is dropped with its edit.
  if (tomando() || !lineas_) return;
  const QModelIndex i = celdaEditada();
  if (!editor() || !i.isValid() || i.row() >= modelo_->rowCount()) return;
  if (!lineas_->guardada(i.row())) cierraCelda(false);
}

void RejillaLineas::changeEvent(QEvent* e) {
  QTableView::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && !isActiveWindow()) dejaLaVentana();
}

void RejillaLineas::focoCambio(QWidget* antes, QWidget* ahora) {
  // The focus may pass through no widget at all between two windows: the
  // one before counts. It may be gone by then (a notice closed while it had
  // the keyboard), so where it was is kept too.
  if (antes) {
    focoPrevio_ = antes;
    previoDentro_ = antes == this || isAncestorOf(antes);
    previoEnOtraVentana_ = antes->window() != window();
  }
  // Back from another window: one still there, or any once this window has
  // had the keyboard (a window just shown after another closed is entered).
  const bool vuelve = previoEnOtraVentana_ && (focoPrevio_ || ventanaConFoco_);
  if (ahora && ahora->window() == window()) ventanaConFoco_ = true;
  const bool dentro = previoDentro_;
  if (dentro && ahora && ahora != this && !isAncestorOf(ahora) && ahora->window() == window() && !tomando()) {
    emit salida();  // to another control of the window, not to a notice or another window
    return;
  }
  if (ahora != this || !editando_ || tomando()) return;
  if (dentro) return;  // its own cell closing
  if (vuelve) return;
  if (alEntrar) alEntrar();
  else entra();
}

}  // namespace vista
