// The word search shared by the list windows.
#include "comun/busqueda.h"

#include <gtest/gtest.h>

namespace {

using comun::ContienePalabras;
using comun::PalabrasBusqueda;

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
  };
  for (const Caso& c : casos)
    EXPECT_EQ(ContienePalabras(QString::fromUtf8(c.texto), PalabrasBusqueda(QString::fromUtf8(c.busqueda))), c.pasa)
        << c.texto << " / " << c.busqueda;
}

}  // namespace
