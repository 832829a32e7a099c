#pragma once
#include <QDialog>

class QLabel;
class QTimer;

namespace shell {

// The start-up splash (Tipo 0, closes after one second) and the about box
// (Tipo 1, closes after 45 seconds or on a click).
class TfPresentacion : public QDialog {
  Q_OBJECT
 public:
  explicit TfPresentacion(int tipo, QWidget* parent = nullptr);
  int Tipo = 0;

  // The maker's address opened by lbWeb.
  static QString direccionWeb();

 protected:
  void showEvent(QShowEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void done(int r) override;

 private:
  void FormShow();
  void tCloseTimer();
  QLabel* Img_;
  QLabel* lbVersion_;
  QLabel* lbWeb_;
  QTimer* tClose_;
};

}  // namespace shell
