#include "shell/arranque.h"

#include "shell/aplicacion.h"
#include "shell/main.h"

#include <QLocale>

namespace shell {

void FijaFormatosNumericos() {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

int EjecutaPrograma(int argc, char** argv, const std::function<void(TfMain&)>& alCrear) {
  Aplicacion app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Trelvik"));
  FijaFormatosNumericos();
  TfMain principal;
  if (alCrear) alCrear(principal);
  principal.show();
  // The main window takes the focus when the program starts, as it would
  // with any window manager; its first activation runs the logon.
  principal.activateWindow();
  return QApplication::exec();
}

}  // namespace shell
