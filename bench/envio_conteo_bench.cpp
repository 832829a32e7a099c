// Sending a large count: 20,000 lines over 5,000 articles in a warehouse
// with 50,000 movement lines, sent through the store, against a baseline
// that does the same work with the Firebird layer alone in the fewest
// statements (one grouped query for the corrections, every other statement
// prepared once). Prints both times and their ratio (goal: at most 1.5).
//
//   FIREBIRD_LOCK=/tmp/fblock-bench ./bench_envio_conteo [ARTICULOS MOVIMIENTOS]

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/folios.h"
#include "comun/sesion.h"
#include "inventario/envio_conteo.h"
#include "plataforma/sistema/reloj.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
void llenaErp(const apoyo::ErpTemporal& erp) {
  erp.ejecuta(erp::Base::Empresa, QStringLiteral(
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS\n"
      "DECLARE I INTEGER = 1; DECLARE A INTEGER;\n"
      "BEGIN\n"
      "  WHILE (I <= %1) DO BEGIN\n"
      "    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) VALUES (-1, 'ARTICULO ' || :I, 'PZA')\n"
      "      RETURNING ARTICULO_ID INTO :A;\n"
      "    INSERT INTO CLAVES_ARTICULOS VALUES (-1, 'B' || :I, :A, 17);\n"
      "    I = I + 1;\n"
      "  END\n"
      "END^\n"
      "SET TERM ;^").arg(kArticulos));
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
int conteo(const apoyo::ErpTemporal& erp, const QString& folio) {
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

// The same send with the Firebird layer alone.
void baseline(fb::Database& db, int documento) {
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
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) {
    kArticulos = std::max(1, std::atoi(argv[1]));
    kMovimientos = std::max(1, std::atoi(argv[2]));
  }
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // progress shows while it runs
  apoyo::aseguraAplicacion();
  apoyo::DialogosGuion guion;
  apoyo::ErpTemporal erp({.conDemo = false, .conSucursales = false, .instalada = true});
  std::printf("Llenando: %d artículos, %d movimientos, %d líneas por conteo...\n", kArticulos, kMovimientos,
              kArticulos * kLineasPorArticulo);
  llenaErp(erp);
  constexpr int kRondas = 2;
  std::vector<int> base, envio;
  for (int i = 0; i < kRondas; ++i) {
    base.push_back(conteo(erp, QStringLiteral("BASE%1").arg(i)));
    envio.push_back(conteo(erp, QStringLiteral("ENVIO%1").arg(i)));
  }

  comun::Sesion sesion;
  erp.conecta(sesion);
  sistema::RelojFijo reloj(kEnvio);
  fb::Database db;
  db.conectar(erp.parametros(erp::Base::Empresa));

  qint64 mejorBase = -1, mejorEnvio = -1;
  for (int i = 0; i < kRondas; ++i) {
    QElapsedTimer t;
    t.start();
    baseline(db, base[static_cast<std::size_t>(i)]);
    const qint64 b = t.elapsed();

    inventario::DocumentoConteo doc;
    doc.ID_Elegido = envio[static_cast<std::size_t>(i)];
    doc.IDs = {doc.ID_Elegido};
    doc.Almacen_ID = kAlmacen;
    t.restart();
    inventario::EnvioConteo store(sesion);
    try {
      store.InsertarInventario(doc);
    } catch (const comun::Rechazo& r) {
      std::printf("El envío falló: %s\n", qPrintable(r.texto()));
      return 1;
    }
    const qint64 e = t.elapsed();
    std::printf("ronda %d: baseline %lld ms, envío %lld ms\n", i + 1, static_cast<long long>(b),
                static_cast<long long>(e));
    mejorBase = mejorBase < 0 ? b : std::min(mejorBase, b);
    mejorEnvio = mejorEnvio < 0 ? e : std::min(mejorEnvio, e);
  }
  std::printf("baseline %lld ms, envío %lld ms, razón %.2f (meta <= 1.5)\n", static_cast<long long>(mejorBase),
              static_cast<long long>(mejorEnvio),
              mejorBase > 0 ? static_cast<double>(mejorEnvio) / static_cast<double>(mejorBase) : 0.0);
  return 0;
}
