// The word search shared by the list windows.
#include "comun/busqueda.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using comun::ContienePalabras;
using comun::PalabrasBusqueda;
using comun::RefinaPalabras;

TEST(PalabrasBusqueda, SplitsAtBlanksInCapitalsWithoutEmptyWords) {
  struct Caso {
    const char* texto;
    QStringList palabras;
  };
  const Caso casos[] = {
      {"", {}},
      {"   ", {}},
      {"martillo", {"MARTILLO"}},
      {"martillo uña", {"MARTILLO", "UÑA"}},
      // Two blanks in a row, leading and trailing blanks: no empty word, which
      // would be found in no text and hide every row.
      {"martillo  uña", {"MARTILLO", "UÑA"}},
      {"  mod ", {"MOD"}},
      {"a a", {"A", "A"}},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(PalabrasBusqueda(QString::fromUtf8(c.texto)), c.palabras) << c.texto;
}

TEST(ContienePalabras, EveryWordMustOccurAndEachOccurrenceCountsOnce) {
  struct Caso {
    const char* texto;
    const char* busqueda;
    bool pasa;
  };
  const Caso casos[] = {
      {"MARTILLO DE UÑA MOD. 01", "", true},
      {"MARTILLO DE UÑA MOD. 01", "martillo uña", true},
      {"MARTILLO DE UÑA MOD. 01", "uña martillo", true},   // any order
      {"MARTILLOUÑA", "uña martillo", true},                // run together
      {"MARTILLO DE UÑA MOD. 01", "martillo pinza", false}, // only one of the words
      {"MARTILLO DE UÑA MOD. 01", "mod mod", false},        // a repeated word needs two occurrences
      {"MOD. 01 MOD", "mod mod", true},
      {"CAJA 10", "0 0", false},
      {"CAJA 100", "0 0", true},
      // The second word is sought in what the first left, so overlapping
      // occurrences do not count twice.
      {"AAA", "aa aa", false},
      {"AAAA", "aa aa", true},
      {"martillo", "martillo", false},  // compared as given: callers upper-case the text
      // What is left when the first word is cut out runs together.
      {"ABCD", "bc ad", true},
      {"ABCD", "bc da", false},
      {"AXBYAB", "ab ab", false},
      {"AXBYAB", "ab x ab", true},
      // Why a search word before the last may not grow while the rows shown
      // are only narrowed: the longer word is cut elsewhere.
      {"ABCB", "bc ab", true},
      {"ABCB", "b ab", false},
      // A word's first letter found where the rest does not follow, the word
      // at the very end, and a word longer than the text.
      {"MAMMA MOD", "mod", true},
      {"MMMO", "mod", false},
      {"MO", "mod", false},
      {"MOD. 1 MOD", "mod 1 mod", true},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(ContienePalabras(QString::fromUtf8(c.texto), PalabrasBusqueda(QString::fromUtf8(c.busqueda))), c.pasa)
        << c.texto << " / " << c.busqueda;
}

// The rule the plain way: each word's first occurrence (QString::indexOf)
// cut out of the text before the next word is sought.
bool cortando(QString texto, const QStringList& palabras) {
  for (const QString& p : palabras) {
    const qsizetype i = texto.indexOf(p);
    if (i < 0) return false;
    texto.remove(i, p.size());
  }
  return true;
}

// The search compares several places of the text at once: texts of every
// length from none to well past those steps, of few letters (so a word's
// first letters stand in many places), some beyond Latin-1 and one beyond
// U+8000; words taken from the text at any place, some with their last
// letter changed, and words of those letters. Each text and its words as
// the plain cut finds them.
TEST(ContienePalabras, AsThePlainCutForTextsOfEveryLength) {
  const QString letras = QStringLiteral("AAB\u00D1\uFF21 ");
  QRandomGenerator azar(20240611);
  const auto letra = [&] { return letras[azar.bounded(static_cast<int>(letras.size()))]; };
  int halladas = 0;
  for (int largo = 0; largo <= 40; ++largo)
    for (int vez = 0; vez < 150; ++vez) {
      QString texto;
      for (int i = 0; i < largo; ++i) texto += letra();
      QStringList palabras;
      for (int k = 1 + azar.bounded(3); k > 0; --k) {
        const int n = 1 + azar.bounded(4);
        QString palabra;
        if (azar.bounded(3) > 0 && n <= largo) {
          palabra = texto.mid(azar.bounded(largo - n + 1), n);
          if (azar.bounded(4) == 0) palabra.back() = letra();
        } else {
          for (int i = 0; i < n; ++i) palabra += letra();
        }
        palabras << palabra;
      }
      const bool esperado = cortando(texto, palabras);
      halladas += esperado;
      ASSERT_EQ(ContienePalabras(texto, palabras), esperado) << qPrintable(texto) << " / " << qPrintable(palabras.join('|'));
    }
  EXPECT_GT(halladas, 1000);  // found and not found both often
  EXPECT_LT(halladas, 5000);
}

struct Refinamiento {
  const char* antes;
  const char* ahora;
  bool refina;
};

const Refinamiento kRefinamientos[] = {
    {"", "", true},
    {"", "mod", true},
    {"mod", "mod", true},
    {"mod", "mode", true},              // the last word grown
    {"od", "mode", true},               // grown at either end
    {"mod", "mod 1", true},             // a word added
    {"mod", "mode 1", true},
    {"mod 1", "mod 12", true},
    {"a a", "a aa", true},
    {"a", "a a", true},                 // the same word again: a second occurrence
    {"mod 1", "mod", false},            // a word removed
    {"mod", "", false},
    {"mode", "mod", false},             // the last word shortened
    {"mod 1", "mo 1", false},
    {"mod 1", "mode 1", false},         // a word before the last one grown: its cut changes
    {"aa aa", "aaa aa", false},
    {"b ab", "bc ab", false},
    {"mod 1", "1 mod", false},          // the same words in another order
    {"mod", "1 mod", false},            // a word put before
    {"martillo", "uña", false},
};

TEST(RefinaPalabras, TypingOnAtTheEndOnly) {
  for (const Refinamiento& c : kRefinamientos)
    EXPECT_EQ(RefinaPalabras(PalabrasBusqueda(QString::fromUtf8(c.antes)), PalabrasBusqueda(QString::fromUtf8(c.ahora))),
              c.refina)
        << c.antes << " -> " << c.ahora;
}

// What the rule promises: a text that holds the words after holds the words
// before, also where cutting the first occurrences out makes new ones.
TEST(RefinaPalabras, ATextThatHoldsTheWordsAfterHoldsTheWordsBefore) {
  const char* const textos[] = {"MOD", "MODE 1", "MOD. 12", "1 MOD", "AAA", "AAAA", "AAAAA", "A A", "MODMOD 1",
                                "ABCD", "MO D 1", "MARTILLO DE UÑA MOD. 1"};
  for (const Refinamiento& c : kRefinamientos) {
    if (!c.refina) continue;
    const QStringList antes = PalabrasBusqueda(QString::fromUtf8(c.antes));
    const QStringList ahora = PalabrasBusqueda(QString::fromUtf8(c.ahora));
    for (const char* t : textos) {
      const QString texto = QString::fromUtf8(t);
      if (ContienePalabras(texto, ahora)) {
        EXPECT_TRUE(ContienePalabras(texto, antes)) << t << ": " << c.antes << " -> " << c.ahora;
      }
    }
  }
}

}  // namespace
