// An electronic invoice of 5,000 concepts: reading it into what the page
// "CFD" shows (the invoice value and its concepts table) and importing it
// into the purchase editor's page (the file read, its checks, the page
// filled and painted), each against the same work done plainly, and storing
// it on a purchase document
// and loading it back, embedded and, when given a server, through it and
// through distancia.py at the distances asked for, with the round trips of
// a store and of a load worked out from the nearest and farthest distance.
//
//
// The baselines do what the program must, the plainest way. pugixml's parse
// alone turns no value into text and fills no table: it took a third of the
// plain read, so a goal against it asked for less work than a read can do.
//  - The read: pugixml's parse, then a loop over the concepts taking their
//    six attributes by name into the rows of the same table.
//  - "Importar...": the file read, that parse and loop into the table as the
//    page keeps it (in key order), the start of every line of the text for
//    its sub-page, and one paint of the page "Documento" as it shows the
//    invoice. Painting only the texts of the concept rows in sight left out
//    what the page must paint as well once an invoice fills it: the grid's
//    lines and header, the issuer, stamp and totals boxes, the date, series
//    and folio, the count below the grid and the frames beneath them, some
//    two fifths of the import's time. The page itself, repainted once, is
//    the plainest paint of all that.
// Both goals: at most 2 and 1.5 times their baseline.
//
//   FIREBIRD_LOCK=/tmp/fblock-bench ./bench_cfdi [CONCEPTOS] [--rondas=5]
//   QUOLMERA_FB_SERVIDOR=localhost QUOLMERA_FB_CLAVE=... QUOLMERA_DISTANCIA=.../distancia.py ./bench_cfdi --distancias=1,10

#include "apoyo/dialogos_guion.h"
#include "apoyo/erp_servidor.h"
#include "apoyo/erp_temporal.h"
#include "compras/cfdi.h"
#include "compras/cfdi_muestras.h"
#include "compras/cfdi_store.h"
#include "compras/cmp_detalle.h"
#include "compras/pagina_cfd.h"
#include "comun/sesion.h"
#include "plataforma/datos/memtable.h"
#include "plataforma/vista/rejilla.h"
#include "red.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

int kConceptos = 5000;
constexpr int kDocto = 9001;

QByteArray factura(int conceptos) {
  cfdi_test::Muestra m;
  QString lista;
  for (int i = 1; i <= conceptos; ++i)
    lista += QStringLiteral(
                 "    <cfdi:Concepto ClaveProdServ=\"27111600\" NoIdentificacion=\"B%1\" Cantidad=\"%2\" "
                 "ClaveUnidad=\"H87\" Unidad=\"Pieza\" Descripcion=\"ARTICULO %1 DE FERRETERIA\" "
                 "ValorUnitario=\"12.50\" Importe=\"%3\" ObjetoImp=\"02\">\n"
                 "      <cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base=\"%3\" Impuesto=\"002\" "
                 "TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"1.00\"/></cfdi:Traslados></cfdi:Impuestos>\n"
                 "    </cfdi:Concepto>\n")
                 .arg(i)
                 .arg(1 + i % 7)
                 .arg(12.5 * (1 + i % 7), 0, 'f', 2);
  m.conceptos = lista;
  return cfdi_test::Xml(m);
}

double ms(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// pugixml's parse alone, with the program's loader's options; the document goes inside the time.
double parseSolo(const QByteArray& xml) {
  QElapsedTimer t;
  t.start();
  pugi::xml_document doc;
  doc.load_buffer(xml.constData(), static_cast<std::size_t>(xml.size()), pugi::parse_default | pugi::parse_doctype);
  return ms(t);
}

// The concepts table as the page defines it, filled by a plain loop over
// the parsed concepts; their number.
int llenaLlano(const QByteArray& xml, datos::MemTable& tabla) {
  pugi::xml_document doc;
  doc.load_buffer(xml.constData(), static_cast<std::size_t>(xml.size()), pugi::parse_default | pugi::parse_doctype);
  if (tabla.fieldCount() == 0) compras::LlenaMXML(tabla, compras::Cfdi{});
  std::vector<datos::Fila> filas;
  const auto texto = [](const pugi::xml_node& k, const char* nombre) { return QString::fromUtf8(k.attribute(nombre).value()); };
  for (const pugi::xml_node k : doc.child("cfdi:Comprobante").child("cfdi:Conceptos").children("cfdi:Concepto"))
    filas.push_back({texto(k, "NoIdentificacion"), texto(k, "Descripcion"), texto(k, "Unidad"), texto(k, "Cantidad"),
                     texto(k, "ValorUnitario"), texto(k, "Importe")});
  tabla.emptyTable();
  tabla.appendRecords(std::move(filas));
  return tabla.recordCount();
}

double lecturaLlana(const QByteArray& xml) {
  QElapsedTimer t;
  t.start();
  datos::MemTable tabla;
  llenaLlano(xml, tabla);
  return ms(t);
}

// The page's read against the same table filled plainly; false when the read lost a concept.
bool mideLectura(const QByteArray& xml, int rondas) {
  std::vector<double> nuestro, solo, llano;
  for (int i = 0; i < rondas; ++i) {
    solo.push_back(parseSolo(xml));
    llano.push_back(lecturaLlana(xml));
    QElapsedTimer t;
    t.start();
    compras::Cfdi c = compras::LeeCfdi(xml);
    datos::MemTable mXML;
    const QString etiqueta = c.lConceptos();
    compras::LlenaMXML(mXML, std::move(c.mXML));
    nuestro.push_back(ms(t));
    if (mXML.recordCount() != kConceptos || etiqueta.isEmpty()) {
      std::printf("La lectura dejó %d conceptos de %d\n", mXML.recordCount(), kConceptos);
      return false;
    }
  }
  const double a = bench::mediana(nuestro), b = bench::mediana(solo), c = bench::mediana(llano);
  std::printf("Lectura de %d conceptos (%lld bytes): pugixml solo %.1f ms, llana %.1f ms, página %.1f ms, razón %.2f "
              "(meta <= 2)\n",
              kConceptos, static_cast<long long>(xml.size()), b, c, a, a / c);
  return true;
}

// "Importar..." done plainly: the file read, the table filled as the page
// keeps it, the text's line starts, and the page `pagina` (already showing
// the invoice) painted once.
double importacionLlana(const QString& ruta, QWidget& pagina) {
  QElapsedTimer t;
  t.start();
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray xml = f.readAll();
  datos::MemTable tabla;
  compras::LlenaMXML(tabla, compras::Cfdi{});
  tabla.sortBy(QStringLiteral("Clave"));
  llenaLlano(xml, tabla);
  std::vector<qsizetype> inicios;
  for (qsizetype i = 0; i >= 0 && i < xml.size();) {
    inicios.push_back(i);
    const qsizetype fin = xml.indexOf('\n', i);
    i = fin < 0 ? -1 : fin + 1;
  }
  pagina.repaint();
  return inicios.empty() ? 0 : ms(t);
}

// "Importar..." on the page of a new purchase of the demo's supplier, the
// file dialog answered at once: the file read, converted and checked (the
// company's tax id read from the ERP), both sub-pages filled and the
// visible one painted; false when the page lost a concept.
bool midePagina(const QByteArray& xml, int rondas) {
  apoyo::ErpTemporal erp({.conDemo = true, .instalada = true});
  comun::Sesion sesion;
  erp.conecta(sesion);
  sesion.Accesos[129] = 0xFFFFFFFF;
  QTemporaryDir dir;
  const QString ruta = dir.filePath(QStringLiteral("factura.xml"));
  {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size()) return false;
  }
  apoyo::DialogosGuion guion;
  std::vector<double> pagina, solo, llana;
  {
    std::unique_ptr<compras::Tfcmp_detalle> f(shell::TMForm::Crea<compras::Tfcmp_detalle>());
    f->edicion().EntregaNuevo(compras::TipoDocumento::Compra);
    f->resize(810, 494);
    f->show();
    f->paginas->setCurrentWidget(f->tsCFD);
    if (!f->edicion().CargaProveedor(QStringLiteral("511"), true).elegido()) return false;
    for (int i = 0; i < rondas; ++i) {
      f->tsCFD->Vacia();
      QApplication::processEvents();
      guion.limpia();
      guion.respondeArchivo(ruta);
      QElapsedTimer t;
      t.start();
      f->tsCFD->vImportarXML->click();
      QApplication::processEvents();
      pagina.push_back(ms(t));
      if (f->tsCFD->mXML->recordCount() != kConceptos || guion.textos().size() != 1) {
        std::printf("La página dejó %d conceptos de %d (%s)\n", f->tsCFD->mXML->recordCount(), kConceptos,
                    qPrintable(guion.textos().join(u'|')));
        return false;
      }
      solo.push_back(parseSolo(xml));
      llana.push_back(importacionLlana(ruta, *f->tsCFD));
    }
  }
  comun::Sesion::instalar(nullptr);
  const double a = bench::mediana(pagina), b = bench::mediana(solo), c = bench::mediana(llana);
  std::printf("Importar a la página %d conceptos: pugixml solo %.1f ms, llana %.1f ms, página %.1f ms, razón %.2f "
              "(meta <= 1.5)\n",
              kConceptos, b, c, a, a / c);
  return true;
}

struct Lugar {
  QString nombre;
  std::function<void(comun::Sesion&)> conecta;
};

struct Tiempos {
  double guarda = 0;
  double carga = 0;
  double guardaSolo = 0;  // the same blob written and read with the Firebird layer alone
  double cargaSolo = 0;
};

// The baseline: one UPDATE of the stored row's blob and its commit, then
// one SELECT of it, on an attachment of the layer's own.
void mideSolo(fb::Database& db, const QByteArray& xml, std::vector<double>& guarda, std::vector<double>& carga) {
  fb::Transaction tr(db);
  fb::Query q(db, tr);
  QElapsedTimer t;
  t.start();
  q.setSql(QStringLiteral("UPDATE CFD_RECIBIDOS SET XML = :x WHERE CLAVE_SISTEMA = 'CM' AND DOCTO_ID = :d"));
  q.bind(QStringLiteral("x"), xml);
  q.bind(QStringLiteral("d"), kDocto);
  q.exec();
  tr.commit();
  guarda.push_back(ms(t));
  t.restart();
  q.setSql(QStringLiteral("SELECT XML FROM CFD_RECIBIDOS WHERE CLAVE_SISTEMA = 'CM' AND DOCTO_ID = :d"));
  q.bind(QStringLiteral("d"), kDocto);
  const auto fila = q.unaFila();
  tr.commit();
  carga.push_back(ms(t));
  if (!fila || (*fila)[0].aBytes().size() != xml.size()) std::printf("la referencia no leyó el XML\n");
}

// `rondas` stores of the invoice and loads back at `lugar`; false when a load differs.
bool mideAlmacen(const Lugar& lugar, const QByteArray& xml, int rondas, Tiempos& r) {
  comun::Sesion sesion;
  lugar.conecta(sesion);
  compras::CfdiStore store(sesion);
  fb::Database solo;
  solo.conectar(sesion.fbDatabase.parametros());
  std::vector<double> guarda, carga, guardaSolo, cargaSolo;
  for (int i = 0; i < rondas; ++i) {
    QElapsedTimer t;
    t.start();
    try {
      bench::CuentaViajes cuenta(QStringLiteral("guardar"));
      store.GuardaXmlUnidad(kDocto, xml);
    } catch (const comun::Rechazo& e) {
      std::printf("%s: el guardado falló: %s\n", qPrintable(lugar.nombre), qPrintable(e.texto()));
      return false;
    }
    guarda.push_back(ms(t));
    t.restart();
    std::optional<bench::CuentaViajes> cuenta(std::in_place, QStringLiteral("cargar"));
    const auto leido = store.CargaCfdi(kDocto);
    sesion.CommitUpdate();
    cuenta.reset();
    carga.push_back(ms(t));
    if (!leido || *leido != xml) {
      std::printf("%s: el XML leído no es el guardado\n", qPrintable(lugar.nombre));
      return false;
    }
    mideSolo(solo, xml, guardaSolo, cargaSolo);
    std::printf("%s, ronda %d: guardar %.1f ms (solo la capa %.1f), cargar %.1f ms (%.1f)\n",
                qPrintable(lugar.nombre), i + 1, guarda.back(), guardaSolo.back(), carga.back(), cargaSolo.back());
  }
  comun::Sesion::instalar(nullptr);
  r = {bench::mediana(guarda), bench::mediana(carga), bench::mediana(guardaSolo), bench::mediana(cargaSolo)};
  return true;
}

template <class Erp>
void documento(const Erp& erp) {
  erp.ejecuta(erp::Base::Empresa, QStringLiteral(
      "INSERT INTO PROVEEDORES (PROVEEDOR_ID, NOMBRE, ESTATUS, MONEDA_ID, RFC_CURP) "
      "VALUES (9100, 'Proveedor', 'N', 1, 'FNO850101AB1');\n"
      "INSERT INTO DOCTOS_CM (DOCTO_CM_ID, TIPO_DOCTO, FOLIO, FECHA, PROVEEDOR_ID, ALMACEN_ID, MONEDA_ID, ESTATUS, "
      "TIENE_CFD) VALUES (%1, 'C', 'A00009001', CURRENT_DATE, 9100, 19, 1, 'N', 'N');\n").arg(kDocto));
}

}  // namespace

int main(int argc, char** argv) {
  const auto red = bench::Red::lee(argc, argv);
  if (!red) return 2;
  if (red->resto.size() == 1) kConceptos = std::max(1, red->resto[0].toInt());
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  apoyo::aseguraAplicacion();
  const QByteArray xml = factura(kConceptos);
  if (!mideLectura(xml, red->rondas)) return 1;
  if (!midePagina(xml, red->rondas)) return 1;

  apoyo::ErpTemporal erp({.conDemo = false});
  documento(erp);
  Tiempos incrustado, enServidor;
  if (!mideAlmacen({QStringLiteral("incrustado"), [&](comun::Sesion& s) { erp.conecta(s); }}, xml, red->rondas,
                   incrustado))
    return 1;

  std::unique_ptr<apoyo::ErpEnServidor> servidor;
  std::vector<std::pair<double, Tiempos>> lejos;
  if (red->servidor) {
    std::printf("Creando el ERP en el servidor %s...\n", qPrintable(red->servidor->direccion));
    servidor = std::make_unique<apoyo::ErpEnServidor>(*red->servidor);
    documento(*servidor);
    auto lugar = [&](int puerto, const QString& nombre) {
      return Lugar{nombre, [&, puerto](comun::Sesion& s) { servidor->conecta(s, puerto); }};
    };
    if (!mideAlmacen(lugar(0, QStringLiteral("servidor")), xml, red->rondas, enServidor)) return 1;
    int puerto = 3081;
    for (double d : red->distancias) {
      bench::Relevo relevo(red->relevo, puerto, d);
      Tiempos t;
      if (!mideAlmacen(lugar(puerto++, QStringLiteral("a %1 ms").arg(d)), xml, red->rondas, t)) return 1;
      lejos.emplace_back(d, t);
    }
  }

  std::printf("\nGuardar y cargar un comprobante de %d conceptos (%lld bytes), medianas de %d rondas:\n", kConceptos,
              static_cast<long long>(xml.size()), red->rondas);
  const auto linea = [](const QString& donde, const Tiempos& t) {
    std::printf("  %s: guardar %.1f ms (la capa sola %.1f, razón %.2f), cargar %.1f ms (%.1f, razón %.2f)\n",
                qPrintable(donde), t.guarda, t.guardaSolo, t.guarda / t.guardaSolo, t.carga, t.cargaSolo,
                t.carga / t.cargaSolo);
  };
  linea(QStringLiteral("incrustado"), incrustado);
  if (servidor) linea(QStringLiteral("servidor"), enServidor);
  for (const auto& [d, t] : lejos) linea(QStringLiteral("a %1 ms de ida y vuelta").arg(d), t);
  bench::viajes("guardar");
  bench::viajes("cargar");
  return 0;
}
