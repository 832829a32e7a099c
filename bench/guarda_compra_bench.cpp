// Saving a purchase of 2,000 lines made from an order (100 of its lines
// lot-tracked, one lot each): the save (GuardaCompraStore: folio, header,
// link, lines with their details, lots, prices, totals, applied mark, one
// commit), saving it again as a stored document, and opening it (header,
// lines, links with their details, lots: what the editor's load reads),
// against the same rows written and read through the Firebird layer alone,
// and the save against the same purchase saved without its source (the
// links' own cost).
// Embedded, and when given a server through it and through distancia.py at
// the distances asked for, with the round trips counted at each distance.
// The bare reads take each line's note with the line, as the editor must:
// the lines' procedure does not give it, and a line read without it would
// be saved again without it. They read every field of every row they
// fetch, as the open must to hand the editor its values (and as the
// purchase list's baseline does), not only count the rows.
// Goals: the save and the open at most 1.3 times the bare layer, the save
// with its links at most 1.3 times the same work done plainly, at most 1.5
// times the embedded time at 1 ms and 3 times at 10 ms, and under 0.01
// round trips a line.
// The links' figure: the links are rows of their own (a detail a line, and
// the ERP's trigger adding each line's units to its order line), so the save
// without them does less than the program must; the same purchase measured
// so was 1.27 times slower with its links through the bare layer alone. Its
// baseline is the program's save without links plus what the bare layer
// takes to write the links' rows (its save with them less its save without).
// Every ratio is the median of each round's own ratio: the machine's pace
// drifts over seconds, so the figures of one ratio are taken back to back
// (the bare saves and the save without links around the program's save,
// the bare reads right after the open, of the document it opened).
// Away from the embedded engine, each step (save, save again, open) is done
// embedded and then at the place at once, and its ratio is that pair's:
// this machine's pace swings twofold within a second or two, so times taken
// a minute apart say more of the swing than of the distance. The editor
// makes a new store for every save, and so does each step here.
//
//   FIREBIRD_LOCK=/tmp/fblock-bench ./bench_guarda_compra [LINEAS] [--rondas=5]
//   QUOLMERA_FB_SERVIDOR=localhost QUOLMERA_FB_CLAVE=... QUOLMERA_DISTANCIA=.../distancia.py
//     ./bench_guarda_compra --distancias=1,10

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_servidor.h"
#include "apoyo/erp_temporal.h"
#include "comun/sesion.h"
#include "compras/cmp_detalle_store.h"
#include "compras/discretos.h"
#include "compras/guarda_compra_store.h"
#include "plataforma/fb/lote.h"
#include "red.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

int kLineas = 2000;
constexpr int kRastreadas = 100;
constexpr int kProveedor = 9100;
constexpr int kOrden = 9200;

double ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// A supplier, the purchase series, the first 100 articles lot-tracked with
// one lot each, and a pending order of one line per article.
template <class Erp>
void prepara(const Erp& erp) {
  bench::llenaArticulos(erp, kLineas);
  erp.ejecuta(erp::Base::Empresa, QStringLiteral(
      "INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, ESTATUS, MONEDA_ID, COND_PAGO_ID) VALUES (%1, 'Proveedor', 'N', 1, 36);\n"
      "INSERT INTO FOLIOS_COMPRAS (FOLIO_COMPRAS_ID, TIPO_DOCTO, SERIE, CONSECUTIVO) VALUES (-1, 'C', 'A', 1);\n"
      "UPDATE ARTICULOS SET SEGUIMIENTO = 'L' WHERE ARTICULO_ID IN (SELECT FIRST %3 ARTICULO_ID FROM ARTICULOS "
      "  WHERE NOMBRE STARTING WITH 'ARTICULO ' ORDER BY ARTICULO_ID);\n"
      "INSERT INTO ARTICULOS_DISCRETOS (ART_DISCRETO_ID, CLAVE, ARTICULO_ID, TIPO, FECHA) "
      "  SELECT -1, 'L-' || ARTICULO_ID, ARTICULO_ID, 'L', CURRENT_DATE FROM ARTICULOS WHERE SEGUIMIENTO = 'L';\n"
      "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, PROVEEDOR_ID, ALMACEN_ID, MONEDA_ID, ESTATUS, "
      "  APLICADO) VALUES (%2, 'O', 'OC0000001', CURRENT_DATE, %1, 19, 1, 'P', 'S');\n"
      "INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, CLAVE_ARTICULO, ARTICULO_ID, UNIDADES, UMED, "
      "  CONTENIDO_UMED, PRECIO_UNITARIO, PRECIO_TOTAL_NETO, POSICION) "
      "  SELECT -1, %2, K.CLAVE_ARTICULO, K.ARTICULO_ID, 10, 'PZA', 1, 12.5, 125, K.ARTICULO_ID "
      "  FROM CLAVES_ARTICULOS K WHERE K.CLAVE_ARTICULO STARTING WITH 'B';")
      .arg(kProveedor).arg(kOrden).arg(kRastreadas));
}

// The purchase as "Elaborar" → "Compra" leaves it: the order's lines with
// their ids and positions, the copy, the lots of the tracked lines.
compras::CompraPorGuardar compraDeOrden(fb::Database& db) {
  compras::CompraPorGuardar c;
  c.tipo = compras::TipoDocumento::Compra;
  c.serie = QStringLiteral("A");
  c.fecha = QDate::currentDate();
  c.proveedor = kProveedor;
  c.almacen = 19;
  c.moneda = 1;
  c.estatus = compras::EstatusCompra::Normal;
  c.condPago = 36;
  c.factura = QStringLiteral("F1");
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  q.setSql(QStringLiteral(
      "SELECT T.DOCTO_CM_DET_ID, T.ARTICULO_ID, T.CLAVE_ARTICULO, A.NOMBRE, T.POSICION, A.SEGUIMIENTO, "
      "  (SELECT FIRST 1 ART_DISCRETO_ID FROM ARTICULOS_DISCRETOS D WHERE D.ARTICULO_ID = T.ARTICULO_ID) "
      "FROM DOCTOS_CM_DET T JOIN ARTICULOS A ON A.ARTICULO_ID = T.ARTICULO_ID WHERE T.DOCTO_CM_ID = :o "
      "ORDER BY T.POSICION"));
  q.bind(QStringLiteral("o"), kOrden);
  q.exec();
  while (q.fetch()) {
    compras::LineaCompra l;
    l.Id_det = q.campo(0).aInt();
    l.ID = q.campo(1).aInt();
    l.Clave = q.campo(2).aString();
    l.Articulo = q.campo(3).aString();
    l.Partida = q.campo(4).aInt();
    l.Seguimiento = compras::SeguimientoDesdeLetra(q.campo(5).aString());
    l.Cantidad = 10;
    l.Unidad = QStringLiteral("PZA");
    l.Contenido = 1;
    l.Importe = valores::Dinero::dePesos(12);
    c.lineas.push_back(l);
    if (!q.campo(6).esNulo()) {
      compras::FilaDiscreto d;
      d.idNum = q.campo(6).aInt();
      d.articulo_id = l.ID;
      d.unidades = 10;
      d.tipo = QStringLiteral("L");
      c.discretos.push_back(d);
    }
  }
  tr.commit();
  c.ligas = {.cambio = true, .idAnterior = kOrden, .mDetalle2 = c.lineas, .mRelacionDet = {}};
  return c;
}

// The stored purchase as the editor holds it after loading it.
void comoGuardada(fb::Database& db, compras::CompraPorGuardar& c, const compras::CompraGuardada& g) {
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  q.setSql(QStringLiteral("SELECT DOCTO_CM_DET_ID FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = :d ORDER BY POSICION"));
  q.bind(QStringLiteral("d"), g.id);
  q.exec();
  for (compras::LineaCompra& l : c.lineas)
    if (q.fetch()) l.Id_det = q.campo(0).aInt();
  tr.commit();
  c.nuevo = false;
  c.id = g.id;
  c.folio = g.folio;
  c.ligas = {.cambio = true, .idAnterior = 0, .mDetalle2 = {}, .mRelacionDet = {}};
}

void borra(fb::Database& db) {
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  for (const char* sql : {"DELETE FROM DOCTOS_CM WHERE DOCTO_CM_ID <> 9200", "DELETE FROM DOCTOS_IN_DET_COMPRAS",
                          "UPDATE FOLIOS_COMPRAS SET CONSECUTIVO = 1"}) {
    q.setSql(QString::fromLatin1(sql));
    q.exec();
  }
  tr.commit();
}

// --- the same rows through the Firebird layer alone -------------------------------------

const QString kLineaSola = QStringLiteral(
    "INSERT INTO DOCTOS_CM_DET (DOCTO_CM_DET_ID, DOCTO_CM_ID, CLAVE_ARTICULO, ARTICULO_ID, UNIDADES, UMED,\n"
    "  CONTENIDO_UMED, PRECIO_UNITARIO, PCTJE_DSCTO, PRECIO_TOTAL_NETO, POSICION, NOTAS)\n"
    "VALUES (-1, :DOC, :CLAVE, :ARTICULO, :UNIDADES, :UMED, 1, :PRECIO, 0, :NETO, :POSICION, :NOTAS)\n"
    "RETURNING DOCTO_CM_DET_ID INTO :FTE;\n"
    "INSERT INTO DOCTOS_CM_LIGAS_DET VALUES (:LIGA, :ORIGEN, :FTE);");
// The same line without its link detail (the link header is still written:
// it is one row).
const QString kLineaSinLiga = kLineaSola.left(kLineaSola.indexOf(QLatin1String("\nINSERT INTO DOCTOS_CM_LIGAS_DET")));

void escribeSolo(fb::Database& db, const compras::CompraPorGuardar& c, bool conLigas, const QString& folio) {
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  q.setSql(QStringLiteral(
      "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, PROVEEDOR_ID, ALMACEN_ID, MONEDA_ID, ESTATUS, "
      "APLICADO) VALUES (-1, 'C', :f, CURRENT_DATE, :p, 19, 1, 'N', 'N') RETURNING DOCTO_CM_ID"));
  q.bind(QStringLiteral("f"), folio);
  q.bind(QStringLiteral("p"), kProveedor);
  const int id = (*q.unaFila())[0].aInt();
  q.setSql(QStringLiteral("INSERT INTO DOCTOS_CM_LIGAS VALUES (-1, :f, :d) RETURNING DOCTO_CM_LIGA_ID"));
  q.bind(QStringLiteral("f"), kOrden);
  q.bind(QStringLiteral("d"), id);
  const int liga = (*q.unaFila())[0].aInt();
  fb::Lote lineas(db, tr, {{QStringLiteral("DOC"), QStringLiteral("INTEGER")}, {QStringLiteral("LIGA"), QStringLiteral("INTEGER")}},
                  {{QStringLiteral("CLAVE"), QStringLiteral("VARCHAR(20)")},
                   {QStringLiteral("ARTICULO"), QStringLiteral("INTEGER")},
                   {QStringLiteral("UNIDADES"), QStringLiteral("NUMERIC(18,5)")},
                   {QStringLiteral("UMED"), QStringLiteral("VARCHAR(15)")},
                   {QStringLiteral("PRECIO"), QStringLiteral("NUMERIC(18,6)")},
                   {QStringLiteral("NETO"), QStringLiteral("NUMERIC(15,2)")},
                   {QStringLiteral("POSICION"), QStringLiteral("INTEGER")},
                   {QStringLiteral("NOTAS"), QStringLiteral("VARCHAR(250)")},
                   {QStringLiteral("ORIGEN"), QStringLiteral("INTEGER")},
                   {QStringLiteral("FTE"), QStringLiteral("INTEGER")}},
                  conLigas ? kLineaSola : kLineaSinLiga, 120);
  lineas.inicia({id, liga});
  for (const compras::LineaCompra& l : c.lineas)
    lineas.agrega({l.Clave, l.ID, l.Cantidad, l.Unidad, l.Importe, l.Neto(), l.Partida, fb::Valor(fb::nulo), l.Id_det,
                   fb::Valor(fb::nulo)});
  lineas.termina();
  fb::Lote lotes(db, tr, {{QStringLiteral("DOC"), QStringLiteral("INTEGER")}},
                 {{QStringLiteral("ARTICULO"), QStringLiteral("INTEGER")}, {QStringLiteral("DISCRETO"), QStringLiteral("INTEGER")},
                  {QStringLiteral("UNIDADES"), QStringLiteral("NUMERIC(18,5)")}},
                 QStringLiteral("INSERT INTO DESGLOSE_EN_DISCRETOS_CM SELECT -1, T.DOCTO_CM_DET_ID, :DISCRETO, :UNIDADES "
                                "FROM DOCTOS_CM_DET T WHERE T.DOCTO_CM_ID = :DOC AND T.ARTICULO_ID = :ARTICULO;"),
                 300);
  lotes.inicia({id});
  for (const compras::FilaDiscreto& d : c.discretos) lotes.agrega({d.articulo_id, d.idNum, d.unidades});
  lotes.termina();
  // The ERP's own work on a saved purchase: last purchase prices, totals, the applied mark.
  q.setParamCheck(false);
  q.setSql(QStringLiteral(
      "EXECUTE BLOCK (DOC INTEGER = ?) AS DECLARE DET INTEGER; DECLARE T NUMERIC(15,2); BEGIN "
      "FOR SELECT DOCTO_CM_DET_ID FROM DOCTOS_CM_DET WHERE DOCTO_CM_ID = :DOC INTO :DET DO "
      "EXECUTE PROCEDURE AFECTA_PRECIO_ULTCOM(:DET); "
      "SELECT TOTAL FROM CALC_TOTALES_DOCTO_CM(:DOC, 'N') INTO :T; "
      "UPDATE DOCTOS_CM SET APLICADO = 'S' WHERE DOCTO_CM_ID = :DOC; END"));
  q.bind(0, id);
  q.exec();
  tr.commit();
}

// What opening reads, bare: header, lines (through the program's own
// procedure, as the editor reads them), links, details, lots.
int leeSolo(fb::Database& db, int id) {
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  int filas = 0;
  for (const char* sql :
       {"SELECT * FROM DOCTOS_CM WHERE DOCTO_CM_ID = :d",
        "SELECT D.*, A.SEGUIMIENTO, T.NOTAS FROM KVR_LEE_DOCTOCM_DET(:d) D LEFT JOIN ARTICULOS A ON A.ARTICULO_ID = D.ID "
        "LEFT JOIN DOCTOS_CM_DET T ON T.DOCTO_CM_DET_ID = D.DOCTO_CM_DET_ID",
        "SELECT L.*, D.FOLIO FROM DOCTOS_CM_LIGAS L JOIN DOCTOS_CM D ON D.DOCTO_CM_ID = L.DOCTO_CM_FTE_ID "
        "WHERE L.DOCTO_CM_DEST_ID = :d",
        "SELECT T.* FROM DOCTOS_CM_LIGAS L JOIN DOCTOS_CM_LIGAS_DET T ON T.DOCTO_CM_LIGA_ID = L.DOCTO_CM_LIGA_ID "
        "WHERE L.DOCTO_CM_DEST_ID = :d",
        "SELECT B.*, A.CLAVE FROM DOCTOS_CM_DET T JOIN DESGLOSE_EN_DISCRETOS_CM B ON B.DOCTO_CM_DET_ID = "
        "T.DOCTO_CM_DET_ID JOIN ARTICULOS_DISCRETOS A ON A.ART_DISCRETO_ID = B.ART_DISCRETO_ID WHERE T.DOCTO_CM_ID = :d"}) {
    q.setSql(QString::fromLatin1(sql));
    q.bind(QStringLiteral("d"), id);
    q.exec();
    while (q.fetch()) {
      for (int c = 0; c < q.numCampos(); ++c) (void)q.campo(c).aVariant();
      ++filas;
    }
  }
  tr.commit();
  return filas;
}

// --- the measure ---------------------------------------------------------------------------

struct Tiempos {
  double guarda = 0, reguarda = 0, abre = 0;
  double guardaSolo = 0, abreSolo = 0;
  double sinLigas = 0;  // the same purchase saved typed, without a source
  // Medians of each round's ratios: the program against the bare layer
  // (save, open), and the save with its links against the same purchase
  // without them plus the links' own rows written bare.
  double razonGuarda = 0, razonAbre = 0, razonLigas = 0;
  // Away from the embedded engine: medians of each round's ratios of the
  // save, the save again and the open to the same done embedded just before.
  double razonIncrustadoGuarda = 0, razonIncrustadoReguarda = 0, razonIncrustadoAbre = 0;
};

// A place the purchase is saved at: its session and a bare attachment.
struct Sitio {
  QString nombre;
  comun::Sesion sesion;
  fb::Database db;
  template <class Conecta>
  Sitio(QString n, Conecta conecta) : nombre(std::move(n)) {
    conecta(sesion);
    db.conectar(sesion.fbDatabase.parametros());
  }
};

// Each of the program's three steps, done at `base` (when given: the
// embedded engine) and at once at `alla`, the time at `alla` returned and
// the ratio kept. The machine's pace swings twofold over a second or two
// (a plain loop shows it), so only two times taken back to back compare.
// Each step runs with its place's session in force.
struct Par {
  Sitio* base;
  Sitio& alla;
  std::vector<double>* razones;
  template <class Paso>
  double mide(const QString& que, Paso paso) {
    QElapsedTimer t;
    double enBase = 0;
    if (base) {
      comun::Sesion::instalar(&base->sesion);
      t.start();
      paso(*base);
      enBase = ms(t);
    }
    comun::Sesion::instalar(&alla.sesion);
    t.restart();
    {
      bench::CuentaViajes cuenta(que);
      paso(alla);
    }
    const double aca = ms(t);
    if (base) razones->push_back(aca / enBase);
    return aca;
  }
};

bool mide(Sitio& alla, Sitio* base, int rondas, Tiempos& r) {
  std::vector<double> guarda, reguarda, abre, guardaSolo, abreSolo, sinLigas, razonGuarda, razonAbre, razonLigas;
  std::vector<double> porGuarda, porReguarda, porAbre;
  for (int i = 0; i < rondas; ++i) {
    std::map<Sitio*, compras::CompraPorGuardar> compra;
    std::map<Sitio*, compras::CompraGuardada> guardada;
    std::map<Sitio*, std::optional<compras::CompraLeida>> leida;
    for (Sitio* s : {base, &alla})
      if (s) compra[s] = compraDeOrden(s->db);
    // The same lines and lots as a purchase made from nothing: the links' own cost.
    compras::CompraPorGuardar tecleada = compraDeOrden(alla.db);
    for (compras::LineaCompra& l : tecleada.lineas) l.Id_det = 0;
    tecleada.ligas = {};
    const compras::CompraPorGuardar& c = compra[&alla];
    QElapsedTimer t;
    double soloSinLigas = 0;
    try {
      // What the save is measured against, right before and after it (the
      // pace of the machine holds for a second or so): the bare layer's save
      // with the links (first, so that the program's save comes after a
      // save of the same lines, as the rest do), then the program's save
      // without them and the bare one without them.
      t.start();
      escribeSolo(alla.db, c, true, QStringLiteral("X00000001"));
      guardaSolo.push_back(ms(t));
      guarda.push_back(Par{base, alla, &porGuarda}.mide(QStringLiteral("Guardar"), [&](Sitio& s) {
        guardada[&s] = compras::GuardaCompraStore(s.sesion).Guarda(compra[&s]);
      }));
      t.restart();
      compras::GuardaCompraStore(alla.sesion).Guarda(tecleada);
      sinLigas.push_back(ms(t));
      t.restart();
      escribeSolo(alla.db, c, false, QStringLiteral("X00000002"));
      soloSinLigas = ms(t);
      for (Sitio* s : {base, &alla})
        if (s) comoGuardada(s->db, compra[s], guardada[s]);
      reguarda.push_back(Par{base, alla, &porReguarda}.mide(QStringLiteral("Guardar de nuevo"), [&](Sitio& s) {
        compras::GuardaCompraStore(s.sesion).Guarda(compra[&s]);
      }));
    } catch (const comun::Rechazo& e) {
      std::printf("%s: el guardado falló: %s\n", qPrintable(alla.nombre), qPrintable(e.texto()));
      return false;
    }
    abre.push_back(Par{base, alla, &porAbre}.mide(QStringLiteral("Abrir"), [&](Sitio& s) {
      leida[&s] = compras::CmpDetalleStore(s.sesion).Lee(guardada[&s].folio, compras::TipoDocumento::Compra, false);
      s.sesion.CommitUpdate();
    }));
    // The same rows read bare, at once.
    t.restart();
    leeSolo(alla.db, guardada[&alla].id);
    abreSolo.push_back(ms(t));
    for (Sitio* s : {base, &alla}) {
      if (!s) continue;
      const compras::CompraLeida vacia;
      const compras::CompraLeida& l = leida[s] ? *leida[s] : vacia;
      if (static_cast<int>(l.lineas.lineas.size()) != kLineas ||
          static_cast<int>(l.relacion.detalles.size()) != kLineas ||
          static_cast<int>(l.discretos.size()) != kRastreadas) {
        std::printf("%s: se leyeron %zu líneas, %zu detalles, %zu lotes\n", qPrintable(s->nombre),
                    l.lineas.lineas.size(), l.relacion.detalles.size(), l.discretos.size());
        return false;
      }
      borra(s->db);
    }
    razonGuarda.push_back(guarda.back() / guardaSolo.back());
    razonAbre.push_back(abre.back() / abreSolo.back());
    razonLigas.push_back(guarda.back() / (sinLigas.back() + std::max(0.0, guardaSolo.back() - soloSinLigas)));
    std::printf("%s, ronda %d: guardar %.0f ms (capa sola %.0f, sin ligas %.0f), guardar de nuevo %.0f ms, "
                "abrir %.0f ms (%.0f)",
                qPrintable(alla.nombre), i + 1, guarda.back(), guardaSolo.back(), sinLigas.back(), reguarda.back(),
                abre.back(), abreSolo.back());
    if (base)
      std::printf("; contra incrustado %.2f, %.2f, %.2f", porGuarda.back(), porReguarda.back(), porAbre.back());
    std::printf("\n");
  }
  r = {bench::mediana(guarda),      bench::mediana(reguarda),    bench::mediana(abre),
       bench::mediana(guardaSolo),  bench::mediana(abreSolo),    bench::mediana(sinLigas),
       bench::mediana(razonGuarda), bench::mediana(razonAbre),   bench::mediana(razonLigas),
       base ? bench::mediana(porGuarda) : 1.0, base ? bench::mediana(porReguarda) : 1.0,
       base ? bench::mediana(porAbre) : 1.0};
  return true;
}

void parte(const char* que, double Tiempos::*campo, double Tiempos::*razon, const Tiempos& incrustado,
           const std::optional<Tiempos>& servidor, const std::vector<std::pair<double, Tiempos>>& lejos) {
  std::printf("\n%s:\n", que);
  std::vector<std::pair<double, bench::Pareado>> d;
  for (const auto& [dist, t] : lejos) d.emplace_back(dist, bench::Pareado{t.*campo, t.*razon});
  bench::resumen(incrustado.*campo,
                 servidor ? std::optional<bench::Pareado>({(*servidor).*campo, (*servidor).*razon}) : std::nullopt,
                 d, kLineas, QString::fromUtf8(que));
}

}  // namespace

int main(int argc, char** argv) {
  const auto red = bench::Red::lee(argc, argv);
  if (!red) return 2;
  if (red->resto.size() == 1) kLineas = std::max(kRastreadas, red->resto[0].toInt());
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  apoyo::aseguraAplicacion();
  apoyo::DialogosGuion guion;
  std::printf("Preparando: una orden de %d líneas...\n", kLineas);
  apoyo::ErpTemporal erp({.conDemo = false, .conSucursales = false, .instalada = true});
  prepara(erp);
  Tiempos incrustado;
  Sitio enIncrustado(QStringLiteral("incrustado"), [&](comun::Sesion& s) { erp.conecta(s); });
  if (!mide(enIncrustado, nullptr, red->rondas, incrustado)) return 1;
  std::unique_ptr<apoyo::ErpEnServidor> servidor;
  std::optional<Tiempos> enServidor;
  std::vector<std::pair<double, Tiempos>> lejos;
  if (red->servidor) {
    servidor = std::make_unique<apoyo::ErpEnServidor>(*red->servidor);
    prepara(*servidor);
    Tiempos t;
    {
      Sitio alla(QStringLiteral("servidor"), [&](comun::Sesion& s) { servidor->conecta(s); });
      if (!mide(alla, &enIncrustado, red->rondas, t)) return 1;
    }
    enServidor = t;
    int puerto = 3141;
    for (double d : red->distancias) {
      bench::Relevo relevo(red->relevo, puerto, d);
      Sitio alla(QStringLiteral("a %1 ms").arg(d), [&, puerto](comun::Sesion& s) { servidor->conecta(s, puerto); });
      ++puerto;
      if (!mide(alla, &enIncrustado, red->rondas, t)) return 1;
      lejos.emplace_back(d, t);
    }
  }
  comun::Sesion::instalar(nullptr);
  std::printf("\nUna compra de %d líneas (%d con lote) hecha de una orden, medianas de %d rondas; cada razón al\n"
              "incrustado, la mediana de las de cada ronda, cada paso hecho incrustado y allá uno tras otro.\n",
              kLineas, kRastreadas, red->rondas);
  std::printf("Incrustado, guardar contra la capa de Firebird sola: %.0f / %.0f ms, razón %.2f (meta <= 1.3)\n",
              incrustado.guarda, incrustado.guardaSolo, incrustado.razonGuarda);
  std::printf("Incrustado, abrir contra las lecturas solas: %.0f / %.0f ms, razón %.2f (meta <= 1.3)\n", incrustado.abre,
              incrustado.abreSolo, incrustado.razonAbre);
  const auto ligas = [](const QString& donde, const Tiempos& t) {
    std::printf("Guardar con ligas contra sin ligas más las ligas solas, %s: %.0f / %.0f ms sin ligas, razón %.2f "
                "(meta <= 1.3)\n",
                qPrintable(donde), t.guarda, t.sinLigas, t.razonLigas);
  };
  ligas(QStringLiteral("incrustado"), incrustado);
  if (enServidor) ligas(QStringLiteral("servidor"), *enServidor);
  for (const auto& [d, t] : lejos) ligas(QStringLiteral("a %1 ms").arg(d), t);
  parte("Guardar", &Tiempos::guarda, &Tiempos::razonIncrustadoGuarda, incrustado, enServidor, lejos);
  parte("Guardar de nuevo", &Tiempos::reguarda, &Tiempos::razonIncrustadoReguarda, incrustado, enServidor, lejos);
  parte("Abrir", &Tiempos::abre, &Tiempos::razonIncrustadoAbre, incrustado, enServidor, lejos);
  return 0;
}
