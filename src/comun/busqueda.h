#pragma once
// The word search of the list windows: the search box's text becomes a list
// of words, and a row stays when its text holds every word. Each occurrence
// found is cut out of the text before the next word is sought, so the words
// may come in any order, even run together, but a word typed twice must
// occur twice.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace comun {

// The search words of `texto`: upper-cased and split at blanks. Two blanks
// in a row make no empty word (an empty word is found in no text and would
// hide every row), and leading or trailing blanks make none either.
QStringList PalabrasBusqueda(const QString& texto);

// True when `texto`, compared as given, holds every word of `palabras`, each
// occurrence consumed once. No words: true. Callers upper-case the text
// when the words are upper-case.
bool ContienePalabras(QStringView texto, const QStringList& palabras);
inline bool ContienePalabras(const QString& texto, const QStringList& palabras) {
  return ContienePalabras(QStringView(texto), palabras);
}

// True when every text that holds `ahora` holds `antes` too, seen from the
// word lists alone: `ahora` starts with the words of `antes`, the last of
// them possibly grown into a word that contains it, and may add words after
// them (typing on at the end of the search text). The rows found with
// `ahora` are then some of those found with `antes`, and only those need
// testing again. False for anything else (a word removed or changed).
bool RefinaPalabras(const QStringList& antes, const QStringList& ahora);

}  // namespace comun
