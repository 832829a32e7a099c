#include "shell/arranque.h"

#include "comun/sesion.h"
#include "plataforma/sistema/senales.h"
#include "shell/aplicacion.h"
#include "shell/main.h"

#include <QCoreApplication>
#include <QLocale>

namespace shell {

void FijaFormatosNumericos() {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void PreparaTerminoPorSenal() {
  sistema::AtiendeSenalesDeTermino([](int) {
    // Detaching rolls back every transaction still open. A modal dialog
    // that is up returns once the loops end; whatever its caller then tries
    // finds no database, and no new dialog opens after the exit request.
    if (comun::Sesion::hayActual()) comun::Sesion::actual().desconectar();
    QCoreApplication::exit(0);
  });
}

int EjecutaPrograma(int argc, char** argv, const std::function<void(TfMain&)>& alCrear) {
  Aplicacion app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Trelvik"));
  FijaFormatosNumericos();
  PreparaTerminoPorSenal();
  TfMain principal;
  if (alCrear) alCrear(principal);
  principal.show();
  // The main window takes the focus when the program starts, as it would
  // with any window manager; its first activation runs the logon.
  principal.activateWindow();
  return QApplication::exec();
}

}  // namespace shell
