// Saving a large inventory movement: a new movement of 5,000 lines written
// through the movement window's unit of work (MovimientoStore: the folio
// under its lock, the header, the lines in batches, applying it, the folio's
// advance, one commit) against the same header and lines inserted through
// the Firebird layer alone (one header insert, the lines through fb::Lote,
// one commit). Costs are typed by hand, so both write the same rows. Five
// rounds each, the medians and their ratio printed (the goal: at most 1.3).
//
// Embedded by default; through the Firebird server too when it is given.
//
//   FIREBIRD_LOCK=/tmp/fblock-bench ./bench_guardado_movimiento [LINEAS] [--rondas=5]
//   QUOLMERA_FB_SERVIDOR=localhost QUOLMERA_FB_CLAVE=... ./bench_guardado_movimiento

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_servidor.h"
#include "apoyo/erp_temporal.h"
#include "comun/sesion.h"
#include "comun/unidad_trabajo.h"
#include "inventario/movimiento_store.h"
#include "plataforma/fb/lote.h"
#include "red.h"

#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

int kLineas = 5000;
constexpr int kAlmacen = 19;
constexpr int kConcepto = 25;  // "Devolución (entrada)"

// Collects at most kLineas lines, one per article whose key starts with 'B', in article id order.
// Fewer matching articles give a shorter vector, and nothing here checks the count.
std::vector<inventario::LineaMovimiento> lineas(fb::Database& db) {
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  q.setSql(QStringLiteral("SELECT ARTICULO_ID, CLAVE_ARTICULO FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO STARTING WITH 'B' "
                          "ORDER BY ARTICULO_ID"));
  q.exec();
  std::vector<inventario::LineaMovimiento> r;
  while (q.fetch() && static_cast<int>(r.size()) < kLineas) {
    inventario::LineaMovimiento l;
    l.ID_Articulo = q.campo(0).aInt();
    l.Clave = q.campo(1).aString();
    // Each line's numbers come from its article id alone, so every round and both paths write the
    // same values; article 20, for example, gives Cantidad 1 + 20 % 7 + 0.125 = 7.125 and Costo 10
    // + 20 % 13 = 17.
    l.Cantidad = 1 + l.ID_Articulo % 7 + 0.125;
    l.Costo = 10.0 + l.ID_Articulo % 13;
    r.push_back(l);
  }
  tr.commit();
  return r;
}

// Runs after each timed write, outside the timing, so both paths of every round start from an
// empty DOCTOS_IN. It deletes every row of the table, not only the round's document.
void borra(fb::Database& db) {
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  q.setSql(QStringLiteral("DELETE FROM DOCTOS_IN"));
  q.exec();
  tr.commit();
}

// The same rows through the Firebird layer: no folio, no lock, no apply.
void insercionDirecta(comun::Sesion& s, const std::vector<inventario::LineaMovimiento>& ls) {
  // Shares the session's update transaction, starting it only if it is not already active. The
  // commit at the end closes it, so this path ends on one commit, as the store's does.
  fb::Transaction& tr = s.fbUpdateTrans;
  if (!tr.activa()) tr.start();
  fb::Query h(s.fbDatabase, tr);
  h.setSql(QStringLiteral(
      "INSERT INTO DOCTOS_IN (DOCTO_IN_ID, ALMACEN_ID, CONCEPTO_IN_ID, FOLIO, NATURALEZA_CONCEPTO, FECHA, CANCELADO,\n"
      "  APLICADO, DESCRIPCION, FORMA_EMITIDA, CONTABILIZADO, SISTEMA_ORIGEN, USUARIO_CREADOR, FECHA_HORA_CREACION,\n"
      "  USUARIO_ULT_MODIF) VALUES (-1, 19, 25, 'X00000001', 'E', CURRENT_DATE, 'N', 'S', 'Directo', 'N', 'N', 'IN',\n"
      "  CURRENT_USER, CURRENT_TIMESTAMP, CURRENT_USER) RETURNING DOCTO_IN_ID"));
  // The header is inserted with id -1, and RETURNING yields the id actually stored. The result of
  // unaFila is dereferenced unchecked, so the insert must return a row.
  const int id = (*h.unaFila())[0].aInt();
  // The first list declares DOCUMENTO, bound once through inicia; the second declares the per-line
  // values that agrega passes in the same order. COSTO_TOTAL is computed in the SQL as UNIDADES *
  // COSTO, so each line supplies only its unit cost.
  fb::Lote lote(s.fbDatabase, tr, {{QStringLiteral("DOCUMENTO"), QStringLiteral("INTEGER")}},
                {{QStringLiteral("CLAVE"), QStringLiteral("VARCHAR(20)")},
                 {QStringLiteral("ARTICULO"), QStringLiteral("INTEGER")},
                 {QStringLiteral("UNIDADES"), QStringLiteral("NUMERIC(18,5)")},
                 {QStringLiteral("COSTO"), QStringLiteral("NUMERIC(18,6)")}},
                QStringLiteral(
                    "INSERT INTO DOCTOS_IN_DET (DOCTO_IN_DET_ID, DOCTO_IN_ID, ALMACEN_ID, CONCEPTO_IN_ID, CLAVE_ARTICULO,\n"
                    "  ARTICULO_ID, TIPO_MOVTO, UNIDADES, COSTO_UNITARIO, COSTO_TOTAL, METODO_COSTEO, CANCELADO, APLICADO,\n"
                    "  COSTEO_PEND, PEDIMENTO_PEND, ROL, FECHA)\n"
                    "VALUES (-1, :DOCUMENTO, 19, 25, :CLAVE, :ARTICULO, 'E', :UNIDADES, :COSTO, :UNIDADES * :COSTO, 'U',\n"
                    "  'N', 'S', 'N', 'N', 'N', CURRENT_TIMESTAMP);"),
                350);
  // The calls must come in this order: inicia with the header id, one agrega per line, termina,
  // and then the commit.
  lote.inicia({id});
  for (const auto& l : ls) lote.agrega({l.Clave, l.ID_Articulo, l.Cantidad, l.Costo});
  lote.termina();
  tr.commit();
}

// Median milliseconds at one place: the window's save through the store, and the direct insert.
struct Medida {
  double ventana = 0;
  double directo = 0;
};

// mide opens a second connection of its own for reading the lines and deleting the rows, outside
// the session under test. Each round times the store's save, then the direct insert, and returns
// false at the first rejected save.
bool mide(const QString& lugar, const std::function<fb::ParametrosConexion()>& empresa,
          const std::function<void(comun::Sesion&)>& conecta, int rondas, Medida& m) {
  comun::Sesion sesion;
  conecta(sesion);
  fb::Database db;
  db.conectar(empresa());
  const auto ls = lineas(db);
  std::vector<double> ventana, directo;
  for (int i = 0; i < rondas; ++i) {
    inventario::DocumentoMovimiento doc;
    doc.Almacen_ID = kAlmacen;
    doc.Concepto_ID = kConcepto;
    doc.Concepto = QStringLiteral("Devolución (entrada)");
    doc.Naturaleza = QStringLiteral("E");
    doc.Fecha = QDate::currentDate();
    doc.Descripcion = QStringLiteral("Movimiento grande");
    doc.CostoM = true;
    inventario::MovimientoStore store(sesion);
    QElapsedTimer t;
    t.start();
    try {
      store.GuardarInventario(doc, ls, {});
    } catch (const comun::Rechazo& r) {
      std::printf("El guardado falló: %s\n", qPrintable(r.texto()));
      return false;
    }
    ventana.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    borra(db);
    // The restart excludes the deletion from the direct timing, as the deletion was also excluded
    // from the window's.
    t.restart();
    insercionDirecta(sesion, ls);
    directo.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    borra(db);
    std::printf("%s, ronda %d: ventana %.0f ms, directo %.0f ms\n", qPrintable(lugar), i + 1, ventana.back(),
                directo.back());
  }
  comun::Sesion::instalar(nullptr);
  // The medians are taken over each method's own timings, so the ratio printed later is the ratio
  // of the two medians, not a median of per-round ratios.
  m = {bench::mediana(ventana), bench::mediana(directo)};
  return true;
}

void informa(const QString& lugar, const Medida& m) {
  // The ratio prints as 0.00 when the direct median is zero. For example, 650 ms over 500 ms gives
  // 1.30, which just meets the goal.
  std::printf("%s: ventana %.0f ms, capa de Firebird %.0f ms, razón %.2f (meta <= 1.3)\n", qPrintable(lugar),
              m.ventana, m.directo, m.directo > 0 ? m.ventana / m.directo : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  const auto red = bench::Red::lee(argc, argv);
  if (!red) return 2;
  // Only a single leftover argument changes kLineas. A non-numeric one gives toInt 0, which is
  // raised to 1.
  if (red->resto.size() == 1) kLineas = std::max(1, red->resto[0].toInt());
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  apoyo::aseguraAplicacion();
  apoyo::DialogosGuion guion;
  // The article count equals kLineas because each movement line takes one article.
  std::printf("Llenando: %d artículos...\n", kLineas);
  apoyo::ErpTemporal erp({.conDemo = false, .conSucursales = false, .instalada = true});
  bench::llenaArticulos(erp, kLineas);
  Medida incrustado, enServidor;
  if (!mide(QStringLiteral("incrustado"), [&] { return erp.parametros(erp::Base::Empresa); },
            [&](comun::Sesion& s) { erp.conecta(s); }, red->rondas, incrustado))
    return 1;
  std::unique_ptr<apoyo::ErpEnServidor> servidor;
  // The server is measured only when it is given, and only at port 0; this benchmark runs at no
  // distances.
  if (red->servidor) {
    servidor = std::make_unique<apoyo::ErpEnServidor>(*red->servidor);
    bench::llenaArticulos(*servidor, kLineas);
    if (!mide(QStringLiteral("servidor"), [&] { return servidor->parametros(erp::Base::Empresa, 0); },
              [&](comun::Sesion& s) { servidor->conecta(s, 0); }, red->rondas, enServidor))
      return 1;
  }
  std::printf("\nUn movimiento de %d líneas, medianas de %d rondas:\n", kLineas, red->rondas);
  informa(QStringLiteral("incrustado"), incrustado);
  // The server's line is printed only if the server was created.
  if (servidor) informa(QStringLiteral("servidor"), enServidor);
  return 0;
}
