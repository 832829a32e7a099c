// Saving a large count: a new count of 20,000 lines over 5,000 articles
// stored through the store (GuardarInventario: header, lines, local folio),
// five rounds, the median printed. Each round checks that the count's lines
// are the ones given, the same at every place.
//
// Embedded by default; through the Firebird server too when it is given,
// and through distancia.py at the distances asked for. From the two
// farthest distances it works out the round trips per line.
//
//   FIREBIRD_LOCK=/tmp/fblock-bench ./bench_guardado_conteo [ARTICULOS] [--rondas=5]
//   QUOLMERA_FB_SERVIDOR=localhost QUOLMERA_FB_CLAVE=... QUOLMERA_DISTANCIA=.../distancia.py ./bench_guardado_conteo --distancias=1,10

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_servidor.h"
#include "apoyo/erp_temporal.h"
#include "comun/registro.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "inventario/conteo_store.h"
#include "red.h"

#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

int kArticulos = 5000;
constexpr int kLineasPorArticulo = 4;
constexpr int kAlmacen = 19;
const QDateTime kCaptura(QDate(2024, 5, 10), QTime(9, 0));

// The window's lines: each article counted on four lines through the day.
std::vector<inventario::LineaConteo> lineas(fb::Database& db) {
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  q.setSql(QStringLiteral("SELECT ARTICULO_ID, CLAVE_ARTICULO FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO STARTING WITH 'B' "
                          "ORDER BY ARTICULO_ID"));
  q.exec();
  std::vector<inventario::LineaConteo> r;
  while (q.fetch()) {
    for (int j = 0; j < kLineasPorArticulo; ++j) {
      inventario::LineaConteo l;
      l.ID_Articulo = q.campo(0).aInt();
      l.Clave = q.campo(1).aString();
      l.Cantidad = 1 + (l.ID_Articulo + j) % 3 + 0.25 * j;
      l.Fecha_Hora = kCaptura.addSecs(60 * ((l.ID_Articulo * 13 + j * 97) % 480));
      l.Fecha = l.Fecha_Hora.date();
      r.push_back(l);
    }
  }
  tr.commit();
  return r;
}

// The stored lines of a count, in the order they were stored.
QStringList guardadas(fb::Database& db, int documento) {
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  q.setSql(QStringLiteral("SELECT ARTICULO_ID, ARTICULO_CLAVE, CANTIDAD, F_CAPTURA, FECHA, U_CAPTURA, ALMACEN_ID "
                          "FROM KVR_INVENTARIO_FISICO_DET WHERE KVR_IN_ID = :d ORDER BY KVR_IND_ID"));
  q.bind(QStringLiteral("d"), documento);
  q.exec();
  QStringList r;
  while (q.fetch()) {
    QStringList c;
    for (int i = 0; i < q.numCampos(); ++i) c << q.campo(i).aString();
    r << c.join(u'|');
  }
  tr.commit();
  return r;
}

struct Lugar {
  QString nombre;
  std::function<fb::ParametrosConexion()> empresa;
  std::function<void(comun::Sesion&)> conecta;
};

// `rondas` saves of the same lines at `lugar`; false when one fails or
// stores other lines than the first save anywhere.
bool mide(const Lugar& lugar, int rondas, QStringList& referencia, double& ms, apoyo::DialogosGuion& guion) {
  comun::Sesion sesion;
  lugar.conecta(sesion);
  // Each place's saves take folios of their own (the distances share the server's database).
  static int serie = 0;
  QString folio = QStringLiteral("G%1").arg(++serie * 1000, 8, 10, QLatin1Char('0'));
  comun::ValorRegistro(QString(), QStringLiteral("Quolmera"), QStringLiteral("Inventarios"),
                       QStringLiteral("Folio Inventario"), folio, false);
  fb::Database db;
  db.conectar(lugar.empresa());
  const std::vector<inventario::LineaConteo> ls = lineas(db);
  std::vector<double> tiempos;
  for (int i = 0; i < rondas; ++i) {
    inventario::DocumentoConteo doc;
    doc.Almacen_ID = kAlmacen;
    doc.FechaDocumento = kCaptura.date();
    doc.FechaCreacion = kCaptura;
    doc.Descripcion = QStringLiteral("Conteo grande");
    doc.Editado = true;
    inventario::ConteoStore store(sesion);
    QElapsedTimer t;
    t.start();
    QString falla;
    try {
      bench::CuentaViajes cuenta(QStringLiteral("guardado"));
      store.GuardarInventario(doc, ls);
    } catch (const comun::Rechazo& r) {
      falla = r.texto();
    }
    tiempos.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    if (!falla.isEmpty()) {
      std::printf("El guardado falló: %s\n", qPrintable(falla));
      return false;
    }
    const QStringList escritas = guardadas(db, doc.ID_Elegido);
    if (referencia.isEmpty()) referencia = escritas;
    if (escritas != referencia || escritas.size() != static_cast<int>(ls.size())) {
      std::printf("%s, ronda %d: el guardado no escribió las líneas dadas\n", qPrintable(lugar.nombre), i + 1);
      return false;
    }
    std::printf("%s, ronda %d: guardado %.0f ms\n", qPrintable(lugar.nombre), i + 1, tiempos.back());
    bench::borraRonda(db, {doc.ID_Elegido});
  }
  comun::Sesion::instalar(nullptr);
  ms = bench::mediana(tiempos);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const auto red = bench::Red::lee(argc, argv);
  if (!red) return 2;
  if (red->resto.size() == 1) kArticulos = std::max(1, red->resto[0].toInt());
  const int lineas = kArticulos * kLineasPorArticulo;
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  apoyo::aseguraAplicacion();
  apoyo::DialogosGuion guion;
  std::printf("Llenando: %d artículos, %d líneas por conteo...\n", kArticulos, lineas);

  QStringList referencia;
  apoyo::ErpTemporal erp({.conDemo = false, .conSucursales = false, .instalada = true});
  bench::llenaArticulos(erp, kArticulos);
  double incrustado = 0, enServidor = 0;
  if (!mide({QStringLiteral("incrustado"), [&] { return erp.parametros(erp::Base::Empresa); },
             [&](comun::Sesion& s) { erp.conecta(s); }},
            red->rondas, referencia, incrustado, guion))
    return 1;

  std::unique_ptr<apoyo::ErpEnServidor> servidor;
  std::vector<std::pair<double, double>> lejos;
  if (red->servidor) {
    std::printf("Creando el ERP en el servidor %s...\n", qPrintable(red->servidor->direccion));
    servidor = std::make_unique<apoyo::ErpEnServidor>(*red->servidor);
    bench::llenaArticulos(*servidor, kArticulos);
    auto lugar = [&](int puerto, const QString& nombre) {
      return Lugar{nombre, [&, puerto] { return servidor->parametros(erp::Base::Empresa, puerto); },
                   [&, puerto](comun::Sesion& s) { servidor->conecta(s, puerto); }};
    };
    if (!mide(lugar(0, QStringLiteral("servidor")), red->rondas, referencia, enServidor, guion)) return 1;
    int puerto = 3071;
    for (double d : red->distancias) {
      bench::Relevo relevo(red->relevo, puerto, d);
      double ms = 0;
      if (!mide(lugar(puerto++, QStringLiteral("a %1 ms").arg(d)), red->rondas, referencia, ms, guion)) return 1;
      lejos.emplace_back(d, ms);
    }
  }

  std::printf("\nGuardado de un conteo de %d líneas (%d artículos), medianas de %d rondas; las mismas líneas en "
              "cada una:\n", lineas, kArticulos, red->rondas);
  bench::resumen(incrustado, servidor ? std::optional<double>(enServidor) : std::nullopt, lejos, lineas,
                 QStringLiteral("guardado"));
  return 0;
}
