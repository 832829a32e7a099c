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

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QPrinter;

namespace informes {

class Evaluador;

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

  // The paper, orientation and margins the user chose for this print (the
  // page-setup dialog); without them, the template's. The margins apply
  // where the template allows: the left and right ones only when the
  // template's widest band still fits between them (its objects are placed
  // from the left margin), the top and bottom ones always (the pages are
  // laid out again for the height there is).
  void setPaginaElegida(const Pagina& p);
  void quitaPaginaElegida();
  const std::optional<Pagina>& paginaElegida() const { return paginaElegida_; }
  // The template's own page, whatever was chosen.
  const Pagina& paginaPropia() const { return paginaPropia_; }
  // The page the next generation lays out on.
  Pagina paginaEnUso() const;

  // Copies (each one every page of the range, in order) and the range of
  // pages (from 1; `hasta` 0: to the last) that imprime() prints.
  void setCopias(int copias) { copias_ = std::max(1, copias); }
  int copias() const { return copias_; }
  void setRango(int desde, int hasta) {
    desde_ = std::max(1, desde);
    hasta_ = std::max(0, hasta);
  }

  // Printing into a PDF file instead of a printer: `pide` gives the file
  // name when imprime() starts (an empty name: nothing is printed). An empty
  // function goes back to the printer.
  using PideArchivo = std::function<QString()>;
  void setArchivoPdf(PideArchivo pide) { pideArchivo_ = std::move(pide); }

  // The printer the report prints on, pointed at nombreImpresora() through
  // the printers in force; its settings (the page-setup dialog's) survive
  // between prints, the page size and margins come from paginaEnUso().
  void setNombreImpresora(const QString& nombre) { nombreImpresora_ = nombre; }
  const QString& nombreImpresora() const { return nombreImpresora_; }
  QPrinter& impresora();

  // Prints every page (generating first when needed) without a print dialog.
  // Returns false when `avance` stopped it (the job is aborted). Throws ErrorReporte when the
  // printer cannot be opened.
  bool imprime(const Avance& avance = {}) override;
  // Every page once into a PDF file, whatever copies and range say.
  void exportaPdf(const QString& archivo);

 private:
  bool pintaEn(QPrinter& p, const Avance& avance, int copias, int desde, int hasta);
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
  std::unique_ptr<Evaluador> evaluador_;  // kept from page to page: running totals go on where they were
  bool generado_ = false;
  std::unique_ptr<QPrinter> impresora_;
  Pagina paginaPropia_;  // the template's own, before a chosen one took its place
  std::optional<Pagina> paginaElegida_;
  int copias_ = 1;
  int desde_ = 1;
  int hasta_ = 0;
  PideArchivo pideArchivo_;
};

}  // namespace informes
