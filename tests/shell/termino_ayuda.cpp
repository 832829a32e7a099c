// termino_ayuda <company database>: the program's start-up and shut-down
// around a pending write. It installs the termination handling as the
// program does, creates the main window (which owns the session), attaches
// the company database through the session, inserts a settings row without
// committing, says "listo" on its standard output and runs the event loop
// until a signal ends it. The exit status is the event loop's.

#include "comun/sesion.h"
#include "erp/creador.h"
#include "shell/aplicacion.h"
#include "shell/arranque.h"
#include "shell/main.h"

#include <cstdio>

int main(int argc, char** argv) {
  shell::Aplicacion app(argc, argv);
  if (argc != 2) return 2;
  shell::PreparaTerminoPorSenal();
  int codigo = 0;
  {
    shell::TfMain principal;
    comun::Sesion& s = comun::Sesion::actual();
    s.fbDatabase.setParametros(erp::parametros(QString::fromLocal8Bit(argv[1])));
    if (s.Conecta(s.fbDatabase)) return 3;
    s.StartUpdate();
    fb::Query q(s.fbDatabase, s.fbUpdateTrans);
    q.setSql(QStringLiteral("INSERT INTO KVR_REGISTRO (REGISTRO_ID, NOMBRE, TIPO, PADRE_ID, VALOR) "
                            "VALUES (0, 'SinTerminar', 'V', 0, 'x')"));
    q.exec();
    std::printf("listo\n");
    std::fflush(stdout);
    codigo = QApplication::exec();
  }
  return codigo;
}
