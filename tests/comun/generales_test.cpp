// Text, number and printer-status helpers, one table of cases per group.

#include "comun/generales.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// EstaVacio is true only for text made entirely of blanks, carriage returns and line feeds; a tab
// counts as content.
TEST(Texto, QuitaEspaciosYEstaVacio) {
  EXPECT_EQ(comun::QuitaEspacios(" a b\r\nc "), "abc");
  EXPECT_EQ(comun::QuitaEspacios("a\tb"), "a\tb");  // only blanks, carriage returns and line feeds go
  struct Caso {
    const char* texto;
    bool vacio;
  };
  const Caso casos[] = {{"", true}, {" \r\n \r", true}, {"\t", false}, {" a ", false}, {"0", false}};
  for (const Caso& c : casos) EXPECT_EQ(comun::EstaVacio(c.texto), c.vacio) << c.texto;
}

// Removal repeats until no occurrence remains, so text that appears after a cut is removed too.
TEST(Texto, QuitaTexto) {
  struct Caso {
    const char* texto;
    const char* quitar;
    const char* esperado;
  };
  // Trace of "aabb" minus "ab": removing the middle "ab" leaves "ab", which is removed as well,
  // giving "".
  const Caso casos[] = {
      {"aabb", "ab", ""},      // each deletion forms the next occurrence
      {"xaabby", "ab", "xy"},
      {"uno, dos, tres", ", ", "unodostres"},
      {"ABab", "ab", "AB"},    // case counts
      {"hola", "", "hola"},
      {"hola", "x", "hola"},
      {"", "a", ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(comun::QuitaTexto(c.texto, c.quitar), c.esperado) << c.texto << "/" << c.quitar;
}

// The list is replaced on each call, and the pieces come back in capitals.
TEST(Texto, SeparaTexto) {
  struct Caso {
    const char* texto;
    const char* separador;
    QStringList esperado;
  };
  // Matching looks for the whole separator but cuts only its first character: "a--b" splits at the
  // first "--" and keeps the second '-' on "-B". A trailing separator adds no empty piece, but a
  // leading one does.
  const Caso casos[] = {
      {"uno dos", " ", {"UNO", "DOS"}},
      {"a  b", " ", {"A", "", "B"}},    // two adjacent separators: an empty piece
      {"a b ", " ", {"A", "B"}},        // a trailing separator: none
      {" a", " ", {"", "A"}},
      {"", " ", {}},
      {"abc", "", {"ABC"}},
      {"a--b", "--", {"A", "-B"}},      // each cut takes only the separator's first character
      {"axb", "x", {"AXB"}},            // the text is in capitals, the separator is not
      {"axb", "X", {"A", "B"}},
      {"ñandú rápido", " ", {"ÑANDÚ", "RÁPIDO"}},
  };
  // Starts with an entry so the first case shows that old contents are dropped.
  QStringList lista{"de antes"};
  for (const Caso& c : casos) {
    comun::SeparaTexto(lista, QString::fromUtf8(c.texto), QString::fromUtf8(c.separador));
    EXPECT_EQ(lista, c.esperado) << c.texto << "/" << c.separador;
  }
}

// A zero or negative count yields empty text.
TEST(Texto, ReplicaYColumnaExcel) {
  EXPECT_EQ(comun::Replica("0", 3), "000");
  EXPECT_EQ(comun::Replica("ab", 2), "abab");
  EXPECT_EQ(comun::Replica("x", 0), "");
  EXPECT_EQ(comun::Replica("x", -2), "");

  struct Caso {
    const char* letras;
    int columna;
  };
  // Capital letters are read as base 26 with A as 1: XFD is 24·676 + 6·26 + 4 = 16384. Lower case,
  // digits, blanks, empty text or a result beyond int all give 0.
  const Caso casos[] = {{"A", 1},  {"Z", 26}, {"AA", 27}, {"AZ", 52},       {"BA", 53},
                        {"XFD", 16384}, {"a", 0}, {"A1", 0}, {"", 0}, {" A", 0},
                        {"ZZZZZZZ", 0}};  // beyond an int: no column
  for (const Caso& c : casos) EXPECT_EQ(comun::ColumnaExcel(c.letras), c.columna) << c.letras;
}

// Only blanks are skipped at the start (a tab gives 0). Then comes an optional sign, then decimal
// digits or hex after "$", "0x", "x" or "X".
TEST(Numeros, ValEntero) {
  struct Caso {
    const char* texto;
    int valor;
  };
  // The sign is kept only when the digits reach the end of the text: "-12x" gives 12. On overflow
  // the digits already read are kept, so "2147483648" gives 214748364. "$80000000" overflows as a
  // positive number, but "-$80000000" gives INT_MIN.
  const Caso casos[] = {
      {"12", 12}, {"  -12", -12}, {"+7", 7}, {"$1F", 31}, {"0x10", 16}, {"X1f", 31}, {"0X1F", 31}, {"x10", 16},
      {"-$10", -16},
      // Not the whole rest: the digits before the first other character, without the sign.
      {"12x", 12}, {"-12x", 12}, {"12 ", 12}, {"-12 ", 12}, {"1.5", 1}, {"$1G", 1}, {"0y", 0},
      {"", 0}, {"x", 0}, {"-", 0}, {"  ", 0}, {"0x", 0}, {"abc", 0}, {"\t5", 0}, {"007", 7},
      // Limits and overflow: the digits before the one that overflows, without the sign.
      {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"2147483648", 214748364},
      {"-2147483649", 214748364}, {"-2147483648x", 214748364}, {"99999999999", 999999999},
      {"$7FFFFFFF", INT_MAX}, {"$80000000", 0x8000000}, {"-$80000000", INT_MIN},
  };
  for (const Caso& c : casos) EXPECT_EQ(comun::ValEntero(c.texto), c.valor) << '"' << c.texto << '"';
}

// Parses the longest leading number it can: an exponent without digits is ignored ("1e" is 1), a
// comma ends the number, and text with no number gives 0.
TEST(Numeros, ValReal) {
  struct Caso {
    const char* texto;
    double valor;
  };
  const Caso casos[] = {{"1.5", 1.5}, {"-2.25e2", -225}, {"3E-1", 0.3}, {"1e+2", 100}, {"  7", 7},
                        {".5", 0.5},  {"5.", 5},         {"+4", 4},     {"1.5x", 1.5}, {"1e", 1},
                        {"1,5", 1},   {"", 0},           {"abc", 0},    {"-", 0},      {".", 0}};
  for (const Caso& c : casos) EXPECT_DOUBLE_EQ(comun::ValReal(c.texto), c.valor) << '"' << c.texto << '"';
}

// Builds "Son: " plus the words, a space, the two-digit cents and "/100 M.N.".
TEST(Numeros, NumeroALetras) {
  struct Caso {
    char genero;
    double importe;
    const char* palabras;  // between "Son: " and the cents
    const char* resto;
  };
  // The gender changes only hundreds and "un"/"una" before thousands, and "un" is used before
  // "pesos". The cents round half away from zero on the amount as money holds it.
  const Caso casos[] = {
      {'M', 0, "cero pesos", "00"},
      {'M', 1, "un peso", "00"},
      {'M', 21, "veintiun pesos", "00"},
      {'M', 1000, "mil pesos", "00"},
      {'M', 1234.56, "mil doscientos treinta y cuatro pesos", "56"},
      {'M', 2000000, "dos millones pesos", "00"},
      {'F', 200, "doscientas pesos", "00"},
      {'f', 200, "doscientas pesos", "00"},  // the gender is taken in capitals
      {'M', 100, "cien pesos", "00"},
      {'M', 101, "ciento un pesos", "00"},
      {'M', 115, "ciento quince pesos", "00"},
      {'M', 10, "diez pesos", "00"},
      {'M', 20, "veinte pesos", "00"},
      {'M', 30, "treinta pesos", "00"},
      {'M', 31, "treinta y un pesos", "00"},
      {'M', 579, "quinientos setenta y nueve pesos", "00"},
      {'M', 1001, "mil un pesos", "00"},
      {'M', 21000, "veintiun mil pesos", "00"},
      {'F', 21000, "veintiuna mil pesos", "00"},
      {'F', 200000, "doscientas mil pesos", "00"},
      {'F', 2200000, "dos millones doscientas mil pesos", "00"},  // millions stay masculine
      {'M', 1000000, "un millón pesos", "00"},
      {'M', 1000000000, "mil millones pesos", "00"},
      {'M', 1001000000, "mil un millón pesos", "00"},
      {'M', 1000000000000, "un billón pesos", "00"},
      {'M', 3000000000000, "tres billones pesos", "00"},
      {'M', 999999999999,
       "novecientos noventa y nueve mil novecientos noventa y nueve millones "
       "novecientos noventa y nueve mil novecientos noventa y nueve pesos",
       "00"},
      {'M', 0.5, "cero pesos", "50"},
      {'M', 1.25, "un peso", "25"},
      {'M', 16.4, "dieciseis pesos", "40"},
      {'M', -5, "menos cinco pesos", "00"},
      {'M', 1.005, "un peso", "01"},  // the cents round half away from zero, as written
      {'M', 2.675, "dos pesos", "68"},
      {'M', -0.004, "cero pesos", "00"},  // no "menos" for what shows as zero
  };
  for (const Caso& c : casos) {
    // The fixed wrapper is added here so each case lists only the words and the cents.
    const QString esperado = QStringLiteral("Son: ") + QString::fromUtf8(c.palabras) + QLatin1Char(' ') +
                             QLatin1String(c.resto) + QStringLiteral("/100 M.N.");
    EXPECT_EQ(comun::NumeroALetras(QLatin1Char(c.genero), valores::Dinero::deDouble(c.importe)), esperado) << c.importe;
  }
  // 10050 ten-thousandths is 1.0050 pesos, and its half cent rounds up to 01.
  EXPECT_EQ(comun::NumeroALetras('M', valores::Dinero::deDiezmilesimos(10050)),
            QStringLiteral("Son: un peso 01/100 M.N."));
  // The largest amount money holds (922,337,203,685,477.5807).
  EXPECT_EQ(comun::NumeroALetras('M', valores::Dinero::maximo()),
            QStringLiteral("Son: novecientos veintidos billones trescientos treinta y siete mil doscientos tres millones "
                           "seiscientos ochenta y cinco mil cuatrocientos setenta y siete pesos 58/100 M.N."));
}

// Exactly one set bit maps to its text: bit i gives textos[i], and 0 gives "Inactiva".
TEST(Impresora, EstadoImpresora) {
  const char* textos[] = {"Pausada", "Error", "Pendiente borrar", "Papel atorado", "Sin papel",
                          "Alimentación manual", "Problema con el papel", "Apagada", "E/S Activada", "Ocupada",
                          "Imprimiendo", "Bandeja llena", "No disponible", "Esperando", "Procesando",
                          "Inicializando", "Calentandose", "Toner bajo", "Sin toner", "Liberación de hoja",
                          "Se requiere que el usuario intervenga", "Sin memoria", "Puerta abierta", "Desconocido",
                          "Ahorro de energia"};
  EXPECT_EQ(comun::EstadoImpresora(0), "Inactiva");
  // The table has 25 entries, so bits 0 to 24 are checked.
  for (std::uint32_t bit = 0; bit < std::size(textos); ++bit)
    EXPECT_EQ(comun::EstadoImpresora(1u << bit), QString::fromUtf8(textos[bit])) << bit;
  // Two bits at once (3, 1024+512), bit 25 (one past the table) and all bits set each give empty
  // text.
  for (std::uint32_t otro : {3u, 1024u + 512u, 1u << 25, 0xFFFFFFFFu}) EXPECT_EQ(comun::EstadoImpresora(otro), "") << otro;
}

// The tables are indexed by month number from 1, so index 1 is January and 12 is December.
TEST(Meses, TablasPorNumeroDeMes) {
  EXPECT_EQ(comun::Meses[1], "Enero");
  EXPECT_EQ(comun::Meses[9], "Septiembre");
  EXPECT_EQ(comun::Meses[12], "Diciembre");
  EXPECT_EQ(comun::MesesCortos[1], "Ene");
  EXPECT_EQ(comun::MesesCortos[8], "Ago");
  EXPECT_EQ(comun::MesesCortos[12], "Dic");
}

}  // namespace
