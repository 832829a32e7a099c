#pragma once
// The differences report as a workbook: one worksheet with a heading row,
// then for every ticked document its row (folio, date, status), its column
// headings and one row per line (key as text, name, counted units, stock,
// difference and entries as whole numbers, exits). The report's totals and
// prices stay out, as the screen's export always had it.

#include "inventario/diferencias.h"

#include <QDateTime>
#include <QString>

#include <stdexcept>
#include <vector>

namespace inventario {

// A failure while writing: the text says what failed. The rows written
// before it are on disk in the file.
class ErrorLibro : public std::runtime_error {
 public:
  explicit ErrorLibro(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
  const QString& texto() const { return texto_; }

 private:
  QString texto_;
};

// "<carpeta>/Reporte Diferencias <yyyy-MM-dd HHmmss>.xlsx".
QString RutaLibroDiferencias(const QString& carpeta, const QDateTime& momento);

// Writes `documentos` (the ticked ones, in list order) with their lines from
// `lineas` (every line, whatever the grid shows) into a new workbook at `ruta`.
void EscribeLibroDiferencias(const QString& ruta, const std::vector<DocumentoDiferencias>& documentos,
                             const std::vector<LineaDiferencia>& lineas);

}  // namespace inventario
