#include "inventario/modelo_detalle.h"

namespace inventario {

ModeloDetalle::ModeloDetalle(DetalleConteo& detalle, QObject* parent) : QAbstractTableModel(parent), d_(detalle) {}

int ModeloDetalle::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : d_.partidas(); }
int ModeloDetalle::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : Columnas; }

QVariant ModeloDetalle::data(const QModelIndex& i, int rol) const {
  if (!i.isValid() || (rol != Qt::DisplayRole && rol != Qt::EditRole)) return {};
  const LineaDetalle& l = d_.lineas().at(i.row());
  switch (i.column()) {
    case Clave: return l.Clave;
    case Nombre: return l.Nombre;
    case U_Medida: return l.U_Medida;
    case Cantidad: return l.ID_Articulo ? QVariant(l.Cantidad) : QVariant();
    case Existencia: return l.ID_Articulo ? QVariant(l.Existencia) : QVariant();
    case Fecha: return l.Fecha_Hora.isValid() ? l.Fecha_Hora.toString(QStringLiteral("d/M/yy hh:mm:ss")) : QString();
    default: return {};
  }
}

QVariant ModeloDetalle::headerData(int s, Qt::Orientation o, int rol) const {
  if (o != Qt::Horizontal || rol != Qt::DisplayRole) return {};
  static const char* titulos[] = {"Clave", "Nombre", "Unidad", "Cantidad", "Existencia", "Fecha"};
  return s >= 0 && s < Columnas ? QString::fromUtf8(titulos[s]) : QVariant();
}

Qt::ItemFlags ModeloDetalle::flags(const QModelIndex& i) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(i);
  const bool celda = i.column() == Clave || (i.column() == Cantidad && d_.lineas().at(i.row()).ID_Articulo);
  if (editable_ && celda) f |= Qt::ItemIsEditable;
  return f;
}

bool ModeloDetalle::setData(const QModelIndex& i, const QVariant& v, int rol) {
  if (!i.isValid() || rol != Qt::EditRole) return false;
  if (i.column() == Clave) {
    d_.setActual(i.row());
    if (claveEscrita) claveEscrita(v.toString());
    return true;
  }
  if (i.column() == Cantidad && cantidadEscrita) {
    cantidadEscrita(i.row(), v.toDouble());
    return true;
  }
  return false;
}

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
  if (actual < 0 || (!sobreescribe && d_.lineas()[actual].ID_Articulo != 0)) agregaBlanca();
  d_.agrega(a, cantidad, momento, true);
  filaCambiada(d_.actual());
}

void ModeloDetalle::eliminaActual() {
  const int fila = d_.actual();
  if (fila < 0) return;
  if (d_.partidas() == 1) {  // the last line gives way to a blank one
    d_.eliminaActual();
    filaCambiada(0);
    return;
  }
  beginRemoveRows({}, fila, fila);
  d_.eliminaActual();
  endRemoveRows();
}

void ModeloDetalle::filaCambiada(int fila) {
  emit dataChanged(index(fila, 0), index(fila, Columnas - 1));
}

}  // namespace inventario
