// Loading the list of count documents of a company with 20,000 stored counts
// and searching it in memory.
//
// The counts: a quarter pending, the rest sent, their ERP documents open,
// applied or cancelled (one in ten points at an ERP document that was
// deleted), in three warehouses, over two years. Figures:
//  - loading the list as the window does (the statement, every row copied
//    into mInventarios with its status worked out, the index and the
//    remembered sort), against the bare select of the same statement through
//    the Firebird layer, each row's fields read; goal: a ratio at or under 1.3;
//  - one more search word on the loaded list, as typing on in the search box
//    does; goal: under 16 ms at the median.
// Built by the test script, not run by ctest.
//
//   QT_QPA_PLATFORM=offscreen FIREBIRD_LOCK=/tmp/fblock-bench ./lista_inventarios_bench

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/busqueda.h"
#include "comun/sesion.h"
#include "inventario/lista_inventarios_store.h"
#include "inventario/reglas_lista_inventarios.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kConteos = 20000;

void llenaErp(const apoyo::ErpTemporal& erp) {
  erp.ejecuta(erp::Base::Empresa, QStringLiteral(
      "INSERT INTO ALMACENES (ALMACEN_ID, NOMBRE, NOMBRE_ABREV, ES_PREDET) VALUES (500, 'Bodega', 'BOD', 'N');\n"
      "INSERT INTO ALMACENES (ALMACEN_ID, NOMBRE, NOMBRE_ABREV, ES_PREDET) VALUES (501, 'Tienda', 'TIE', 'N');\n"
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS\n"
      "DECLARE I INTEGER = 1; DECLARE D INTEGER; DECLARE ALM INTEGER; DECLARE F DATE;\n"
      "BEGIN\n"
      "  WHILE (I <= %1) DO BEGIN\n"
      "    D = NULL;\n"
      "    ALM = DECODE(MOD(:I, 3), 0, 19, 1, 500, 501);\n"
      "    F = DATEADD(-MOD(:I, 730) DAY TO DATE '2024-05-10');\n"
      "    IF (MOD(:I, 4) <> 0) THEN\n"
      "      INSERT INTO DOCTOS_INVFIS (DOCTO_INVFIS_ID, ALMACEN_ID, FOLIO, FECHA, CANCELADO, APLICADO)\n"
      "      VALUES (-1, :ALM, 'I' || LPAD(:I, 8, '0'), :F, IIF(MOD(:I, 7) = 0, 'S', 'N'), IIF(MOD(:I, 5) = 0, 'S', 'N'))\n"
      "      RETURNING DOCTO_INVFIS_ID INTO :D;\n"
      "    IF (MOD(:I, 10) = 1) THEN D = -:I;\n"
      "    INSERT INTO KVR_INVENTARIO_FISICO (KVR_IN_ID, FOLIO, ESTATUS, ALMACEN_ID, FECHA, FECHA_CREACION, VACIO,\n"
      "      U_CAPTURA, DESCRIPCION, DOCTO_INVFIS_ID, SUCURSAL)\n"
      "    VALUES (GEN_ID(KVR_IN_ID, 1), 'F' || LPAD(:I, 8, '0'), IIF(:D IS NULL, 'P', 'E'), :ALM, :F,\n"
      "      CAST(:F AS TIMESTAMP) + 0.4, 'N', 'SYSDBA', 'Conteo ' || :I, :D, 0);\n"
      "    I = I + 1;\n"
      "  END\n"
      "END^\n"
      "SET TERM ;^").arg(kConteos));
}

double mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// The bare select: the same statement and parameters, every field of every row read.
double selectDesnudo(comun::Sesion& s, const inventario::FiltroLista& f, int& filas) {
  QElapsedTimer t;
  t.start();
  fb::Query q(s.fbDatabase, s.fbViewTrans);
  q.setSql(inventario::ListaInventariosStore::Sentencia(f));
  inventario::ListaInventariosStore::Liga(q, f);
  q.exec();
  filas = 0;
  while (q.fetch()) {
    for (int c = 0; c < q.numCampos(); ++c) (void)q.campo(c).aVariant();
    ++filas;
  }
  q.close();
  return ms(t);
}

// The load as the window runs it, without the widgets.
double cargaLista(comun::Sesion& s, datos::MemTable& m, const inventario::FiltroLista& f,
                  const shell::OrdenLista& orden) {
  QElapsedTimer t;
  t.start();
  inventario::ListaInventariosStore(s.fbDatabase, s.fbViewTrans).Carga(m, f);
  m.addIndex(QStringLiteral("FECHA"));
  if (!orden.vacio()) m.sortBy(orden.claves());
  m.first();
  return ms(t);
}

void comparaCarga(comun::Sesion& s, const char* nombre, const inventario::FiltroLista& f,
                  const shell::OrdenLista& orden) {
  std::vector<double> desnudo, lista;
  int filas = 0;
  for (int i = 0; i < 7; ++i) {
    desnudo.push_back(selectDesnudo(s, f, filas));
    datos::MemTable m;
    lista.push_back(cargaLista(s, m, f, orden));
  }
  const double d = mediana(desnudo), l = mediana(lista);
  std::printf("carga (%s, %d filas): select %.1f ms, lista %.1f ms, proporción %.2f (meta <= 1.3)\n", nombre, filas,
              d, l, l / d);
}

void midePalabra(datos::MemTable& m, QStringList& palabras, const char* primera, const char* completa) {
  std::vector<double> tiempos;
  for (int i = 0; i < 21; ++i) {
    palabras = comun::PalabrasBusqueda(QString::fromUtf8(primera));
    m.refilter();
    QElapsedTimer t;
    t.start();
    // As the window does: the rows shown tested again when the words refine the ones before.
    const QStringList ahora = comun::PalabrasBusqueda(QString::fromUtf8(completa));
    const bool refina = comun::RefinaPalabras(palabras, ahora);
    palabras = ahora;
    if (refina) m.refilterWithin();
    else m.refilter();
    tiempos.push_back(ms(t));
  }
  std::printf("palabra más (\"%s\" -> \"%s\"): %d filas, mediana %.2f ms (meta < 16 ms)\n", primera, completa,
              m.recordCount(), mediana(tiempos));
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  apoyo::aseguraAplicacion();
  apoyo::DialogosGuion guion;
  apoyo::ErpTemporal erp({.conDemo = false, .conSucursales = false, .instalada = true});
  std::printf("Llenando: %d conteos...\n", kConteos);
  llenaErp(erp);
  comun::Sesion sesion;
  erp.conecta(sesion);

  inventario::FiltroLista todos;
  inventario::FiltroLista pendientes;
  pendientes.estatus = inventario::estatus_lista::Pendiente;
  inventario::FiltroLista anio = todos;
  anio.periodo = comun::RangoFechas{QDate(2023, 5, 11), QDate(2024, 5, 10)};
  shell::OrdenLista porFolio;
  porFolio = porFolio.trasClic(QStringLiteral("Folio"), false);
  comparaCarga(sesion, "Todos", todos, {});
  comparaCarga(sesion, "Todos, ordenada por folio", todos, porFolio);
  comparaCarga(sesion, "Pendientes", pendientes, {});
  comparaCarga(sesion, "Todos, último año", anio, {});

  datos::MemTable m;
  QStringList palabras;
  inventario::ListaInventariosStore::CreaCampos(m);  // the fields first: making them drops a filter
  m.setFilter([&palabras](const datos::Registro& r) {
    return shell::PasaBusqueda(r, inventario::campo_lista::Folio, palabras);
  });
  m.setFiltered(true);
  cargaLista(sesion, m, todos, {});
  midePalabra(m, palabras, "F1", "F1 2");
  midePalabra(m, palabras, "F", "F 1");
  midePalabra(m, palabras, "F1", "F12");
  return 0;
}
