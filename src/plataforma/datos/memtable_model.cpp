/*
 * Presents a MemTable to Qt views as a flat table model whose rows are the table's view rows and
 * whose columns come from resolving the configured column list against the table's fields by name.
 * The table's signals drive the model: its reset pair becomes one model reset, during which the
 * columns are resolved again, and its row pairs map to begin/end row calls at the same position.
 * Reads go straight to MemTable::valueAt(), so a grid never sees an open edit buffer. Writes go
 * through goTo(), setValue() and post(), so the table's own signals update every attached view.
 */
#include "plataforma/datos/memtable_model.h"

#include <QDate>
#include <QDateTime>

namespace datos {

namespace {

// The types shown right-aligned in data().
bool esNumero(TipoCampo t) {
  return t == TipoCampo::Integer || t == TipoCampo::Int64 || t == TipoCampo::Float ||
         t == TipoCampo::Currency;
}

// Up to four decimals, without trailing zeros.
QString numeroCorto(double d) {
  // Fixed to four decimals and then trimmed: 1.5 gives "1.5000" and then "1.5"; 2.0 gives
  // "2.0000", then "2.", then "2".
  QString t = QString::number(d, 'f', 4);
  while (t.endsWith(u'0')) t.chop(1);
  if (t.endsWith(u'.')) t.chop(1);
  // A tiny negative such as -0.00001 prints as "-0.0000" and trims to "-0", which is shown as "0".
  return t == u"-0" ? QStringLiteral("0") : t;
}

}  // namespace

MemTableModel::MemTableModel(QObject* parent) : QAbstractTableModel(parent) {}

MemTableModel::MemTableModel(MemTable* tabla, QObject* parent) : QAbstractTableModel(parent) {
  setTable(tabla);
}

// The reset brackets the switch so views drop their old rows. Disconnecting first keeps a previous
// table's signals from reaching this model.
void MemTableModel::setTable(MemTable* tabla) {
  beginResetModel();
  if (tabla_) disconnect(tabla_, nullptr, this, nullptr);
  tabla_ = tabla;
  conecta();
  resuelve();
  endResetModel();
}

void MemTableModel::setColumns(const QList<ColumnaModelo>& columnas) {
  beginResetModel();
  columnas_ = columnas;
  resuelve();
  endResetModel();
}

void MemTableModel::conecta() {
  if (!tabla_) return;
  connect(tabla_, &MemTable::aboutToReset, this, &MemTableModel::alReiniciarAntes);
  connect(tabla_, &MemTable::reset, this, &MemTableModel::alReiniciar);
  // Model rows are view rows one for one, so the table's positions pass through unchanged.
  connect(tabla_, &MemTable::aboutToInsertRow, this, [this](int pos) { beginInsertRows({}, pos, pos); });
  connect(tabla_, &MemTable::rowInserted, this, [this](int) { endInsertRows(); });
  connect(tabla_, &MemTable::aboutToRemoveRow, this, [this](int pos) { beginRemoveRows({}, pos, pos); });
  connect(tabla_, &MemTable::rowRemoved, this, [this](int) { endRemoveRows(); });
  connect(tabla_, &MemTable::rowChanged, this, [this](int pos) {
    // With no resolved columns, columnCount() - 1 would be -1, which is not a valid index.
    if (!resueltas_.isEmpty()) emit dataChanged(index(pos, 0), index(pos, columnCount() - 1));
  });
  connect(tabla_, &MemTable::destroyed, this, [this] { setTable(nullptr); });
}

// A second aboutToReset before the matching reset must not open a nested model reset.
void MemTableModel::alReiniciarAntes() {
  if (enReinicio_) return;
  enReinicio_ = true;
  beginResetModel();
}

void MemTableModel::alReiniciar() {
  // A model attached while the table was suspended sees the end of a reset only.
  if (!enReinicio_) beginResetModel();
  resuelve();
  enReinicio_ = false;
  endResetModel();
}

// Configured columns whose field is missing keep field -1 and fall back to their field name as
// title. columna() then returns null for them, so they show no data and have no flags.
void MemTableModel::resuelve() {
  resueltas_.clear();
  if (!tabla_) return;
  if (columnas_.isEmpty()) {
    for (int c = 0; c < tabla_->fieldCount(); ++c) resueltas_.append({c, tabla_->field(c).titulo(), false});
    return;
  }
  for (const ColumnaModelo& col : columnas_) {
    const int c = tabla_->fieldIndex(col.campo);
    QString titulo = col.titulo;
    // The column's own title wins, then the field's label or name, then the configured name.
    if (titulo.isEmpty()) titulo = c >= 0 ? tabla_->field(c).titulo() : col.campo;
    resueltas_.append({c, titulo, col.editable});
  }
}

int MemTableModel::columnOfField(const QString& campo) const {
  if (!tabla_) return -1;
  const int c = tabla_->fieldIndex(campo);
  // The first column showing the field; a missing field skips the scan.
  for (int i = 0; c >= 0 && i < resueltas_.size(); ++i)
    if (resueltas_[i].campo == c) return i;
  return -1;
}

QModelIndex MemTableModel::currentIndex(int columna) const {
  // An empty view has recNo() -1, which gives an invalid index.
  if (!tabla_ || tabla_->recNo() < 0) return {};
  return index(tabla_->recNo(), columna);
}

void MemTableModel::setCurrentFromIndex(const QModelIndex& indice) {
  // Indexes from another model are ignored, and selecting the row that is already current does not
  // call goTo() again.
  if (tabla_ && indice.isValid() && indice.model() == this && indice.row() != tabla_->recNo())
    tabla_->goTo(indice.row());
}

int MemTableModel::rowCount(const QModelIndex& padre) const {
  return padre.isValid() || !tabla_ ? 0 : tabla_->recordCount();
}

int MemTableModel::columnCount(const QModelIndex& padre) const {
  return padre.isValid() ? 0 : static_cast<int>(resueltas_.size());
}

const MemTableModel::Resuelta* MemTableModel::columna(const QModelIndex& indice) const {
  if (!tabla_ || !indice.isValid() || indice.column() >= resueltas_.size()) return nullptr;
  const Resuelta& r = resueltas_[indice.column()];
  return r.campo >= 0 ? &r : nullptr;
}

// A Currency value is stored as ten-thousandths and shown with two decimals. A Boolean gets no
// text because its check state shows it.
QString MemTableModel::textoDe(TipoCampo tipo, const QVariant& v) {
  if (!v.isValid()) return {};
  switch (tipo) {
    case TipoCampo::Float: return numeroCorto(v.toDouble());
    case TipoCampo::Currency: return valores::Dinero::deDiezmilesimos(v.toLongLong()).texto(2);
    case TipoCampo::Date: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case TipoCampo::DateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case TipoCampo::Boolean: return {};
    default: return v.toString();
  }
}

QVariant MemTableModel::data(const QModelIndex& indice, int rol) const {
  const Resuelta* r = columna(indice);
  if (!r) return {};
  const TipoCampo tipo = tabla_->field(r->campo).tipo;
  // Reads the stored view row, so a value being edited appears only after post().
  const QVariant v = tabla_->valueAt(indice.row(), r->campo);
  switch (rol) {
    case Qt::DisplayRole: return textoDe(tipo, v);
    case Qt::EditRole:
      // Editors get the Currency amount, not the stored integer: 12345000 ten-thousandths becomes
      // 1234.5, which setValue() takes back as an amount.
      return tipo == TipoCampo::Currency && v.isValid() ? QVariant(valores::Dinero::deDiezmilesimos(v.toLongLong()).aDouble()) : v;
    case Qt::CheckStateRole:
      if (tipo != TipoCampo::Boolean) return {};
      // Only Boolean fields answer the check-state role.
      return v.toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
      if (esNumero(tipo)) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default: return {};
  }
}

QVariant MemTableModel::headerData(int seccion, Qt::Orientation o, int rol) const {
  if (o == Qt::Horizontal && rol == Qt::DisplayRole && seccion >= 0 && seccion < resueltas_.size())
    return resueltas_[seccion].titulo;
  return QAbstractTableModel::headerData(seccion, o, rol);
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex& indice) const {
  const Resuelta* r = columna(indice);
  if (!r) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (!r->editable) return f;
  // An editable Boolean is toggled as a check box, never through a text editor.
  return f | (tabla_->field(r->campo).tipo == TipoCampo::Boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool MemTableModel::setData(const QModelIndex& indice, const QVariant& valor, int rol) {
  const Resuelta* r = columna(indice);
  if (!r || !r->editable) return false;
  const bool booleano = tabla_->field(r->campo).tipo == TipoCampo::Boolean;
  // Booleans accept only the check-state role, and every other type accepts only the edit role.
  if (booleano != (rol == Qt::CheckStateRole) || (!booleano && rol != Qt::EditRole)) return false;
  // Only Qt::Checked counts as true; a partial state stores false.
  const QVariant nuevo = booleano ? QVariant(valor.toInt() == Qt::Checked) : valor;
  const int campo = r->campo;
  try {
    // setValue() acts on the current record, so the row is made current first. setValue() then
    // opens the edit itself.
    tabla_->goTo(indice.row());
    tabla_->setValue(campo, nuevo);
    tabla_->post();  // the table tells the views what changed
  } catch (const Error&) {
    // Drops the buffer opened by setValue(), so the table is not left in edit state after a value
    // that does not convert.
    tabla_->cancel();
    return false;
  }
  return true;
}

}  // namespace datos
