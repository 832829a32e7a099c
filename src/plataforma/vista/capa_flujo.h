#pragma once
// A layout that sets its widgets side by side at their preferred widths and,
// when the row is full, carries on in a new row below: a tool bar of long
// captions in a narrow window wraps instead of cutting its buttons' texts.
//
//   auto* capa = new vista::CapaFlujo(barra);
//   capa->addWidget(bGuardar);

#include <QLayout>
#include <QList>

namespace vista {

class CapaFlujo : public QLayout {
 public:
  explicit CapaFlujo(QWidget* padre = nullptr);
  ~CapaFlujo() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int i) const override { return items_.value(i); }
  QLayoutItem* takeAt(int i) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int ancho) const override { return acomoda(QRect(0, 0, ancho, 0), false); }
  QSize sizeHint() const override { return minimumSize(); }
  QSize minimumSize() const override;
  void setGeometry(const QRect& r) override;

 private:
  // Places the items in `r` (only measures when `coloca` is false) and gives the height used.
  int acomoda(const QRect& r, bool coloca) const;

  QList<QLayoutItem*> items_;
};

}  // namespace vista
