#pragma once
// A combo box over a lookup table: it lists the display field of the rows of
// a MemTable's view and stands for the key field of the chosen row, as a
// data-aware lookup combo does. It follows the table: after a reload the same
// key stays chosen when the table still has it, and nothing is chosen
// otherwise. The empty text shows while nothing is chosen.

#include "plataforma/datos/memtable.h"

#include <QComboBox>
#include <QPointer>
#include <QVariant>

namespace vista {

class LookupCombo : public QComboBox {
  Q_OBJECT

 public:
  explicit LookupCombo(QWidget* parent = nullptr);

  void setLookup(datos::MemTable* tabla, const QString& campoClave, const QString& campoTexto);
  datos::MemTable* lookupTable() const { return tabla_; }
  const QString& keyField() const { return campoClave_; }
  const QString& displayField() const { return campoTexto_; }

  QVariant keyValue() const { return clave_; }  // invalid when nothing is chosen
  void setKeyValue(const QVariant& clave);      // a key the table lacks chooses nothing

  void setEmptyText(const QString& texto) { setPlaceholderText(texto); }
  QString emptyText() const { return placeholderText(); }

 signals:
  void keyChanged(const QVariant& clave);

 private:
  void recarga();
  void alCambiarIndice(int indice);
  int indiceDe(const QVariant& clave) const;
  void anuncia(const QVariant& clave);

  QPointer<datos::MemTable> tabla_;
  QString campoClave_;
  QString campoTexto_;
  QVariant clave_;
  bool recargando_ = false;
};

}  // namespace vista
