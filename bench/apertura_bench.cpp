// Opening a saved count and a saved inventory movement of 2,000 articles:
// what the count window reads for a pending count (its lines, then every
// article's stock in its warehouse) and what the movement window reads for
// a stored movement (the same for its lines). Embedded, and when given a
// server through it and through distancia.py at the distances asked for
// (relays on ports 3161 and up), with the round trips each open paid.
// Each ratio to the embedded open is the median of the rounds' own: a round
// opens the documents embedded and at the place back to back, so the
// machine's drift over seconds weighs on both.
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
#include <memory>
#include <optional>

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

// One open of each document on `sesion`: the count's and the movement's times in ms.
struct Apertura {
  double conteo = 0, movimiento = 0;
};

std::optional<Apertura> abre(comun::Sesion& sesion, const Guardados& g, const QString& lugar) {
  comun::Sesion::instalar(&sesion);
  QElapsedTimer t;
  std::size_t lineasConteo = 0, lineasMovimiento = 0;
  Apertura a;
  t.start();
  {
    bench::CuentaViajes cuenta(QStringLiteral("abrir un conteo"));
    inventario::CapturaClave existencias(sesion);
    inventario::CargaConteo carga(sesion, existencias);
    lineasConteo = carga.LineasPropias({g.conteo}, false).size();
    carga.Escritorio(g.conteo);
    sesion.CommitUpdate();
  }
  a.conteo = ms(t);
  t.restart();
  {
    bench::CuentaViajes cuenta(QStringLiteral("abrir un movimiento"));
    inventario::CapturaClave existencias(sesion);
    lineasMovimiento = inventario::MovimientoStore(sesion).LineasConExistencia(g.movimiento, kAlmacen, existencias).size();
    sesion.CommitUpdate();
  }
  a.movimiento = ms(t);
  if (lineasConteo != static_cast<std::size_t>(kArticulos) || lineasMovimiento != static_cast<std::size_t>(kArticulos)) {
    std::printf("%s: se leyeron %zu líneas del conteo y %zu del movimiento\n", qPrintable(lugar), lineasConteo,
                lineasMovimiento);
    return std::nullopt;
  }
  return a;
}

// A place the documents are opened at, against the embedded engine: each
// round opens them embedded and there back to back and keeps each round's
// ratio, since the machine's pace drifts over seconds and two opens a few
// hundred milliseconds apart share it, where two medians taken one after the
// other do not.
struct Medidas {
  Apertura ms;      // medians of the place's own times
  Apertura razon;   // medians of the rounds' ratios to the embedded open
};

std::optional<Medidas> mide(const QString& lugar, comun::Sesion& incrustada, const Guardados& gi,
                            comun::Sesion& sesion, const Guardados& g, int rondas) {
  std::vector<double> conteo, movimiento, razonConteo, razonMovimiento;
  for (int i = 0; i < rondas; ++i) {
    const auto base = abre(incrustada, gi, QStringLiteral("incrustado"));
    const auto alla = abre(sesion, g, lugar);
    if (!base || !alla) return std::nullopt;
    conteo.push_back(alla->conteo);
    movimiento.push_back(alla->movimiento);
    razonConteo.push_back(alla->conteo / base->conteo);
    razonMovimiento.push_back(alla->movimiento / base->movimiento);
    std::printf("%s, ronda %d: conteo %.0f ms (incrustado %.0f), movimiento %.0f ms (incrustado %.0f)\n",
                qPrintable(lugar), i + 1, alla->conteo, base->conteo, alla->movimiento, base->movimiento);
  }
  return Medidas{{bench::mediana(conteo), bench::mediana(movimiento)},
                 {bench::mediana(razonConteo), bench::mediana(razonMovimiento)}};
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
    comun::Sesion incrustada;
    erp.conecta(incrustada);
    std::vector<double> conteo, movimiento;
    for (int i = 0; i < red->rondas; ++i) {
      const auto a = abre(incrustada, g, QStringLiteral("incrustado"));
      if (!a) return 1;
      conteo.push_back(a->conteo);
      movimiento.push_back(a->movimiento);
      std::printf("incrustado, ronda %d: conteo %.0f ms, movimiento %.0f ms\n", i + 1, a->conteo, a->movimiento);
    }
    const Apertura enIncrustado{bench::mediana(conteo), bench::mediana(movimiento)};
    std::unique_ptr<apoyo::ErpEnServidor> servidor;
    std::optional<Medidas> enServidor;
    std::vector<std::pair<double, Medidas>> lejos;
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
      {
        comun::Sesion s;
        servidor->conecta(s);
        enServidor = mide(QStringLiteral("servidor"), incrustada, g, s, gs, red->rondas);
        comun::Sesion::instalar(nullptr);
        if (!enServidor) return 1;
      }
      int puerto = 3161;
      for (double d : red->distancias) {
        bench::Relevo relevo(red->relevo, puerto, d);
        comun::Sesion s;
        servidor->conecta(s, puerto++);
        const auto m = mide(QStringLiteral("a %1 ms").arg(d), incrustada, g, s, gs, red->rondas);
        comun::Sesion::instalar(nullptr);
        if (!m) return 1;
        lejos.emplace_back(d, *m);
      }
    }
    comun::Sesion::instalar(nullptr);
    std::printf("\nAbrir un documento guardado de %d artículos, medianas de %d rondas; cada razón, la mediana de las\n"
                "de cada ronda, abierto incrustado y allá uno tras otro.\n",
                kArticulos, red->rondas);
    for (const auto& [que, campo] : {std::pair{"abrir un conteo", &Apertura::conteo},
                                     std::pair{"abrir un movimiento", &Apertura::movimiento}}) {
      std::printf("\n%s:\n", que);
      std::vector<std::pair<double, bench::Pareado>> d;
      for (const auto& [dist, m] : lejos) d.emplace_back(dist, bench::Pareado{m.ms.*campo, m.razon.*campo});
      bench::resumen(enIncrustado.*campo,
                     enServidor ? std::optional<bench::Pareado>({enServidor->ms.*campo, enServidor->razon.*campo})
                                : std::nullopt,
                     d, kArticulos, QString::fromUtf8(que));
    }
  } catch (const std::exception& e) {
    std::printf("falló: %s\n", e.what());
    return 1;
  }
  return 0;
}
