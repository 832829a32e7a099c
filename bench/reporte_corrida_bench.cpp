// A report of 20,000 lines in one group written to a PDF file, with a
// running total in the detail band against the same report without it: in
// its place the line's own amount, in the same format, so both paint the
// same texts and the figure is what the running total itself costs.
// Figure: the median of the rounds' ratios; goal at most 1.2 (the running total
// carries its sum from row to row instead of adding the group again).
// Built by the test script, not run by ctest.
//
//   QT_QPA_PLATFORM=offscreen FIREBIRD_LOCK=/tmp/fblock-bench ./bench_reporte_corrida

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "plataforma/informes/reporte.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kLineas = 20000;
constexpr int kRondas = 7;

QByteArray plantilla(bool corrida) {
  const QString acumulado = corrida ? QStringLiteral("<calculo x='120' y='0' ancho='40' alto='4' funcion='suma' campo='IMPORTE' "
                                                     "formato='$#,0.00' alineacion='derecha'/>")
                                    : QStringLiteral("<campo x='120' y='0' ancho='40' alto='4' campo='IMPORTE' "
                                                     "formato='$#,0.00' alineacion='derecha'/>");
  return QStringLiteral(
             "<plantilla><datos><vista><tuberia nombre='L'><sql>"
             "select linea_id, grupo, articulo, importe from bench_lineas order by linea_id</sql></tuberia></vista></datos>"
             "<bandas><encabezadoPagina alto='8'><variable x='0' y='0' ancho='80' alto='6' tipo='paginaDe'/></encabezadoPagina>"
             "<detalle tuberia='L' alto='4'><grupo campo='GRUPO'><pie alto='6'>"
             "<calculo x='120' y='0' ancho='40' alto='5' funcion='suma' campo='IMPORTE' formato='$#,0.00'/></pie></grupo>"
             "<campo x='0' y='0' ancho='30' alto='4' campo='LINEA_ID'/>"
             "<campo x='32' y='0' ancho='50' alto='4' campo='ARTICULO'/>"
             "<campo x='84' y='0' ancho='30' alto='4' campo='IMPORTE' formato='$#,0.00' alineacion='derecha'/>%1"
             "</detalle></bandas></plantilla>")
      .arg(acumulado)
      .toUtf8();
}

double mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  apoyo::aseguraAplicacion();
  apoyo::ErpTemporal erp({.conDemo = false});
  erp.ejecuta(erp::Base::Empresa, QStringLiteral(
      "CREATE TABLE BENCH_LINEAS (LINEA_ID INTEGER NOT NULL PRIMARY KEY, GRUPO VARCHAR(10), ARTICULO VARCHAR(40), "
      "IMPORTE NUMERIC(18,2));\n"
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS DECLARE I INTEGER = 1;\n"
      "BEGIN WHILE (I <= %1) DO BEGIN\n"
      "  INSERT INTO BENCH_LINEAS VALUES (:I, 'UNO', 'ARTICULO ' || :I, MOD(:I * 37, 1000) / 100.00); I = I + 1;\n"
      "END END^\n"
      "SET TERM ;^").arg(kLineas));
  fb::Database db;
  db.conectar(erp.parametros(erp::Base::Empresa));
  fb::Transaction tr(db);
  QTemporaryDir dir;
  // Each round times both reports back to back and keeps their ratio: the
  // machine's speed drifts over seconds (the same report took from 1.4 to
  // 2.9 s in one run), and a pair measured within a few seconds of each other
  // shares its pace, where two medians taken one after the other do not.
  std::vector<double> tiempos[2], razones;
  for (int i = 0; i < kRondas; ++i) {
    for (int corrida = 0; corrida < 2; ++corrida) {
      informes::Reporte r;
      r.setConexion(db, tr);
      r.cargaPlantilla(plantilla(corrida == 1));
      QElapsedTimer t;
      t.start();
      r.exportaPdf(dir.filePath(QStringLiteral("bench.pdf")));
      tiempos[corrida].push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    razones.push_back(tiempos[1].back() / tiempos[0].back());
  }
  std::printf("%d lineas en un grupo, a PDF: sin suma corrida %.0f ms, con suma corrida %.0f ms (medianas), "
              "razon de cada ronda, mediana %.2f (meta <= 1.2)\n",
              kLineas, mediana(tiempos[0]), mediana(tiempos[1]), mediana(razones));
  return 0;
}
