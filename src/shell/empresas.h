#pragma once
// The company dialog: the companies a user may open, sorted, the last one
// preselected.

#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace shell {

class TfEmpresas : public QDialog {
  Q_OBJECT
 public:
  explicit TfEmpresas(QWidget* parent = nullptr);

  // Fills the list (kept sorted) with the short names.
  void agregaEmpresas(const QStringList& nombres);
  // The short name selected; empty when none.
  QString seleccionada() const;

  QString Empresa;  // the company to preselect

  QListWidget* vEmpresas = nullptr;
  QPushButton* bOk = nullptr;
  QPushButton* bCancel = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void FormShow();
  void vEmpresasDblClick();
};

}  // namespace shell
