#include "comun/busqueda.h"

#include <QVarLengthArray>

#include <algorithm>

namespace comun {

QStringList PalabrasBusqueda(const QString& texto) {
  return texto.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

namespace {

// Where `palabra` first occurs in `texto`, as indexOf() finds it: its first
// letter sought with the library's vectorised search for one character, the
// rest compared where it is found. The general substring search hashes every
// character of the text, which for the short words of a search box cost more
// than the rest of the filter.
qsizetype busca(QStringView texto, QStringView palabra) {
  const qsizetype largo = palabra.size();
  if (largo == 0) return 0;
  const QChar primera = palabra.front();
  const QStringView resto = palabra.sliced(1);
  const qsizetype ultima = texto.size() - largo;
  for (qsizetype desde = 0; desde <= ultima;) {
    const qsizetype p = texto.indexOf(primera, desde);
    if (p < 0 || p > ultima) return -1;
    if (texto.sliced(p + 1, largo - 1) == resto) return p;
    desde = p + 1;
  }
  return -1;
}

}  // namespace

bool ContienePalabras(QStringView texto, const QStringList& palabras) {
  if (palabras.isEmpty()) return true;
  const QString& primera = palabras.front();
  const qsizetype p = busca(texto, primera);
  if (p < 0) return false;
  if (palabras.size() == 1) return true;
  // The list windows run this for every row at each keystroke: the text
  // without the first word is made in a buffer on the stack, not in a
  // string of its own, and the last word found needs no cutting.
  QVarLengthArray<QChar, 256> resto(texto.size() - primera.size());
  std::copy(texto.begin(), texto.begin() + p, resto.data());
  std::copy(texto.begin() + p + primera.size(), texto.end(), resto.data() + p);
  qsizetype largo = resto.size();
  for (qsizetype i = 1; i < palabras.size(); ++i) {
    const QString& palabra = palabras[i];
    const qsizetype q = busca(QStringView(resto.data(), largo), palabra);
    if (q < 0) return false;
    if (i + 1 == palabras.size()) break;
    std::copy(resto.data() + q + palabra.size(), resto.data() + largo, resto.data() + q);
    largo -= palabra.size();
  }
  return true;
}

// The words of `antes` but its last are cut out of a text the same way
// under both lists, so what is left for the last one is the same text; a
// grown word found there holds the old one, and the words added after it
// only ask for more.
bool RefinaPalabras(const QStringList& antes, const QStringList& ahora) {
  if (antes.isEmpty()) return true;
  if (ahora.size() < antes.size()) return false;
  const qsizetype ultima = antes.size() - 1;
  for (qsizetype i = 0; i < ultima; ++i)
    if (ahora[i] != antes[i]) return false;
  return ahora[ultima].contains(antes[ultima]);
}

}  // namespace comun
