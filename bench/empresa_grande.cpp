/*
 * Builds and opens the large company the benchmarks measure against. When the database file is
 * absent, it creates an empty company base and fills it with one script: a line group, seven
 * article lines and 100,000 articles with their keys and prices. It then attaches and starts the
 * transaction that the benchmarks share. Mediana and SentenciaDesnuda are the common timing
 * helpers.
 */
#include "empresa_grande.h"

#include "erp/creador.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace bench {
namespace {

const char* const kGenera = R"(
SET TERM ^;
EXECUTE BLOCK AS
DECLARE VARIABLE N INTEGER = 1;
DECLARE VARIABLE ID INTEGER;
BEGIN
  WHILE (N <= 100000) DO
  BEGIN
    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, ES_ALMACENABLE, ES_JUEGO, ESTATUS, LINEA_ARTICULO_ID,
                           UNIDAD_VENTA, UNIDAD_COMPRA)
    VALUES (-1,
            DECODE(MOD(:N, 12), 0, 'MARTILLO DE UÑA', 1, 'DESARMADOR PLANO', 2, 'PINZAS DE ELECTRICISTA',
                   3, 'TORNILLO PARA MADERA', 4, 'TUERCA HEXAGONAL', 5, 'PINTURA VINÍLICA', 6, 'BROCHA DE PELO',
                   7, 'CUADERNO PROFESIONAL', 8, 'LÁPIZ DE GRAFITO', 9, 'BOLÍGRAFO DE TINTA',
                   10, 'DETERGENTE EN POLVO', 'JERGA DE ALGODÓN') || ' MOD. ' || :N,
            'S', 'N', DECODE(MOD(:N, 50), 0, 'B', 1, 'C', 'A'), 900 + MOD(:N, 7), 'PZA', 'PZA')
    RETURNING ARTICULO_ID INTO :ID;
    INSERT INTO CLAVES_ARTICULOS (CLAVE_ARTICULO_ID, CLAVE_ARTICULO, ARTICULO_ID, ROL_CLAVE_ART_ID)
      VALUES (-1, 'A' || LPAD(:N, 6, '0'), :ID, 17);
    IF (MOD(N, 2) = 0) THEN
      INSERT INTO CLAVES_ARTICULOS (CLAVE_ARTICULO_ID, CLAVE_ARTICULO, ARTICULO_ID, ROL_CLAVE_ART_ID)
        VALUES (-1, '750' || LPAD(:N, 10, '0'), :ID, 18);
    INSERT INTO PRECIOS_ARTICULOS (PRECIO_ARTICULO_ID, ARTICULO_ID, PRECIO_EMPRESA_ID, PRECIO, MONEDA_ID)
      VALUES (-1, :ID, 42, DECODE(MOD(:N, 10), 0, -1, MOD(:N, 997) + MOD(:N, 100) / 100.0), 1);
    N = N + 1;
  END
END^
SET TERM ;^
)";

void creaEmpresa(const QString& ruta) {
  erp::creaBase(erp::Base::Empresa, ruta, false);
  QString lineas = QStringLiteral("INSERT INTO GRUPOS_LINEAS (GRUPO_LINEA_ID, NOMBRE, ES_PREDET) VALUES (899, 'Ferretería', 'S');\n");
  for (int i = 0; i < 7; ++i)
    lineas += QStringLiteral("INSERT INTO LINEAS_ARTICULOS (LINEA_ARTICULO_ID, NOMBRE, GRUPO_LINEA_ID, ES_PREDET) "
                             "VALUES (%1, 'Línea %2', 899, 'N');\n").arg(900 + i).arg(i + 1);
  erp::ejecutaScript(erp::parametros(ruta), lineas + QString::fromUtf8(kGenera));
}

}  // namespace

// Takes v by value so the sort leaves the caller's vector alone. Element size/2 is the upper
// middle on even counts, e.g. four times give the third smallest. An empty vector is undefined.
double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Each field is converted to a variant so the cost of reading it is timed. Fewer rows than minimo
// only warn on stderr, and the time is still returned.
double SentenciaDesnuda(fb::Database& db, fb::Transaction& tr, const QString& sql, int minimo,
                        const std::vector<std::pair<QString, fb::Valor>>& binds) {
  QElapsedTimer t;
  t.start();
  fb::Query q(db, tr);
  q.setSql(sql);
  for (const auto& [nombre, valor] : binds) q.bind(nombre, valor);
  q.exec();
  int filas = 0;
  while (q.fetch()) {
    for (int c = 0; c < q.numCampos(); ++c) (void)q.campo(c).aVariant();
    ++filas;
  }
  if (filas < minimo) std::fprintf(stderr, "solo %d filas\n", filas);
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

EmpresaGrande::EmpresaGrande(int argc, char** argv) {
  // Set before the attach below, inside the temporary dir unless the caller already chose a lock.
  if (!qEnvironmentVariableIsSet("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", (dir.path() + "/lock").toLocal8Bit());
  // An existing file given as the first argument is reused, which skips generation.
  ruta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.path() + QStringLiteral("/Grande.fdb");
  if (!QFileInfo::exists(ruta)) {
    QElapsedTimer t;
    t.start();
    creaEmpresa(ruta);
    std::printf("empresa generada: %d artículos, %d claves, en %.1f s\n", kArticulos, kClaves, t.elapsed() / 1000.0);
  }
  db.conectar(erp::parametros(ruta));
  tr.start();
}

}  // namespace bench
