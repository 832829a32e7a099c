// estacion_demo <empresa.fdb>: one station on the demo company, as a
// process of its own. It attaches the company database the way the logon
// does and prints "conectado", or the logon's message when the attachment
// is refused; then it holds the database until its standard input closes,
// reads from it once more and prints the articles it counts.

#include "comun/mensaje.h"
#include "comun/sesion.h"
#include "erp/creador.h"
#include "plataforma/vista/dialogos.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// The logon's messages go to the standard output, one line each.
class DialogosSalida : public vista::Dialogos {
 public:
  int mensaje(const QString& texto, const QString&, int) override {
    std::printf("%s\n", QString(texto).replace(QLatin1Char('\r'), QLatin1Char(' ')).toUtf8().constData());
    std::fflush(stdout);
    return 1;
  }
  int dialogoEstandar(const QString& texto, vista::TipoDialogo, int) override { return mensaje(texto, {}, 0); }
  QString abrirArchivo(const vista::ArchivoPedido&) override { return {}; }
  QString guardarArchivo(const vista::ArchivoPedido&) override { return {}; }
  QString elegirCarpeta(const QString&, const QString&) override { return {}; }
  bool abrirConShell(const QString&) override { return false; }
  int modal(QDialog&) override { return 0; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  DialogosSalida salida;
  vista::Dialogos::instalar(&salida);
  comun::Sesion sesion;
  comun::Sesion::instalar(&sesion);
  sesion.fbDatabase.setParametros(erp::parametros(QString::fromLocal8Bit(argv[1])));
  if (!comun::Conectar(sesion, sesion.fbDatabase)) return 1;
  std::printf("conectado\n");
  std::fflush(stdout);
  for (std::string linea; std::getline(std::cin, linea);) {
  }
  sesion.StartUpdate();
  const auto articulos = fb::valorUnico(sesion.fbDatabase, sesion.fbViewTrans,
                                        QStringLiteral("select count(*) from articulos"));
  std::printf("articulos %d\n", articulos ? articulos->aInt() : -1);
  sesion.RollbackUpdate();
  comun::Sesion::instalar(nullptr);
  vista::Dialogos::instalar(nullptr);
  return 0;
}
