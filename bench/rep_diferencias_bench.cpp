// The differences report on a large company: 20 ERP documents of 5,000
// lines, each linked to a count of this program, 50,000 movement lines.
// "Actualizar" (ReporteDiferencias::Carga) against a baseline that reads
// the same values with the Firebird layer alone and grouped statements
// (one per document for its lines with stock and price, one for its counted
// sums and movements), and the workbook export of the 100,000 lines. Five
// rounds each; the medians and the ratio are printed (goal: at most 1.5).
//
//   FIREBIRD_LOCK=/tmp/fblock-bench ./rep_diferencias_bench [--rondas=5]

#include "apoyo/erp_temporal.h"
#include "comun/sesion.h"
#include "inventario/libro_diferencias.h"
#include "inventario/rep_diferencias_store.h"
#include "inventario/reporte_diferencias.h"
#include "red.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

// Each document has one line per article, so there are 20 × 5,000 = 100,000 report lines, the
// number the export writes.
constexpr int kDocumentos = 20;
constexpr int kLineas = 5000;
// Movement i goes to article "B" followed by 1 + i mod 5000, so each article gets 10 movements.
constexpr int kMovimientos = 50000;
// Passed both to Carga and to the baseline's :hoy, so both compute stock at the same day, the one
// after the counts.
const QDate kHoy(2024, 5, 11);

// Movements of warehouse 19 over the count's day, a tenth not applied;
// documents created at 18:00 with one line per article, each with a count
// of this program captured from 09:00 linked to it.
void llena(const apoyo::ErpTemporal& erp) {
  // The articles go in first, because the blocks below find them by their keys "B n".
  bench::llenaArticulos(erp, kLineas);
  // Movement i is created at minute (i × 7) mod 1440 of the day; i = 100 gives 700, which is
  // 11:40. Even i are entries and odd i exits, with 1 to 5 units, and any i with i mod 10 = 7 is
  // not applied.
  erp.ejecuta(erp::Base::Empresa, QStringLiteral(
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS\n"
      "DECLARE I INTEGER = 0; DECLARE D INTEGER; DECLARE N CHAR(1); DECLARE M TIMESTAMP;\n"
      "BEGIN\n"
      "  WHILE (I < %1) DO BEGIN\n"
      "    N = IIF(MOD(:I, 2) = 0, 'E', 'S');\n"
      "    M = DATEADD(MOD(:I * 7, 1440) MINUTE TO TIMESTAMP '2024-05-10 00:00:00');\n"
      "    INSERT INTO DOCTOS_IN (DOCTO_IN_ID, ALMACEN_ID, CONCEPTO_IN_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA,\n"
      "      CANCELADO, APLICADO, FECHA_HORA_CREACION)\n"
      "    VALUES (-1, 19, IIF(:N = 'E', 22, 26), 'B', :N, CAST(:M AS DATE), 'N', IIF(MOD(:I, 10) = 7, 'N', 'S'), :M)\n"
      "      RETURNING DOCTO_IN_ID INTO :D;\n"
      "    INSERT INTO DOCTOS_IN_DET (DOCTO_IN_DET_ID, DOCTO_IN_ID, ALMACEN_ID, ARTICULO_ID, TIPO_MOVTO, UNIDADES)\n"
      "    VALUES (-1, :D, 19, (SELECT ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = 'B' || (1 + MOD(:I, %2))),\n"
      "      :N, 1 + MOD(:I, 5));\n"
      "    I = I + 1;\n"
      "  END\n"
      "END^\n"
      "SET TERM ;^").arg(kMovimientos).arg(kLineas));
  // One block per document: folios "D d" and "F d", count captures at 09:00 plus (A × 13) mod 480
  // minutes, which all fall before the document's 18:00 creation.
  for (int d = 0; d < kDocumentos; ++d)
    erp.ejecuta(erp::Base::Empresa, QStringLiteral(
        "SET TERM ^;\n"
        "EXECUTE BLOCK AS\n"
        "DECLARE E INTEGER; DECLARE K INTEGER; DECLARE A INTEGER; DECLARE C VARCHAR(20);\n"
        "BEGIN\n"
        "  INSERT INTO DOCTOS_INVFIS (DOCTO_INVFIS_ID, ALMACEN_ID, FOLIO, FECHA, CANCELADO, APLICADO,\n"
        "    FECHA_HORA_CREACION) VALUES (-1, 19, 'D%1', '2024-05-10', 'N', 'N', '2024-05-10 18:00:00')\n"
        "    RETURNING DOCTO_INVFIS_ID INTO :E;\n"
        "  INSERT INTO KVR_INVENTARIO_FISICO (KVR_IN_ID, FOLIO, ALMACEN_ID, ESTATUS, FECHA, VACIO, ESCRITORIO,\n"
        "    SUCURSAL, DOCTO_INVFIS_ID) VALUES (-1, 'F%1', 19, 'E', '2024-05-10', 'N', 'S', 0, :E)\n"
        "    RETURNING KVR_IN_ID INTO :K;\n"
        "  FOR SELECT ARTICULO_ID, CLAVE_ARTICULO FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO STARTING WITH 'B'\n"
        "    INTO :A, :C DO BEGIN\n"
        "    INSERT INTO DOCTOS_INVFIS_DET (DOCTO_INVFIS_DET_ID, DOCTO_INVFIS_ID, CLAVE_ARTICULO, ARTICULO_ID,\n"
        "      UNIDADES) VALUES (-1, :E, :C, :A, 1 + MOD(:A, 7));\n"
        "    INSERT INTO KVR_INVENTARIO_FISICO_DET (KVR_IND_ID, KVR_IN_ID, ARTICULO_ID, ALMACEN_ID, ARTICULO_CLAVE,\n"
        "      CANTIDAD, F_CAPTURA, U_CAPTURA, FECHA, FOLIO)\n"
        "      VALUES (-1, :K, :A, 19, :C, 1 + MOD(:A, 3),\n"
        "        DATEADD(MOD(:A * 13, 480) MINUTE TO TIMESTAMP '2024-05-10 09:00:00'), 'SYSDBA', '2024-05-10', 'F%1');\n"
        "  END\n"
        "END^\n"
        "SET TERM ;^").arg(d));
}

// The same values with the Firebird layer alone: per document its lines
// with stock and price in one statement and its counted sums with the
// movements in another, grouped by article; returns the lines read.
std::size_t baseline(fb::Database& db) {
  // One transaction covers every read of the baseline and is committed at the end.
  fb::Transaction tr(db);
  tr.start();
  fb::Query docs(db, tr), lineas(db, tr), contados(db, tr);
  docs.setSql(QStringLiteral("SELECT DOCTO_INVFIS_ID FROM DOCTOS_INVFIS WHERE APLICADO = 'N' AND CANCELADO <> 'S' "
                             "ORDER BY FECHA"));
  // The stock and price procedures are joined once per line, so each line brings its values in
  // this single statement, ordered by line id.
  lineas.setSql(QStringLiteral(
      "SELECT B.CLAVE_ARTICULO, D.NOMBRE, B.UNIDADES, E.EXISTENCIA, B.DOCTO_INVFIS_DET_ID, F.PRECIO1, B.ARTICULO_ID\n"
      "FROM DOCTOS_INVFIS A JOIN DOCTOS_INVFIS_DET B ON B.DOCTO_INVFIS_ID = A.DOCTO_INVFIS_ID\n"
      "JOIN ARTICULOS D ON D.ARTICULO_ID = B.ARTICULO_ID\n"
      "LEFT JOIN EXIVAL_ART(B.ARTICULO_ID, A.ALMACEN_ID, :hoy, 'N') E ON 1 = 1\n"
      "LEFT JOIN PRECIOS_ART(D.ARTICULO_ID, 'S', 42, 0, 0, 0, 0) F ON 1 = 1\n"
      "WHERE B.DOCTO_INVFIS_ID = :id ORDER BY B.DOCTO_INVFIS_DET_ID"));
  // The inner select sums each article's counted units and takes its window, from the first
  // capture to the document's creation. The outer select adds entries and exits of applied,
  // uncancelled movements in the same warehouse inside that window. The LEFT JOINs with COALESCE
  // turn an article with no movements into 0 and 0.
  contados.setSql(QStringLiteral(
      "SELECT L.ARTICULO_ID, L.Q,\n"
      "  COALESCE(SUM(CASE WHEN D.NATURALEZA_CONCEPTO = 'E' THEN T.UNIDADES END), 0),\n"
      "  COALESCE(SUM(CASE WHEN D.NATURALEZA_CONCEPTO = 'S' THEN T.UNIDADES END), 0)\n"
      "FROM (SELECT I.ARTICULO_ID, SUM(I.CANTIDAD) Q, MIN(I.F_CAPTURA) INI, X.ALMACEN_ID ALM, X.FECHA_HORA_CREACION FIN\n"
      "      FROM DOCTOS_INVFIS X JOIN KVR_INVENTARIO_FISICO H ON H.DOCTO_INVFIS_ID = X.DOCTO_INVFIS_ID\n"
      "      JOIN KVR_INVENTARIO_FISICO_DET I ON I.KVR_IN_ID = H.KVR_IN_ID WHERE X.DOCTO_INVFIS_ID = :id\n"
      "      GROUP BY I.ARTICULO_ID, X.ALMACEN_ID, X.FECHA_HORA_CREACION) L\n"
      "LEFT JOIN DOCTOS_IN_DET T ON T.ARTICULO_ID = L.ARTICULO_ID\n"
      "LEFT JOIN DOCTOS_IN D ON D.DOCTO_IN_ID = T.DOCTO_IN_ID AND D.ALMACEN_ID = L.ALM AND D.APLICADO = 'S'\n"
      "  AND D.CANCELADO = 'N' AND D.FECHA_HORA_CREACION BETWEEN L.INI AND L.FIN\n"
      "GROUP BY L.ARTICULO_ID, L.Q"));
  // All ids are read before the per-document statements run, so docs is finished first.
  std::vector<int> ids;
  docs.exec();
  while (docs.fetch()) ids.push_back(docs.campo(0).aInt());
  std::size_t n = 0;
  double suma = 0;
  for (int id : ids) {
    // Only the parameters change each time through the loop; the SQL of both statements is set
    // once, before it.
    contados.bind(QStringLiteral("id"), id);
    contados.exec();
    while (contados.fetch()) suma += contados.campo(1).aDouble() + contados.campo(2).aDouble();
    lineas.bind(QStringLiteral("hoy"), kHoy);
    lineas.bind(QStringLiteral("id"), id);
    lineas.exec();
    while (lineas.fetch()) {
      // The sum uses the values read, and the two strings are read so that every line costs what
      // the report's reading costs.
      suma += lineas.campo(2).aDouble() + lineas.campo(3).aDouble();
      (void)lineas.campo(0).aString();
      (void)lineas.campo(1).aString();
      ++n;
    }
  }
  tr.commit();
  // Returns 0 when nothing was summed, so an empty read fails the line check in main.
  return suma > 0 ? n : 0;
}

template <class F>
double mide(F&& f) {
  QElapsedTimer t;
  t.start();
  f();
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  int rondas = 5;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--rondas=", 9) == 0) rondas = std::atoi(argv[i] + 9);
  apoyo::ErpTemporal erp({.conDemo = false, .instalada = true});
  std::printf("Llenando: %d documentos de %d lineas, %d movimientos...\n", kDocumentos, kLineas, kMovimientos);
  llena(erp);
  comun::Sesion sesion;
  erp.conecta(sesion);
  inventario::RepDiferenciasStore store(sesion);
  inventario::ReporteDiferencias reporte;
  // The baseline uses its own connection, apart from the session the report uses.
  fb::Database db;
  db.conectar(erp.parametros(erp::Base::Empresa));

  std::vector<double> actualizar, base, exporta;
  std::size_t lineasBase = 0;
  QTemporaryDir dir;
  // Within each round the order is load, baseline, export; the export writes what that round's
  // Carga left in reporte.
  for (int r = 0; r < rondas; ++r) {
    actualizar.push_back(mide([&] { reporte.Carga(store, {}, kHoy); }));
    base.push_back(mide([&] { lineasBase = baseline(db); }));
    // Each round writes its own file, inside a folder that is removed with dir.
    const QString ruta = dir.filePath(QStringLiteral("libro%1.xlsx").arg(r));
    exporta.push_back(mide([&] { inventario::EscribeLibroDiferencias(ruta, reporte.elegidos(), reporte.lineas); }));
  }
  // The check runs once, after all rounds, on the last round's counts from the report and the
  // baseline.
  if (reporte.lineas.size() != lineasBase) {
    std::printf("ERROR: el reporte leyó %zu líneas y la base %zu\n", reporte.lineas.size(), lineasBase);
    return 1;
  }
  // The goal applies to a / b, the medians of the load and of the baseline.
  const double a = bench::mediana(actualizar), b = bench::mediana(base), e = bench::mediana(exporta);
  std::printf("Actualizar (%zu lineas): %.0f ms; base: %.0f ms; razon %.2f (meta <= 1.5)\n", reporte.lineas.size(), a,
              b, a / b);
  std::printf("Exportar %zu lineas: %.0f ms\n", reporte.lineas.size(), e);
  sesion.desconectar();
  return 0;
}
