/*
 * Pure helpers of the differences report: they join ticked ids into statement text, refuse choices
 * whose text is too long, apply the classifier filter and round by the workbook's rule.
 * LineasFiltradas uses PasaClasificador and keeps the first passing row of each ERP line.
 */
#include "inventario/diferencias.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace inventario {

QString IdsUnidos(const std::vector<int>& ids) {
  QStringList textos;
  for (int id : ids) textos << QString::number(id);
  // For example, {12, 345} gives "12,345", six characters.
  return textos.join(u',');
}

std::optional<QString> AvisoSeleccion(const FiltroDiferencias& filtro) {
  // The limit applies to the length of the joined text, not to the number of ids.
  if (IdsUnidos(filtro.lineas).size() > kLargoMaximoIds)
    return QStringLiteral("Reduzca la cantidad de lineas seleccionadas");
  if (IdsUnidos(filtro.grupos).size() > kLargoMaximoIds)
    return QStringLiteral("Reduzca la cantidad de grupos seleccionados");
  return std::nullopt;
}

namespace {
bool contiene(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
}  // namespace

bool PasaClasificador(const FiltroDiferencias& filtro, int clasificador, int valor) {
  if (filtro.clasificadores.empty()) return true;
  if (!contiene(filtro.clasificadores, clasificador)) return false;
  return filtro.valores.empty() || contiene(filtro.valores, valor);
}

std::vector<LineaDiferencia> LineasFiltradas(const FiltroDiferencias& filtro, std::vector<FilaDiferencia> filas) {
  std::vector<LineaDiferencia> lineas;
  QSet<int> vistas;
  for (FilaDiferencia& f : filas) {
    // An article with several classifier values yields several rows for the same line id. Only the
    // first row that passes is kept, so each line appears once.
    if (!PasaClasificador(filtro, f.clasificador, f.valor) || vistas.contains(f.linea.id)) continue;
    vistas.insert(f.linea.id);
    lineas.push_back(std::move(f.linea));
  }
  return lineas;
}

double RedondeoPar(double v) {
  // Spelled out rather than left to the floating-point environment's mode.
  const double abajo = std::floor(v);
  const double resto = v - abajo;
  if (resto < 0.5) return abajo;
  if (resto > 0.5) return abajo + 1;
  return std::fmod(abajo, 2.0) == 0 ? abajo : abajo + 1;
}

}  // namespace inventario
