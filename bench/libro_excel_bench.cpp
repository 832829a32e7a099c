// The workbook reader alone on a sheet of Excel's full height: 1,048,576
// rows of key, name, units and cost (inline strings, as a workbook written
// row by row stores them), read as an import reads them, with the time and
// the peak memory the read added printed. A second sheet of the same rows
// with shared strings shows the cost of the string table.
// Built by the test script, not run by ctest.

#include "apoyo/libro_prueba.h"
#include "plataforma/sistema/libro_excel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>

namespace {

double ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

void escribe(const QString& ruta, bool memoriaConstante, int renglones) {
  lxw_workbook_options op{};
  op.constant_memory = memoriaConstante;
  lxw_workbook* wb = workbook_new_opt(QFile::encodeName(ruta).constData(), &op);
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
  for (int r = 0; r < renglones; ++r) {
    worksheet_write_number(ws, r, 0, 7501234000000.0 + r, nullptr);
    worksheet_write_string(ws, r, 1, ("Artículo " + QByteArray::number(r % 50000)).constData(), nullptr);
    worksheet_write_number(ws, r, 2, 1 + r % 12, nullptr);
    worksheet_write_number(ws, r, 3, 10.25 + r % 100, nullptr);
  }
  workbook_close(wb);
}

void lee(const char* titulo, const QString& ruta) {
  const long antes = apoyo::MemoriaMaximaKiB();
  QElapsedTimer t;
  t.start();
  sistema::LectorLibro l(ruta, {1, 2, 3, 4}, 1);
  double unidades = 0;
  int renglones = 0;
  while (const auto* f = l.siguiente()) {
    unidades += f->celdas[2].comoNumero().value_or(0);
    renglones += f->celdas[0].comoTexto().isEmpty() ? 0 : 1;
  }
  std::printf("%-34s %9d renglones %9.0f ms  memoria pico +%ld KiB (total %ld KiB)  %.0f unidades\n", titulo,
              renglones, ms(t), apoyo::MemoriaMaximaKiB() - antes, apoyo::MemoriaMaximaKiB(), unidades);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const int renglones = sistema::kMaxRenglonesExcel;
  const QString enLinea = dir.filePath(QStringLiteral("en_linea.xlsx"));
  const QString compartidos = dir.filePath(QStringLiteral("compartidos.xlsx"));
  // Each read follows its own writing: the writer of shared strings holds
  // its whole table, which would hide the reader's peak behind it.
  QElapsedTimer t;
  t.start();
  escribe(enLinea, true, renglones);
  std::printf("libro escrito en %.0f ms (%lld bytes)\n", ms(t), static_cast<long long>(QFile(enLinea).size()));
  lee("textos en línea", enLinea);
  t.restart();
  escribe(compartidos, false, renglones);
  std::printf("libro escrito en %.0f ms (%lld bytes)\n", ms(t), static_cast<long long>(QFile(compartidos).size()));
  lee("textos compartidos (50,000)", compartidos);
  return 0;
}
