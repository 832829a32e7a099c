// Opening a saved count and a saved inventory movement of 2,000 articles:
// what the count window reads for a pending count (its lines, then every
// article's stock in its warehouse) and what the movement window reads for
// a stored movement (the same for its lines). Embedded, and when given a
// server through it and through distancia.py at the distances asked for
// (relays on ports 3161 and up), with the round trips each open paid.
//
//   FIREBIRD_LOCK=/tmp/fblock-bench ./bench_apertura [ARTICULOS] [--rondas=5]
//   QUOLMERA_FB_SERVIDOR=localhost QUOLMERA_FB_CLAVE=... QUOLMERA_DISTANCIA=.../distancia.py
//     ./bench_apertura --distancias=1,10

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_servidor.h"
#include "apoyo/erp_temporal.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "inventario/captura_clave.h"
#include "inventario/carga_conteo.h"
#include "inventario/conteo_store.h"
#include "inventario/movimiento_store.h"
#include "red.h"

#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

int kArticulos = 2000;
constexpr int kAlmacen = 19;
const QDateTime kCaptura(QDate(2024, 5, 10), QTime(9, 0));

double ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

struct Guardados {
  int conteo = 0;
  int movimiento = 0;
};

// A pending count and an applied exit of one line per article, saved through the program.
Guardados guarda(comun::Sesion& s) {
  QString folio = QStringLiteral("F00000001");
  comun::ValorRegistro({}, QStringLiteral("Quolmera"), QStringLiteral("Inventarios"), QStringLiteral("Folio Inventario"),
                       folio, false);
  std::vector<int> ids;
  {
    fb::Query q(s.fbDatabase, s.fbViewTrans);
    q.setSql(QStringLiteral("SELECT ARTICULO_ID FROM ARTICULOS WHERE NOMBRE STARTING WITH 'ARTICULO ' ORDER BY ARTICULO_ID"));
    q.exec();
    while (q.fetch()) ids.push_back(q.campo(0).aInt());
    s.fbViewTrans.commit();
  }
  std::vector<inventario::LineaConteo> conteo;
  std::vector<inventario::LineaMovimiento> movimiento;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    inventario::LineaConteo l;
    l.ID_Articulo = ids[i];
    l.Clave = QStringLiteral("B%1").arg(i + 1);
    l.Cantidad = 1 + static_cast<double>(i % 5);
    l.Fecha_Hora = kCaptura.addSecs(static_cast<int>(i));
    l.Fecha = kCaptura.date();
    conteo.push_back(l);
    movimiento.push_back({.ID = 0, .ID_Articulo = ids[i], .Clave = l.Clave, .Nombre = QStringLiteral("ARTICULO %1").arg(i + 1),
                          .Unidad = QStringLiteral("PZA"), .Cantidad = 2, .Existencia = 0, .Costo = 0});
  }
  inventario::DocumentoConteo dc;
  dc.Almacen_ID = kAlmacen;
  dc.FechaDocumento = kCaptura.date();
  dc.FechaCreacion = kCaptura;
  dc.Descripcion = QStringLiteral("Conteo para abrir");
  dc.Editado = true;
  inventario::ConteoStore(s).GuardarInventario(dc, conteo);
  inventario::DocumentoMovimiento dm;
  dm.Almacen_ID = kAlmacen;
  dm.Concepto_ID = 29;  // "Consumo"
  dm.Concepto = QStringLiteral("Consumo");
  dm.Naturaleza = QStringLiteral("S");
  dm.Fecha = kCaptura.date();
  dm.Descripcion = QStringLiteral("Movimiento para abrir");
  dm.Editado = true;
  inventario::MovimientoStore store(s);
  store.DecideSucursal(dm);
  store.GuardarInventario(dm, movimiento, {});
  return {dc.ID_Elegido, dm.ID_Elegido};
}

struct Tiempos {
  double conteo = 0, movimiento = 0;
};

bool mide(const QString& lugar, const std::function<void(comun::Sesion&)>& conecta, const Guardados& g, int rondas,
          Tiempos& r) {
  comun::Sesion sesion;
  conecta(sesion);
  std::vector<double> conteo, movimiento;
  for (int i = 0; i < rondas; ++i) {
    QElapsedTimer t;
    std::size_t lineasConteo = 0, lineasMovimiento = 0;
    t.start();
    {
      bench::CuentaViajes cuenta(QStringLiteral("abrir un conteo"));
      inventario::CapturaClave existencias(sesion);
      inventario::CargaConteo carga(sesion, existencias);
      lineasConteo = carga.LineasPropias({g.conteo}, false).size();
      carga.Escritorio(g.conteo);
      sesion.CommitUpdate();
    }
    conteo.push_back(ms(t));
    t.restart();
    {
      bench::CuentaViajes cuenta(QStringLiteral("abrir un movimiento"));
      inventario::CapturaClave existencias(sesion);
      lineasMovimiento = inventario::MovimientoStore(sesion).LineasConExistencia(g.movimiento, kAlmacen, existencias).size();
      sesion.CommitUpdate();
    }
    movimiento.push_back(ms(t));
    if (lineasConteo != static_cast<std::size_t>(kArticulos) || lineasMovimiento != static_cast<std::size_t>(kArticulos)) {
      std::printf("%s: se leyeron %zu líneas del conteo y %zu del movimiento\n", qPrintable(lugar), lineasConteo,
                  lineasMovimiento);
      return false;
    }
    std::printf("%s, ronda %d: conteo %.0f ms, movimiento %.0f ms\n", qPrintable(lugar), i + 1, conteo.back(),
                movimiento.back());
  }
  comun::Sesion::instalar(nullptr);
  r = {bench::mediana(conteo), bench::mediana(movimiento)};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const auto red = bench::Red::lee(argc, argv);
  if (!red) return 2;
  if (red->resto.size() == 1) kArticulos = std::max(1, red->resto[0].toInt());
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  apoyo::aseguraAplicacion();
  apoyo::DialogosGuion guion;
  std::printf("Preparando: %d artículos, un conteo y un movimiento de una línea por artículo...\n", kArticulos);
  try {
    apoyo::ErpTemporal erp({.conDemo = false, .conSucursales = false, .instalada = true});
    bench::llenaArticulos(erp, kArticulos);
    Guardados g;
    {
      comun::Sesion s;
      erp.conecta(s);
      g = guarda(s);
      comun::Sesion::instalar(nullptr);
    }
    Tiempos incrustado;
    if (!mide(QStringLiteral("incrustado"), [&](comun::Sesion& s) { erp.conecta(s); }, g, red->rondas, incrustado))
      return 1;
    std::unique_ptr<apoyo::ErpEnServidor> servidor;
    std::optional<Tiempos> enServidor;
    std::vector<std::pair<double, Tiempos>> lejos;
    if (red->servidor) {
      servidor = std::make_unique<apoyo::ErpEnServidor>(*red->servidor);
      bench::llenaArticulos(*servidor, kArticulos);
      Guardados gs;
      {
        comun::Sesion s;
        servidor->conecta(s);
        gs = guarda(s);
        comun::Sesion::instalar(nullptr);
      }
      Tiempos t;
      if (!mide(QStringLiteral("servidor"), [&](comun::Sesion& s) { servidor->conecta(s); }, gs, red->rondas, t)) return 1;
      enServidor = t;
      int puerto = 3161;
      for (double d : red->distancias) {
        bench::Relevo relevo(red->relevo, puerto, d);
        const int p = puerto++;
        if (!mide(QStringLiteral("a %1 ms").arg(d), [&, p](comun::Sesion& s) { servidor->conecta(s, p); }, gs,
                  red->rondas, t))
          return 1;
        lejos.emplace_back(d, t);
      }
    }
    std::printf("\nAbrir un documento guardado de %d artículos, medianas de %d rondas.\n", kArticulos, red->rondas);
    for (const auto& [que, campo] : {std::pair{"abrir un conteo", &Tiempos::conteo},
                                     std::pair{"abrir un movimiento", &Tiempos::movimiento}}) {
      std::printf("\n%s:\n", que);
      std::vector<std::pair<double, double>> d;
      for (const auto& [dist, t] : lejos) d.emplace_back(dist, t.*campo);
      bench::resumen(incrustado.*campo, enServidor ? std::optional<double>((*enServidor).*campo) : std::nullopt, d,
                     kArticulos, QString::fromUtf8(que));
    }
  } catch (const std::exception& e) {
    std::printf("falló: %s\n", e.what());
    return 1;
  }
  return 0;
}
