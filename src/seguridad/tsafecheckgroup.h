#pragma once
// TSafeCheckGroup: a group box with one check button (TCheckButton) per
// item whose value is a rights word. The ticks and the Primary rule live in
// GrupoDerechos; the widget only mirrors them and lays the buttons out.

#include "seguridad/grupo_derechos.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QStringList>

#include <vector>

namespace seguridad {

class TCheckButton : public QCheckBox {
  Q_OBJECT
 public:
  using QCheckBox::QCheckBox;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override;  // a double click counts as a click
};

class TSafeCheckGroup : public QGroupBox {
  Q_OBJECT
 public:
  explicit TSafeCheckGroup(QWidget* parent = nullptr);

  // One button per item, captioned with it; `lugares` holds each item's
  // right position (its bit is LUGAR - 1). Every button starts unticked.
  void fijaItems(const QStringList& items, const std::vector<int>& lugares);
  const QStringList& Items() const { return items_; }
  TCheckButton* boton(int i) const { return botones_.at(static_cast<std::size_t>(i)); }

  std::uint32_t Value() const { return grupo_.Value(); }
  void setValue(std::uint32_t v);  // no click is signalled
  int Columns() const { return columnas_; }
  void setColumns(int c);          // 1 to 16
  void setPrimary(bool p) { grupo_.Primary = p; }
  void setPrimaryIndex(int i) { grupo_.PrimaryIndex = i < 1 ? 1 : i; }

 signals:
  void OnButtonClick(seguridad::TCheckButton* boton);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void pulsa(int i);
  void refleja();
  void acomoda();

  GrupoDerechos grupo_;
  QStringList items_;
  std::vector<TCheckButton*> botones_;
  int columnas_ = 1;
};

}  // namespace seguridad
