#pragma once
// The differences report's grid as a tree: one row per document (band
// "Inventario Físico": folio, date, status and the tick, shown across the
// row) with its lines below it (band "Detalle de inventario", one column per
// value). Reads the report; the tick writes the document's selection.

#include "inventario/reporte_diferencias.h"

#include <QAbstractItemModel>

#include <vector>

namespace inventario {

class ModeloDiferencias : public QAbstractItemModel {
  Q_OBJECT
 public:
  enum Columna { CLAVE, NOMBRE, CONTEO, EXISTENCIA, DIFERENCIA, ENTRADA, SALIDA, TOTAL, PRECIO_UNITARIO,
                 TOTAL_PRECIO, kColumnas };

  explicit ModeloDiferencias(ReporteDiferencias& reporte, QObject* parent = nullptr);

  // The report changed as a whole (a load).
  void recarga();

  // The text of a document's row: folio, date and status.
  static QString textoDocumento(const DocumentoDiferencias& d);
  // ",0.00;-,0.00": thousands separated, two decimals.
  static QString numero(double v);

  QModelIndex index(int fila, int columna, const QModelIndex& padre = {}) const override;
  QModelIndex parent(const QModelIndex& hijo) const override;
  int rowCount(const QModelIndex& padre = {}) const override;
  int columnCount(const QModelIndex& padre = {}) const override;
  QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& indice, const QVariant& valor, int rol = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& indice) const override;
  QVariant headerData(int seccion, Qt::Orientation o, int rol = Qt::DisplayRole) const override;

 private:
  const LineaDiferencia& linea(const QModelIndex& i) const;
  QVariant valorLinea(const LineaDiferencia& l, int columna) const;

  ReporteDiferencias& r_;
  std::vector<std::vector<int>> porDocumento_;  // line positions of each document
};

}  // namespace inventario
