// Purchase lines at the counter: the currency change of a document of 1,000
// lines, and 1,000 keys scanned into a document of 1,000 lines, each against
// the same work done with bare statements (one call per line), embedded,
// through the server and at the distances asked for.
//
// The round trips of the currency change are held to the goal of the
// actions that carry a whole document (open, save, send, import): under
// 0.01 a line. The keys' are not: each scanned key is a user action of its
// own, and its line must come back from the server before the clerk scans
// the next, so it pays at least one round trip whatever else is done. What
// a key at the counter must not pay is more than that, nor more in a long
// document than in a short one: its figure is the round trips a key, one at
// most (the key looked up and its article's reads made in one statement).
//
//   bench_lineas_compra [--distancias=1,10] [--rondas=5] [lineas]

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/sesion.h"
#include "compras/lineas_compra.h"
#include "lecturas_agrega.h"
#include "red.h"

#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

int kLineas = 1000;
constexpr int kProveedor = 700;
constexpr int kDolares = 431;

// The supplier, the dollar and 2 × kLineas articles "ARTICULO i" with the key
// "B i", each with the supplier's price i / 10 and a 16 % tax.
template <class Erp>
void llena(const Erp& erp) {
  erp.ejecuta(erp::Base::Empresa, QStringLiteral(
      "INSERT INTO MONEDAS (MONEDA_ID, NOMBRE, CLAVE_FISCAL, SIMBOLO, ES_MONEDA_LOCAL, ES_PREDET) "
      "VALUES (431, 'Dólar', 'USD', 'US$', 'N', 'N');\n"
      "INSERT INTO TIPOS_CAMBIO (TIPO_CAMBIO_ID, MONEDA_ID, FECHA, TIPO_CAMBIO) VALUES (-1, 431, CURRENT_DATE - 10, 20);\n"
      "INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, ESTATUS, MONEDA_ID) VALUES (700, 'Uno', 'N', 1);\n"
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS\n"
      "DECLARE I INTEGER = 1; DECLARE A INTEGER;\n"
      "BEGIN\n"
      "  WHILE (I <= %1) DO BEGIN\n"
      "    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA, UNIDAD_COMPRA) VALUES (-1, 'ARTICULO ' || :I, 'PZA', 'PZA')\n"
      "      RETURNING ARTICULO_ID INTO :A;\n"
      "    INSERT INTO CLAVES_ARTICULOS VALUES (-1, 'B' || :I, :A, 17);\n"
      "    INSERT INTO PRECIOS_COMPRA (PRECIO_COMPRA_ID, ARTICULO_ID, PROVEEDOR_ID, PRECIO_UNITARIO, MONEDA_ID) "
      "      VALUES (-1, :A, 700, :I / 10.0, 1);\n"
      "    INSERT INTO IMPUESTOS_ARTICULOS VALUES (-1, :A, 30);\n"
      "    I = I + 1;\n"
      "  END\n"
      "END^\n"
      "SET TERM ;^").arg(2 * kLineas));
}

struct Lugar {
  QString nombre;
  std::function<void(comun::Sesion&)> conecta;
};

struct Medianas {
  double baseCambio = 0, cambio = 0, baseClaves = 0, claves = 0;
};

double ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// The bare conversion: one call per line.
double baseCambio(comun::Sesion& s, const std::vector<compras::LineaCompra>& lineas) {
  fb::Query q(s.fbDatabase, s.fbUpdateTrans);
  q.setSql(QStringLiteral("EXECUTE PROCEDURE CONVIERTE_PRECIO_UNIT(:P, :A, CURRENT_DATE, :D, 'S')"));
  QElapsedTimer t;
  t.start();
  for (const auto& l : lineas) {
    q.bind(QStringLiteral("P"), l.Importe);
    q.bind(QStringLiteral("A"), l.MonedaID);
    q.bind(QStringLiteral("D"), kDolares);
    (void)q.unaFila();
  }
  return ms(t);
}

// The bare add of a scanned key: its lookup, the article, its price, its discount.
double baseClaves(comun::Sesion& s, int desde) {
  fb::Query clave(s.fbDatabase, s.fbUpdateTrans);
  clave.setSql(QStringLiteral("SELECT ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = :C"));
  bench::LecturasAgregaArt lecturas(s);
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < kLineas; ++i) {
    clave.bind(QStringLiteral("C"), QStringLiteral("B%1").arg(desde + i));
    const int id = clave.unaFila()->campos[0].aInt();
    lecturas.lee(kProveedor, id);
  }
  return ms(t);
}

bool mide(const Lugar& lugar, int rondas, Medianas& m) {
  comun::Sesion sesion;
  lugar.conecta(sesion);
  compras::LineasCompraStore store(sesion);
  compras::EncabezadoCompra enc;
  enc.editando = true;
  enc.CveProv = kProveedor;
  std::vector<double> bc, c, bk, k;
  for (int r = 0; r < rondas; ++r) {
    // A document of kLineas lines in pesos, the articles 1 .. kLineas.
    enc.vMonedas = QStringLiteral("1");
    compras::LineasCompra lineas(store, enc);
    lineas.nuevo();
    for (int i = 1; i <= kLineas; ++i) {
      if (lineas.conArticulo(lineas.filas() - 1)) lineas.agregaBlanca();
      lineas.tomaClave(lineas.filas() - 1, QStringLiteral("B%1").arg(i), true);
    }
    const std::vector<compras::LineaCompra> cargadas = lineas.lineas();
    bc.push_back(baseCambio(sesion, cargadas));
    enc.vMonedas = QString::number(kDolares);
    QElapsedTimer t;
    t.start();
    {
      bench::CuentaViajes cuenta(QStringLiteral("cambio de moneda"));
      lineas.CambioCostos();
    }
    c.push_back(ms(t));
    if (lineas.linea(kLineas - 1).Importe != compras::Dinero::dePesos(kLineas).porcentaje(0.5)) {
      std::printf("La conversión no dio lo esperado\n");
      return false;
    }
    // kLineas keys more, scanned one after another.
    t.start();
    {
      bench::CuentaViajes cuenta(QStringLiteral("claves"));
      for (int i = 0; i < kLineas; ++i) {
        if (lineas.conArticulo(lineas.filas() - 1)) lineas.agregaBlanca();
        lineas.tomaClave(lineas.filas() - 1, QStringLiteral("B%1").arg(kLineas + 1 + i), true);
      }
    }
    k.push_back(ms(t));
    bk.push_back(baseClaves(sesion, kLineas + 1));
    if (lineas.totales().Partidas != 2 * kLineas) {
      std::printf("Faltan líneas: %d\n", lineas.totales().Partidas);
      return false;
    }
    std::printf("%s, ronda %d: cambio de moneda %.0f ms (baseline %.0f), %d claves %.0f ms (baseline %.0f)\n",
                qPrintable(lugar.nombre), r + 1, c.back(), bc.back(), kLineas, k.back(), bk.back());
    sesion.RollbackUpdate();
  }
  comun::Sesion::instalar(nullptr);
  m = {bench::mediana(bc), bench::mediana(c), bench::mediana(bk), bench::mediana(k)};
  return true;
}

void imprime(const QString& nombre, const Medianas& m) {
  std::printf("  %-12s cambio de moneda %6.0f ms / baseline %6.0f ms = %.2f; claves %6.0f ms / baseline %6.0f ms = %.2f\n",
              qPrintable(nombre), m.cambio, m.baseCambio, m.baseCambio > 0 ? m.cambio / m.baseCambio : 0.0, m.claves,
              m.baseClaves, m.baseClaves > 0 ? m.claves / m.baseClaves : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  const auto red = bench::Red::lee(argc, argv);
  if (!red) return 2;
  if (!red->resto.empty()) kLineas = std::max(1, red->resto[0].toInt());
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  apoyo::aseguraAplicacion();
  apoyo::DialogosGuion guion;
  std::vector<std::pair<QString, Medianas>> resultados;

  apoyo::ErpTemporal erp({.conDemo = false});
  llena(erp);
  Medianas m;
  if (!mide({QStringLiteral("incrustado"), [&](comun::Sesion& s) { erp.conecta(s); }}, red->rondas, m)) return 1;
  resultados.emplace_back(QStringLiteral("incrustado"), m);

  std::unique_ptr<apoyo::ErpEnServidor> servidor;
  if (red->servidor) {
    servidor = std::make_unique<apoyo::ErpEnServidor>(*red->servidor);
    llena(*servidor);
    if (!mide({QStringLiteral("servidor"), [&](comun::Sesion& s) { servidor->conecta(s); }}, red->rondas, m)) return 1;
    resultados.emplace_back(QStringLiteral("servidor"), m);
    int puerto = 3071;
    for (double d : red->distancias) {
      bench::Relevo relevo(red->relevo, puerto, d);
      const QString nombre = QStringLiteral("a %1 ms").arg(d);
      const int p = puerto++;
      if (!mide({nombre, [&, p](comun::Sesion& s) { servidor->conecta(s, p); }}, red->rondas, m)) return 1;
      resultados.emplace_back(nombre, m);
    }
  }
  std::printf("\n%d líneas, medianas de %d rondas:\n", kLineas, red->rondas);
  for (const auto& [nombre, med] : resultados) imprime(nombre, med);
  bench::viajes("cambio de moneda", kLineas);
  bench::imprimeViajesPor(QStringLiteral("claves"), kLineas, QStringLiteral("clave"), 1);
  return 0;
}
