#include "shell/arranque.h"

#include "comun/sesion.h"
#include "plataforma/sistema/senales.h"
#include "shell/aplicacion.h"
#include "shell/main.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace shell {

void FijaFormatosNumericos() {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

bool CargaTraduccionesQt() {
  // One translator for the whole run: the application object keeps a pointer to it.
  static QPointer<QTranslator> traductor;
  if (traductor) return true;
  auto* t = new QTranslator(QCoreApplication::instance());
  if (!t->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  traductor = t;
  return true;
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
  CargaTraduccionesQt();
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
