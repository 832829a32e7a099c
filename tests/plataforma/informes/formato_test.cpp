// Display formats: the program's fixed "$", "," and "." whatever the locale,
// rounding half away from zero on the decimal digits, exact and double values.

#include "plataforma/informes/formato.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

using informes::Numero;

struct CasoNumero {
  const char* formato;
  QVariant valor;
  const char* esperado;
};

QVariant exacto(std::int64_t valor, int escala) { return QVariant::fromValue(fb::Numerico{valor, escala}); }

TEST(Formato, NumerosConLasMascarasDeLasPlantillas) {
  const CasoNumero casos[] = {
      {"$#,0.00", exacto(12345000, 4), "$1,234.50"},
      {"$#,0.00", QVariant(-3), "-$3.00"},
      {"#,0", QVariant(1234567.891), "1,234,568"},
      {"#,0.00;(#,0.00)", exacto(-12345, 1), "(1,234.50)"},
      {"#,0.00;(#,0.00)", exacto(12345, 1), "1,234.50"},
      {"0.00", exacto(10050, 4), "1.01"},          // 1.005 exact: half away from zero
      {"0.00", QVariant(2.675), "2.68"},           // the double is 2.67499..., its text is 2.675
      {"0.00", QVariant(1.005), "1.01"},
      {"0.00", exacto(-10050, 4), "-1.01"},
      {"#,0.##", QVariant(12.5), "12.5"},
      {"#,0.##", QVariant(12), "12"},
      {"0", QVariant(0.5), "1"},
      {"0", QVariant(-0.5), "-1"},
      {"0", QVariant(-0.4), "0"},                  // no "-0"
      {"#,0.00;;Cero", QVariant(0), "Cero"},
      {"'Total: '#,0", QVariant(5), "Total: 5"},
      {"000", QVariant(7), "007"},
      {"#.00", QVariant(0.5), ".50"},
      {"#,0.00", exacto(1234567890123456, 4), "123,456,789,012.35"},
      {"#,0.00", QVariant(999.999), "1,000.00"},   // the carry reaches a new thousands group
      {"", exacto(125000, 4), "12.5"},
      {"", QVariant(qlonglong(-42)), "-42"},
      {"$#,0.00", QVariant::fromValue(valores::Dinero::deDiezmilesimos(-12345050)), "-$1,234.51"},
      {"0.00", exacto(1005000, 6), "1.01"},        // a NUMERIC(18,6) that money holds exactly
      {"0.000000", exacto(1234567, 6), "1.234567"},  // one it does not hold keeps its six decimals
  };
  for (const CasoNumero& c : casos) {
    SCOPED_TRACE(std::string(c.formato) + " " + c.valor.toString().toStdString());
    EXPECT_EQ(informes::formatea(c.valor, QString::fromUtf8(c.formato)), QString::fromUtf8(c.esperado));
  }
}

TEST(Formato, FechasTextosYNulos) {
  EXPECT_EQ(informes::formatea(QDate(2024, 3, 5), {}), QStringLiteral("05/03/2024"));
  EXPECT_EQ(informes::formatea(QDate(2024, 3, 5), QStringLiteral("d 'de' MMMM 'de' yyyy")), QStringLiteral("5 de marzo de 2024"));
  EXPECT_EQ(informes::formatea(QDateTime(QDate(2024, 3, 5), QTime(14, 7)), {}), QStringLiteral("05/03/2024 14:07"));
  EXPECT_EQ(informes::formatea(QStringLiteral("Almacén"), QStringLiteral("#,0")), QStringLiteral("Almacén"));
  EXPECT_EQ(informes::formatea(QVariant(), QStringLiteral("$#,0.00")), QString());
}

TEST(Formato, LasSumasExactasNoArrastranErroresDeDouble) {
  // Ten lines of 0.10 in a NUMERIC column add up to exactly 1; as doubles they would not.
  Numero suma;
  for (int i = 0; i < 10; ++i) suma = suma + Numero(fb::Numerico{1000, 4});
  EXPECT_TRUE(suma.esExacto());
  EXPECT_EQ(suma.texto(), QStringLiteral("1"));
  // Three lines of 1.005 total 3.015, which shows as 3.02.
  Numero tres;
  for (int i = 0; i < 3; ++i) tres = tres + Numero(fb::Numerico{10050, 4});
  EXPECT_EQ(informes::formateaNumero(tres, QStringLiteral("$#,0.00")), QStringLiteral("$3.02"));
  // A NUMERIC(18,6) without more than four decimals adds up exactly as money.
  Numero seis;
  for (int i = 0; i < 10; ++i) seis = seis + Numero(fb::Numerico{100000, 6});
  EXPECT_TRUE(seis.esExacto());
  EXPECT_EQ(seis.texto(), QStringLiteral("1"));
  // A sum that would overflow 64 bits goes on as a double instead of wrapping.
  const Numero grande(fb::Numerico{INT64_MAX - 1, 4});
  const Numero r = grande + grande;
  EXPECT_FALSE(r.esExacto());
  EXPECT_GT(r.aDouble(), 1.8e15);
}

}  // namespace
