#pragma once
// The count window's grid model over DetalleConteo: the key and quantity
// cells are editable while the window edits. A key written into the key
// cell is handed to the window (it captures the article) instead of being
// stored, so each Enter of a scanner is one capture, taken at once.

#include "inventario/detalle_conteo.h"

#include <QAbstractTableModel>

#include <functional>

namespace inventario {

class ModeloDetalle : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Columna { Clave, Nombre, U_Medida, Cantidad, Existencia, Folio, Usuario, Fecha, Columnas };

  explicit ModeloDetalle(DetalleConteo& detalle, QObject* parent = nullptr);

  int rowCount(const QModelIndex& p = {}) const override;
  int columnCount(const QModelIndex& p = {}) const override;
  QVariant data(const QModelIndex& i, int rol) const override;
  QVariant headerData(int seccion, Qt::Orientation o, int rol) const override;
  Qt::ItemFlags flags(const QModelIndex& i) const override;
  bool setData(const QModelIndex& i, const QVariant& v, int rol) override;

  void setEditable(bool editable) { editable_ = editable; }
  void recarga();  // after the lines changed as a whole
  // The line changes of DetalleConteo, told to the views row by row.
  void agrega(const ArticuloCaptura& a, double cantidad, const QDateTime& momento, bool sobreescribe);
  void agregaBlanca();
  void eliminaActual();
  void filaCambiada(int fila);

  std::function<void(const QString& clave)> claveEscrita;    // the key cell changed
  std::function<void(int fila, double cantidad)> cantidadEscrita;

 private:
  DetalleConteo& d_;
  bool editable_ = false;
};

}  // namespace inventario
