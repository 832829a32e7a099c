#pragma once
// What the preview shows and prints: a document of pages of one paper
// size, laid out by genera() and painted page by page on any device. The
// report (Reporte) is one; the label sheet (HojaEtiquetas) another.

#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;
class QPrinter;

namespace informes {

class DocumentoPaginado {
 public:
  virtual ~DocumentoPaginado() = default;

  // Lays the pages out; throws what stops it (ErrorReporte, a database error).
  virtual void genera() = 0;
  virtual bool generado() const = 0;
  virtual int numPaginas() const = 0;
  virtual QSizeF tamanoPagina() const = 0;  // mm, as printed
  // Paints page `pagina` (from 0) with the paper's corner at the painter's origin.
  virtual void pintaPagina(QPainter& g, int pagina, double pxPorMm) const = 0;

  // Called after each page goes out with its number and the total; return false to stop.
  using Avance = std::function<bool(int pagina, int total)>;
  // Prints every page on the document's printer; false when `avance` stopped it.
  virtual bool imprime(const Avance& avance = {}) = 0;
};

// Paints every page of `d` on `p` (already pointed at its printer) on the
// whole paper of `hoja`, as job `nombre`. False when `avance` stopped it
// (the job is aborted); throws ErrorReporte when the printer cannot be opened.
bool PintaEnImpresora(const DocumentoPaginado& d, QPrinter& p, const QPageLayout& hoja, const QString& nombre,
                      const DocumentoPaginado::Avance& avance);

}  // namespace informes
