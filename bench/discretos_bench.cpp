// Serial numbers of purchase lines: "Aceptar" of the serial dialog on 1,000
// new serials and on the same 1,000 once known, against the same statement
// through the Firebird layer alone (ratio, goal 1.3 or less), with the round
// trips of one acceptance counted at each distance (goal under 0.01 a
// serial); the serial dialog opened on an article of 100,000 serials against
// the bare select of them (goal 1.3 or less); and a typed serial to its
// accepted row in that dialog (median, goal under 5 ms).
//
// The dialog reads with the article's serials whether each one is in stock
// in the document's warehouse, and judges a typed serial by that instead of
// asking the server for each one; the baseline of the opening is therefore
// the same select, stock included, since the bare select of ids and keys
// alone did less than the dialog must.
// Embedded and, when given a server, through it and through distancia.py
// at the distances asked for.
//
//   FIREBIRD_LOCK=/tmp/fblock-bench ./bench_discretos [--rondas=5]
//   QUOLMERA_FB_SERVIDOR=localhost QUOLMERA_FB_CLAVE=... QUOLMERA_DISTANCIA=.../distancia.py ./bench_discretos --distancias=1,10

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_servidor.h"
#include "apoyo/erp_temporal.h"
#include "compras/discretos.h"
#include "compras/inv_numseries.h"
#include "comun/sesion.h"
#include "plataforma/datos/memtable.h"
#include "red.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <tuple>

namespace {

constexpr int kSeries = 1000;
constexpr int kEnCatalogo = 100000;
constexpr int kTecleadas = 50;
constexpr int kNuevas = 9001;     // the article the acceptances give new serials
constexpr int kCienMil = 9002;    // the article with 100,000 serials, half in stock here
constexpr int kAlmacen = 901;

double ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

template <class Erp>
void prepara(const Erp& erp) {
  erp.ejecuta(erp::Base::Empresa, QStringLiteral(
      "INSERT INTO ALMACENES (ALMACEN_ID, NOMBRE, NOMBRE_ABREV, ES_PREDET) VALUES (%1, 'Aquí', 'AQUI', 'N');\n"
      "INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, SEGUIMIENTO) VALUES (%2, 'Series nuevas', 'S');\n"
      "INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, SEGUIMIENTO) VALUES (%3, 'Cien mil series', 'S');\n"
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS\n"
      "DECLARE I INTEGER = 1; DECLARE ID INTEGER;\n"
      "BEGIN\n"
      "  WHILE (I <= %4) DO BEGIN\n"
      "    INSERT INTO ARTICULOS_DISCRETOS (ART_DISCRETO_ID, CLAVE, ARTICULO_ID, TIPO)\n"
      "      VALUES (-1, 'SN' || LPAD(:I, 6, '0'), %3, 'S') RETURNING ART_DISCRETO_ID INTO :ID;\n"
      "    IF (MOD(I, 2) = 0) THEN INSERT INTO EXIS_DISCRETOS VALUES (:ID, %1, 1);\n"
      "    I = I + 1;\n"
      "  END\n"
      "END^\n"
      "SET TERM ;^").arg(kAlmacen).arg(kNuevas).arg(kCienMil).arg(kEnCatalogo));
}

// The baseline: the acceptance's own statement run bare on an attachment of
// the layer's own: the keys packed as the store packs them, looked up and
// the new ones inserted in one statement, its ids read, one commit.
void aceptaSolo(fb::Database& db, const QStringList& claves) {
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  q.setParamCheck(false);
  q.setSql(compras::SqlDiscretos());
  std::vector<compras::LoteNuevo> lista;
  for (const QString& c : claves) lista.push_back({c, {}});
  std::vector<const compras::LoteNuevo*> punteros;
  for (const compras::LoteNuevo& l : lista) punteros.push_back(&l);
  std::vector<std::int64_t> ids;
  for (const QByteArray& texto : compras::EmpaquetaClaves(punteros)) {
    q.bind(0, kNuevas).bind(1, QStringLiteral("S")).bind(2, 1).bind(3, texto);
    q.exec();
    while (q.fetch()) compras::LeeIds(q.campo(0).aString(), ids);
  }
  if (ids.size() != static_cast<std::size_t>(claves.size())) std::printf("la referencia no obtuvo las series\n");
  tr.commit();
}

struct Lugar {
  QString nombre;
  std::function<void(comun::Sesion&)> conecta;
};

struct Tiempos {
  double nuevas = 0, conocidas = 0, nuevasSolo = 0, conocidasSolo = 0;
  double abre = 0, abreSolo = 0, tecleada = 0;
};

QStringList claves(const QString& prefijo) {
  QStringList r;
  for (int i = 0; i < kSeries; ++i) r << QStringLiteral("%1-%2").arg(prefijo).arg(i, 4, 10, QLatin1Char('0'));
  return r;
}

bool mide(const Lugar& lugar, int rondas, int ronda0, Tiempos& r, const apoyo::DialogosGuion& guion) {
  comun::Sesion sesion;
  lugar.conecta(sesion);
  compras::DiscretosStore store(sesion);
  fb::Database solo;
  solo.conectar(sesion.fbDatabase.parametros());
  std::vector<double> nuevas, conocidas, nuevasSolo, conocidasSolo, abre, abreSolo, tecleada;
  for (int i = 0; i < rondas; ++i) {
    const int ronda = ronda0 + i;
    const QStringList nuestras = claves(QStringLiteral("N%1").arg(ronda));
    const QStringList base = claves(QStringLiteral("B%1").arg(ronda));
    const std::vector<QString> v(nuestras.begin(), nuestras.end());
    QElapsedTimer t;
    try {
      t.start();
      std::optional<bench::CuentaViajes> cuenta(std::in_place, QStringLiteral("aceptar series nuevas"));
      const auto ids = store.ObtenerSeries(kNuevas, v);
      cuenta.reset();
      nuevas.push_back(ms(t));
      t.restart();
      cuenta.emplace(QStringLiteral("aceptar series conocidas"));
      const auto otra = store.ObtenerSeries(kNuevas, v);
      cuenta.reset();
      conocidas.push_back(ms(t));
      if (ids != otra || ids.size() != static_cast<std::size_t>(kSeries)) {
        std::printf("%s: las series conocidas no dieron sus ids\n", qPrintable(lugar.nombre));
        return false;
      }
    } catch (const comun::Rechazo& e) {
      std::printf("%s: la aceptación falló: %s\n", qPrintable(lugar.nombre), qPrintable(e.texto()));
      return false;
    }
    t.restart();
    aceptaSolo(solo, base);
    nuevasSolo.push_back(ms(t));
    t.restart();
    aceptaSolo(solo, base);
    conocidasSolo.push_back(ms(t));

    // The dialog opened on the article of 100,000 serials, against their bare select.
    t.restart();
    {
      fb::Transaction tr(solo);
      fb::Query q(solo, tr);
      q.setSql(compras::SqlSeriesArticulo());
      q.bind(QStringLiteral("art_id"), kCienMil).bind(QStringLiteral("alm"), kAlmacen);
      q.exec();
      std::vector<std::tuple<std::int64_t, QString, bool, bool>> filas;
      while (q.fetch())
        filas.emplace_back(q.campo(0).aInt64(), q.campo(1).aString(), q.campo(2).aInt() != 0, q.campo(3).aInt() != 0);
      if (filas.size() != static_cast<std::size_t>(kEnCatalogo)) std::printf("la referencia no leyó las series\n");
    }
    abreSolo.push_back(ms(t));
    t.restart();
    std::optional<bench::CuentaViajes> cuenta(std::in_place, QStringLiteral("abrir el diálogo"));
    compras::Tfinv_numseries d(store, kCienMil, kAlmacen);
    d.setEditable(true);
    d.show();
    cuenta.reset();
    abre.push_back(ms(t));
    if (d.mNum->recordCount() != kEnCatalogo) {
      std::printf("%s: el diálogo tiene %d series\n", qPrintable(lugar.nombre), d.mNum->recordCount());
      return false;
    }
    // Serials typed: from Enter to the accepted row (not in stock here, so each is taken).
    d.activateWindow();
    QTest::qWait(compras::Tfinv_numseries::kEsperaMs);
    for (int k = 0; k < kTecleadas; ++k) {
      // Each keystroke where the focus is: the first opens the cell, the rest go to its editor.
      for (QChar ch : QStringLiteral("SN%1").arg(2 * k + 1, 6, 10, QLatin1Char('0')))
        QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
      t.restart();
      {
        bench::CuentaViajes una(QStringLiteral("tomar una serie tecleada"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      }
      tecleada.push_back(ms(t));
    }
    if (!guion.textos().isEmpty()) {
      std::printf("%s: avisos al teclear: %s\n", qPrintable(lugar.nombre), qPrintable(guion.textos().join(u'|')));
      return false;
    }
    if (d.lista().series() != kTecleadas) {
      std::printf("%s: se tomaron %d de %d series tecleadas\n", qPrintable(lugar.nombre), d.lista().series(),
                  kTecleadas);
      return false;
    }
    d.hide();
    sesion.CommitUpdate();
    std::printf("%s, ronda %d: 1000 nuevas %.1f ms (capa sola %.1f), conocidas %.1f (%.1f), diálogo %.1f (select %.1f)\n",
                qPrintable(lugar.nombre), i + 1, nuevas.back(), nuevasSolo.back(), conocidas.back(),
                conocidasSolo.back(), abre.back(), abreSolo.back());
  }
  comun::Sesion::instalar(nullptr);
  using bench::mediana;
  r = {mediana(nuevas), mediana(conocidas), mediana(nuevasSolo), mediana(conocidasSolo),
       mediana(abre),   mediana(abreSolo),  mediana(tecleada)};
  return true;
}

void linea(const QString& donde, const Tiempos& t) {
  std::printf("  %s:\n"
              "    aceptar %d series nuevas %.1f ms, la capa sola %.1f ms, razón %.2f (meta <= 1.3)\n"
              "    aceptar %d series conocidas %.1f ms, la capa sola %.1f ms, razón %.2f (meta <= 1.3)\n"
              "    abrir el diálogo con %d series %.1f ms, el select solo %.1f ms, razón %.2f (meta <= 1.3)\n"
              "    serie tecleada a fila aceptada, mediana %.2f ms (meta < 5 ms)\n",
              qPrintable(donde), kSeries, t.nuevas, t.nuevasSolo, t.nuevas / t.nuevasSolo, kSeries, t.conocidas,
              t.conocidasSolo, t.conocidas / t.conocidasSolo, kEnCatalogo, t.abre, t.abreSolo, t.abre / t.abreSolo,
              t.tecleada);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const auto red = bench::Red::lee(argc, argv);
  if (!red) return 2;
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  // No box waits for a user: a notice here is a fault the run reports.
  apoyo::DialogosGuion guion;

  apoyo::ErpTemporal erp({.conDemo = false});
  prepara(erp);
  int ronda = 0;
  Tiempos incrustado, enServidor;
  if (!mide({QStringLiteral("incrustado"), [&](comun::Sesion& s) { erp.conecta(s); }}, red->rondas, ronda, incrustado, guion))
    return 1;
  ronda += red->rondas;

  std::unique_ptr<apoyo::ErpEnServidor> servidor;
  std::vector<std::pair<double, Tiempos>> lejos;
  if (red->servidor) {
    std::printf("Creando el ERP en el servidor %s...\n", qPrintable(red->servidor->direccion));
    servidor = std::make_unique<apoyo::ErpEnServidor>(*red->servidor);
    prepara(*servidor);
    auto lugar = [&](int puerto, const QString& nombre) {
      return Lugar{nombre, [&, puerto](comun::Sesion& s) { servidor->conecta(s, puerto); }};
    };
    if (!mide(lugar(0, QStringLiteral("servidor")), red->rondas, ronda, enServidor, guion)) return 1;
    ronda += red->rondas;
    int puerto = 3101;
    for (double d : red->distancias) {
      bench::Relevo relevo(red->relevo, puerto, d);
      Tiempos t;
      if (!mide(lugar(puerto++, QStringLiteral("a %1 ms").arg(d)), red->rondas, ronda, t, guion)) return 1;
      ronda += red->rondas;
      lejos.emplace_back(d, t);
    }
  }

  std::printf("\nSeries de compras, medianas de %d rondas:\n", red->rondas);
  linea(QStringLiteral("incrustado"), incrustado);
  if (servidor) linea(QStringLiteral("servidor"), enServidor);
  for (const auto& [d, t] : lejos) linea(QStringLiteral("a %1 ms de ida y vuelta").arg(d), t);
  bench::viajes("aceptar series nuevas", kSeries);
  bench::viajes("aceptar series conocidas", kSeries);
  bench::viajes("abrir el diálogo");
  bench::viajes("tomar una serie tecleada");
  return 0;
}
