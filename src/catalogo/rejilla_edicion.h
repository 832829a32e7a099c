#pragma once
// The article editor's grids (keys, prices, taxes, levels): a table view
// typed into cell by cell over one of the editor's memory tables. Unlike a
// document's line grid no cell is looked up as an article key and nothing
// is scanned: a cell is a text, a number or a choice of a lookup table.
//
// Each edited cell goes through the window's check (a refused value is not
// stored) and is then stored in its field and posted. Enter moves to the
// next editable column; on the last one it appends a row, when the window
// says the current row is complete, and goes back to the first column.
// Ctrl+Delete deletes the current row.

#include "plataforma/datos/memtable.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>

#include <functional>

namespace catalogo {

struct ColumnaEdicion {
  QString campo;
  QString titulo;
  int ancho = 100;
  datos::MemTable* lookup = nullptr;  // a choice of this table's rows (ID, Nombre)
  int decimales = -1;                 // a number with up to this many decimals; -1: not a number
  int minDecimales = 0;               // decimals always shown
  int largo = 0;                      // characters of a text
  bool mayusculas = false;
  bool soloLectura = false;
};

class ModeloEdicion : public QAbstractTableModel {
  Q_OBJECT
 public:
  ModeloEdicion(datos::MemTable* tabla, QList<ColumnaEdicion> columnas, QObject* parent = nullptr);

  datos::MemTable* tabla() const { return tabla_; }
  const ColumnaEdicion& columna(int c) const { return columnas_.at(c); }
  int columnaDe(const QString& campo) const;

  // A value given in a cell: true to store it (the check told the user when not).
  std::function<bool(int fila, const QString& campo, const QVariant& valor)> acepta;
  bool editable = false;

  int rowCount(const QModelIndex& = {}) const override;
  int columnCount(const QModelIndex& = {}) const override { return static_cast<int>(columnas_.size()); }
  QVariant data(const QModelIndex& i, int rol = Qt::DisplayRole) const override;
  QVariant headerData(int seccion, Qt::Orientation o, int rol = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& i) const override;
  bool setData(const QModelIndex& i, const QVariant& valor, int rol = Qt::EditRole) override;

  // A cell's text as shown.
  QString texto(int fila, int columna) const;
  // The number `v` with thousands and between `min` and `max` decimals (",0.00##").
  static QString numero(double v, int min, int max);

 private:
  QPointer<datos::MemTable> tabla_;
  QList<ColumnaEdicion> columnas_;
};

class RejillaEdicion : public QTableView {
  Q_OBJECT
 public:
  explicit RejillaEdicion(QWidget* parent = nullptr);

  void setTabla(datos::MemTable* tabla, const QList<ColumnaEdicion>& columnas);
  ModeloEdicion* modelo() const { return modelo_; }
  datos::MemTable* tabla() const { return modelo_ ? modelo_->tabla() : nullptr; }

  // Appending, deleting, editing and inserting on or off.
  void setEditable(bool editable);
  bool editable() const { return editable_; }
  // The cell of `campo` in `fila` becomes current (the focus with it).
  void enfoca(int fila, const QString& campo);
  // Gives an open cell to the model.
  void cierraCelda();

  std::function<void()> alEntrar;             // the grid got the focus from another control
  std::function<bool(int fila)> completa;     // Enter on the last column may append a row
  std::function<int()> nuevaFila;             // appends a row; its position
  std::function<void(int fila)> alBorrar;     // Ctrl+Delete on a row

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  void siguiente();
  ModeloEdicion* modelo_ = nullptr;
  bool editable_ = false;
};

}  // namespace catalogo
