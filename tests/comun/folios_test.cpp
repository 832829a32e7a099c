// Document folios: the prefix is the leading capitals A to Z.

#include "comun/folios.h"

#include <gtest/gtest.h>

namespace {

// Zeros are dropped only where they come right after the prefix, or at the very start when there
// is none; after that every blank, carriage return and line feed is removed.
TEST(Folios, NormalizaFolio) {
  struct Caso {
    const char* folio;
    const char* esperado;
  };
  // Trace of "A00 12\r\n": prefix A, its zeros "00" go, then the blank and line ends go, leaving
  // "A12".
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

// The folio's number goes up by one and is zero-padded so that prefix plus digits fill the width.
TEST(Folios, SiguienteFolio) {
  struct Caso {
    const char* folio;
    int ancho;
    const char* esperado;
  };
  // "A000000009" at width 9: prefix A, number 10, padded to eight digits, giving "A00000010".
  // 2147483647 plus one still works, so the number is not limited to int.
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

// Pads the digits after the prefix with zeros up to the total width and never shortens a folio.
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

// Reads the digits after the prefix up to the first other character; with no digits the number is
// 0.
TEST(Folios, NumeroFolio) {
  struct Caso {
    const char* folio;
    int numero;
  };
  const Caso casos[] = {{"A000123", 123}, {"B0", 0}, {"AB", 0}, {"007", 7}, {"A12x", 12}, {"", 0}};
  for (const Caso& c : casos) EXPECT_EQ(comun::NumeroFolio(c.folio), c.numero) << c.folio;
}

// Series "@" means no prefix; otherwise the series is followed by the number zero-padded to nine
// characters in total.
TEST(Folios, FolioCompra) {
  struct Caso {
    const char* serie;
    std::int64_t numero;
    const char* esperado;
  };
  const Caso casos[] = {
      {"A", 15, "A00000015"},   {"@", 15, "000000015"},   {"ABC", 15, "ABC000015"},
      {"OC", 1, "OC0000001"},   {"A", 12345678, "A12345678"},
      {"A", 123456789, "A123456789"},  // no room for zeros: the number as it is
  };
  for (const Caso& c : casos) EXPECT_EQ(comun::FolioCompra(c.serie, c.numero), c.esperado) << c.serie << c.numero;
}

// An empty result means the folio is accepted; otherwise the result is the text to show.
TEST(Folios, RechazoFolioManual) {
  const QString sinSerie = QStringLiteral("El folio no contiene una serie, favor de verificar.");
  const QString vacio = QStringLiteral("Debe indicar un folio válido.");
  struct Caso {
    const char* folio;
    const char* serie;
    QString rechazo;
  };
  // With a lettered series the folio needs one to three capitals followed only by digits, and they
  // need not match the series. With "@" it must be all digits. Blank text gets the "valid folio"
  // message.
  const Caso casos[] = {
      {"AB123", "A", {}},        {" AB123 ", "A", {}},  // any letters, blanks around ignored
      {"A00000015", "A", {}},    {"123", "A", sinSerie},
      {"ABCD1", "A", sinSerie},  {"AB", "A", sinSerie},  {"ab123", "A", sinSerie},
      {"A1B", "A", sinSerie},    {"A-1", "A", sinSerie},
      {"000000015", "@", {}},    {"A15", "@", sinSerie},
      {"", "A", vacio},          {"   ", "@", vacio},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(comun::RechazoFolioManual(QString::fromUtf8(c.folio), c.serie), c.rechazo)
        << '"' << c.folio << "\" " << c.serie;
}

}  // namespace
