/*
 * An editable grid over one MemTable. ModeloEdicion shows chosen fields as columns: it turns
 * stored values into display and edit text, and turns typed text back into values that it posts to
 * the table. DelegadoEdicion gives each column its editor, either a lookup combo or a line edit
 * limited by decimals, length or capitals. RejillaEdicion wires the two together and moves the
 * cursor, with callers adding behaviour through acepta, completa, nuevaFila, alBorrar and
 * alEntrar.
 */
#include "catalogo/rejilla_edicion.h"

#include "catalogo/datos.h"
#include "plataforma/vista/lookup_combo.h"
#include "plataforma/vista/mayusculas.h"
#include "plataforma/vista/rejilla.h"

#include <QDateTime>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

#include <cmath>

namespace catalogo {

namespace {

bool esEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

class DelegadoEdicion : public QStyledItemDelegate {
 public:
  // Keeps a reference to the grid's model pointer, not a copy, so the delegate made in the grid's
  // constructor sees the model that setTabla creates later.
  explicit DelegadoEdicion(ModeloEdicion*& modelo, QObject* parent) : QStyledItemDelegate(parent), modelo_(modelo) {}

  QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem&, const QModelIndex& i) const override {
    const ColumnaEdicion& c = modelo_->columna(i.column());
    // A lookup column edits the key and shows names from the lookup's ID and Nombre fields.
    if (c.lookup) {
      auto* combo = new vista::LookupCombo(padre);
      combo->setLookup(c.lookup, QStringLiteral("ID"), QStringLiteral("Nombre"));
      return combo;
    }
    auto* texto = new QLineEdit(padre);
    texto->setFrame(false);
    if (c.decimales >= 0) {
      texto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // With 2 decimals the pattern becomes ^-?[0-9]*(\.[0-9]{0,2})?$, and with 0 only integers
      // pass; the decimal point is '.', as numero writes it and setData reads it.
      const QString decimales = c.decimales > 0 ? QStringLiteral("(\\.[0-9]{0,%1})?").arg(c.decimales) : QString();
      texto->setValidator(new QRegularExpressionValidator(
          QRegularExpression(QStringLiteral("^-?[0-9]*%1$").arg(decimales)), texto));
    } else {
      if (c.largo > 0) texto->setMaxLength(c.largo);
      if (c.mayusculas) texto->setValidator(new vista::Mayusculas(texto));
    }
    return texto;
  }

  void setEditorData(QWidget* e, const QModelIndex& i) const override {
    const QVariant v = i.data(Qt::EditRole);
    if (auto* combo = qobject_cast<vista::LookupCombo*>(e)) combo->setKeyValue(v);
    else if (auto* texto = qobject_cast<QLineEdit*>(e)) texto->setText(v.toString());
  }

  void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override {
    if (auto* combo = qobject_cast<vista::LookupCombo*>(e)) {
      // Writes only when the value changed, so an untouched cell posts nothing and raises no
      // rowChanged.
      if (combo->keyValue() != i.data(Qt::EditRole)) m->setData(i, combo->keyValue());
      return;
    }
    auto* texto = qobject_cast<QLineEdit*>(e);
    if (!texto || texto->text() == i.data(Qt::EditRole).toString()) return;
    m->setData(i, texto->text());
  }

 private:
  ModeloEdicion*& modelo_;
};

}  // namespace

// --- model -----------------------------------------------------------------------

ModeloEdicion::ModeloEdicion(datos::MemTable* tabla, QList<ColumnaEdicion> columnas, QObject* parent)
    : QAbstractTableModel(parent), tabla_(tabla), columnas_(std::move(columnas)) {
  // The tables are small: a row more or less shows the table again whole;
  // a changed row only its cells, so an open cell editor stays open.
  auto entera = [this] {
    // A reset makes the view read rowCount and every cell again.
    beginResetModel();
    endResetModel();
  };
  connect(tabla_, &datos::MemTable::reset, this, entera);
  connect(tabla_, &datos::MemTable::rowInserted, this, entera);
  connect(tabla_, &datos::MemTable::rowRemoved, this, entera);
  connect(tabla_, &datos::MemTable::rowChanged, this,
          [this](int pos) { emit dataChanged(index(pos, 0), index(pos, columnCount() - 1)); });
}

int ModeloEdicion::columnaDe(const QString& campo) const {
  for (int i = 0; i < columnas_.size(); ++i)
    if (columnas_[i].campo.compare(campo, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int ModeloEdicion::rowCount(const QModelIndex&) const { return tabla_ ? tabla_->recordCount() : 0; }

QString ModeloEdicion::numero(double v, int min, int max) {
  // With v 1234.5, min 2 and max 4, "1234.5000" loses trailing zeros down to two decimals, giving
  // "1234.50". With min 0 and v 12, "12.0000" becomes "12" because a bare point is cut as well.
  QString t = QLocale::c().toString(v, 'f', max);
  const int punto = t.indexOf(u'.');
  if (punto >= 0) {
    int fin = t.size();
    while (fin > punto + 1 + min && t[fin - 1] == u'0') --fin;
    if (fin == punto + 1) --fin;
    t.truncate(fin);
  }
  const bool negativo = t.startsWith(u'-');
  // punto was found before truncating; if the point was removed, punto equals the new size and the
  // tail after the integer part is empty.
  const qsizetype finEnteros = punto >= 0 ? punto : t.size();
  const QString enteros = t.mid(negativo ? 1 : 0, finEnteros - (negativo ? 1 : 0));
  return (negativo ? QStringLiteral("-") : QString()) + valores::agrupaMiles(enteros) + t.mid(finEnteros);
}

QString ModeloEdicion::texto(int fila, int columna) const {
  const ColumnaEdicion& c = columnas_.at(columna);
  const int campo = tabla_->requireField(c.campo);
  const QVariant v = tabla_->valueAt(fila, campo);
  if (!v.isValid()) return {};
  // A lookup column shows the name, or blank when the key is not in the lookup.
  if (c.lookup) return Tfdatos::NombreDe(*c.lookup, v);
  const datos::TipoCampo tipo = tabla_->field(campo).tipo;
  if (tipo == datos::TipoCampo::Currency) {
    // Currency is stored as a count of ten-thousandths and shown with at most four decimals.
    const valores::Dinero d = valores::Dinero::deDiezmilesimos(v.toLongLong());
    return numero(d.aDouble(), c.minDecimales, 4);
  }
  if (tipo == datos::TipoCampo::DateTime) return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
  if (c.decimales >= 0) return numero(v.toDouble(), c.minDecimales, c.decimales);
  return v.toString();
}

QVariant ModeloEdicion::data(const QModelIndex& i, int rol) const {
  if (!tabla_ || !i.isValid()) return {};
  const ColumnaEdicion& c = columnas_.at(i.column());
  if (rol == Qt::DisplayRole) return texto(i.row(), i.column());
  if (rol == Qt::EditRole) {
    const int campo = tabla_->requireField(c.campo);
    const QVariant v = tabla_->valueAt(i.row(), campo);
    if (tabla_->field(campo).tipo == datos::TipoCampo::Currency && v.isValid())
      return valores::Dinero::deDiezmilesimos(v.toLongLong()).texto();
    if (c.decimales >= 0 && v.isValid()) return numero(v.toDouble(), 0, c.decimales);
    return v;
  }
  if (rol == Qt::TextAlignmentRole && c.decimales >= 0 && !c.lookup)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant ModeloEdicion::headerData(int seccion, Qt::Orientation o, int rol) const {
  if (o != Qt::Horizontal || rol != Qt::DisplayRole || seccion < 0 || seccion >= columnas_.size()) return {};
  return columnas_[seccion].titulo;
}

Qt::ItemFlags ModeloEdicion::flags(const QModelIndex& i) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (editable && i.isValid() && !columnas_.at(i.column()).soloLectura) f |= Qt::ItemIsEditable;
  return f;
}

bool ModeloEdicion::setData(const QModelIndex& i, const QVariant& valor, int rol) {
  if (rol != Qt::EditRole || !i.isValid() || !tabla_) return false;
  const ColumnaEdicion& c = columnas_.at(i.column());
  QVariant v = valor;
  const bool dinero = tabla_->field(tabla_->requireField(c.campo)).tipo == datos::TipoCampo::Currency;
  // Blank or all-space text clears the field to null.
  if (valor.typeId() == QMetaType::QString && valor.toString().trimmed().isEmpty()) {
    v = QVariant();
  } else if (dinero) {
    // Money as typed, to the ten-thousandth: never through a double.
    const auto d = valores::Dinero::lee(valor.toString());
    if (!d) return false;
    v = QVariant::fromValue(d->redondeado(4));
  } else if (c.decimales >= 0 && !c.lookup) {
    // Other numbers are rounded to four decimals, so "2.345678" is stored as 2.3457.
    v = std::round(valor.toString().toDouble() * 10000.0) / 10000.0;
  }
  // acepta gets the row, the field name and the converted value; returning false leaves the table
  // unchanged.
  if (acepta && !acepta(i.row(), c.campo, v)) return false;
  // goTo makes this row current, so setValue and post act on it.
  tabla_->goTo(i.row());
  tabla_->setValue(c.campo, v);
  tabla_->post();
  return true;
}

// --- grid ----------------------------------------------------------------------------

RejillaEdicion::RejillaEdicion(QWidget* parent) : QTableView(parent) {
  // The delegate receives modelo_ by reference, so the null model at this point is no problem.
  setItemDelegate(new DelegadoEdicion(modelo_, this));
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->setDefaultSectionSize(vista::kAltoFila);
  verticalHeader()->hide();
  horizontalHeader()->setHighlightSections(false);
  setEditable(false);
}

void RejillaEdicion::setTabla(datos::MemTable* tabla, const QList<ColumnaEdicion>& columnas) {
  modelo_ = new ModeloEdicion(tabla, columnas, this);
  setModel(modelo_);
  for (int i = 0; i < columnas.size(); ++i) setColumnWidth(i, columnas[i].ancho);
  horizontalHeader()->setStretchLastSection(true);
  // Passes the grid's current setting on to the new model.
  setEditable(editable_);
}

void RejillaEdicion::setEditable(bool editable) {
  editable_ = editable;
  if (modelo_) modelo_->editable = editable;
  setEditTriggers(editable ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                           : QAbstractItemView::NoEditTriggers);
}

void RejillaEdicion::enfoca(int fila, const QString& campo) {
  if (!modelo_) return;
  // An unknown field falls back to column 0, and a negative fila to the current row or row 0; a
  // row out of range only takes focus.
  const int c = std::max(0, modelo_->columnaDe(campo));
  const int f = fila >= 0 ? fila : std::max(0, currentIndex().row());
  if (f < modelo_->rowCount()) setCurrentIndex(modelo_->index(f, c));
  setFocus();
}

void RejillaEdicion::cierraCelda() {
  if (state() != QAbstractItemView::EditingState) return;
  if (QWidget* editor = indexWidget(currentIndex())) {
    // Commits first, then closes with NoHint, so no move to the next cell follows.
    commitData(editor);
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

void RejillaEdicion::siguiente() {
  const QModelIndex i = currentIndex();
  if (!editable_ || !i.isValid() || !modelo_) return;
  for (int c = i.column() + 1; c < modelo_->columnCount(); ++c) {
    if (modelo_->columna(c).soloLectura) continue;
    setCurrentIndex(modelo_->index(i.row(), c));
    return;
  }
  // The last column: a complete row goes on to a new one.
  if (!completa || !completa(i.row()) || !nuevaFila) return;
  const int fila = nuevaFila();
  if (fila >= 0) setCurrentIndex(modelo_->index(fila, 0));
}

void RejillaEdicion::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Qt's delegate closes an editor on Enter with SubmitModelCache; the base view gets NoHint
  // instead, and siguiente makes the move.
  QTableView::closeEditor(editor, hint == QAbstractItemDelegate::SubmitModelCache ? QAbstractItemDelegate::NoHint : hint);
  if (hint == QAbstractItemDelegate::SubmitModelCache) siguiente();
}

void RejillaEdicion::keyPressEvent(QKeyEvent* e) {
  if (esEnter(e->key())) {
    // While a cell is open its delegate takes the Enter (and moves on once
    // the cell is closed); it never reaches the window.
    if (state() != QAbstractItemView::EditingState) siguiente();
    return;
  }
  if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) {
    // Ctrl+Delete only hands the row to alBorrar; the grid removes nothing itself.
    if (editable_ && alBorrar && currentIndex().isValid()) alBorrar(currentIndex().row());
    return;
  }
  QTableView::keyPressEvent(e);
}

void RejillaEdicion::focusInEvent(QFocusEvent* e) {
  QTableView::focusInEvent(e);
  const bool deOtroControl = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
                             e->reason() == Qt::MouseFocusReason || e->reason() == Qt::OtherFocusReason;
  if (editable_ && deOtroControl && alEntrar) alEntrar();
}

}  // namespace catalogo
