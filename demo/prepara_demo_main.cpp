// quolmera-prepara-demo <carpeta de datos>: makes the demo company of an
// ERP data folder (made by quolmera-demo-erp) ready for the physical count.
// The embedded engine needs a lock folder of its own in FIREBIRD_LOCK.

#include "demo/prepara_demo.h"

#include <QCoreApplication>
#include <QTextStream>

#include <exception>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream salida(stdout);
  QTextStream errores(stderr);
  const QStringList args = app.arguments();
  if (args.size() != 2) {
    errores << "Uso: quolmera-prepara-demo <carpeta de datos>\n";
    return 2;
  }
  try {
    const demo::ResultadoPreparacion r = demo::PreparaDemo(args.at(1));
    if (r.instalo) salida << "Se instaló el esquema del programa\n";
    if (r.conteos > 0) salida << "Se guardaron " << r.conteos << " conteos de ejemplo\n";
    if (r.compras > 0) salida << "Se guardaron " << r.compras << " documentos de compras de ejemplo\n";
    salida << "El siguiente conteo toma el folio " << r.folio << '\n';
  } catch (const std::exception& e) {
    errores << "Error: " << QString::fromUtf8(e.what()) << '\n';
    return 1;
  }
  return 0;
}
