#pragma once
// The Qt model a grid shows a MemTable through: one row per row of the
// table's view (so it follows the filter and the order), one column per
// configured field. Boolean fields are check boxes. It follows the table's
// signals: a load or any other reset of the table is one model reset, a
// single posted, inserted or deleted row is a row change.

#include "plataforma/datos/memtable.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

namespace datos {

struct ColumnaModelo {
  QString campo;
  QString titulo;         // the field's display label when empty
  bool editable = false;  // Boolean fields: the check box can be toggled
};

class MemTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit MemTableModel(QObject* parent = nullptr);
  explicit MemTableModel(MemTable* tabla, QObject* parent = nullptr);

  void setTable(MemTable* tabla);
  MemTable* table() const { return tabla_; }
  // No columns: every field of the table, in order, read-only.
  void setColumns(const QList<ColumnaModelo>& columnas);
  const QList<ColumnaModelo>& columns() const { return columnas_; }
  int columnOfField(const QString& campo) const;  // -1 when not shown

  // The current record of the table as an index, and back.
  QModelIndex currentIndex(int columna = 0) const;
  void setCurrentFromIndex(const QModelIndex& indice);

  int rowCount(const QModelIndex& padre = {}) const override;
  int columnCount(const QModelIndex& padre = {}) const override;
  QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
  QVariant headerData(int seccion, Qt::Orientation o, int rol = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& indice) const override;
  bool setData(const QModelIndex& indice, const QVariant& valor, int rol = Qt::EditRole) override;

  // The text a grid shows for a value of a field of type `tipo`.
  static QString textoDe(TipoCampo tipo, const QVariant& v);

 private:
  struct Resuelta {
    int campo = -1;  // field in the table; -1 when the table does not have it
    QString titulo;
    bool editable = false;
  };

  void resuelve();
  void conecta();
  void alReiniciarAntes();
  void alReiniciar();
  const Resuelta* columna(const QModelIndex& indice) const;

  QPointer<MemTable> tabla_;
  QList<ColumnaModelo> columnas_;
  QList<Resuelta> resueltas_;
  bool enReinicio_ = false;
};

}  // namespace datos
