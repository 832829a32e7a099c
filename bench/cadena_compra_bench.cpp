// The check a document made from an order runs inside its save: the order
// locked and its carried lines read back in one statement, for an order of
// 2,000 lines, against the bare read of those lines; embedded, through the
// server and at the distances asked for. The check should cost about one
// read whatever the number of lines.
//
//   bench_cadena_compra [--distancias=1,10] [--rondas=5] [lineas]

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/sesion.h"
#include "compras/bloqueo_compra.h"
#include "red.h"

#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Line count of the order; main may replace it before llena runs, and both llena and mide read it,
// so it must be final by then.
int kLineas = 2000;

// A supplier, one article and an order of kLineas lines of 10 units, 4 received.
template <class Erp>
void llena(const Erp& erp) {
  // Every line orders 10 units and has 4 received, which leaves 6 pending per line; origen relies
  // on that figure. Line ids come in as -1 and are read back afterwards by the order's id, 900.
  erp.ejecuta(erp::Base::Empresa, QStringLiteral(
      "INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, ESTATUS, MONEDA_ID) VALUES (700, 'Uno', 'N', 1);\n"
      "INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) VALUES (800, 'ARTICULO', 'PZA');\n"
      "INSERT INTO ALMACENES (ALMACEN_ID, NOMBRE, ES_PREDET) VALUES (810, 'General', 'S');\n"
      "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, PROVEEDOR_ID, ALMACEN_ID, MONEDA_ID, ESTATUS) "
      "VALUES (900, 'O', 'OC0000001', CURRENT_DATE, 700, 810, 1, 'P');\n"
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS\n"
      "DECLARE I INTEGER = 1;\n"
      "BEGIN\n"
      "  WHILE (I <= %1) DO BEGIN\n"
      "    INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, ARTICULO_ID, UNIDADES, UNIDADES_REC_DEV, POSICION)\n"
      "      VALUES (-1, 900, 800, 10, 4, :I);\n"
      "    I = I + 1;\n"
      "  END\n"
      "END^\n"
      "SET TERM ;^").arg(kLineas));
}

// The name labels each round and the summary row; conecta attaches the session to the embedded
// ERP, the server, or a relay port.
struct Lugar {
  QString nombre;
  std::function<void(comun::Sesion&)> conecta;
};

double ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// The order's lines as a save made from it carries them.
compras::OrigenCarga origen(comun::Sesion& s, QList<int>& llevadas) {
  // Order 900, pending, with one entry per line id of 6 units still open (10 ordered minus 4
  // received).
  compras::OrigenCarga o{900, compras::EstatusCompra::Pendiente, {}};
  // Read inside an update transaction and rolled back, so no transaction stays open when the
  // rounds start.
  s.StartUpdate();
  fb::Query q(s.fbDatabase, s.fbUpdateTrans);
  q.setSql(QStringLiteral("SELECT DOCTO_CM_DET_ID FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = 900"));
  q.exec();
  while (q.fetch()) {
    o.pendientes.insert(q.campo(0).aInt(), 6);
    llevadas << q.campo(0).aInt();
  }
  s.RollbackUpdate();
  return o;
}

// Gives false when the order has the wrong line count or the check throws; base and revision are
// written only on success.
bool mide(const Lugar& lugar, int rondas, double& base, double& revision) {
  comun::Sesion sesion;
  lugar.conecta(sesion);
  QList<int> llevadas;
  const compras::OrigenCarga o = origen(sesion, llevadas);
  // Running the check on a partial order would time fewer lines than kLineas.
  if (llevadas.size() != kLineas) {
    std::printf("Faltan líneas: %lld\n", static_cast<long long>(llevadas.size()));
    return false;
  }
  std::vector<double> b, r;
  for (int i = 0; i < rondas; ++i) {
    // Each round runs the bare read and the check in separate update transactions, each rolled
    // back, so whatever the check locks or writes is undone before the next timing.
    sesion.StartUpdate();
    QElapsedTimer t;
    t.start();
    {
      fb::Query q(sesion.fbDatabase, sesion.fbUpdateTrans);
      q.setSql(QStringLiteral("SELECT DOCTO_CM_DET_ID, UNIDADES, UNIDADES_REC_DEV FROM DOCTOS_CM_DET "
                              "WHERE DOCTO_CM_ID = :ID"));
      q.bind(QStringLiteral("ID"), 900);
      q.exec();
      // Counting fetches makes every row come back; the count itself is not used.
      int n = 0;
      while (q.fetch()) ++n;
      (void)n;
    }
    b.push_back(ms(t));
    sesion.RollbackUpdate();
    sesion.StartUpdate();
    // The timer restarts after StartUpdate, so neither figure includes the start of its
    // transaction.
    t.start();
    try {
      // Round trips made while the check runs are counted under this label; bench::viajes reports
      // them at the end.
      bench::CuentaViajes cuenta(QStringLiteral("revisión"));
      compras::BloqueoCompra(sesion).VerificaOrigen(o, llevadas);
    } catch (const std::exception& e) {
      std::printf("La revisión rehusó: %s\n", e.what());
      return false;
    }
    r.push_back(ms(t));
    sesion.RollbackUpdate();
    std::printf("%s, ronda %d: revisión %.1f ms (lectura sola %.1f ms)\n", qPrintable(lugar.nombre), i + 1, r.back(),
                b.back());
  }
  // Clears the installed session before sesion, a local, is destroyed.
  comun::Sesion::instalar(nullptr);
  base = bench::mediana(b);
  revision = bench::mediana(r);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const auto red = bench::Red::lee(argc, argv);
  if (!red) return 2;
  // toInt yields 0 for text that is not a number, so std::max keeps the count at 1 or more.
  if (!red->resto.empty()) kLineas = std::max(1, red->resto[0].toInt());
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  apoyo::aseguraAplicacion();
  apoyo::DialogosGuion guion;
  std::vector<std::tuple<QString, double, double>> resultados;
  double b = 0, r = 0;

  apoyo::ErpTemporal erp({.conDemo = false});
  llena(erp);
  if (!mide({QStringLiteral("incrustado"), [&](comun::Sesion& s) { erp.conecta(s); }}, red->rondas, b, r)) return 1;
  resultados.emplace_back(QStringLiteral("incrustado"), b, r);

  std::unique_ptr<apoyo::ErpEnServidor> servidor;
  if (red->servidor) {
    servidor = std::make_unique<apoyo::ErpEnServidor>(*red->servidor);
    llena(*servidor);
    if (!mide({QStringLiteral("servidor"), [&](comun::Sesion& s) { servidor->conecta(s); }}, red->rondas, b, r))
      return 1;
    resultados.emplace_back(QStringLiteral("servidor"), b, r);
    // Relay ports start at 3081, one per distance, and each Relevo lives only for its iteration.
    int puerto = 3081;
    for (double d : red->distancias) {
      bench::Relevo relevo(red->relevo, puerto, d);
      const QString nombre = QStringLiteral("a %1 ms").arg(d);
      const int p = puerto++;
      // p is copied into the lambda because puerto moves on before the next distance.
      if (!mide({nombre, [&, p](comun::Sesion& s) { servidor->conecta(s, p); }}, red->rondas, b, r)) return 1;
      resultados.emplace_back(nombre, b, r);
    }
  }
  std::printf("\nOrden de %d líneas, medianas de %d rondas:\n", kLineas, red->rondas);
  // A zero baseline prints a ratio of 0 instead of dividing by zero.
  for (const auto& [nombre, base, revision] : resultados)
    std::printf("  %-12s revisión %7.1f ms / lectura sola %7.1f ms = %.2f\n", qPrintable(nombre), revision, base,
                base > 0 ? revision / base : 0.0);
  bench::viajes("revisión", kLineas);
  return 0;
}
