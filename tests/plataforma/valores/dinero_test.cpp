// Money: exact ten-thousandths, rounding half away from zero wherever digits
// are dropped, the fixed "$" "," "." texts, and overflow as an error.
#include "plataforma/valores/dinero.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using valores::Dinero;
using valores::ErrorDinero;

// Builds an amount from its count of ten-thousandths, so dm(10050) is 1.0050.
constexpr Dinero dm(std::int64_t v) { return Dinero::deDiezmilesimos(v); }

// Returns true when f throws ErrorDinero whose text mentions an excess or a non-number, and false
// when nothing is thrown; any other exception passes through.
bool desborda(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErrorDinero& e) {
    EXPECT_TRUE(e.texto().contains(QStringLiteral("excede")) || e.texto().contains(QStringLiteral("no es un número")))
        << e.texto().toStdString();
    return true;
  }
  return false;
}

// Every way digits are dropped: …5 goes away from zero, on both signs, and
// what is below the half stays.
TEST(Dinero, LosCincoSeRedondeanLejosDeCero) {
  struct Caso {
    const char* que;
    std::function<Dinero()> calcula;
    std::int64_t esperado;  // ten-thousandths
  };
  // Worked cases: 1.0050 to cents drops "50", exactly half, so it goes up to 1.01 (10100);
  // NUMERIC(18,6) 1.234565 drops "65" to give 1.2346; scale -3 turns 5 into 5000 pesos, which is
  // 50,000,000 ten-thousandths; 16 % of 0.0003 is 0.000048, below half a unit, so 0.
  const Caso casos[] = {
      {"1.005 a centavos", [] { return dm(10050).centavos(); }, 10100},
      {"-1.005 a centavos", [] { return dm(-10050).centavos(); }, -10100},
      {"1.0049 a centavos", [] { return dm(10049).centavos(); }, 10000},
      {"-1.0049 a centavos", [] { return dm(-10049).centavos(); }, -10000},
      {"2.5 a pesos", [] { return dm(25000).redondeado(0); }, 30000},
      {"-2.5 a pesos", [] { return dm(-25000).redondeado(0); }, -30000},
      {"NUMERIC(18,6) 1.234565", [] { return Dinero::deEscalado(1234565, 6); }, 12346},
      {"NUMERIC(18,6) -1.234550", [] { return Dinero::deEscalado(-1234550, 6); }, -12346},
      {"NUMERIC(18,6) 1.234549", [] { return Dinero::deEscalado(1234549, 6); }, 12345},
      {"NUMERIC(15,2) 12.34", [] { return Dinero::deEscalado(1234, 2); }, 123400},
      {"escala negativa 5e3", [] { return Dinero::deEscalado(5, -3); }, 50000000},
      {"double 1.005 como se escribe", [] { return Dinero::deDouble(1.005).centavos(); }, 10100},
      {"double 1.00005", [] { return Dinero::deDouble(1.00005); }, 10001},
      {"double -0.00005", [] { return Dinero::deDouble(-0.00005); }, -1},
      {"double 0.00004", [] { return Dinero::deDouble(0.00004); }, 0},
      {"texto 1.23455", [] { return *Dinero::lee(QStringLiteral("1.23455")); }, 12346},
      {"texto -1.23455", [] { return *Dinero::lee(QStringLiteral("-1.23455")); }, -12346},
      {"0.0005 × 5 (0.0025)", [] { return dm(5) * 5.0; }, 25},
      {"1.0001 × 0.5 (0.50005)", [] { return dm(10001) * 0.5; }, 5001},
      {"-1.0001 × 0.5", [] { return dm(-10001) * 0.5; }, -5001},
      {"1.0001 × -0.5", [] { return dm(10001) * -0.5; }, -5001},
      {"0.1 × 3 exacto", [] { return dm(1000) * 3.0; }, 3000},
      {"10.01 × 0.1 (la cantidad como se escribe)", [] { return dm(100100) * 0.1; }, 10010},
      {"16 % de 100", [] { return dm(1000000).porcentaje(16); }, 160000},
      {"16 % de 0.0003 (0.000048)", [] { return dm(3).porcentaje(16); }, 0},
      {"50 % de 0.0001 (0.00005)", [] { return dm(1).porcentaje(50); }, 1},
      {"50 % de -0.0001", [] { return dm(-1).porcentaje(50); }, -1},
      {"12.5 % de 1,234.56", [] { return dm(12345600).porcentaje(12.5); }, 1543200},
  };
  for (const Caso& c : casos) EXPECT_EQ(c.calcula().diezmilesimos(), c.esperado) << c.que;
}

// Ties to even where a caller names it: the same products, one rounding of
// the exact result, the neighbour with an even last digit at a tie.
TEST(Dinero, LosEmpatesAlParCuandoSeNombran) {
  // Rounding half to even: 0.0003 × 0.5 is 1.5 units and goes to 2; 1.2345 less 10 % is 11110.5
  // units and goes to 11110, while 1.2355 gives 11119.5 and goes to 11120.
  constexpr auto par = valores::Redondeo::MitadAlPar;
  struct Caso {
    const char* que;
    std::function<Dinero()> calcula;
    std::int64_t esperado;  // ten-thousandths
  };
  const Caso casos[] = {
      {"0.0001 × 0.5", [] { return dm(1).por(0.5, par); }, 0},
      {"0.0003 × 0.5", [] { return dm(3).por(0.5, par); }, 2},
      {"-0.0003 × 0.5", [] { return dm(-3).por(0.5, par); }, -2},
      {"0.0165 × 0.3 como se escribe", [] { return dm(165).por(0.3, par); }, 50},
      {"50 % de 0.0005", [] { return dm(5).porcentaje(50, par); }, 2},
      {"50 % de 0.0015", [] { return dm(15).porcentaje(50, par); }, 8},
      {"0.0003 × 1 menos 50 %", [] { return dm(3).porDescontado(1, 50, par); }, 2},
      {"0.0001 × 3 menos 50 %", [] { return dm(1).porDescontado(3, 50, par); }, 2},
      {"1.2345 menos 10 %", [] { return dm(12345).porDescontado(1, 10, par); }, 11110},
      {"1.2355 menos 10 %", [] { return dm(12355).porDescontado(1, 10, par); }, 11120},
      {"1 menos 150 %", [] { return dm(10000).porDescontado(1, 150, par); }, -5000},
      {"100 menos 12.345678 %", [] { return dm(1000000).porDescontado(1, 12.345678, par); }, 876543},
      {"10 menos 1e-30 %", [] { return dm(100000).porDescontado(1, 1e-30, par); }, 100000},
      {"0.0001 × 1/2", [] { return dm(1).porFraccion(1, 2, par); }, 0},
      {"0.0003 × 1/2", [] { return dm(3).porFraccion(1, 2, par); }, 2},
      {"0.0003 × 1/-2", [] { return dm(3).porFraccion(1, -2, par); }, -2},
      {"el máximo × 1/3", [] { return Dinero::maximo().porFraccion(1, 3, par); }, 3074457345618258602},
      {"el máximo × 0.5", [] { return Dinero::maximo().por(0.5, par); }, 4611686018427387904},
      {"0.0250 a centésimos", [] { return dm(250).redondeado(2, par); }, 200},
      {"0.0350 a centésimos", [] { return dm(350).redondeado(2, par); }, 400},
      {"NUMERIC(18,6) 1.000050", [] { return Dinero::deEscalado(1000050, 6, par); }, 10000},
      {"NUMERIC(18,6) -1.000150", [] { return Dinero::deEscalado(-1000150, 6, par); }, -10002},
  };
  for (const Caso& c : casos) EXPECT_EQ(c.calcula().diezmilesimos(), c.esperado) << c.que;
  // Results past the maximum throw, and a zero denominator throws ErrorDinero.
  EXPECT_TRUE(desborda([] { Dinero::maximo().por(1.5, valores::Redondeo::MitadAlPar); }));
  EXPECT_TRUE(desborda([] { Dinero::maximo().porFraccion(3, 2); }));
  EXPECT_TRUE(desborda([] { dm(1).porDescontado(1, 1e-300); }));
  EXPECT_THROW(dm(1).porFraccion(1, 0), ErrorDinero);
}

TEST(Dinero, TextosConLosFormatosFijos) {
  struct Caso {
    Dinero d;
    int decimales;
    Dinero::Estilo estilo;
    const char* texto;
  };
  using E = Dinero::Estilo;
  // -0.0049 rounds to 0.00 and prints without a sign; 999.995 rounds up to 1,000.00, which adds a
  // thousands group; 2.5 with no decimals prints "3".
  const Caso casos[] = {
      {dm(10050), 2, E::Simple, "1.01"},  // what the grids showed as 1.00
      {dm(-10050), 2, E::Simple, "-1.01"},
      {dm(-49), 2, E::Simple, "0.00"},  // no "-0.00"
      {dm(12345000), 2, E::Miles, "1,234.50"},
      {dm(-12345000), 2, E::Moneda, "-$1,234.50"},
      {dm(9999950), 2, E::Moneda, "$1,000.00"},  // the carry reaches a new thousands group
      {dm(5), 4, E::Simple, "0.0005"},
      {dm(25000), 0, E::Simple, "3"},
      {Dinero::maximo(), 4, E::Moneda, "$922,337,203,685,477.5807"},
      {Dinero::minimo(), 2, E::Miles, "-922,337,203,685,477.58"},
  };
  for (const Caso& c : casos) EXPECT_EQ(c.d.texto(c.decimales, c.estilo), QString::fromUtf8(c.texto)) << c.texto;
  // Without arguments the text keeps only the decimals needed: trailing zeros are dropped, along
  // with the point when nothing is left after it.
  EXPECT_EQ(dm(125000).texto(), QStringLiteral("12.5"));
  EXPECT_EQ(dm(-30000).texto(), QStringLiteral("-3"));
  EXPECT_EQ(dm(1).texto(), QStringLiteral("0.0001"));
}

TEST(Dinero, LeeLosTextosDelProgramaYRechazaLosDemas) {
  struct Caso {
    const char* texto;
    std::int64_t esperado;
  };
  // Accepted forms: surrounding blanks, a sign before "$", commas only in groups of three, a bare
  // leading or trailing point, and both extremes. Rejected: a sign after "$", a lone sign, symbol
  // or point, bad groups, exponents, blanks inside the number and letters.
  const Caso buenos[] = {{"12", 120000},          {" -1,234.5 ", -12345000}, {"$1,234.50", 12345000},
                         {"-$0.125", -1250},      {"+.5", 5000},             {"5.", 50000},
                         {"1,234,567", 12345670000}, {"922,337,203,685,477.5807", INT64_MAX},
                         {"-922337203685477.5808", INT64_MIN}};
  for (const Caso& c : buenos) {
    const auto d = Dinero::lee(QString::fromUtf8(c.texto));
    ASSERT_TRUE(d) << c.texto;
    EXPECT_EQ(d->diezmilesimos(), c.esperado) << c.texto;
  }
  // A malformed text gives an empty optional, while a well-formed text that does not fit throws,
  // as the overflow test shows.
  for (const char* malo : {"", "-", "$", ".", "1,5", "12,34.5", ",123", "1.2.3", "1 234", "abc", "1e3", "$-5", "1,234.5,6"})
    EXPECT_FALSE(Dinero::lee(QString::fromUtf8(malo))) << malo;
}

// Past ±922,337,203,685,477.5807 every operation throws; nothing wraps.
TEST(Dinero, ElDesbordeEsUnErrorNuncaUnaVuelta) {
  const Dinero max = Dinero::maximo(), min = Dinero::minimo();
  EXPECT_TRUE(desborda([&] { (void)(max + dm(1)); }));
  EXPECT_TRUE(desborda([&] { (void)(min - dm(1)); }));
  EXPECT_TRUE(desborda([&] { (void)(-min); }));
  EXPECT_TRUE(desborda([&] { (void)(max * 1.0001); }));
  EXPECT_TRUE(desborda([&] { (void)(min * 2.0); }));
  EXPECT_TRUE(desborda([&] { (void)(dm(2) * 1e300); }));
  EXPECT_TRUE(desborda([&] { (void)max.porcentaje(100.01); }));
  EXPECT_TRUE(desborda([&] { (void)max.redondeado(0); }));  // 922,337,203,685,478 does not fit
  EXPECT_TRUE(desborda([] { (void)Dinero::deDouble(1e15); }));
  EXPECT_TRUE(desborda([] { (void)Dinero::deDouble(std::numeric_limits<double>::quiet_NaN()); }));
  EXPECT_TRUE(desborda([] { (void)Dinero::deDouble(-std::numeric_limits<double>::infinity()); }));
  EXPECT_TRUE(desborda([] { (void)(dm(1) * std::numeric_limits<double>::quiet_NaN()); }));
  EXPECT_TRUE(desborda([] { (void)Dinero::deEscalado(INT64_MAX, 3); }));
  EXPECT_TRUE(desborda([] { (void)Dinero::dePesos(1'000'000'000'000'000); }));
  EXPECT_TRUE(desborda([] { (void)Dinero::lee(QStringLiteral("922,337,203,685,477.5808")); }));
  EXPECT_TRUE(desborda([] { (void)Dinero::lee(QStringLiteral("99999999999999999999999999")); }));
  EXPECT_TRUE(desborda([] { (void)dm(INT64_MAX).aEscala(6); }));
  // Right at the edge it is exact.
  EXPECT_EQ((max - dm(1) + dm(1)), max);
  // Rounding the maximum, …477.5807, to cents drops 07 and gives INT64_MAX − 7; the minimum,
  // …477.5808, drops 08 and gives INT64_MIN + 8.
  EXPECT_EQ(max.redondeado(2).diezmilesimos(), INT64_MAX - 7);
  EXPECT_EQ(min.centavos().diezmilesimos(), INT64_MIN + 8);
  EXPECT_EQ(Dinero::deEscalado(INT64_MAX - 57, 6).diezmilesimos(), (INT64_MAX - 57) / 100 + 1);  // ...5750: up
  // aEscala turns the amount back into a scaled integer: 1.0050 at two decimals rounds away from
  // zero to 101, and -1.0050 at six decimals is exactly -1005000.
  EXPECT_EQ(dm(10050).aEscala(2), 101);
  EXPECT_EQ(dm(-10050).aEscala(6), -1005000);
}

TEST(Dinero, SumasExactasYComparaciones) {
  Dinero suma;
  for (int i = 0; i < 10; ++i) suma += dm(1000);  // ten lines of 0.10
  // Ten additions of 0.10 give exactly one peso, with no drift.
  EXPECT_EQ(suma, Dinero::dePesos(1));
  EXPECT_LT(dm(-1), Dinero());
  EXPECT_EQ(dm(-12345).absoluto(), dm(12345));
  EXPECT_DOUBLE_EQ(dm(12345).aDouble(), 1.2345);
  // A double on the left multiplies just like one on the right.
  EXPECT_EQ(2.0 * dm(5), dm(10));
}

}  // namespace
