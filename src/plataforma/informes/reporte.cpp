/*
 * Keeps a report's template, its document binding and its generated layout, and paints that layout
 * on a painter, a printer or a PDF file. genera opens the data views when the template has any,
 * checks the template with an Evaluador, then lays out all pages with Maquetador. Changing the
 * template or the binding clears generado_, so the next print lays the pages out again. Data views
 * use the report's own connection, or else the shared default set by setConexionPorDefecto.
 */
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

// Shared by every Reporte that has no connection of its own; both stay null until
// setConexionPorDefecto is called.
fb::Database* dbPorDefecto = nullptr;
fb::Transaction* trPorDefecto = nullptr;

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
  // A template with no name keeps the job name the report already had.
  if (!plantilla_.nombre.isEmpty()) nombreDocumento_ = plantilla_.nombre;
  generado_ = false;
}

QStringList Reporte::vinculaDocumento(std::int32_t id) {
  // Binding rewrites the statements the data views run, so any earlier layout is out of date.
  generado_ = false;
  return informes::vinculaDocumento(plantilla_, id);
}

// With no moment set, each call reads the clock; genera stores the result in generadoEn_ so every
// page paints the same time.
QDateTime Reporte::momento() const { return momento_.isValid() ? momento_ : sistema::Ahora(); }

void Reporte::genera() {
  // State is cleared first, so a failing generation leaves generado_ false and no partial
  // document.
  generado_ = false;
  documento_ = {};
  datos_.cierra();
  if (plantilla_.tieneDatos()) {
    // Both pointers come from the same source, so a report's own database is never paired with the
    // default transaction.
    fb::Database* db = db_ ? db_ : dbPorDefecto;
    fb::Transaction* tr = db_ ? tr_ : trPorDefecto;
    if (!db || !tr) throw ErrorReporte(QStringLiteral("El reporte no tiene una base de datos de dónde leer"));
    datos_.abre(plantilla_, *db, *tr);
  }
  generadoEn_ = momento();
  Evaluador(plantilla_, datos_, documento_, generadoEn_).verifica();
  documento_ = Maquetador(plantilla_, datos_).maqueta();
  generado_ = true;
}

QSizeF Reporte::tamanoPagina() const {
  return QSizeF(plantilla_.pagina.anchoImpreso(), plantilla_.pagina.altoImpreso());
}

void Reporte::pintaPagina(QPainter& g, int pagina, double pxPorMm) const {
  // An ungenerated report or an out-of-range page paints nothing and does not throw.
  if (!generado_ || pagina < 0 || pagina >= numPaginas()) return;
  const Evaluador ev(plantilla_, datos_, documento_, generadoEn_);
  Pintor(plantilla_, documento_, ev).pinta(g, pagina, pxPorMm);
}

QPrinter& Reporte::impresora() {
  // Created on first use and kept afterwards, so printer settings carry over between prints.
  if (!impresora_) impresora_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *impresora_;
}

bool Reporte::imprime(const Avance& avance) {
  if (!generado_) genera();
  QPrinter& p = impresora();
  Impresoras::sistema().prepara(p, nombreImpresora_);
  return pintaEn(p, avance);
}

void Reporte::exportaPdf(const QString& archivo) {
  if (!generado_) genera();
  QPrinter p(QPrinter::HighResolution);
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setOutputFileName(archivo);
  pintaEn(p, {});
}

bool Reporte::pintaEn(QPrinter& p, const Avance& avance) {
  const Pagina& pg = plantilla_.pagina;
  // The sheet is the template's width and height in mm, with zero margins.
  const QPageLayout hoja(QPageSize(QSizeF(pg.ancho, pg.alto), QPageSize::Millimeter),
                         pg.horizontal ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
  return PintaEnImpresora(*this, p, hoja, nombreDocumento_, avance);
}

}  // namespace informes
