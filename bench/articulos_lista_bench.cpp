// Loading the article list of a large company and searching it in memory.
//
// A generated company of 100,000 articles with 150,000 keys (every article
// its principal key, every second one a barcode too). Figures:
//  - loading the list (the statement, every row copied into the memory
//    table, its indexes, order and filter), against the bare select of the
//    same statement through the Firebird layer, each row's fields read;
//    the ratio should stay at or under 1.3;
//  - applying one more search word to the loaded list (the median should
//    stay under 30 ms).
// Built by the test script, not run by ctest.

#include "catalogo/articulos_lista_store.h"
#include "catalogo/filtro_articulos.h"
#include "comun/busqueda.h"
#include "erp/creador.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kArticulos = 100000;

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

double mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The bare select: the same statement, every field of every row read.
double selectDesnudo(fb::Database& db, fb::Transaction& tr, const QString& sql) {
  QElapsedTimer t;
  t.start();
  fb::Query q(db, tr);
  q.setSql(sql);
  q.exec();
  int filas = 0;
  while (q.fetch()) {
    for (int c = 0; c < q.numCampos(); ++c) (void)q.campo(c).aVariant();
    ++filas;
  }
  if (filas < kArticulos) std::fprintf(stderr, "solo %d filas\n", filas);
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Loading the list as the window does, without the widgets.
double cargaLista(catalogo::ArticulosListaStore& store, datos::MemTable& mArt, const catalogo::OpcionesCarga& o,
                  catalogo::CriterioBusqueda& criterio, bool detalle = false) {
  QElapsedTimer t;
  t.start();
  store.Carga(mArt, o, [](int) {});
  const double copia = static_cast<double>(t.nsecsElapsed()) / 1e6;
  catalogo::ArticulosListaStore::AgregaIndices(mArt);
  mArt.first();
  mArt.setFilter([&criterio](const datos::Registro& r) { return catalogo::PasaCriterio(r, criterio); });
  mArt.setFiltered(true);
  mArt.sortBy(QStringLiteral("NOMBRE"));
  const double total = static_cast<double>(t.nsecsElapsed()) / 1e6;
  if (detalle) std::printf("  copia %.0f ms, índices, filtro y orden %.0f ms\n", copia, total - copia);
  return total;
}

void comparaCarga(fb::Database& db, fb::Transaction& tr, bool todas) {
  catalogo::OpcionesCarga o;
  o.todasLasClaves = todas;
  catalogo::ArticulosListaStore store(db, tr);
  catalogo::CriterioBusqueda criterio;
  std::vector<double> desnudo, lista;
  for (int i = 0; i < 5; ++i) {
    desnudo.push_back(selectDesnudo(db, tr, catalogo::ArticulosListaStore::Sentencia(o)));
    datos::MemTable mArt;
    lista.push_back(cargaLista(store, mArt, o, criterio, i == 0));
  }
  const double d = mediana(desnudo), l = mediana(lista);
  std::printf("carga (%s): select %.0f ms, lista %.0f ms, proporción %.2f (meta <= 1.3)\n",
              todas ? "todas las claves" : "clave principal", d, l, l / d);
}

void midePalabra(datos::MemTable& mArt, catalogo::CriterioBusqueda& criterio, catalogo::OpcionBusqueda opcion,
                 const char* primera, const char* completa) {
  criterio.opcion = opcion;
  std::vector<double> tiempos;
  int filas = 0;
  for (int i = 0; i < 21; ++i) {
    criterio.palabras = comun::PalabrasBusqueda(QString::fromUtf8(primera));
    mArt.refilter();
    QElapsedTimer t;
    t.start();
    // As the window does: the rows shown tested again when the words refine the ones before.
    const catalogo::CriterioBusqueda antes = criterio;
    criterio.palabras = comun::PalabrasBusqueda(QString::fromUtf8(completa));
    if (catalogo::Refina(antes, criterio)) mArt.refilterWithin();
    else mArt.refilter();
    tiempos.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    filas = mArt.recordCount();
  }
  std::printf("palabra más (\"%s\" -> \"%s\"): mediana %.1f ms, %d filas (meta < 30 ms)\n", primera, completa,
              mediana(tiempos), filas);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  if (!qEnvironmentVariableIsSet("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", (dir.path() + "/lock").toLocal8Bit());
  // An optional argument names the company file: kept after the run and
  // reused by the next one when it exists.
  const QString ruta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.path() + QStringLiteral("/Grande.fdb");
  if (!QFileInfo::exists(ruta)) {
    QElapsedTimer t;
    t.start();
    creaEmpresa(ruta);
    std::printf("empresa generada: %d artículos, 150000 claves, en %.1f s\n", kArticulos, t.elapsed() / 1000.0);
  }

  fb::Database db;
  db.conectar(erp::parametros(ruta));
  fb::Transaction tr(db);
  tr.start();
  comparaCarga(db, tr, false);
  comparaCarga(db, tr, true);

  catalogo::ArticulosListaStore store(db, tr);
  catalogo::OpcionesCarga o;
  o.todasLasClaves = true;
  datos::MemTable mArt;
  catalogo::CriterioBusqueda criterio;
  cargaLista(store, mArt, o, criterio);
  midePalabra(mArt, criterio, catalogo::OpcionBusqueda::Nombre, "mod", "mod 1");
  midePalabra(mArt, criterio, catalogo::OpcionBusqueda::Nombre, "martillo", "martillo 12");
  midePalabra(mArt, criterio, catalogo::OpcionBusqueda::Clave, "a0", "a0 12");
  tr.commit();
  return 0;
}
