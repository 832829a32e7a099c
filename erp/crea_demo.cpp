// quolmera-demo-erp <carpeta>: creates, when absent, the demo ERP under
// <carpeta>: the data folder <carpeta>/datos/ (company "Demo", users SYSDBA
// and CAJERO) and the connection file <carpeta>/ProgramData/Microsip/
// ProgramData.xml with the connection "Demo". The embedded engine needs a
// lock folder of its own in FIREBIRD_LOCK.

#include "erp/creador.h"

#include <QCoreApplication>
#include <QTextStream>

#include <exception>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream salida(stdout);
  QTextStream errores(stderr);
  const QStringList args = app.arguments();
  if (args.size() != 2) {
    errores << "Uso: quolmera-demo-erp <carpeta>\n";
    return 2;
  }
  try {
    const erp::ResultadoDemo r = erp::creaDemo(args.at(1));
    salida << (r.creoDatos ? "Se creó" : "Ya existía") << " la carpeta de datos " << r.carpetaDatos << '\n';
    salida << (r.creoConexiones ? "Se creó" : "Ya existía") << " el archivo de conexiones " << r.archivoConexiones
           << '\n';
  } catch (const std::exception& e) {
    errores << "Error: " << QString::fromUtf8(e.what()) << '\n';
    return 1;
  }
  return 0;
}
