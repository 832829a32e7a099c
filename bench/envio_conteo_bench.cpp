// Sending a large count: 20,000 lines over 5,000 articles in a warehouse
// with 50,000 movement lines, sent through the store, against a baseline
// that does the same work with the Firebird layer alone (one grouped query
// for the corrections, every other statement prepared once, one round of
// statements per article). Each round sends a fresh count of its own both
// ways and checks that the store wrote the same ERP lines and stock
// snapshot as the baseline; five rounds, the median of each is printed.
//
// Embedded by default; through the Firebird server too when it is given,
// and through distancia.py at the distances asked for (the baseline, a
// round trip per article, runs embedded and on the server only). From the
// two farthest distances it works out the round trips per line.
//
//   FIREBIRD_LOCK=/tmp/fblock-bench ./bench_envio_conteo [ARTICULOS MOVIMIENTOS] [--rondas=5]
//   QUOLMERA_FB_SERVIDOR=localhost QUOLMERA_FB_CLAVE=... QUOLMERA_DISTANCIA=.../distancia.py ./bench_envio_conteo --distancias=1,10

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_servidor.h"
#include "apoyo/erp_temporal.h"
#include "comun/folios.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "inventario/envio_conteo.h"
#include "plataforma/sistema/reloj.h"
#include "red.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// The sizes of the issue; `bench_envio_conteo ARTICULOS MOVIMIENTOS` runs a smaller case.
int kArticulos = 5000;
constexpr int kLineasPorArticulo = 4;
int kMovimientos = 50000;
constexpr int kAlmacen = 19;
const QDateTime kCaptura(QDate(2024, 5, 10), QTime(9, 0));
const QDateTime kEnvio(QDate(2024, 5, 10), QTime(18, 0));

// Articles with one key each, and the movements: one line each, spread over
// the articles and over the day before and the day of the count; a tenth
// cancelled and a tenth not applied.
template <class Erp>
void llenaErp(const Erp& erp) {
  bench::llenaArticulos(erp, kArticulos);
  erp.ejecuta(erp::Base::Empresa, QStringLiteral(
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS\n"
      "DECLARE I INTEGER = 0; DECLARE D INTEGER; DECLARE A INTEGER; DECLARE N CHAR(1);\n"
      "DECLARE M TIMESTAMP;\n"
      "BEGIN\n"
      "  WHILE (I < %1) DO BEGIN\n"
      "    SELECT ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = 'B' || (1 + MOD(:I, %2)) INTO :A;\n"
      "    N = IIF(MOD(:I, 2) = 0, 'E', 'S');\n"
      "    M = DATEADD(MOD(:I * 7, 2880) MINUTE TO TIMESTAMP '2024-05-09 00:00:00');\n"
      "    INSERT INTO DOCTOS_IN (DOCTO_IN_ID, ALMACEN_ID, CONCEPTO_IN_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA,\n"
      "      CANCELADO, APLICADO, FECHA_HORA_CREACION)\n"
      "    VALUES (-1, %3, IIF(:N = 'E', 22, 26), 'B', :N, CAST(:M AS DATE),\n"
      "      IIF(MOD(:I, 10) = 3, 'S', 'N'), IIF(MOD(:I, 10) = 7, 'N', 'S'), :M)\n"
      "      RETURNING DOCTO_IN_ID INTO :D;\n"
      "    INSERT INTO DOCTOS_IN_DET (DOCTO_IN_DET_ID, DOCTO_IN_ID, ALMACEN_ID, ARTICULO_ID, TIPO_MOVTO, UNIDADES)\n"
      "    VALUES (-1, :D, %3, :A, :N, 1 + MOD(:I, 5));\n"
      "    I = I + 1;\n"
      "  END\n"
      "END^\n"
      "SET TERM ;^").arg(kMovimientos).arg(kArticulos).arg(kAlmacen));
}

// A pending count of 20,000 lines, written straight into the program's tables.
template <class Erp>
int conteo(const Erp& erp, const QString& folio) {
  const int id = erp.valor(erp::Base::Empresa,
                           QStringLiteral("INSERT INTO KVR_INVENTARIO_FISICO (KVR_IN_ID, FOLIO, ALMACEN_ID, ESTATUS, "
                                          "FECHA, VACIO, ESCRITORIO, SUCURSAL) VALUES (-1, :f, 19, 'P', "
                                          "'2024-05-10', 'N', 'S', 0) RETURNING KVR_IN_ID"),
                           {{QStringLiteral("f"), folio}})
                     ->aInt();
  erp.ejecuta(erp::Base::Empresa, QStringLiteral(
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS\n"
      "DECLARE A INTEGER; DECLARE C VARCHAR(20); DECLARE J INTEGER;\n"
      "BEGIN\n"
      "  FOR SELECT ARTICULO_ID, CLAVE_ARTICULO FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO STARTING WITH 'B'\n"
      "    INTO :A, :C DO BEGIN\n"
      "    J = 0;\n"
      "    WHILE (J < %2) DO BEGIN\n"
      "      INSERT INTO KVR_INVENTARIO_FISICO_DET (KVR_IND_ID, KVR_IN_ID, ARTICULO_ID, ALMACEN_ID, ARTICULO_CLAVE,\n"
      "        CANTIDAD, F_CAPTURA, U_CAPTURA, FECHA, FOLIO)\n"
      "      VALUES (-1, %1, :A, 19, :C, 1 + MOD(:A + :J, 3),\n"
      "        DATEADD(MOD(:A * 13 + :J * 97, 480) MINUTE TO TIMESTAMP '2024-05-10 09:00:00'), 'SYSDBA',\n"
      "        '2024-05-10', 'X');\n"
      "      J = J + 1;\n"
      "    END\n"
      "  END\n"
      "END^\n"
      "SET TERM ;^").arg(id).arg(kLineasPorArticulo));
  return id;
}

// The same send with the Firebird layer alone; returns the ERP document.
int baseline(fb::Database& db, int documento) {
  fb::Transaction tr(db);
  fb::ParametrosTransaccion lectura;
  lectura.escritura = false;
  fb::Transaction vista(db, lectura);
  tr.start();
  vista.start();
  auto una = [&](const QString& sql, const std::vector<std::pair<QString, fb::Valor>>& binds) {
    return fb::valorUnico(db, tr, sql, binds);
  };
  una(QStringLiteral("UPDATE KVR_INVENTARIO_FISICO SET ESTATUS = 'E' WHERE KVR_IN_ID = :d AND ESTATUS = 'P' "
                     "RETURNING KVR_IN_ID"), {{QStringLiteral("d"), documento}});
  const QString folio = una(QStringLiteral("SELECT VALOR FROM REGISTRY WHERE NOMBRE = 'SIG_FOLIO_INVFIS' WITH LOCK"), {})
                            ->aString();
  const int erp = una(QStringLiteral("INSERT INTO DOCTOS_INVFIS (DOCTO_INVFIS_ID, ALMACEN_ID, FOLIO, FECHA, CANCELADO, "
                                     "APLICADO, USUARIO_CREADOR, FECHA_HORA_CREACION) VALUES (-1, 19, :f, :h, 'N', 'N', "
                                     "'SYSDBA', :m) RETURNING DOCTO_INVFIS_ID"),
                      {{QStringLiteral("f"), folio}, {QStringLiteral("h"), kEnvio.date()}, {QStringLiteral("m"), kEnvio}})
                      ->aInt();
  una(QStringLiteral("UPDATE KVR_INVENTARIO_FISICO SET DOCTO_INVFIS_ID = :e WHERE KVR_IN_ID = :d RETURNING KVR_IN_ID"),
      {{QStringLiteral("e"), erp}, {QStringLiteral("d"), documento}});

  fb::Query plan(db, tr), stock(db, vista), foto(db, tr), linea(db, tr);
  plan.setSql(QStringLiteral(
      "SELECT L.ARTICULO_ID, L.ARTICULO_CLAVE, L.Q,\n"
      "  COALESCE(SUM(CASE D.NATURALEZA_CONCEPTO WHEN 'E' THEN T.UNIDADES WHEN 'S' THEN -T.UNIDADES END), 0)\n"
      "FROM (SELECT ARTICULO_ID, ARTICULO_CLAVE, SUM(CANTIDAD) Q, MIN(F_CAPTURA) INI\n"
      "      FROM KVR_INVENTARIO_FISICO_DET WHERE KVR_IN_ID = :d GROUP BY ARTICULO_ID, ARTICULO_CLAVE) L\n"
      "LEFT JOIN DOCTOS_IN_DET T ON T.ARTICULO_ID = L.ARTICULO_ID\n"
      "LEFT JOIN DOCTOS_IN D ON D.DOCTO_IN_ID = T.DOCTO_IN_ID AND D.ALMACEN_ID = 19 AND D.APLICADO = 'S'\n"
      "  AND D.CANCELADO = 'N' AND D.FECHA_HORA_CREACION BETWEEN L.INI AND :fin\n"
      "GROUP BY L.ARTICULO_ID, L.ARTICULO_CLAVE, L.Q"));
  stock.setSql(QStringLiteral("EXECUTE PROCEDURE KVR_CALC_DISP_ARTALM(:a, 19)"));
  foto.setSql(QStringLiteral("UPDATE KVR_INVENTARIO_FISICO_DET SET EXISTENCIA = :e WHERE KVR_IN_ID = :d AND ARTICULO_ID = :a"));
  linea.setSql(QStringLiteral("INSERT INTO DOCTOS_INVFIS_DET (DOCTO_INVFIS_DET_ID, DOCTO_INVFIS_ID, CLAVE_ARTICULO, "
                              "ARTICULO_ID, UNIDADES) VALUES (-1, :e, :c, :a, :u)"));
  plan.bind(QStringLiteral("d"), documento);
  plan.bind(QStringLiteral("fin"), kEnvio);
  plan.exec();
  struct Fila { int a; QString c; double u; };
  std::vector<Fila> filas;
  while (plan.fetch())
    filas.push_back({plan.campo(0).aInt(), plan.campo(1).aString(),
                     std::max(0.0, plan.campo(2).aDouble() + plan.campo(3).aDouble())});
  for (const Fila& f : filas) {
    stock.bind(QStringLiteral("a"), f.a);
    stock.exec();
    const double e = stock.fetch() ? stock.campo(0).aDouble() : 0;
    stock.close();
    foto.bind(QStringLiteral("e"), e);
    foto.bind(QStringLiteral("d"), documento);
    foto.bind(QStringLiteral("a"), f.a);
    foto.exec();
    linea.bind(QStringLiteral("e"), erp);
    linea.bind(QStringLiteral("c"), f.c);
    linea.bind(QStringLiteral("a"), f.a);
    linea.bind(QStringLiteral("u"), f.u);
    linea.exec();
  }
  una(QStringLiteral("UPDATE REGISTRY SET VALOR = :v WHERE NOMBRE = 'SIG_FOLIO_INVFIS' RETURNING VALOR"),
      {{QStringLiteral("v"), comun::SiguienteFolio(folio, 9)}});
  tr.commit();
  vista.commit();
  return erp;
}

// What a send wrote: the ERP lines and the count's stock snapshot, by article.
QStringList escrito(fb::Database& db, int erp, int documento) {
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  QStringList r;
  q.setSql(QStringLiteral("SELECT ARTICULO_ID, CLAVE_ARTICULO, UNIDADES FROM DOCTOS_INVFIS_DET "
                          "WHERE DOCTO_INVFIS_ID = :d ORDER BY ARTICULO_ID"));
  q.bind(QStringLiteral("d"), erp);
  q.exec();
  while (q.fetch()) r << q.campo(0).aString() + u'|' + q.campo(1).aString() + u'|' + q.campo(2).aString();
  q.setSql(QStringLiteral("SELECT ARTICULO_ID, MIN(EXISTENCIA), MAX(EXISTENCIA), COUNT(*) FROM KVR_INVENTARIO_FISICO_DET "
                          "WHERE KVR_IN_ID = :d GROUP BY ARTICULO_ID ORDER BY ARTICULO_ID"));
  q.bind(QStringLiteral("d"), documento);
  q.exec();
  while (q.fetch())
    r << q.campo(0).aString() + u'|' + q.campo(1).aString() + u'|' + q.campo(2).aString() + u'|' + q.campo(3).aString();
  tr.commit();
  return r;
}

// Where a round runs: the company database's parameters, the session's
// connection, and a fresh pending count made straight on the ERP.
struct Lugar {
  QString nombre;
  std::function<fb::ParametrosConexion()> empresa;
  std::function<void(comun::Sesion&)> conecta;
  std::function<int(const QString&)> conteo;
};

struct Medianas {
  double base = 0;
  double envio = 0;
};

// `rondas` rounds at `lugar`: a count sent by the baseline (when `conBase`)
// and one by the store, each checked against the first baseline's lines.
// False when a send fails or writes something else.
bool mide(const Lugar& lugar, bool conBase, int rondas, QStringList& referencia, Medianas& m, apoyo::DialogosGuion& guion) {
  comun::Sesion sesion;
  lugar.conecta(sesion);
  fb::Database db;
  db.conectar(lugar.empresa());
  std::vector<double> bases, envios;
  static int serie = 0;
  for (int i = 0; i < rondas; ++i) {
    ++serie;
    QElapsedTimer t;
    if (conBase) {
      const int doc = lugar.conteo(QStringLiteral("BASE%1").arg(serie));
      t.start();
      const int erp = baseline(db, doc);
      bases.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
      const QStringList lineas = escrito(db, erp, doc);
      if (referencia.isEmpty()) referencia = lineas;
      bench::borraRonda(db, {doc}, {erp});
    }
    inventario::DocumentoConteo doc;
    doc.ID_Elegido = lugar.conteo(QStringLiteral("ENVIO%1").arg(serie));
    doc.IDs = {doc.ID_Elegido};
    doc.Almacen_ID = kAlmacen;
    inventario::EnvioConteo store(sesion);
    t.start();
    QString falla;
    try {
      bench::CuentaViajes cuenta(QStringLiteral("envío"));
      store.InsertarInventario(doc);
    } catch (const comun::Rechazo& r) {
      falla = r.texto();
    }
    envios.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    if (!falla.isEmpty()) {
      std::printf("El envío falló: %s\n", qPrintable(falla));
      return false;
    }
    if (escrito(db, doc.ID_INV_MICROSIP, doc.ID_Elegido) != referencia) {
      std::printf("%s, ronda %d: el envío no escribió lo mismo que el baseline\n", qPrintable(lugar.nombre), i + 1);
      return false;
    }
    std::printf("%s, ronda %d: %s envío %.0f ms\n", qPrintable(lugar.nombre), i + 1,
                conBase ? qPrintable(QStringLiteral("baseline %1 ms,").arg(bases.back(), 0, 'f', 0)) : "",
                envios.back());
    bench::borraRonda(db, {doc.ID_Elegido}, {doc.ID_INV_MICROSIP});
  }
  comun::Sesion::instalar(nullptr);
  m.base = bench::mediana(bases);
  m.envio = bench::mediana(envios);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const auto red = bench::Red::lee(argc, argv);
  if (!red) return 2;
  if (red->resto.size() == 2) {
    kArticulos = std::max(1, red->resto[0].toInt());
    kMovimientos = std::max(1, red->resto[1].toInt());
  }
  const int lineas = kArticulos * kLineasPorArticulo;
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // progress shows while it runs
  apoyo::aseguraAplicacion();
  apoyo::DialogosGuion guion;
  sistema::RelojFijo reloj(kEnvio);
  std::printf("Llenando: %d artículos, %d movimientos, %d líneas por conteo...\n", kArticulos, kMovimientos, lineas);

  QStringList referencia;
  apoyo::ErpTemporal erp({.conDemo = false, .conSucursales = false, .instalada = true});
  llenaErp(erp);
  const Lugar incrustado{QStringLiteral("incrustado"), [&] { return erp.parametros(erp::Base::Empresa); },
                         [&](comun::Sesion& s) { erp.conecta(s); },
                         [&](const QString& f) { return conteo(erp, f); }};
  Medianas mi;
  if (!mide(incrustado, true, red->rondas, referencia, mi, guion)) return 1;

  std::unique_ptr<apoyo::ErpEnServidor> servidor;
  Medianas ms;
  std::vector<std::pair<double, double>> lejos;  // round trip, median
  if (red->servidor) {
    std::printf("Creando el ERP en el servidor %s...\n", qPrintable(red->servidor->direccion));
    servidor = std::make_unique<apoyo::ErpEnServidor>(*red->servidor);
    llenaErp(*servidor);
    auto lugar = [&](int puerto, const QString& nombre) {
      return Lugar{nombre, [&, puerto] { return servidor->parametros(erp::Base::Empresa, puerto); },
                   [&, puerto](comun::Sesion& s) { servidor->conecta(s, puerto); },
                   [&](const QString& f) { return conteo(*servidor, f); }};
    };
    if (!mide(lugar(0, QStringLiteral("servidor")), true, red->rondas, referencia, ms, guion)) return 1;
    int puerto = 3061;
    for (double d : red->distancias) {
      bench::Relevo relevo(red->relevo, puerto, d);
      Medianas md;
      if (!mide(lugar(puerto++, QStringLiteral("a %1 ms").arg(d)), false, red->rondas, referencia, md, guion)) return 1;
      lejos.emplace_back(d, md.envio);
    }
  }

  std::printf("\nEnvío de %d líneas (%d artículos, %d movimientos), medianas de %d rondas; el envío escribió lo "
              "mismo que el baseline en cada una:\n",
              lineas, kArticulos, kMovimientos, red->rondas);
  std::printf("  baseline incrustado %.0f ms; envío/baseline %.2f\n", mi.base, mi.base > 0 ? mi.envio / mi.base : 0.0);
  if (servidor) std::printf("  baseline en el servidor %.0f ms\n", ms.base);
  bench::resumen(mi.envio, servidor ? std::optional<double>(ms.envio) : std::nullopt, lejos, lineas,
                 QStringLiteral("envío"));
  return 0;
}
