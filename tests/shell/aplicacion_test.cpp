// An exception no window handled: one box with its text, and the program
// goes on delivering events.

#include "apoyo/dialogos_guion.h"
#include "shell/aplicacion.h"

#include <QEvent>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class Lanza : public QObject {
 public:
  int recibidos = 0;
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    if (++recibidos == 1) throw std::runtime_error("Se perdió la conexión con el servidor");
    return true;
  }
};

TEST(Aplicacion, UnaExcepcionSinManejarSeMuestraYLosEventosSiguen) {
  // This binary's only application object, alive to the end of the process.
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  static int argc = 1;
  static char nombre[] = "prueba";
  static char* argv[] = {nombre, nullptr};
  new shell::Aplicacion(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Trelvik"));
  apoyo::DialogosGuion guion;
  Lanza objeto;
  QCoreApplication::postEvent(&objeto, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&objeto, new QEvent(QEvent::User));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(objeto.recibidos, 2);
  const auto mensajes = guion.llamadas(apoyo::Llamada::Tipo::Mensaje);
  ASSERT_EQ(mensajes.size(), 1u);
  EXPECT_EQ(mensajes[0].texto, QStringLiteral("Se perdió la conexión con el servidor"));
  EXPECT_EQ(mensajes[0].titulo, QStringLiteral("Trelvik"));
  EXPECT_TRUE(mensajes[0].flags & 16);
}

}  // namespace
