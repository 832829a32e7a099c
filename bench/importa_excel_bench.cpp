// The Excel import of purchase lines: a workbook of 10,000 lines imported
// into a new purchase (the lines panel in a window), against the reader
// alone plus the two lookups of each row as bare prepared statements;
// embedded, through the server and at the distances asked for.
//
//   bench_importa_excel [--distancias=10] [--rondas=5] [lineas]
//
// Half the rows name their article, half give only its key, so the
// baseline does one lookup a row as the import does. What the import adds
// over it is mostly AgregaArt's own reads of each new line (the article,
// the supplier's price and discount): a second baseline adds those, bare.
// Each ratio is the median of each round's own: the machine's pace drifts
// over seconds, and the three timings of a round are taken one after the
// other.

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_temporal.h"
#include "compras/importa_excel.h"
#include "compras/panel_lineas.h"
#include "comun/imp_excel.h"
#include "comun/sesion.h"
#include "plataforma/sistema/libro_excel.h"
#include "lecturas_agrega.h"
#include "red.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <xlsxwriter.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

int kLineas = 10000;
constexpr int kProveedor = 700;

// kLineas articles "ARTICULO i" with the key "B i", each with the supplier's price.
template <class Erp>
void llena(const Erp& erp) {
  bench::llenaArticulos(erp, kLineas);
  erp.ejecuta(erp::Base::Empresa, QStringLiteral(
      "INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, ESTATUS, MONEDA_ID) VALUES (700, 'Uno', 'N', 1);\n"
      "INSERT INTO PRECIOS_COMPRA (PRECIO_COMPRA_ID, ARTICULO_ID, PROVEEDOR_ID, PRECIO_UNITARIO, MONEDA_ID) "
      "SELECT -1, ARTICULO_ID, 700, 10, 1 FROM ARTICULOS;"));
}

// Row 1 a header; row i + 1 article i, by name when i is odd, by key when even.
QString libro(const QString& carpeta) {
  const QString ruta = carpeta + QStringLiteral("/lineas.xlsx");
  lxw_workbook_options op{};
  op.constant_memory = true;
  lxw_workbook* wb = workbook_new_opt(QFile::encodeName(ruta).constData(), &op);
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
  worksheet_write_string(ws, 0, 0, "Clave", nullptr);
  for (int i = 1; i <= kLineas; ++i) {
    const auto f = static_cast<lxw_row_t>(i);
    if (i % 2) worksheet_write_string(ws, f, 1, QStringLiteral("ARTICULO %1").arg(i).toUtf8().constData(), nullptr);
    else worksheet_write_string(ws, f, 0, QStringLiteral("B%1").arg(i).toUtf8().constData(), nullptr);
    worksheet_write_number(ws, f, 2, 1 + i % 5, nullptr);
    worksheet_write_number(ws, f, 3, i / 10.0, nullptr);
  }
  workbook_close(wb);
  return ruta;
}

comun::ColumnasElegidas columnas() {
  comun::ColumnasElegidas c;
  c.clave = 1;
  c.nombre = 2;
  c.unidades = 3;
  c.extra = QStringLiteral("D");
  c.renglon = 2;
  return c;
}

double ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// The reader and the two lookups of a row, bare: the name, else the key.
// With `conAgrega`, also the three reads AgregaArt makes of each new line
// (the article, the supplier's price, the discount), bare: what the import
// would cost if its own work were free.
double base(comun::Sesion& s, const QString& ruta, int& encontrados, bool conAgrega) {
  QElapsedTimer t;
  t.start();
  s.StartUpdate();
  fb::Query nombre(s.fbDatabase, s.fbUpdateTrans), clave(s.fbDatabase, s.fbUpdateTrans);
  nombre.setSql(QStringLiteral("SELECT ARTICULO_ID FROM ARTICULOS WHERE NOMBRE = :NOM"));
  clave.setSql(QStringLiteral("SELECT ARTICULO_ID FROM CLAVES_ARTICULOS WHERE CLAVE_ARTICULO = :NOM"));
  bench::LecturasAgregaArt lecturas(s);
  sistema::LectorLibro lector(ruta, {1, 2, 3, 4}, 2);
  encontrados = 0;
  while (const sistema::RenglonLibro* r = lector.siguiente()) {
    if (r->celdas[2].comoNumero().value_or(0) <= 0) continue;
    std::optional<fb::Fila> f;
    const QString n = r->celdas[1].comoTexto().trimmed();
    if (!n.isEmpty()) {
      nombre.bind(QStringLiteral("NOM"), n);
      f = nombre.unaFila();
    }
    if (!f) {
      clave.bind(QStringLiteral("NOM"), r->celdas[0].comoTexto().trimmed());
      f = clave.unaFila();
    }
    const int id = f ? (*f)[0].aInt() : 0;
    encontrados += id > 0 ? 1 : 0;
    if (conAgrega && id > 0) lecturas.lee(kProveedor, id);
    (void)r->celdas[3].comoNumero();
  }
  return ms(t);
}

struct Medianas {
  double base = 0, importa = 0, conAgrega = 0;
  double razonBase = 0, razonAgrega = 0;  // medians of each round's ratios
};

bool mide(const QString& lugar, const std::function<void(comun::Sesion&)>& conecta, const QString& ruta, int rondas,
          Medianas& m) {
  comun::Sesion sesion;
  conecta(sesion);
  compras::LineasCompraStore store(sesion);
  compras::EncabezadoCompra enc;
  enc.CveProv = kProveedor;
  enc.vMonedas = QStringLiteral("1");
  QWidget ventana;
  ventana.resize(900, 500);
  auto* panel = new compras::PanelLineas(store, enc, &ventana);
  panel->resize(900, 500);
  panel->setEditando(true);
  ventana.show();
  compras::ImportaExcelCompra importa(sesion, enc, *panel);
  std::vector<double> b, i, a, rb, ra;
  for (int r = 0; r < rondas; ++r) {
    panel->lineas().nuevo();
    QElapsedTimer t;
    t.start();
    std::optional<bench::CuentaViajes> cuenta(std::in_place, QStringLiteral("importación"));
    const int n = importa.Importa(ruta, columnas());
    cuenta.reset();
    i.push_back(ms(t));
    if (n != kLineas || panel->lineas().totales().Partidas != kLineas) {
      std::printf("%s: se importaron %d de %d\n", qPrintable(lugar), n, kLineas);
      return false;
    }
    int encontrados = 0;
    b.push_back(base(sesion, ruta, encontrados, false));
    a.push_back(base(sesion, ruta, encontrados, true));
    if (encontrados != kLineas) {
      std::printf("%s: la baseline encontró %d de %d\n", qPrintable(lugar), encontrados, kLineas);
      return false;
    }
    rb.push_back(b.back() > 0 ? i.back() / b.back() : 0.0);
    ra.push_back(a.back() > 0 ? i.back() / a.back() : 0.0);
    std::printf("%s, ronda %d: importación %.0f ms, baseline %.0f ms, con las lecturas de AgregaArt %.0f ms\n",
                qPrintable(lugar), r + 1, i.back(), b.back(), a.back());
    sesion.RollbackUpdate();
  }
  comun::Sesion::instalar(nullptr);
  m = {bench::mediana(b), bench::mediana(i), bench::mediana(a), bench::mediana(rb), bench::mediana(ra)};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const auto red = bench::Red::lee(argc, argv);
  if (!red) return 2;
  if (!red->resto.empty()) kLineas = std::max(1, red->resto[0].toInt());
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  apoyo::aseguraAplicacion();
  apoyo::DialogosGuion guion;  // the count message, answered at once
  QTemporaryDir dir;
  const QString ruta = libro(dir.path());
  std::vector<std::pair<QString, Medianas>> resultados;

  apoyo::ErpTemporal erp({.conDemo = false});
  llena(erp);
  Medianas m;
  if (!mide(QStringLiteral("incrustado"), [&](comun::Sesion& s) { erp.conecta(s); }, ruta, red->rondas, m)) return 1;
  resultados.emplace_back(QStringLiteral("incrustado"), m);

  std::unique_ptr<apoyo::ErpEnServidor> servidor;
  if (red->servidor) {
    servidor = std::make_unique<apoyo::ErpEnServidor>(*red->servidor);
    llena(*servidor);
    if (!mide(QStringLiteral("servidor"), [&](comun::Sesion& s) { servidor->conecta(s); }, ruta, red->rondas, m))
      return 1;
    resultados.emplace_back(QStringLiteral("servidor"), m);
    int puerto = 3091;
    for (double d : red->distancias) {
      bench::Relevo relevo(red->relevo, puerto, d);
      const QString nombre = QStringLiteral("a %1 ms").arg(d);
      const int p = puerto++;
      if (!mide(nombre, [&, p](comun::Sesion& s) { servidor->conecta(s, p); }, ruta, red->rondas, m)) return 1;
      resultados.emplace_back(nombre, m);
    }
  }
  std::printf("\n%d líneas, medianas de %d rondas:\n", kLineas, red->rondas);
  for (const auto& [nombre, med] : resultados)
    std::printf("  %-12s importación %7.0f ms / baseline %7.0f ms = %.2f; / con las lecturas de AgregaArt %7.0f ms = %.2f\n",
                qPrintable(nombre), med.importa, med.base, med.razonBase, med.conAgrega, med.razonAgrega);
  bench::viajes("importación", kLineas);
  return 0;
}
