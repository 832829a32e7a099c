// The list of purchase documents over a company with 50,000 of them (orders,
// receptions and purchases of three suppliers in three warehouses, over two
// years, in every status). Figures:
//  - LlenarGrid of the window (shown offscreen, "Todos" with every right,
//    every status and date): the statement, every row copied into mCompras,
//    the index, the grid shown again; against the bare client's fetch of the
//    same statement and parameters through the Firebird layer, each row's
//    fields read; goal: a ratio at or under 1.5. Embedded, through the
//    server and at each --distancias= (relays on ports 3151 and up);
//  - a two-word supplier search typed at once into the window's search box
//    (the list refiltered and the grid told) against a plain loop testing the
//    same words on the same 50,000 names; goal: a ratio at or under 2.
// Built with the project, not run by ctest.
//
//   QT_QPA_PLATFORM=offscreen FIREBIRD_LOCK=/tmp/fblock-bench ./bench_cmp_maestro [--distancias=1,10]

#include "red.h"

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/busqueda.h"
#include "comun/sesion.h"
#include "compras/cmp_maestro.h"
#include "compras/filtro_compras.h"
#include "plataforma/datos/memtable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kDocumentos = 50000;
const QString kBusqueda = QStringLiteral("PAPEL CENTRAL");

template <class Erp>
void llena(const Erp& erp) {
  erp.ejecuta(erp::Base::Empresa, QStringLiteral(
      "INSERT INTO ALMACENES (ALMACEN_ID, NOMBRE, NOMBRE_ABREV, ES_PREDET) VALUES (500, 'Bodega', 'BOD', 'N');\n"
      "INSERT INTO ALMACENES (ALMACEN_ID, NOMBRE, NOMBRE_ABREV, ES_PREDET) VALUES (501, 'Tienda', 'TIE', 'N');\n"
      "INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, MONEDA_ID) VALUES (511, 'Ferretera del Norte, S.A. de C.V.', 1);\n"
      "INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, MONEDA_ID) VALUES (512, 'Papelera Central, S.A.', 1);\n"
      "INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, MONEDA_ID) VALUES (513, 'Importadora Global, S.A. de C.V.', 1);\n"
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS\n"
      "DECLARE I INTEGER = 1; DECLARE T CHAR(1); DECLARE F DATE;\n"
      "BEGIN\n"
      "  WHILE (I <= %1) DO BEGIN\n"
      "    T = DECODE(MOD(:I, 3), 0, 'C', 1, 'O', 'R');\n"
      "    F = DATEADD(-MOD(:I, 730) DAY TO DATE '2024-05-10');\n"
      "    INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, PROVEEDOR_ID, ALMACEN_ID, MONEDA_ID, ESTATUS,\n"
      "      TIENE_CFD, FECHA_HORA_ULT_MODIF)\n"
      "    VALUES (-1, :T, DECODE(:T, 'C', 'A', 'O', 'OC', 'RM') || LPAD(:I, DECODE(:T, 'C', 8, 7), '0'), :F,\n"
      "      511 + MOD(:I, 3), DECODE(MOD(:I, 5), 0, 500, 1, 501, 19), 1,\n"
      "      DECODE(MOD(:I, 6), 0, 'P', 1, 'R', 2, 'C', 3, 'F', 4, 'D', 'N'), IIF(MOD(:I, 4) = 0, 'S', 'N'),\n"
      "      CAST(:F AS TIMESTAMP) + 0.6);\n"
      "    I = I + 1;\n"
      "  END\n"
      "END^\n"
      "SET TERM ;^").arg(kDocumentos));
}

double ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// The bare fetch: the statement the list runs, every field of every row read.
double fetchDesnudo(comun::Sesion& s, const compras::FiltroCompras& f, int& filas) {
  QElapsedTimer t;
  t.start();
  const compras::SentenciaCompras sentencia = compras::Sentencia(f);
  fb::Query q(s.fbDatabase, s.fbViewTrans);
  q.setSql(sentencia.sql);
  for (const auto& [nombre, valor] : sentencia.parametros) q.bind(nombre, valor);
  q.exec();
  filas = 0;
  while (q.fetch()) {
    for (int c = 0; c < q.numCampos(); ++c) (void)q.campo(c).aVariant();
    ++filas;
  }
  q.close();
  return ms(t);
}

// The plain loop: the same words tested on each name, each occurrence consumed.
double bucleSimple(const std::vector<QString>& nombres, int& pasan) {
  QElapsedTimer t;
  t.start();
  const QStringList palabras = comun::PalabrasBusqueda(kBusqueda);
  pasan = 0;
  for (const QString& n : nombres) {
    QString texto = n.toUpper();
    bool todas = true;
    for (const QString& p : palabras) {
      const qsizetype i = texto.indexOf(p);
      if (i < 0) {
        todas = false;
        break;
      }
      texto.remove(i, p.size());
    }
    pasan += todas ? 1 : 0;
  }
  return ms(t);
}

struct Medida {
  double carga = 0, fetch = 0;
  double busqueda = 0, bucle = 0;
  int filas = 0, encontradas = 0, encontradasBucle = 0;
};

bool mide(const std::function<void(comun::Sesion&)>& conecta, int rondas, bool conBusqueda, Medida& m) {
  comun::Sesion sesion;
  conecta(sesion);
  sesion.Accesos[129] = 0xFFFFFFFF;
  std::unique_ptr<compras::Tfcmp_maestro> lista(shell::TMForm::Crea<compras::Tfcmp_maestro>());
  lista->resize(1000, 600);
  lista->show();
  if (!QTest::qWaitForWindowExposed(lista.get())) return false;
  compras::FiltroCompras f;
  f.acceso = lista->Acceso;
  std::vector<double> carga, fetch, busqueda, bucle;
  for (int r = 0; r < rondas; ++r) {
    fetch.push_back(fetchDesnudo(sesion, f, m.filas));
    QElapsedTimer t;
    t.start();
    {
      bench::CuentaViajes cuenta(QStringLiteral("LlenarGrid"));
      lista->LlenarGrid();
      QApplication::processEvents();
    }
    carga.push_back(ms(t));
  }
  m.carga = bench::mediana(carga);
  m.fetch = bench::mediana(fetch);
  if (lista->mCompras->recordCount() != m.filas) {
    std::printf("la lista tiene %d filas, el select %d\n", lista->mCompras->recordCount(), m.filas);
    return false;
  }
  if (conBusqueda) {
    std::vector<QString> nombres;
    for (int i = 0; i < lista->mCompras->recordCount(); ++i)
      nombres.push_back(lista->mCompras->valueAt(i, compras::campo_cm::proveedor).toString());
    lista->rProveedor->click();
    for (int r = 0; r < rondas; ++r) {
      lista->vBusca->clear();
      QApplication::processEvents();
      QElapsedTimer t;
      t.start();
      lista->vBusca->setText(kBusqueda);
      QApplication::processEvents();
      busqueda.push_back(ms(t));
      m.encontradas = lista->mCompras->recordCount();
      bucle.push_back(bucleSimple(nombres, m.encontradasBucle));
    }
    m.busqueda = bench::mediana(busqueda);
    m.bucle = bench::mediana(bucle);
    if (m.encontradas != m.encontradasBucle) {
      std::printf("la búsqueda dejó %d filas, el bucle %d\n", m.encontradas, m.encontradasBucle);
      return false;
    }
  }
  lista.reset();
  sesion.RollbackUpdate();
  comun::Sesion::instalar(nullptr);
  return true;
}

void imprime(const char* donde, const Medida& m, bool conBusqueda) {
  std::printf("%s: LlenarGrid de %d documentos %.1f ms, fetch desnudo %.1f ms, proporción %.2f (meta <= 1.5)\n", donde,
              m.filas, m.carga, m.fetch, m.carga / m.fetch);
  if (conBusqueda)
    std::printf("%s: búsqueda \"%s\" (%d filas) %.2f ms, bucle simple %.2f ms, proporción %.2f (meta <= 2)\n", donde,
                qPrintable(kBusqueda), m.encontradas, m.busqueda, m.bucle, m.busqueda / m.bucle);
}

}  // namespace

int main(int argc, char** argv) {
  const auto red = bench::Red::lee(argc, argv);
  if (!red) return 2;
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  apoyo::aseguraAplicacion();
  apoyo::DialogosGuion guion;
  std::printf("Llenando: %d documentos de compras...\n", kDocumentos);
  apoyo::ErpTemporal erp({.conDemo = false, .instalada = true});
  llena(erp);
  Medida m;
  if (!mide([&](comun::Sesion& s) { erp.conecta(s); }, red->rondas, true, m)) return 1;
  imprime("incrustado", m, true);
  if (red->servidor) {
    apoyo::ErpEnServidor servidor(*red->servidor);  // installed as the embedded one
    llena(servidor);
    if (!mide([&](comun::Sesion& s) { servidor.conecta(s); }, red->rondas, false, m)) return 1;
    imprime("servidor", m, false);
    int puerto = 3151;
    for (double d : red->distancias) {
      bench::Relevo relevo(red->relevo, puerto, d);
      const int p = puerto++;
      if (!mide([&](comun::Sesion& s) { servidor.conecta(s, p); }, red->rondas, false, m)) return 1;
      imprime(qPrintable(QStringLiteral("a %1 ms").arg(d)), m, false);
    }
  }
  bench::viajes("LlenarGrid", kDocumentos);
  return 0;
}
