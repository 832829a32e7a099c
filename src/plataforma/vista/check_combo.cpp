#include "plataforma/vista/check_combo.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStylePainter>

namespace vista {

CheckCombo::CheckCombo(QWidget* parent) : QComboBox(parent), modelo_(new QStandardItemModel(this)) {
  setModel(modelo_);
  view()->viewport()->installEventFilter(this);
  menu_ = new QMenu(this);
  todos_ = menu_->addAction(QString(), this, [this] { marcaTodos(1); });
  ninguno_ = menu_->addAction(QString(), this, [this] { marcaTodos(0); });
  invertir_ = menu_->addAction(QString(), this, [this] { marcaTodos(2); });
  connect(modelo_, &QStandardItemModel::itemChanged, this, [this] {
    update();
    emit marcasCambiadas();
  });
}

void CheckCombo::agrega(const QString& texto, const QVariant& dato) {
  auto* item = new QStandardItem(texto);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  item->setData(Qt::Unchecked, Qt::CheckStateRole);
  item->setData(dato, Qt::UserRole);
  const QSignalBlocker quieto(modelo_);
  modelo_->appendRow(item);
  update();
}

void CheckCombo::limpia() {
  const QSignalBlocker quieto(modelo_);
  modelo_->clear();
  update();
}

QVariant CheckCombo::dato(int i) const {
  const QStandardItem* item = modelo_->item(i);
  return item ? item->data(Qt::UserRole) : QVariant();
}

bool CheckCombo::marcado(int i) const {
  const QStandardItem* item = modelo_->item(i);
  return item && item->checkState() == Qt::Checked;
}

void CheckCombo::setMarcado(int i, bool si) {
  if (QStandardItem* item = modelo_->item(i)) item->setCheckState(si ? Qt::Checked : Qt::Unchecked);
}

std::vector<int> CheckCombo::marcados() const {
  std::vector<int> r;
  for (int i = 0; i < count(); ++i)
    if (marcado(i)) r.push_back(i);
  return r;
}

QString CheckCombo::textoMarcados() const {
  QStringList textos;
  for (int i : marcados()) textos << itemText(i);
  return textos.join(delimitador_);
}

void CheckCombo::setTitulosMenu(const QString& todos, const QString& ninguno, const QString& invertir) {
  todos_->setText(todos);
  ninguno_->setText(ninguno);
  invertir_->setText(invertir);
}

void CheckCombo::marcaTodos(int modo) {
  bool cambio = false;
  {
    const QSignalBlocker quieto(modelo_);
    for (int i = 0; i < count(); ++i) {
      const bool si = modo == 2 ? !marcado(i) : modo == 1;
      if (si != marcado(i)) {
        modelo_->item(i)->setCheckState(si ? Qt::Checked : Qt::Unchecked);
        cambio = true;
      }
    }
  }
  update();
  // One notice for the whole change, not one per item.
  if (cambio) emit marcasCambiadas();
}

void CheckCombo::showPopup() {
  emit entrando();
  pulsada_ = -1;
  QComboBox::showPopup();
}

void CheckCombo::focusInEvent(QFocusEvent* e) {
  QComboBox::focusInEvent(e);
  emit entrando();
}

void CheckCombo::contextMenuEvent(QContextMenuEvent* e) {
  emit entrando();
  menu_->popup(e->globalPos());
}

void CheckCombo::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionComboBox opcion;
  initStyleOption(&opcion);
  opcion.currentText = marcados().empty() ? textoVacio_ : textoMarcados();
  p.drawComplexControl(QStyle::CC_ComboBox, opcion);
  p.drawControl(QStyle::CE_ComboBoxLabel, opcion);
}

bool CheckCombo::eventFilter(QObject* o, QEvent* e) {
  // A click toggles the item under the pointer and keeps the list open, so
  // several items are ticked in one go. The list opens on a press on the
  // box and shows an item under the pointer: the release of that press is
  // no click in the list, so only a release that follows a press in the
  // list, on the same item, toggles it.
  if (o != view()->viewport()) return QComboBox::eventFilter(o, e);
  const auto fila = [&] { return view()->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint()).row(); };
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:  // the second press of a quick double click
      pulsada_ = fila();
      return true;
    case QEvent::MouseButtonRelease: {
      const int i = fila();
      if (i >= 0 && i == pulsada_) setMarcado(i, !marcado(i));
      pulsada_ = -1;
      return true;
    }
    default: break;
  }
  return QComboBox::eventFilter(o, e);
}

}  // namespace vista
