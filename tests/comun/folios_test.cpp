// Document folios: the prefix is the leading capitals A to Z.

#include "comun/folios.h"

#include <gtest/gtest.h>

namespace {

TEST(Folios, NormalizaFolio) {
  struct Caso {
    const char* folio;
    const char* esperado;
  };
  const Caso casos[] = {
      {"A000123", "A123"},
      {"000", ""},
      {"AB 007", "AB007"},     // the zeros do not follow the prefix directly
      {" A001", "A001"},       // a leading blank leaves no prefix: its zeros stay
      {"A00 12\r\n", "A12"},
      {"0012", "12"},
      {"abc001", "abc001"},    // lower case is no prefix
      {"ABC", "ABC"},
      {"", ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(comun::NormalizaFolio(c.folio), c.esperado) << '"' << c.folio << '"';
}

TEST(Folios, SiguienteFolio) {
  struct Caso {
    const char* folio;
    int ancho;
    const char* esperado;
  };
  const Caso casos[] = {
      {"A000000009", 9, "A00000010"},
      {"B9", 3, "B10"},
      {"A000000001", 9, "A00000002"},
      {"123", 9, "000000124"},
      {"", 9, "000000001"},
      {"ABC", 9, "ABC000001"},
      {"A99", 2, "A100"},              // longer than the width: no zeros
      {"A2147483647", 12, "A02147483648"},
  };
  for (const Caso& c : casos) EXPECT_EQ(comun::SiguienteFolio(c.folio, c.ancho), c.esperado) << c.folio;
}

TEST(Folios, FormateaFolio) {
  struct Caso {
    const char* folio;
    int ancho;
    const char* esperado;
  };
  const Caso casos[] = {
      {"A123", 9, "A00000123"},
      {"123", 5, "00123"},
      {"AB1", 5, "AB001"},
      {"A000000001", 9, "A000000001"},  // already as wide or wider: unchanged
      {"AB12", 4, "AB12"},
      {"", 3, "000"},
  };
  for (const Caso& c : casos) EXPECT_EQ(comun::FormateaFolio(c.folio, c.ancho), c.esperado) << c.folio;
}

TEST(Folios, NumeroFolio) {
  struct Caso {
    const char* folio;
    int numero;
  };
  const Caso casos[] = {{"A000123", 123}, {"B0", 0}, {"AB", 0}, {"007", 7}, {"A12x", 12}, {"", 0}};
  for (const Caso& c : casos) EXPECT_EQ(comun::NumeroFolio(c.folio), c.numero) << c.folio;
}

}  // namespace
