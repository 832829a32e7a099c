/*
 * Lists the display field of the lookup table's rows, each item carrying its key as item data.
 * setLookup binds the table and reloads whenever the table resets, gains, loses or changes a row,
 * or is destroyed. The combo's own index changes become key announcements through alCambiarIndice
 * and anuncia. clave_ is the single source of keyValue(), so reloads and setKeyValue only move the
 * index and let anuncia decide whether keyChanged fires.
 */
#include "plataforma/vista/lookup_combo.h"

#include "plataforma/datos/memtable.h"

namespace vista {

LookupCombo::LookupCombo(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::currentIndexChanged, this, &LookupCombo::alCambiarIndice);
}

void LookupCombo::setLookup(datos::MemTable* tabla, const QString& campoClave, const QString& campoTexto) {
  // Only the previous table's connections to this combo are dropped, so switching tables never
  // leaves it reloading for the old one.
  if (tabla_) disconnect(tabla_, nullptr, this, nullptr);
  tabla_ = tabla;
  campoClave_ = campoClave;
  campoTexto_ = campoTexto;
  if (tabla_) {
    connect(tabla_, &datos::MemTable::reset, this, &LookupCombo::recarga);
    connect(tabla_, &datos::MemTable::rowInserted, this, &LookupCombo::recarga);
    connect(tabla_, &datos::MemTable::rowRemoved, this, &LookupCombo::recarga);
    connect(tabla_, &datos::MemTable::rowChanged, this, &LookupCombo::recarga);
    connect(tabla_, &QObject::destroyed, this, &LookupCombo::recarga);
  }
  recarga();
}

void LookupCombo::recarga() {
  // While the list is cleared and refilled, each transient index change would otherwise announce
  // an invalid key and then the old key again; the flag mutes alCambiarIndice until the final
  // index is set.
  recargando_ = true;
  clear();
  const int clave = tabla_ ? tabla_->fieldIndex(campoClave_) : -1;
  const int texto = tabla_ ? tabla_->fieldIndex(campoTexto_) : -1;
  if (clave >= 0 && texto >= 0)
    for (int pos = 0; pos < tabla_->recordCount(); ++pos)
      addItem(tabla_->valueAt(pos, texto).toString(), tabla_->valueAt(pos, clave));
  const int i = indiceDe(clave_);
  setCurrentIndex(i);
  recargando_ = false;
  // A still-present key keeps clave_ as it was, so nothing is emitted; a vanished key, say 7 after
  // a reload without row 7, announces the invalid key once.
  if (i < 0) anuncia({});
}

int LookupCombo::indiceDe(const QVariant& clave) const {
  // An invalid key matches no item, even one whose data is also invalid.
  if (!clave.isValid()) return -1;
  for (int i = 0; i < count(); ++i)
    if (itemData(i) == clave) return i;
  return -1;
}

void LookupCombo::setKeyValue(const QVariant& clave) {
  QVariant buscada;
  const int campo = tabla_ ? tabla_->fieldIndex(campoClave_) : -1;
  if (campo >= 0) {
    try {
      // Converting to the key field's type lets, for example, a string key compare equal to the
      // numeric item data the reload stored.
      buscada = tabla_->coerce(campo, clave);
    } catch (const std::exception&) {
      buscada = {};  // a value the key field cannot hold is no key of the table
    }
  }
  setCurrentIndex(indiceDe(buscada));
}

void LookupCombo::alCambiarIndice(int indice) {
  if (recargando_) return;
  // A change of index made through the combo itself is announced here.
  anuncia(indice < 0 ? QVariant() : itemData(indice));
}

void LookupCombo::anuncia(const QVariant& clave) {
  // The key counts as unchanged only when both the value and its validity match.
  if (clave == clave_ && clave.isValid() == clave_.isValid()) return;
  clave_ = clave;
  emit keyChanged(clave_);
}

}  // namespace vista
