#pragma once
// The report object a print dialog loads templates into: it binds the
// template to a document, runs its data views, lays the pages out and
// paints them on a printer, into a PDF file or in the preview.
//
//   informes::Reporte r;                      // letter paper, 6.35 mm margins, document "Forma"
//   r.setConexion(sesion.fbDatabase, sesion.fbViewTrans);
//   r.cargaPlantilla(xml);
//   r.vinculaDocumento(1234);                 // every statement parameter is 1234
//   r.setNombreDocumento("Inventarios");
//   r.setNombreImpresora("HP LaserJet");
//   r.imprime();
//
// Generating is two passes: the layout of every page, then the painting of
// each one, so page N of M and page totals are known on every page.

#include "plataforma/fb/fb.h"
#include "plataforma/informes/datos_reporte.h"
#include "plataforma/informes/documento.h"
#include "plataforma/informes/paginado.h"
#include "plataforma/informes/plantilla.h"

#include <QDateTime>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace informes {

class Reporte : public DocumentoPaginado {
 public:
  Reporte();
  ~Reporte() override;
  Reporte(const Reporte&) = delete;
  Reporte& operator=(const Reporte&) = delete;

  // Where data views run when no connection is set on the report itself:
  // the program makes these the company database and its view transaction
  // at start-up.
  static void setConexionPorDefecto(fb::Database* db, fb::Transaction* tr);
  void setConexion(fb::Database& db, fb::Transaction& tr);

  // Throws ErrorReporte when `xml` is not a template.
  void cargaPlantilla(const QByteArray& xml);
  void setPlantilla(Plantilla p);
  const Plantilla& plantilla() const { return plantilla_; }
  bool tieneDatos() const { return plantilla_.tieneDatos(); }

  // Every statement parameter gets `id` (vinculo.h); returns the names bound.
  QStringList vinculaDocumento(std::int32_t id);

  // The print job's name: "Forma" until a template is loaded, then the template's name.
  const QString& nombreDocumento() const { return nombreDocumento_; }
  void setNombreDocumento(const QString& nombre) { nombreDocumento_ = nombre; }

  // The moment the date and time variables print (now, when not set).
  void setMomento(const QDateTime& momento) { momento_ = momento; }

  // Runs the data views and lays the pages out. Throws fb::Error for a
  // failing statement and ErrorReporte for a template that does not fit its data.
  void genera() override;
  bool generado() const override { return generado_; }
  int numPaginas() const override { return static_cast<int>(documento_.paginas.size()); }
  const Documento& documento() const { return documento_; }
  const DatosReporte& datos() const { return datos_; }
  QSizeF tamanoPagina() const override;  // mm, as printed (landscape swaps the sides)
  // Paints page `pagina` (from 0) with the paper's corner at the painter's origin.
  void pintaPagina(QPainter& g, int pagina, double pxPorMm) const override;

  // The printer the report prints on, pointed at nombreImpresora() through
  // the printers in force; its settings (the page-setup dialog's) survive
  // between prints, the page size and margins always come from the template.
  void setNombreImpresora(const QString& nombre) { nombreImpresora_ = nombre; }
  const QString& nombreImpresora() const { return nombreImpresora_; }
  QPrinter& impresora();

  // Prints every page (generating first when needed) without a print dialog.
  // Returns false when `avance` stopped it (the job is aborted). Throws ErrorReporte when the
  // printer cannot be opened.
  bool imprime(const Avance& avance = {}) override;
  void exportaPdf(const QString& archivo);

 private:
  bool pintaEn(QPrinter& p, const Avance& avance);
  QDateTime momento() const;

  Plantilla plantilla_;
  QString nombreDocumento_ = QStringLiteral("Forma");
  QString nombreImpresora_;
  fb::Database* db_ = nullptr;
  fb::Transaction* tr_ = nullptr;
  QDateTime momento_;
  QDateTime generadoEn_;
  DatosReporte datos_;
  Documento documento_;
  bool generado_ = false;
  std::unique_ptr<QPrinter> impresora_;
};

}  // namespace informes
