#include "inventario/reporte_diferencias.h"

#include "comun/unidad_trabajo.h"
#include "inventario/rep_diferencias_store.h"

#include <QSet>

namespace inventario {

std::optional<QString> ReporteDiferencias::Carga(RepDiferenciasStore& store, const FiltroDiferencias& filtro,
                                                 const QDate& hoy) {
  documentos.clear();
  lineas.clear();
  // Reads only, on the view transaction (the print's working rows are
  // written later, by their own unit); a failure is told in its own words.
  try {
    for (DocumentoDiferencias& d : store.Documentos(filtro)) {
      documentos.push_back(std::move(d));
      if (auto aviso = AvisoSeleccion(filtro)) return aviso;
      for (LineaDiferencia& l : store.Lineas(documentos.back(), filtro, hoy)) lineas.push_back(std::move(l));
    }
  } catch (const std::exception& e) {
    throw comun::UnidadTrabajo::ComoError(e);
  }
  return std::nullopt;
}

std::vector<DocumentoDiferencias> ReporteDiferencias::elegidos() const {
  std::vector<DocumentoDiferencias> r;
  for (const DocumentoDiferencias& d : documentos)
    if (d.seleccion) r.push_back(d);
  return r;
}

std::vector<LineaDiferencia> ReporteDiferencias::lineasElegidas() const {
  QSet<int> ticados;
  for (const DocumentoDiferencias& d : documentos)
    if (d.seleccion) ticados.insert(d.id);
  std::vector<LineaDiferencia> r;
  for (const LineaDiferencia& l : lineas)
    if (ticados.contains(l.maestro)) r.push_back(l);
  return r;
}

}  // namespace inventario
