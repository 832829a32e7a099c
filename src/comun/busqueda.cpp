#include "comun/busqueda.h"

#include <QVarLengthArray>

#include <algorithm>

namespace comun {

QStringList PalabrasBusqueda(const QString& texto) {
  return texto.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool ContienePalabras(QStringView texto, const QStringList& palabras) {
  if (palabras.isEmpty()) return true;
  if (palabras.size() == 1) return texto.contains(palabras.front());
  // The list windows run this for every row at each keystroke: the text is
  // cut in a buffer on the stack, not in a string of its own.
  QVarLengthArray<QChar, 256> resto(texto.begin(), texto.end());
  qsizetype largo = resto.size();
  for (const QString& palabra : palabras) {
    const qsizetype p = QStringView(resto.data(), largo).indexOf(palabra);
    if (p < 0) return false;
    std::copy(resto.data() + p + palabra.size(), resto.data() + largo, resto.data() + p);
    largo -= palabra.size();
  }
  return true;
}

}  // namespace comun
