/*
 * Draws and drives the list grid over a MemTable. TramosResaltados finds where search words fall
 * in a cell's text, and PintaTramos repaints those spans. DelegadoResaltado draws the cell, asking
 * Rejilla for the text and the spans. Rejilla keeps its current row and the table's current record
 * in step in both directions, guarded by siguiendo_ against feedback. It also turns keys into
 * table moves and shows a header caption as a tooltip when its column is too narrow.
 */
#include "plataforma/vista/rejilla.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace vista {

std::vector<Tramo> TramosResaltados(const QString& texto, const QStringList& palabras) {
  std::vector<Tramo> tramos;
  // Only start positions are recorded, so two words may overlap; only a second match at the same
  // start is moved on.
  QList<qsizetype> pintadas;  // starts already painted in this text
  for (const QString& palabra : palabras) {
    if (palabra.isEmpty()) continue;
    qsizetype p = texto.indexOf(palabra);
    // With words {"AA","AA"} over "AA AA", the first takes start 0; the second finds 0 taken,
    // searches again from 1, and takes 3.
    for (int intentos = 0; p >= 0 && pintadas.contains(p) && intentos < 10; ++intentos)
      p = texto.indexOf(palabra, p + 1);
    if (p < 0 || pintadas.contains(p)) continue;
    pintadas.append(p);
    tramos.push_back({static_cast<int>(p), static_cast<int>(palabra.size())});
  }
  return tramos;
}

// Each span's left edge is the advance of the text before it, which matches only text drawn
// left-aligned from r.left().
void PintaTramos(QPainter* p, const QRect& r, const QFontMetrics& fm, const QString& texto,
                 const std::vector<Tramo>& tramos, const QColor& pluma) {
  p->setPen(pluma);
  for (const Tramo& t : tramos) {
    const QString trozo = texto.mid(t.inicio, t.largo);
    const QRect caja(r.left() + fm.horizontalAdvance(texto.left(t.inicio)), r.top(), fm.horizontalAdvance(trozo),
                     r.height());
    p->fillRect(caja, kColorResaltado);
    p->drawText(caja, static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), trozo);
  }
}

// --- delegate -------------------------------------------------------------

DelegadoResaltado::DelegadoResaltado(Rejilla* rejilla) : QStyledItemDelegate(rejilla), rejilla_(rejilla) {}

void DelegadoResaltado::paint(QPainter* p, const QStyleOptionViewItem& opcion, const QModelIndex& indice) const {
  QStyleOptionViewItem o = opcion;
  initStyleOption(&o, indice);
  const QString texto = rejilla_->textoCelda(indice);
  // Clearing the text makes the style paint only background, selection and focus; the text is
  // drawn below from textoCelda, which may differ from the model's.
  o.text.clear();  // the background, selection and focus come from the style; the text from here
  const QWidget* w = o.widget;
  QStyle* estilo = w ? w->style() : QApplication::style();
  estilo->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
  if (texto.isEmpty()) return;

  const QRect r = rejilla_->rectTexto(o);
  const bool seleccionada = o.state & QStyle::State_Selected;
  p->save();
  p->setClipRect(o.rect);
  p->setFont(o.font);
  const QPalette::ColorGroup grupo = o.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
  p->setPen(o.palette.color(grupo, seleccionada ? QPalette::HighlightedText : QPalette::Text));
  const Qt::Alignment alin = (o.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
  p->drawText(r, static_cast<int>(alin | Qt::TextSingleLine), texto);
  // Spans are measured from the left edge of the text rectangle, so right-aligned or centred cells
  // are drawn without highlights.
  if (rejilla_->resaltada(indice.column()) && !(alin & (Qt::AlignRight | Qt::AlignHCenter))) {
    PintaTramos(p, r, QFontMetrics(o.font), texto, rejilla_->tramosCelda(indice),
                o.palette.color(grupo, QPalette::WindowText));
  }
  p->restore();
}

// --- grid -----------------------------------------------------------------

Rejilla::Rejilla(QWidget* parent) : QTableView(parent), modelo_(new datos::MemTableModel(this)) {
  setModel(modelo_);
  setItemDelegate(new DelegadoResaltado(this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setWordWrap(false);
  setSortingEnabled(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(kAltoFila);
  verticalHeader()->hide();
  horizontalHeader()->setHighlightSections(false);
  // Header tooltips are handled in eventFilter, which computes them from the caption's width.
  horizontalHeader()->viewport()->installEventFilter(this);
  // Columns take the widths the windows give, however narrow (the style's
  // minimum would widen a 22-pixel column); a caption they cut shows whole
  // as the header's tooltip.
  horizontalHeader()->setMinimumSectionSize(1);
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.isValid()) emit activada();
  });
  // After a model reset the view has no current index, so it is set again from the table's current
  // record.
  connect(modelo_, &QAbstractItemModel::modelReset, this, [this] {
    if (tabla()) sigueTabla(tabla()->recNo());
  });
}

void Rejilla::setTabla(datos::MemTable* tabla, const QList<datos::ColumnaModelo>& columnas) {
  if (conectada_) disconnect(conectada_, nullptr, this, nullptr);
  modelo_->setTable(tabla);
  modelo_->setColumns(columnas);
  conectada_ = tabla;
  if (tabla) {
    // Record moves made on the table move the grid's current row too.
    connect(tabla, &datos::MemTable::currentChanged, this, &Rejilla::sigueTabla);
    sigueTabla(tabla->recNo());
  }
}

void Rejilla::setColumnas(const QList<datos::ColumnaModelo>& columnas) { modelo_->setColumns(columnas); }

void Rejilla::setAnchos(const QList<int>& anchos) {
  // Columns past the end of the list keep their widths.
  for (int c = 0; c < anchos.size(); ++c) setColumnWidth(c, anchos[c]);
}

void Rejilla::setPalabras(const QStringList& palabras) {
  // An unchanged word list skips the repaint, since the search box may set the same words on every
  // keystroke.
  if (palabras == palabras_) return;
  palabras_ = palabras;
  viewport()->update();
}

void Rejilla::setColumnasResaltadas(const QSet<int>& columnas) {
  resaltadas_ = columnas;
  viewport()->update();
}

void Rejilla::setResaltaSinMayusculas(bool si) {
  sinMayusculas_ = si;
  viewport()->update();
}

std::vector<Tramo> Rejilla::tramosCelda(const QModelIndex& indice) const {
  if (!resaltada(indice.column()) || palabras_.isEmpty()) return {};
  const QString texto = textoCelda(indice);
  if (!sinMayusculas_) return TramosResaltados(texto, palabras_);
  // The places found in the upper-cased text are those of the text shown
  // only while upper-casing keeps every character one character.
  const QString mayusculas = texto.toUpper();
  // Upper-casing can lengthen text; for example "ß" becomes "SS". In that case positions found
  // would not line up with the shown text, so nothing is highlighted.
  if (mayusculas.size() != texto.size()) return {};
  return TramosResaltados(mayusculas, palabras_);
}

void Rejilla::setTextoCelda(TextoCelda f) {
  texto_ = std::move(f);
  viewport()->update();
}

QString Rejilla::textoCelda(const QModelIndex& indice) const {
  const QString mostrado = indice.data(Qt::DisplayRole).toString();
  return texto_ ? texto_(indice, mostrado) : mostrado;
}

QRect Rejilla::rectTexto(const QStyleOptionViewItem& opcion) const {
  const QWidget* w = opcion.widget ? opcion.widget : this;
  const QRect r = w->style()->subElementRect(QStyle::SE_ItemViewItemText, &opcion, w);
  // The paint path and rectTramo both use this inset rectangle, so tests measuring spans see where
  // the delegate actually drew them.
  const int margen = w->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
  return r.adjusted(margen, 0, -margen, 0);
}

QRect Rejilla::rectTramo(const QModelIndex& indice, const Tramo& tramo) const {
  QStyleOptionViewItem o;
  // The option is built the way the view builds it for painting, so font and rectangle match the
  // drawn cell.
  initViewItemOption(&o);
  o.rect = visualRect(indice);
  o.widget = this;
  const QString texto = textoCelda(indice);
  const QRect r = rectTexto(o);
  const QFontMetrics fm(o.font);
  return {r.left() + fm.horizontalAdvance(texto.left(tramo.inicio)), r.top(),
          fm.horizontalAdvance(texto.mid(tramo.inicio, tramo.largo)), r.height()};
}

// A 380-pixel-high grid pages by 380 / 19 = 20 rows; one under 19 pixels still pages by 1.
int Rejilla::filasPorPagina() const { return filasPagina_ > 0 ? filasPagina_ : std::max(1, height() / kAltoFila); }

bool Rejilla::mueveConTecla(int key) {
  datos::MemTable* t = tabla();
  if (!t) return false;
  const int fila = t->recNo();
  switch (key) {
    // With no current record (-1), Page Up and Page Down move nothing but still report the key as
    // handled.
    case Qt::Key_PageUp: if (fila >= 0) t->goTo(std::max(fila - filasPorPagina(), 0)); return true;
    case Qt::Key_PageDown: if (fila >= 0) t->goTo(fila + filasPorPagina()); return true;
    case Qt::Key_Home: t->first(); return true;
    case Qt::Key_End: t->last(); return true;
    case Qt::Key_Up: t->prior(); return true;
    case Qt::Key_Down: t->next(); return true;
    default: return false;
  }
}

int Rejilla::anchoTitulo(int columna) const {
  const QHeaderView* h = horizontalHeader();
  const QString titulo = modelo_->headerData(columna, Qt::Horizontal, Qt::DisplayRole).toString();
  QStyleOptionHeader o;
  o.initFrom(h);
  o.rect = QRect(0, 0, h->sectionSize(columna), h->height());
  o.text = titulo;
  // The style's margins around the label do not depend on the section's width.
  const QRect etiqueta = h->style()->subElementRect(QStyle::SE_HeaderLabel, &o, h);
  // The style's margins are the section width minus its label width; with a 100-pixel section, an
  // 88-pixel label and a 120-pixel caption, the need is 120 + 12 = 132.
  return h->fontMetrics().horizontalAdvance(titulo) + o.rect.width() - etiqueta.width();
}

QString Rejilla::ayudaEncabezado(int columna) const {
  if (anchoTitulo(columna) <= horizontalHeader()->sectionSize(columna)) return QString();
  return modelo_->headerData(columna, Qt::Horizontal, Qt::DisplayRole).toString();
}

bool Rejilla::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::ToolTip && o == horizontalHeader()->viewport()) {
    auto* ayuda = static_cast<QHelpEvent*>(e);
    const int columna = horizontalHeader()->logicalIndexAt(ayuda->pos());
    const QString texto = columna >= 0 ? ayudaEncabezado(columna) : QString();
    if (texto.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(ayuda->globalPos(), texto, horizontalHeader());
    // The event is always consumed, so the header's own tooltip handling never shows anything
    // else.
    return true;
  }
  return QTableView::eventFilter(o, e);
}

void Rejilla::keyPressEvent(QKeyEvent* e) {
  // Only a bare Enter or Return activates; with any modifier the key goes to the table view.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
    emit activada();
    return;
  }
  QTableView::keyPressEvent(e);
}

void Rejilla::currentChanged(const QModelIndex& actual, const QModelIndex& anterior) {
  QTableView::currentChanged(actual, anterior);
  // A change made by sigueTabla is not written back to the table; an invalid index leaves the
  // table's record where it is.
  if (siguiendo_ || !actual.isValid()) return;
  siguiendo_ = true;
  // If moving the table's record triggers currentChanged on the table, sigueTabla returns at once
  // because the flag is set.
  modelo_->setCurrentFromIndex(actual);
  siguiendo_ = false;
}

void Rejilla::sigueTabla(int pos) {
  if (siguiendo_) return;
  siguiendo_ = true;
  if (pos >= 0 && pos < modelo_->rowCount()) {
    // The current column is kept when the row follows the table; column 0 is used while there is
    // no current index.
    const int col = std::max(0, currentIndex().column());
    const QModelIndex i = modelo_->index(pos, col);
    setCurrentIndex(i);
    scrollTo(i);
  } else {
    // A record outside the model's rows, such as -1 on an empty table, leaves no current row
    // rather than a stale one.
    selectionModel()->clearCurrentIndex();
  }
  siguiendo_ = false;
}

}  // namespace vista
