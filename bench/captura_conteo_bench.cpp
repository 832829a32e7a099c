// One scanned key into a large count: 100,000 articles in the company and
// 20,000 lines already in the window's lines. Times what the window does
// from the scanner's Enter to the line being in the grid's model and the
// totals updated (CapturaClave::captureKey, ModeloDetalle::agrega with a
// grid attached, the totals' texts), against the bare key lookup and stock
// call through the Firebird layer. Prints both medians and their ratio
// (goal: under 5 ms at the median).
//
//   QT_QPA_PLATFORM=offscreen FIREBIRD_LOCK=/tmp/fblock-bench ./bench_captura_conteo [ARTICULOS]

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/sesion.h"
#include "inventario/captura_clave.h"
#include "inventario/detalle_documento.h"
#include "inventario/modelo_detalle.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int kArticulos = 100000;
constexpr int kLineas = 20000;
constexpr int kEscaneos = 1000;
constexpr int kAlmacen = 19;

void llenaErp(const apoyo::ErpTemporal& erp) {
  erp.ejecuta(erp::Base::Empresa, QStringLiteral(
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS\n"
      "DECLARE I INTEGER = 1; DECLARE A INTEGER;\n"
      "BEGIN\n"
      "  WHILE (I <= %1) DO BEGIN\n"
      "    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) VALUES (-1, 'ARTICULO ' || :I, 'PZA')\n"
      "      RETURNING ARTICULO_ID INTO :A;\n"
      "    INSERT INTO CLAVES_ARTICULOS VALUES (-1, 'P' || :I, :A, 17);\n"
      "    INSERT INTO CLAVES_ARTICULOS VALUES (-1, '75' || :I, :A, 18);\n"
      "    I = I + 1;\n"
      "  END\n"
      "END^\n"
      "SET TERM ;^").arg(kArticulos));
}

double mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The key of scan i: a bar code (secondary role) of an article not scanned
// before, so every scan pays its stock call.
QString clave(int i) { return QStringLiteral("75%1").arg(1 + (i * 7919) % kArticulos); }

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) kArticulos = std::max(kEscaneos * 2, std::atoi(argv[1]));
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  apoyo::aseguraAplicacion();
  apoyo::DialogosGuion guion;
  apoyo::ErpTemporal erp({.conDemo = false, .conSucursales = false, .instalada = true});
  std::printf("Llenando: %d artículos...\n", kArticulos);
  llenaErp(erp);
  comun::Sesion sesion;
  erp.conecta(sesion);

  // Baseline: the bare lookup and stock call, each prepared once.
  fb::Query q(sesion.fbDatabase, sesion.fbUpdateTrans), e(sesion.fbDatabase, sesion.fbViewTrans);
  q.setAutoStart(true);
  e.setAutoStart(true);
  q.setSql(QStringLiteral("SELECT ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = :c"));
  e.setSql(QStringLiteral("EXECUTE PROCEDURE KVR_CALC_DISP_ARTALM(:a, 19)"));
  std::vector<double> base;
  for (int i = 0; i < kEscaneos; ++i) {
    QElapsedTimer t;
    t.start();
    q.bind(QStringLiteral("c"), clave(i + kEscaneos));
    q.exec();
    const int a = q.fetch() ? q.campo(0).aInt() : 0;
    q.close();
    e.bind(QStringLiteral("a"), a);
    e.exec();
    e.fetch();
    e.close();
    base.push_back(t.nsecsElapsed() / 1e6);
  }

  // The window's path, with 20,000 lines already there and a grid on them.
  inventario::DetalleDocumento detalle;
  std::vector<inventario::LineaDetalle> lineas(kLineas);
  for (int i = 0; i < kLineas; ++i) {
    lineas[i].ID_Articulo = 1 + i % kArticulos;
    lineas[i].Clave = QStringLiteral("P%1").arg(lineas[i].ID_Articulo);
    lineas[i].Cantidad = 1;
  }
  detalle.carga(std::move(lineas));
  inventario::ModeloDetalle modelo(detalle);
  QTableView grid;
  grid.setModel(&modelo);
  grid.resize(800, 600);
  grid.show();
  QLabel partidas, unidades;
  modelo.setEditable(true);
  inventario::CapturaClave captura(sesion);
  const inventario::ContextoCaptura ctx{.almacen = kAlmacen, .editando = true};
  std::vector<double> ventana;
  for (int i = 0; i < kEscaneos; ++i) {
    QElapsedTimer t;
    t.start();
    const auto r = captura.captureKey(clave(i), ctx);
    if (!r.agregado()) {
      std::printf("La captura falló: %s\n", qPrintable(r.texto));
      return 1;
    }
    modelo.agrega(r.articulo, 1, QDateTime::currentDateTime(), false);
    partidas.setText(detalle.textoPartidas());
    unidades.setText(detalle.textoUnidades());
    ventana.push_back(t.nsecsElapsed() / 1e6);
  }
  const double mb = mediana(base), mv = mediana(ventana);
  std::printf("%d escaneos sobre %d líneas: mediana baseline %.3f ms, razón %.2f, mediana ventana %.3f ms "
              "(meta < 5 ms)\n", kEscaneos, kLineas, mb, mv / mb, mv);
  std::printf("%s\n", qPrintable(detalle.textoPartidas()));
  return 0;
}
