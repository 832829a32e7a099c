#include "plataforma/informes/reporte.h"

#include "plataforma/informes/errores.h"
#include "plataforma/informes/evaluador.h"
#include "plataforma/informes/impresoras.h"
#include "plataforma/informes/maquetador.h"
#include "plataforma/informes/pintor.h"
#include "plataforma/informes/vinculo.h"
#include "plataforma/sistema/reloj.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace informes {
namespace {

fb::Database* dbPorDefecto = nullptr;
fb::Transaction* trPorDefecto = nullptr;

double derechaDe(const Banda& b) {
  double r = 0;
  for (const Objeto& o : b.objetos) r = std::max(r, std::max(o.caja.left(), o.caja.right()));
  return r;
}

double derechaDe(const Region& r) {
  double d = std::max({derechaDe(r.banda), derechaDe(r.encabezado), derechaDe(r.pie)});
  for (const Grupo& g : r.grupos) d = std::max({d, derechaDe(g.encabezado), derechaDe(g.pie)});
  for (const Region& h : r.regiones) d = std::max(d, derechaDe(h));
  return d;
}

// How far right the template prints, from the left margin.
double anchoContenido(const Plantilla& p) {
  double d = 0;
  for (const Banda* b : {&p.encabezadoPagina, &p.titulo, &p.resumen, &p.piePagina}) d = std::max(d, derechaDe(*b));
  for (const Region& r : p.regiones) d = std::max(d, derechaDe(r));
  return d;
}

}  // namespace

Reporte::Reporte() = default;
Reporte::~Reporte() = default;

void Reporte::setConexionPorDefecto(fb::Database* db, fb::Transaction* tr) {
  dbPorDefecto = db;
  trPorDefecto = tr;
}

void Reporte::setConexion(fb::Database& db, fb::Transaction& tr) {
  db_ = &db;
  tr_ = &tr;
}

void Reporte::cargaPlantilla(const QByteArray& xml) { setPlantilla(Plantilla::deXml(xml)); }

void Reporte::setPlantilla(Plantilla p) {
  plantilla_ = std::move(p);
  paginaPropia_ = plantilla_.pagina;
  if (!plantilla_.nombre.isEmpty()) nombreDocumento_ = plantilla_.nombre;
  generado_ = false;
}

QStringList Reporte::vinculaDocumento(std::int32_t id) {
  generado_ = false;
  return informes::vinculaDocumento(plantilla_, id);
}

void Reporte::setPaginaElegida(const Pagina& p) {
  paginaElegida_ = p;
  generado_ = false;
}

void Reporte::quitaPaginaElegida() {
  paginaElegida_.reset();
  generado_ = false;
}

Pagina Reporte::paginaEnUso() const {
  if (!paginaElegida_) return paginaPropia_;
  Pagina p = *paginaElegida_;
  const Pagina& propia = paginaPropia_;
  if (p.izquierdo + anchoContenido(plantilla_) + p.derecho > p.anchoImpreso() + 1e-6) {
    p.izquierdo = propia.izquierdo;
    p.derecho = propia.derecho;
  }
  return p;
}

QDateTime Reporte::momento() const { return momento_.isValid() ? momento_ : sistema::Ahora(); }

void Reporte::genera() {
  generado_ = false;
  evaluador_.reset();
  documento_ = {};
  datos_.cierra();
  if (plantilla_.tieneDatos()) {
    fb::Database* db = db_ ? db_ : dbPorDefecto;
    fb::Transaction* tr = db_ ? tr_ : trPorDefecto;
    if (!db || !tr) throw ErrorReporte(QStringLiteral("El reporte no tiene una base de datos de dónde leer"));
    datos_.abre(plantilla_, *db, *tr);
  }
  generadoEn_ = momento();
  plantilla_.pagina = paginaEnUso();
  Evaluador(plantilla_, datos_, documento_, generadoEn_).verifica();
  documento_ = Maquetador(plantilla_, datos_).maqueta();
  evaluador_ = std::make_unique<Evaluador>(plantilla_, datos_, documento_, generadoEn_);
  generado_ = true;
}

QSizeF Reporte::tamanoPagina() const {
  return QSizeF(plantilla_.pagina.anchoImpreso(), plantilla_.pagina.altoImpreso());
}

void Reporte::pintaPagina(QPainter& g, int pagina, double pxPorMm) const {
  if (!generado_ || pagina < 0 || pagina >= numPaginas()) return;
  Pintor(plantilla_, documento_, *evaluador_).pinta(g, pagina, pxPorMm);
}

QPrinter& Reporte::impresora() {
  if (!impresora_) impresora_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *impresora_;
}

bool Reporte::imprime(const Avance& avance) {
  if (!generado_) genera();
  if (pideArchivo_) {
    const QString archivo = pideArchivo_();
    if (archivo.isEmpty()) return false;
    QPrinter p(QPrinter::HighResolution);
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(archivo);
    return pintaEn(p, avance, copias_, desde_, hasta_);
  }
  QPrinter& p = impresora();
  Impresoras::sistema().prepara(p, nombreImpresora_);
  return pintaEn(p, avance, copias_, desde_, hasta_);
}

void Reporte::exportaPdf(const QString& archivo) {
  if (!generado_) genera();
  QPrinter p(QPrinter::HighResolution);
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setOutputFileName(archivo);
  pintaEn(p, {}, 1, 1, 0);
}

// The whole paper is the painting surface (full page, no printer margins):
// the page's margins are already in its layout. Copies are painted one
// after the other, so every printer and a PDF file give the same pages.
bool Reporte::pintaEn(QPrinter& p, const Avance& avance, int copias, int desde, int hasta) {
  const Pagina& pg = plantilla_.pagina;
  p.setDocName(nombreDocumento_);
  p.setFullPage(true);
  p.setCopyCount(1);
  p.setPageLayout(QPageLayout(QPageSize(QSizeF(pg.ancho, pg.alto), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                              pg.horizontal ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
  const int primera = desde - 1;
  const int ultima = hasta > 0 ? std::min(hasta, numPaginas()) : numPaginas();
  const int porCopia = std::max(0, ultima - primera);
  const int total = porCopia * copias;
  QPainter g;
  if (!g.begin(&p)) throw ErrorReporte(QStringLiteral("No se pudo abrir la impresora %1").arg(p.printerName()));
  const double pxPorMm = p.resolution() / 25.4;
  for (int n = 0; n < total; ++n) {
    if (n > 0) p.newPage();
    pintaPagina(g, primera + n % porCopia, pxPorMm);
    if (avance && !avance(n + 1, total)) {
      p.abort();
      g.end();
      return false;
    }
  }
  g.end();
  return true;
}

}  // namespace informes
