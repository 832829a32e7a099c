#include "comun/busqueda.h"

namespace comun {

QStringList PalabrasBusqueda(const QString& texto) {
  return texto.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool ContienePalabras(const QString& texto, const QStringList& palabras) {
  if (palabras.isEmpty()) return true;
  if (palabras.size() == 1) return texto.contains(palabras.front());
  QString resto = texto;  // detached only by the first cut
  for (const QString& palabra : palabras) {
    const qsizetype p = resto.indexOf(palabra);
    if (p < 0) return false;
    resto.remove(p, palabra.size());
  }
  return true;
}

}  // namespace comun
