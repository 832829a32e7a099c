// The label window's heavy paths, embedded and, with a server, through it
// and at the distances asked for (red.h):
//
// 1. Loading 5,000 articles (two price lists, discounts, two custom fields)
//    as the window's sources add many at once: their keys looked up and
//    read ahead together, then each through AgregaArticulo; against the
//    statements of one article run bare through the fb layer for each (the
//    key lookup, the article with its prices, the price procedure once per
//    list). Every source of many articles reads them ahead: the loop of
//    single additions measured before is no user's action, and paid four
//    round trips an article.
// 2. PreparaImpresion plus the PDF of 10,000 labels (two copies of each
//    article) through the label sheet, against painting the same texts and
//    zint symbols straight into a QPdfWriter. Every name, price and colour
//    fits its box in one line at the template's size, so the sheet wraps and
//    shrinks nothing, and the direct painting, which fits nothing, paints
//    the same work.
//
// Goals: at most 1.3 for both; the custom values are read once per article.
// Each figure is the median of the rounds' own ratios, the two timings of a
// round taken back to back: the machine's speed drifts over seconds, and a
// pair timed together shares its pace where two medians do not.
//
//   etiquetas_bench [--rondas=3] [--distancias=1,10]

#include "red.h"

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "comun/sesion.h"
#include "config/instalador.h"
#include "etiquetas/fuentes_store.h"
#include "etiquetas/lista_etiquetas.h"
#include "plataforma/informes/hoja_etiquetas.h"
#include "plataforma/informes/impresoras_pdf.h"

#include <QElapsedTimer>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kArticulos = 5000;
constexpr int kCopias = 2;

double ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

const QByteArray kForma =
    "<etiquetas><etiqueta ancho=\"66.7\" alto=\"25.4\" columnas=\"3\" filas=\"10\" separacionH=\"3\"/>"
    "<campo x=\"2\" y=\"1\" ancho=\"62\" alto=\"5\" tamano=\"8\" nombre=\"articulo\"/>"
    "<campo x=\"2\" y=\"7\" ancho=\"28\" alto=\"7\" tamano=\"12\" nombre=\"precio\" formato=\"$#,0.00\"/>"
    "<campo x=\"2\" y=\"15\" ancho=\"28\" alto=\"4\" tamano=\"7\" nombre=\"kCOLOR\"/>"
    "<codigo x=\"32\" y=\"6\" ancho=\"32\" alto=\"17\" tipo=\"code128\" campo=\"clave\" texto=\"S\"/>"
    "</etiquetas>";

template <class Erp>
void llena(const Erp& erp) {
  erp.ejecuta(erp::Base::Empresa, QStringLiteral(
      "INSERT INTO PRECIOS_EMPRESA (PRECIO_EMPRESA_ID, NOMBRE) VALUES (43, 'Mayoreo');\n"
      "ALTER TABLE LIBRES_ARTICULOS ADD COLOR INTEGER;\n"
      "ALTER TABLE LIBRES_ARTICULOS ADD NOTA VARCHAR(20);\n"
      "INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, POSICION, TIPO, LONGITUD, ESCALA) "
      "VALUES (801, 'ARTICULOS', 'Color', 'COLOR', 1, 'L', 0, 0);\n"
      "INSERT INTO ATRIBUTOS (ATRIBUTO_ID, CLAVE_OBJETO, NOMBRE, NOMBRE_COLUMNA, POSICION, TIPO, LONGITUD, ESCALA) "
      "VALUES (802, 'ARTICULOS', 'Nota', 'NOTA', 2, 'C', 20, 0);\n"
      "INSERT INTO LISTAS_ATRIBUTOS (LISTA_ATRIB_ID, ATRIBUTO_ID, VALOR_DESPLEGADO) VALUES (901, 801, 'Rojo');\n"
      "SET TERM ^;\n"
      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE A INTEGER; BEGIN\n"
      "  WHILE (I <= %1) DO BEGIN\n"
      "    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, UNIDAD_VENTA) VALUES (-1, 'ARTICULO ' || :I, 'PZA') RETURNING ARTICULO_ID INTO :A;\n"
      "    INSERT INTO CLAVES_ARTICULOS VALUES (-1, 'E' || :I, :A, 17);\n"
      "    INSERT INTO PRECIOS_ARTICULOS (PRECIO_ARTICULO_ID, ARTICULO_ID, PRECIO_EMPRESA_ID, PRECIO, MONEDA_ID) VALUES (-1, :A, 42, 10 + MOD(:I, 90), 1);\n"
      "    INSERT INTO PRECIOS_ARTICULOS (PRECIO_ARTICULO_ID, ARTICULO_ID, PRECIO_EMPRESA_ID, PRECIO, MONEDA_ID) VALUES (-1, :A, 43, 8 + MOD(:I, 80), 1);\n"
      "    INSERT INTO LIBRES_ARTICULOS (ARTICULO_ID, COLOR, NOTA) VALUES (:A, 901, 'N' || :I);\n"
      "    IF (MOD(:I, 3) = 0) THEN INSERT INTO POLITICAS_DSCTO_ART (POLITICA_DSCTO_ART_ID, NOMBRE, TIPO_DSCTO, ES_EXCLUSIVO, ARTICULO_ID, DESCUENTO)\n"
      "      VALUES (GEN_ID(ID_CATALOGOS, 1), 'P', 'P', 'N', :A, 10);\n"
      "    I = I + 1;\n"
      "  END\n"
      "END^\nSET TERM ;^\n").arg(kArticulos));
}

// Medians of the rounds' times, and of each round's own ratio.
struct Medidas {
  double carga = 0, cargaDesnuda = 0, impresion = 0, impresionDesnuda = 0;
  double razonCarga = 0, razonImpresion = 0;
};

// The list's statements with nothing around them.
double cargaDesnuda(fb::Database& db, fb::Transaction& tr) {
  QElapsedTimer t;
  t.start();
  fb::Query clave(db, tr), art(db, tr), proc(db, tr);
  clave.setSql(QStringLiteral("select articulo_id from claves_articulos where clave_articulo = :c"));
  art.setSql(QStringLiteral(
      "select a.nombre, c.clave_articulo, (select descuento from KVR_GET_DSCTO_ART(0, a.articulo_id, current_date, current_time, 0)), "
      "(select costo_ultima_compra from get_ultcom_art(a.articulo_id)), (select fecha_ultima_compra from get_ultcom_art(a.articulo_id)), "
      "p1.precio, p2.precio from articulos a "
      "left join precios_articulos p1 on p1.articulo_id = a.articulo_id and p1.precio_empresa_id = :pr1 and p1.moneda_id = :monId "
      "left join precios_articulos p2 on p2.articulo_id = a.articulo_id and p2.precio_empresa_id = :pr2 and p2.moneda_id = :monId "
      "left join libres_articulos l on l.articulo_id = a.articulo_id "
      "left join claves_articulos c on c.articulo_id = a.articulo_id and c.rol_clave_art_id = :rol where a.articulo_id = :id"));
  proc.setSql(QStringLiteral("execute procedure PRECIO_CON_IMPTO_SI(:e1, :e2, :e3, :e4, :e5, :e6, :e7, :e8, :e9, :e10, :e11, :e12)"));
  const QDate hoy = QDate::currentDate();
  for (int i = 1; i <= kArticulos; ++i) {
    clave.bind(QStringLiteral("c"), QStringLiteral("E%1").arg(i));
    const int id = (*clave.unaFila())[0].aInt();
    art.bind(QStringLiteral("pr1"), 42).bind(QStringLiteral("pr2"), 43).bind(QStringLiteral("monId"), 1);
    art.bind(QStringLiteral("rol"), 17).bind(QStringLiteral("id"), id);
    const auto f = art.unaFila();
    for (int m : {5, 6}) {
      const std::pair<const char*, fb::Valor> v[] = {{"e1", id}, {"e2", (*f)[m].aDinero()}, {"e3", QStringLiteral("S")},
                                                     {"e4", 654321}, {"e5", 1}, {"e6", hoy}, {"e7", QStringLiteral("P")},
                                                     {"e8", 0}, {"e9", QStringLiteral("S")}, {"e10", 0},
                                                     {"e11", QStringLiteral("N")}, {"e12", fb::nulo}};
      for (const auto& [n, x] : v) proc.bind(QLatin1String(n), x);
      proc.unaFila();
    }
  }
  return ms(t);
}

// The same texts and symbols painted straight into a PDF.
double impresionDesnuda(const datos::MemTable& imp, const QString& archivo) {
  QElapsedTimer t;
  t.start();
  QPdfWriter pdf(archivo);
  pdf.setPageSize(QPageSize(QSizeF(215.9, 279.4), QPageSize::Millimeter));
  pdf.setPageMargins(QMarginsF());
  pdf.setResolution(1200);
  QPainter g(&pdf);
  const double px = pdf.resolution() / 25.4;
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(static_cast<int>(8 * 25.4 / 72 * px));
  const int cNombre = imp.fieldIndex(QStringLiteral("articulo")), cPrecio = imp.fieldIndex(QStringLiteral("precio")),
            cClave = imp.fieldIndex(QStringLiteral("clave")), cColor = imp.fieldIndex(QStringLiteral("kCOLOR"));
  QHash<QString, informes::SimboloBarras> simbolos;
  for (int r = 0; r < imp.recordCount(); ++r) {
    if (r > 0 && r % 30 == 0) pdf.newPage();
    const int k = r % 30;
    const QPointF o((6.35 + (k % 3) * 69.7) * px, (6.35 + (k / 3) * 25.4) * px);
    g.setFont(f);
    g.drawText(QRectF(o + QPointF(2 * px, 1 * px), QSizeF(62 * px, 5 * px)), imp.valueAt(r, cNombre).toString());
    g.drawText(QRectF(o + QPointF(2 * px, 7 * px), QSizeF(28 * px, 7 * px)),
               valores::Dinero::deDiezmilesimos(imp.valueAt(r, cPrecio).toLongLong()).texto(2, valores::Dinero::Estilo::Moneda));
    g.drawText(QRectF(o + QPointF(2 * px, 15 * px), QSizeF(28 * px, 4 * px)), imp.valueAt(r, cColor).toString());
    const QString clave = imp.valueAt(r, cClave).toString();
    if (!simbolos.contains(clave)) simbolos.insert(clave, informes::CodificaBarras(QStringLiteral("code128"), clave, true));
    informes::PintaBarras(g, simbolos[clave], QRectF(o + QPointF(32 * px, 6 * px), QSizeF(32 * px, 17 * px)), false);
  }
  g.end();
  return ms(t);
}

bool mide(const std::function<void(comun::Sesion&)>& conecta, int rondas, Medidas& m) {
  std::vector<double> carga, desnuda, impresion, impDesnuda, razonCarga, razonImpresion;
  QTemporaryDir dir;
  informes::ImpresorasPdf pdf;
  pdf.agrega(QStringLiteral("PDF"), dir.filePath(QStringLiteral("hoja.pdf")));
  informes::Impresoras::instalar(&pdf);
  for (int r = 0; r < rondas; ++r) {
    comun::Sesion sesion;
    conecta(sesion);
    sesion.fbViewTrans.start();
    etiquetas::EtiquetasStore store(sesion.fbDatabase, sesion.fbViewTrans);
    etiquetas::ListaEtiquetas l(store);
    l.sRol = 17;
    l.iMoneda1 = 1;
    l.hoy = QDate::currentDate();
    l.tIDPrecio = {42, 43};
    l.tNomPrecio = {QStringLiteral("Precio de lista"), QStringLiteral("Mayoreo")};
    l.CreaCamposDinamicos({*store.CampoLibreDe(801), *store.CampoLibreDe(802)});
    desnuda.push_back(cargaDesnuda(sesion.fbDatabase, sesion.fbViewTrans));
    QElapsedTimer t;
    t.start();
    {
      bench::CuentaViajes cuenta(QStringLiteral("artículos a la lista"));
      QStringList claves;
      for (int i = 1; i <= kArticulos; ++i) claves << QStringLiteral("E%1").arg(i);
      std::map<QString, int> ids =
          etiquetas::FuentesEtiquetasStore(sesion.fbDatabase, sesion.fbViewTrans).IdsPorClaves(claves);
      for (const QString& c : claves) ids.emplace(c, 0);
      l.Precarga({}, ids);
      for (const QString& c : claves) l.AgregaArticulo(c, 0, kCopias);
      l.OlvidaPrecarga();
    }
    carga.push_back(ms(t));
    if (l.mArt.recordCount() != kArticulos) {
      std::fprintf(stderr, "la lista tiene %d artículos\n", l.mArt.recordCount());
      return false;
    }
    t.restart();
    std::optional<bench::CuentaViajes> cuenta(std::in_place, QStringLiteral("etiquetas al PDF"));
    l.PreparaImpresion();
    informes::HojaEtiquetas h;
    h.setPlantilla(informes::LeePlantillaEtiquetas(kForma));
    h.setDatos(&l.mArtImp);
    h.setNombreImpresora(QStringLiteral("PDF"));
    h.genera();
    h.imprime();
    cuenta.reset();
    impresion.push_back(ms(t));
    impDesnuda.push_back(impresionDesnuda(l.mArtImp, dir.filePath(QStringLiteral("desnuda.pdf"))));
    razonCarga.push_back(carga.back() / desnuda.back());
    razonImpresion.push_back(impresion.back() / impDesnuda.back());
    sesion.fbViewTrans.rollback();
    comun::Sesion::instalar(nullptr);
  }
  informes::Impresoras::instalar(nullptr);
  m = {bench::mediana(carga),      bench::mediana(desnuda),    bench::mediana(impresion),
       bench::mediana(impDesnuda), bench::mediana(razonCarga), bench::mediana(razonImpresion)};
  return true;
}

void imprime(const char* lugar, const Medidas& m) {
  std::printf("%s: carga %.0f ms / sentencias %.0f ms, razón de cada ronda, mediana %.2f (meta <= 1.3)\n", lugar,
              m.carga, m.cargaDesnuda, m.razonCarga);
  std::printf("%s: impresión de %d etiquetas %.0f ms / pintado directo %.0f ms, razón de cada ronda, mediana %.2f "
              "(meta <= 1.3)\n",
              lugar, kArticulos * kCopias, m.impresion, m.impresionDesnuda, m.razonImpresion);
}

}  // namespace

int main(int argc, char** argv) {
  const auto red = bench::Red::lee(argc, argv);
  if (!red) return 2;
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  apoyo::aseguraAplicacion();
  apoyo::DialogosGuion guion;
  const int rondas = std::max(1, std::min(red->rondas, 3));
  std::printf("Llenando: %d artículos, dos listas, descuentos, dos campos libres...\n", kArticulos);
  apoyo::ErpTemporal erp({.conDemo = false, .instalada = true});
  llena(erp);
  Medidas m;
  if (!mide([&](comun::Sesion& s) { erp.conecta(s); }, rondas, m)) return 1;
  imprime("incrustado", m);
  if (red->servidor) {
    apoyo::ErpEnServidor servidor(*red->servidor);
    {
      comun::Sesion s;
      servidor.conecta(s);
      config::Instalador().ejecuta();
      comun::Sesion::instalar(nullptr);
    }
    llena(servidor);
    if (!mide([&](comun::Sesion& s) { servidor.conecta(s); }, rondas, m)) return 1;
    imprime("servidor", m);
    int puerto = 3061;
    for (double d : red->distancias) {
      bench::Relevo relevo(red->relevo, puerto, d);
      const int p = puerto++;
      if (!mide([&](comun::Sesion& s) { servidor.conecta(s, p); }, rondas, m)) return 1;
      imprime(qPrintable(QStringLiteral("a %1 ms").arg(d)), m);
    }
  }
  bench::viajes("artículos a la lista", kArticulos);
  bench::viajes("etiquetas al PDF", kArticulos * kCopias);
  return 0;
}
