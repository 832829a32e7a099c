#pragma once
// The count window's grid model over DetalleDocumento: the key and quantity
// cells are editable while the window edits. It is the line model of the
// window's line grid (vista::RejillaLineas): a key given in the key cell is
// handed to the window (it captures the article) instead of being stored,
// so each Enter of a scanner is one capture, taken at once.

#include "inventario/detalle_documento.h"
#include "plataforma/vista/rejilla_lineas.h"

#include <QAbstractTableModel>

#include <functional>

namespace inventario {

class ModeloDetalle : public QAbstractTableModel, public vista::LineasEditables {
  Q_OBJECT
 public:
  // Costo: the unit cost of an inventory movement's line (hidden in a count).
  enum Columna { Clave, Nombre, U_Medida, Cantidad, Existencia, Folio, Usuario, Fecha, Costo, Columnas };

  explicit ModeloDetalle(DetalleDocumento& detalle, QObject* parent = nullptr);

  int rowCount(const QModelIndex& p = {}) const override;
  int columnCount(const QModelIndex& p = {}) const override;
  QVariant data(const QModelIndex& i, int rol) const override;
  QVariant headerData(int seccion, Qt::Orientation o, int rol) const override;
  Qt::ItemFlags flags(const QModelIndex& i) const override;

  // The line grid's side.
  int columnaClave() const override { return Clave; }
  int columnaCantidad() const override { return Cantidad; }
  bool conArticulo(int fila) const override;
  bool guardada(int fila) const override;
  void agregaBlanca() override;
  int tomaClave(int fila, const QString& clave, bool lineaPropia) override;
  bool tomaCantidad(int fila, double cantidad) override;
  bool dejaCantidad(int fila) override;
  // The cost cell is typed as a number of two decimals, as it shows.
  int decimalesDe(int columna) const override { return columna == Costo ? 2 : -1; }
  bool tomaValor(int fila, int columna, const QString& texto) override;

  void setEditable(bool editable) { editable_ = editable; }
  void setCostoEditable(bool editable) { costoEditable_ = editable; }
  void recarga();  // after the lines changed as a whole
  // The line changes of DetalleDocumento, told to the views row by row.
  void agrega(const ArticuloCaptura& a, double cantidad, const QDateTime& momento, bool sobreescribe);
  void eliminaActual();
  void filaCambiada(int fila);

  // What the window does with a key, a quantity and Enter on a quantity
  // (the line grid's tomaClave, tomaCantidad and dejaCantidad).
  std::function<int(int fila, const QString& clave, bool lineaPropia)> claveEscrita;
  std::function<bool(int fila, double cantidad)> cantidadEscrita;
  std::function<bool(int fila)> cantidadDejada;
  std::function<bool(int fila, double costo)> costoEscrito;

 private:
  DetalleDocumento& d_;
  bool editable_ = false;
  bool costoEditable_ = false;
};

}  // namespace inventario
