// Writing the collector's article file ART.TXT for a large company.
//
// The large company of empresa_grande.h: 100,000 articles with 150,000
// keys and a price in the list price for each.
// The figure: generating the file (the statement, each row through the
// file's rules, the writing through a temporary file) against the bare
// statement through the Firebird layer, every field of every row read; the
// ratio should stay at or under 1.3.
// Built by the test script, not run by ctest.

#include "empresa_grande.h"
#include "erp/creador.h"
#include "inventario/archivo_colectora.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

double generaArchivo(fb::Database& db, fb::Transaction& tr, const QString& ruta) {
  QElapsedTimer t;
  t.start();
  int lineas = 0;
  inventario::GeneraArchivoColectora(db, tr, 0, ruta, [&lineas](const QString&) { ++lineas; });
  if (lineas < bench::kClaves / inventario::ArchivoColectora::kAvance) std::fprintf(stderr, "solo %d avisos\n", lineas);
  return ms(t);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::EmpresaGrande e(argc, argv);
  const QString archivo = e.dir.path() + QStringLiteral("/ART.TXT");
  std::vector<double> desnuda, genera;
  for (int i = 0; i < 5; ++i) {
    desnuda.push_back(bench::SentenciaDesnuda(e.db, e.tr, inventario::SentenciaArticulosColectora(), bench::kClaves,
                                              {{QStringLiteral("precio"), 0}}));
    genera.push_back(generaArchivo(e.db, e.tr, archivo));
  }
  const double d = bench::Mediana(desnuda), g = bench::Mediana(genera);
  std::printf("ART.TXT: sentencia %.0f ms, archivo %.0f ms (%lld bytes), proporción %.2f (meta <= 1.3)\n", d, g,
              static_cast<long long>(QFileInfo(archivo).size()), g / d);
  e.tr.commit();
  return 0;
}
