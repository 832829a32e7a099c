// Loading the article list of a large company and searching it in memory.
//
// The large company of empresa_grande.h: 100,000 articles with 150,000
// keys (every article its principal key, every second one a barcode too). Figures:
//  - loading the list (the statement, every row copied into the memory
//    table, its indexes, order and filter), against the bare select of the
//    same statement through the Firebird layer, each row's fields read;
//    the ratio should stay at or under 1.3;
//  - applying one more search word to the loaded list (the median should
//    stay under 16 ms, one frame at 60 Hz).
// Built by the test script, not run by ctest.

#include "catalogo/articulos_lista_store.h"
#include "catalogo/filtro_articulos.h"
#include "comun/busqueda.h"
#include "empresa_grande.h"
#include "erp/creador.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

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
    desnudo.push_back(bench::SentenciaDesnuda(db, tr, catalogo::ArticulosListaStore::Sentencia(o), bench::kArticulos));
    datos::MemTable mArt;
    lista.push_back(cargaLista(store, mArt, o, criterio, i == 0));
  }
  const double d = bench::Mediana(desnudo), l = bench::Mediana(lista);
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
    mArt.setFilterFields(catalogo::CamposDeCriterio(criterio));
    mArt.refilter();
    QElapsedTimer t;
    t.start();
    // As the window does: the rows shown tested again when the words refine the ones before.
    const catalogo::CriterioBusqueda antes = criterio;
    criterio.palabras = comun::PalabrasBusqueda(QString::fromUtf8(completa));
    mArt.setFilterFields(catalogo::CamposDeCriterio(criterio));
    if (catalogo::Refina(antes, criterio)) mArt.refilterWithin();
    else mArt.refilter();
    tiempos.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    filas = mArt.recordCount();
  }
  std::printf("palabra más (\"%s\" -> \"%s\"): %d filas, mediana %.1f ms (meta < 16 ms)\n", primera, completa,
              filas, bench::Mediana(tiempos));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::EmpresaGrande empresa(argc, argv);
  fb::Database& db = empresa.db;
  fb::Transaction& tr = empresa.tr;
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
