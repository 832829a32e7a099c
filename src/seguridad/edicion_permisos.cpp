/*
 * Holds the edited words in Valor and a copy in ValorTemp. carga fills them from the store and
 * empieza copies them before editing. clic records each clicked module, aGuardar reads the records
 * at save time, and guardado or cancela end the edit.
 */
#include "seguridad/edicion_permisos.h"

#include <algorithm>

namespace seguridad {

void EdicionPermisos::carga(const Palabras& palabras) {
  Valor.fill(0);
  // Only modules 1 to 133 are copied, so entry 0 and any other entry keep the 0 from the fill.
  for (int m = kPrimerModulo; m <= kUltimoModulo; ++m) Valor[static_cast<std::size_t>(m)] = palabras[static_cast<std::size_t>(m)];
  ListModified.clear();
}

void EdicionPermisos::empieza() {
  ValorTemp = Valor;
  ListModified.clear();
}

void EdicionPermisos::cancela() {
  Valor = ValorTemp;
  ListModified.clear();
}

std::uint32_t EdicionPermisos::valor(int modulo) const {
  return EsModuloEditable(modulo) ? Valor[static_cast<std::size_t>(modulo)] : 0;
}

void EdicionPermisos::fija(int modulo, std::uint32_t valor) {
  if (EsModuloEditable(modulo)) Valor[static_cast<std::size_t>(modulo)] = valor;
}

void EdicionPermisos::clic(int modulo) {
  const QString t = QString::number(modulo);
  // A binary search on the text keeps the list in string order ("13" before "2"), so a repeated
  // click on a module adds nothing.
  const auto pos = std::lower_bound(ListModified.begin(), ListModified.end(), t);
  if (pos == ListModified.end() || *pos != t) ListModified.insert(pos, t);
}

std::vector<std::pair<int, std::uint32_t>> EdicionPermisos::aGuardar() const {
  std::vector<std::pair<int, std::uint32_t>> r;
  for (const QString& t : ListModified) {
    bool ok = false;
    const int m = t.toInt(&ok);
    if (ok && EsModuloEditable(m)) r.emplace_back(m, Valor[static_cast<std::size_t>(m)]);
  }
  return r;
}

}  // namespace seguridad
