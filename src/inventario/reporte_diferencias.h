#pragma once
// What the differences report holds between two loads: the documents, each
// ticked or not, and their lines in document order; the load that fills it
// and the ticked part that the export and the print take.

#include "inventario/diferencias.h"

#include <QString>

#include <optional>
#include <vector>

namespace inventario {

class RepDiferenciasStore;

class ReporteDiferencias {
 public:
  std::vector<DocumentoDiferencias> documentos;
  std::vector<LineaDiferencia> lineas;  // grouped by document, in document order

  // Empties the report and loads it for `filtro`, reading on the view
  // transaction. A choice of lines or groups too long stops the load after
  // the first document with the notice returned (the document stays,
  // without lines). A failure leaves as a comun::Rechazo with its text and
  // leaves what was loaded before it.
  std::optional<QString> Carga(RepDiferenciasStore& store, const FiltroDiferencias& filtro, const QDate& hoy);

  std::vector<DocumentoDiferencias> elegidos() const;
  // Every line of the ticked documents, in list order.
  std::vector<LineaDiferencia> lineasElegidas() const;
};

}  // namespace inventario
