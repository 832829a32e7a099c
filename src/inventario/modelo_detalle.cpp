/*
 * Shows the lines of DetalleDocumento as a flat table and routes edits to callbacks that the
 * window sets, instead of writing them into the lines. Numeric cells show two-decimal text and
 * give the raw double for editing. Which cells can be edited depends on the editable and
 * cost-editable switches and on whether the line has an article. Line additions and deletions go
 * through this model, so views get the matching insert, remove or change notifications.
 */
#include "inventario/modelo_detalle.h"

#include <QLocale>

namespace inventario {

ModeloDetalle::ModeloDetalle(DetalleDocumento& detalle, QObject* parent) : QAbstractTableModel(parent), d_(detalle) {}

int ModeloDetalle::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : d_.partidas(); }
int ModeloDetalle::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : Columnas; }

namespace {
// ",0.00;-,0.00": thousands separated, two decimals.
QString formatoCantidad(double v) {
  // The C locale with its options cleared shows group separators, so 1234.5 becomes "1,234.50".
  QLocale c = QLocale::c();
  c.setNumberOptions({});
  return c.toString(v, 'f', 2);
}
}  // namespace

QVariant ModeloDetalle::data(const QModelIndex& i, int rol) const {
  if (!i.isValid()) return {};
  // Quantity, stock and cost are right aligned, and they are left empty on a line without an
  // article, such as the blank typing line.
  const bool numero = i.column() == Cantidad || i.column() == Existencia || i.column() == Costo;
  if (rol == Qt::TextAlignmentRole && numero) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  if (rol != Qt::DisplayRole && rol != Qt::EditRole) return {};
  const LineaDetalle& l = d_.lineas().at(i.row());
  if (numero) {
    if (!l.ID_Articulo) return {};
    const double v = i.column() == Cantidad ? l.Cantidad : i.column() == Costo ? l.Costo : l.Existencia;
    // The edit role hands the editor the raw number, and the display role gets the formatted text.
    return rol == Qt::EditRole ? QVariant(v) : QVariant(formatoCantidad(v));
  }
  switch (i.column()) {
    case Clave: return l.Clave;
    case Nombre: return l.Nombre;
    case U_Medida: return l.U_Medida;
    case Folio: return l.Folio;
    case Usuario: return l.Usuario;
    case Fecha: return l.Fecha_Hora.isValid() ? l.Fecha_Hora.toString(QStringLiteral("d/M/yy hh:mm:ss")) : QString();
    default: return {};
  }
}

QVariant ModeloDetalle::headerData(int s, Qt::Orientation o, int rol) const {
  if (o != Qt::Horizontal) return {};
  if (rol == Qt::TextAlignmentRole && (s == Cantidad || s == Costo)) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  if (rol != Qt::DisplayRole) return {};
  static const char* titulos[] = {"Clave", "Artículo", "Unidad", "Cantidad", "Existencia",
                                  "Folio", "Usuario", "Fecha y Hora de Captura", "Costo"};
  return s >= 0 && s < Columnas ? QString::fromUtf8(titulos[s]) : QVariant();
}

Qt::ItemFlags ModeloDetalle::flags(const QModelIndex& i) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(i);
  // The key cell can be edited on every line. Quantity and cost can be edited only once the line
  // has an article, and cost also needs costoEditable_.
  const bool celda = i.column() == Clave || (i.column() == Cantidad && d_.lineas().at(i.row()).ID_Articulo);
  const bool costo = costoEditable_ && i.column() == Costo && d_.lineas().at(i.row()).ID_Articulo;
  if (editable_ && (celda || costo)) f |= Qt::ItemIsEditable;
  return f;
}

bool ModeloDetalle::conArticulo(int fila) const {
  return fila >= 0 && fila < d_.partidas() && d_.lineas()[fila].ID_Articulo != 0;
}

bool ModeloDetalle::guardada(int fila) const {
  return fila >= 0 && fila < d_.partidas() && d_.lineas()[fila].ID != 0;
}

int ModeloDetalle::tomaClave(int fila, const QString& clave, bool lineaPropia) {
  // With no claveEscrita set, the result is -1.
  return claveEscrita ? claveEscrita(fila, clave, lineaPropia) : -1;
}

bool ModeloDetalle::tomaCantidad(int fila, double cantidad) {
  return cantidadEscrita && cantidadEscrita(fila, cantidad);
}

bool ModeloDetalle::tomaValor(int fila, int columna, const QString& texto) {
  if (columna != Costo) return false;
  // Only the cost column is taken, and empty text counts as a cost of zero.
  return costoEscrito && costoEscrito(fila, texto.isEmpty() ? 0 : texto.toDouble());
}

// Without cantidadDejada, Enter on a quantity is always let through.
bool ModeloDetalle::dejaCantidad(int fila) { return !cantidadDejada || cantidadDejada(fila); }

void ModeloDetalle::recarga() {
  beginResetModel();
  endResetModel();
}

void ModeloDetalle::agregaBlanca() {
  beginInsertRows({}, d_.partidas(), d_.partidas());
  d_.agregaBlanca();
  endInsertRows();
}

void ModeloDetalle::agrega(const ArticuloCaptura& a, double cantidad, const QDateTime& momento, bool sobreescribe) {
  const int actual = d_.actual();
  // A blank row is added first when there is no current line, or when the current line already
  // holds an article and may not be overwritten, so a capture replaces an article only when asked.
  if (actual < 0 || (!sobreescribe && d_.lineas()[actual].ID_Articulo != 0)) agregaBlanca();
  d_.agrega(a, cantidad, momento, true);
  filaCambiada(d_.actual());
}

void ModeloDetalle::eliminaActual() {
  const int fila = d_.actual();
  if (fila < 0) return;
  if (d_.partidas() == 1) {  // the last line gives way to a blank one
    d_.eliminaActual();
    // The row count stays at one, so the views only need that row repainted.
    filaCambiada(0);
    return;
  }
  beginRemoveRows({}, fila, fila);
  // The views move their current row away from the one going, and the
  // window follows its grid's current row: the line to delete is the one
  // that was current when the deletion began.
  d_.setActual(fila);
  d_.eliminaActual();
  endRemoveRows();
}

void ModeloDetalle::filaCambiada(int fila) {
  emit dataChanged(index(fila, 0), index(fila, Columnas - 1));
}

}  // namespace inventario
