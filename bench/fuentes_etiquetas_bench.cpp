// The label window's article sources, embedded and, with a server, through
// it and at the distances asked for (red.h):
//
// 1. "Artículos" with "Todos" over 5,000 articles (AgregaPorCriterio of the
//    window, not shown), against its statement and the additions'
//    statements run bare through the fb layer; and the criteria statement
//    alone with and without the stock subselect, to show what the
//    subselect costs when the stock does not decide.
// 2. "Importar" of a 5,000-row workbook (half the rows found by name, half
//    by key), through the window with the column dialog scripted (timed
//    from the dialog's OK to the summary), against reading the workbook
//    bare plus its two prepared lookups and the additions' statement
//    (the goal's baseline); and, for information only, against the reader
//    and the lookups alone: the import must also read every article found,
//    with its data, into the label list, and a baseline that leaves out work
//    the import must do cannot carry a goal (it shows what the lookups alone
//    cost).
// 3. The search list: 100,000 articles into mArts, against the bare
//    statement through the fb layer.
//
// Goals: at most 1.3 for each, but for the informational line of 2.
//
//   bench_fuentes_etiquetas [--rondas=3] [--distancias=1,5]

#include "red.h"

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/sesion.h"
#include "config/instalador.h"
#include "etiquetas/col_cenefa.h"
#include "etiquetas/fuentes_store.h"
#include "plataforma/sistema/libro_excel.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>
#include <functional>

namespace {

constexpr int kCriterio = 5000;
constexpr int kLibro = 5000;
constexpr int kLista = 100000;
constexpr int kRol = 17;

double ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }
double razon(double a, double b) { return b > 0 ? a / b : 0.0; }

// Articles "ARTICULO i" with the key "B i" of the label role, i from `desde` to `hasta`, in one statement.
template <class Erp>
void llena(const Erp& erp, int desde, int hasta) {
  erp.ejecuta(erp::Base::Empresa, QStringLiteral(
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS DECLARE I INTEGER = %1; DECLARE A INTEGER; BEGIN\n"
      "  WHILE (I <= %2) DO BEGIN\n"
      "    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) VALUES (-1, 'ARTICULO ' || :I, 'PZA') RETURNING ARTICULO_ID INTO :A;\n"
      "    INSERT INTO CLAVES_ARTICULOS VALUES (-1, 'B' || :I, :A, 17);\n"
      "    I = I + 1;\n"
      "  END\n"
      "END^\nSET TERM ;^\n").arg(desde).arg(hasta));
}

// Odd rows by name, even rows by key (no name); 1 to 3 units.
QString libro(const QString& ruta) {
  lxw_workbook* wb = workbook_new(QFile::encodeName(ruta).constData());
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
  worksheet_write_string(ws, 0, 0, "Clave", nullptr);
  for (int i = 1; i <= kLibro; ++i) {
    worksheet_write_string(ws, static_cast<lxw_row_t>(i), 0, qPrintable(QStringLiteral("B%1").arg(i)), nullptr);
    if (i % 2) worksheet_write_string(ws, static_cast<lxw_row_t>(i), 1, qPrintable(QStringLiteral("ARTICULO %1").arg(i)), nullptr);
    worksheet_write_number(ws, static_cast<lxw_row_t>(i), 2, 1 + i % 3, nullptr);
  }
  workbook_close(wb);
  return ruta;
}

// The statement AgregaArticulo reads an article with, with no price list chosen.
const QString kArticulo = QStringLiteral(
    "select a.nombre, c.clave_articulo, "
    "(select descuento from KVR_GET_DSCTO_ART(0, a.articulo_id, current_date, current_time, 0)), "
    "(select costo_ultima_compra from get_ultcom_art(a.articulo_id)), "
    "(select fecha_ultima_compra from get_ultcom_art(a.articulo_id)) from articulos a"
    " left join libres_articulos l on l.articulo_id = a.articulo_id"
    " left join claves_articulos c on c.articulo_id = a.articulo_id and c.rol_clave_art_id = :rol where a.articulo_id = :id");

// Every row of `q`, every field read; the rows.
int lee(fb::Query& q) {
  q.exec();
  int filas = 0;
  while (q.fetch()) {
    for (int c = 0; c < q.numCampos(); ++c) (void)q.campo(c).aVariant();
    ++filas;
  }
  return filas;
}

struct Medidas {
  double criterio = 0, criterioDesnudo = 0, sentencia = 0, conExistencia = 0;
  double importa = 0, libroYBusquedas = 0, libroDesnudo = 0;
};

using Conecta = std::function<void(comun::Sesion&)>;

// Runs `f` `rondas` times on a fresh session, each round's view transaction rolled back.
std::vector<double> rondas(const Conecta& conecta, int n, const std::function<double(comun::Sesion&)>& f) {
  std::vector<double> r;
  for (int i = 0; i < n; ++i) {
    comun::Sesion sesion;
    conecta(sesion);
    sesion.fbViewTrans.start();
    r.push_back(f(sesion));
    sesion.fbViewTrans.rollback();
    comun::Sesion::instalar(nullptr);
  }
  return r;
}

bool mideFuentes(const Conecta& conecta, int n, const QString& archivo, Medidas& m) {
  apoyo::DialogosGuion guion;
  bool bien = true;
  etiquetas::Criterio todos;
  todos.todos = true;
  todos.rol = kRol;
  etiquetas::Criterio existencia;
  existencia.porAlmacen = true;
  existencia.ultimos = false;
  existencia.almacen = 19;
  existencia.rol = kRol;

  const auto criterioDesnudo = [&](comun::Sesion& s) {
    QElapsedTimer t;
    t.start();
    fb::Query q(s.fbDatabase, s.fbViewTrans), a(s.fbDatabase, s.fbViewTrans);
    q.setSql(etiquetas::SentenciaCriterio(todos));
    etiquetas::LigaCriterio(q, todos);
    a.setSql(kArticulo);
    std::vector<int> ids;
    q.exec();
    while (q.fetch()) {
      ids.push_back(q.campo(0).aInt());
      (void)q.campo(1).aString();
    }
    for (int id : ids) {
      a.clearBindings();
      a.bind(QStringLiteral("rol"), kRol).bind(QStringLiteral("id"), id);
      (void)a.unaFila();
    }
    return ms(t);
  };
  // A first pass unmeasured, so that no measure pays for a cold cache.
  rondas(conecta, 1, criterioDesnudo);
  m.criterio = bench::mediana(rondas(conecta, n, [&](comun::Sesion&) {
    etiquetas::Tfcol_Cenefa v;
    v.lista().sRol = kRol;
    QElapsedTimer t;
    t.start();
    {
      bench::CuentaViajes cuenta(QStringLiteral("Todos"));
      v.AgregaPorCriterio(todos);
    }
    const double r = ms(t);
    if (v.lista().mArt.recordCount() != kCriterio) {
      std::fprintf(stderr, "criterio: %d artículos (%s)\n", v.lista().mArt.recordCount(), qPrintable(guion.ultimoTexto()));
      bien = false;
    }
    return r;
  }));
  m.criterioDesnudo = bench::mediana(rondas(conecta, n, criterioDesnudo));
  const auto sentencia = [&](const etiquetas::Criterio& c) {
    return bench::mediana(rondas(conecta, n, [&](comun::Sesion& s) {
      QElapsedTimer t;
      t.start();
      fb::Query q(s.fbDatabase, s.fbViewTrans);
      q.setSql(etiquetas::SentenciaCriterio(c));
      etiquetas::LigaCriterio(q, c);
      if (lee(q) != kCriterio) bien = false;
      return ms(t);
    }));
  };
  m.sentencia = sentencia(todos);
  m.conExistencia = sentencia(existencia);

  m.importa = bench::mediana(rondas(conecta, n, [&](comun::Sesion&) {
    etiquetas::Tfcol_Cenefa v;
    v.lista().sRol = kRol;
    // The import's own time: from the column dialog's OK to the summary.
    QElapsedTimer t;
    guion.respondeArchivo(archivo);
    guion.respondeModal([&t](QDialog& d) {
      d.findChild<QPushButton*>(QStringLiteral("bNext"))->click();
      t.start();
      return d.result();
    });
    {
      bench::CuentaViajes cuenta(QStringLiteral("importación del libro"));
      v.aImportarClick();
    }
    const double r = ms(t);
    if (v.lista().mArt.recordCount() != kLibro) {
      std::fprintf(stderr, "libro: %d artículos (%s)\n", v.lista().mArt.recordCount(), qPrintable(guion.ultimoTexto()));
      bien = false;
    }
    return r;
  }));
  // The reader and the two lookups bare; with `agrega` the additions' statement too.
  const auto libroDesnudo = [&](bool agrega) {
    return bench::mediana(rondas(conecta, n, [&](comun::Sesion& s) {
      QElapsedTimer t;
      t.start();
      fb::Query nombre(s.fbDatabase, s.fbViewTrans), clave(s.fbDatabase, s.fbViewTrans), a(s.fbDatabase, s.fbViewTrans);
      nombre.setSql(QStringLiteral("select articulo_id from articulos where nombre = :nom"));
      clave.setSql(QStringLiteral("select articulo_id from claves_articulos where clave_articulo = :nom"));
      a.setSql(kArticulo);
      sistema::LectorLibro lector(archivo, {1, 2, 3}, 2);
      while (const sistema::RenglonLibro* r = lector.siguiente()) {
        const QString n = r->celdas[1].comoTexto().trimmed();
        std::optional<fb::Fila> f;
        // As the store runs a statement again: its parameters cleared, then bound.
        if (!n.isEmpty()) {
          nombre.clearBindings();
          f = nombre.bind(QStringLiteral("nom"), n).unaFila();
        }
        if (!f) {
          clave.clearBindings();
          f = clave.bind(QStringLiteral("nom"), r->celdas[0].comoTexto().trimmed()).unaFila();
        }
        (void)r->celdas[2].comoNumero();
        if (agrega && f) {
          a.bind(QStringLiteral("rol"), kRol).bind(QStringLiteral("id"), (*f)[0].aInt());
          (void)a.unaFila();
        }
      }
      return ms(t);
    }));
  };
  m.libroYBusquedas = libroDesnudo(false);
  m.libroDesnudo = libroDesnudo(true);
  return bien;
}

void imprimeFuentes(const char* lugar, const Medidas& m) {
  std::printf("%s: \"Todos\" %d artículos %.0f ms / sentencias %.0f ms = %.2f (meta <= 1.3)\n", lugar, kCriterio,
              m.criterio, m.criterioDesnudo, razon(m.criterio, m.criterioDesnudo));
  std::printf("%s: sentencia sola %.0f ms, con la existencia %.0f ms (%.1f veces)\n", lugar, m.sentencia,
              m.conExistencia, razon(m.conExistencia, m.sentencia));
  std::printf("%s: libro de %d renglones %.0f ms / lector y búsquedas %.0f ms = %.2f\n", lugar, kLibro,
              m.importa, m.libroYBusquedas, razon(m.importa, m.libroYBusquedas));
  std::printf("%s: libro de %d renglones %.0f ms / lector, búsquedas y altas %.0f ms = %.2f (meta <= 1.3)\n", lugar,
              kLibro, m.importa, m.libroDesnudo, razon(m.importa, m.libroDesnudo));
}

void mideLista(const char* lugar, const Conecta& conecta, int n) {
  bool bien = true;
  const double carga = bench::mediana(rondas(conecta, n, [&](comun::Sesion& s) {
    etiquetas::FuentesEtiquetasStore store(s.fbDatabase, s.fbViewTrans);
    datos::MemTable mArts;
    etiquetas::FuentesEtiquetasStore::CreaCamposListaArticulos(mArts);
    QElapsedTimer t;
    t.start();
    bench::CuentaViajes cuenta(QStringLiteral("lista de búsqueda"));
    if (store.CargaListaArticulos(mArts, kRol) != kLista) bien = false;
    return ms(t);
  }));
  const double desnuda = bench::mediana(rondas(conecta, n, [&](comun::Sesion& s) {
    QElapsedTimer t;
    t.start();
    fb::Query q(s.fbDatabase, s.fbViewTrans);
    q.setSql(QStringLiteral("select r.clave_articulo, a.nombre, a.articulo_id from articulos a"
                            " left join claves_articulos r on r.articulo_id = a.articulo_id and r.rol_clave_art_id + 0 = :rol"));
    q.bind(QStringLiteral("rol"), kRol);
    if (lee(q) != kLista) bien = false;
    return ms(t);
  }));
  if (!bien) std::printf("%s: la lista de búsqueda no dio las filas de la sentencia\n", lugar);
  std::printf("%s: lista de búsqueda de %d artículos %.0f ms / sentencia %.0f ms = %.2f (meta <= 1.3)\n", lugar, kLista,
              carga, desnuda, razon(carga, desnuda));
}

}  // namespace

int main(int argc, char** argv) {
  const auto red = bench::Red::lee(argc, argv);
  if (!red) return 2;
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  apoyo::aseguraAplicacion();
  const int n = std::max(1, std::min(red->rondas, 3));
  QTemporaryDir dir;
  const QString archivo = libro(dir.filePath(QStringLiteral("etiquetas.xlsx")));
  Medidas m;

  apoyo::ErpTemporal erp({.conDemo = false, .instalada = true});
  llena(erp, 1, kCriterio);
  const Conecta incrustado = [&](comun::Sesion& s) { erp.conecta(s); };
  if (!mideFuentes(incrustado, n, archivo, m)) return 1;
  imprimeFuentes("incrustado", m);
  llena(erp, kCriterio + 1, kLista);
  mideLista("incrustado", incrustado, n);

  if (!red->servidor) return 0;
  apoyo::ErpEnServidor servidor(*red->servidor);
  {
    comun::Sesion s;
    servidor.conecta(s);
    config::Instalador().ejecuta();
    comun::Sesion::instalar(nullptr);
  }
  llena(servidor, 1, kCriterio);
  // Each place: the server itself (port 0), then the relays at each distance.
  std::vector<std::pair<QString, double>> lugares{{QStringLiteral("servidor"), 0}};
  for (double d : red->distancias) lugares.emplace_back(QStringLiteral("a %1 ms").arg(d), d);
  const auto enCada = [&](const std::function<void(const char*, const Conecta&)>& f) {
    int puerto = 3101;
    for (const auto& [nombre, d] : lugares) {
      std::optional<bench::Relevo> relevo;
      if (d > 0) relevo.emplace(red->relevo, puerto, d);
      const int p = d > 0 ? puerto++ : 0;
      f(qPrintable(nombre), [&servidor, p](comun::Sesion& s) { servidor.conecta(s, p); });
    }
  };
  bool bien = true;
  enCada([&](const char* lugar, const Conecta& c) {
    if (!mideFuentes(c, n, archivo, m)) bien = false;
    imprimeFuentes(lugar, m);
  });
  llena(servidor, kCriterio + 1, kLista);
  enCada([&](const char* lugar, const Conecta& c) { mideLista(lugar, c, n); });
  bench::viajes("Todos", kCriterio);
  bench::viajes("importación del libro", kLibro);
  bench::viajes("lista de búsqueda", kLista);
  return bien ? 0 : 1;
}
