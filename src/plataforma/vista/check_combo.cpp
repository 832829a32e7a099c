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

void CheckCombo::agrega(const QString& texto) {
  auto* item = new QStandardItem(texto);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  item->setData(Qt::Unchecked, Qt::CheckStateRole);
  const QSignalBlocker quieto(modelo_);
  modelo_->appendRow(item);
  update();
}

void CheckCombo::limpia() {
  const QSignalBlocker quieto(modelo_);
  modelo_->clear();
  update();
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
  opcion.currentText = textoMarcados();
  p.drawComplexControl(QStyle::CC_ComboBox, opcion);
  p.drawControl(QStyle::CE_ComboBoxLabel, opcion);
}

bool CheckCombo::eventFilter(QObject* o, QEvent* e) {
  // A click toggles the item under the pointer and keeps the list open, so
  // several items are ticked in one go.
  if (o == view()->viewport() && e->type() == QEvent::MouseButtonRelease) {
    const QModelIndex i = view()->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
    if (i.isValid()) setMarcado(i.row(), !marcado(i.row()));
    return true;
  }
  return QComboBox::eventFilter(o, e);
}

}  // namespace vista
