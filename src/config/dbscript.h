#pragma once
// The schema installer's window: one page with a warning, the button that
// runs the installer and the log it writes. The main window creates it,
// shows it modally and releases it; the work itself is config::Instalador.

#include "config/instalador.h"

#include <QDialog>
#include <QIcon>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace config {

class TfDBScript : public QDialog {
  Q_OBJECT
 public:
  // `imagen` is the button's picture (one of the main window's images).
  explicit TfDBScript(QWidget* parent = nullptr, const QIcon& imagen = {});

  void bIniciaClick();
  // Appends a line (already carrying its time) and lets the window repaint.
  void Log(const QString& linea);

  QTabWidget* pPaginas = nullptr;
  QWidget* tsActualizar = nullptr;
  QLabel* Label1 = nullptr;
  QPushButton* bInicia = nullptr;
  QPlainTextEdit* vLog = nullptr;

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void creaPagina(const QIcon& imagen);
  Instalador::Resultado ejecuta(Instalador& instalador);
  void avisa(Instalador::Resultado resultado);

  bool corriendo_ = false;
};

}  // namespace config
