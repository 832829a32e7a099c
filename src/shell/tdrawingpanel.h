#pragma once
#include <QWidget>

#include <functional>

namespace shell {

// The main window's client area: a panel whose painting first paints the
// panel itself and then calls OnPaint, when one is assigned.
class TDrawingPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TDrawingPanel(QWidget* parent = nullptr);
  std::function<void(QObject* sender, QPainter& canvas)> OnPaint;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

}  // namespace shell
