// Builds the simulated ERP's template databases of a test run once, before
// its database suites (the ctest fixture "plantillas_erp"):
//   qm_plantillas_prueba <raiz> demo|vacia
// The suites find them through QUOLMERA_PLANTILLAS_ERP=<raiz>.
#include "apoyo/erp_temporal.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3 || (args[2] != QLatin1String("demo") && args[2] != QLatin1String("vacia"))) {
    std::fprintf(stderr, "uso: %s <raiz> demo|vacia\n", argv[0]);
    return 2;
  }
  try {
    apoyo::ConstruyePlantillas(args[1], args[2] == QLatin1String("demo"));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
