#pragma once
// The program's application object. An exception that no window handled
// ends in one box, like any error the user must see, instead of ending the
// program: the event that raised it is over, the program goes on.

#include <QApplication>

#include <exception>

namespace shell {

class Aplicacion : public QApplication {
 public:
  Aplicacion(int& argc, char** argv);
  bool notify(QObject* receptor, QEvent* evento) override;
};

// The box of an exception nobody handled: its text, captioned with the
// application's title, stop icon.
void MuestraExcepcion(const std::exception& e);

}  // namespace shell
