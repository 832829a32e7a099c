// Date routines and the program's day numbers.

#include "comun/fecha_util.h"

#include <gtest/gtest.h>

namespace {

// For each date the test checks the first and last day of its month and of its year.
TEST(Fechas, LimitesDeMesYAnio) {
  struct Caso {
    QDate fecha;
    QDate primero, ultimo;
  };
  // The cases cover every leap-year rule and both 30- and 31-day months, including December's year
  // end.
  const Caso casos[] = {
      {{2024, 2, 10}, {2024, 2, 1}, {2024, 2, 29}},  // leap year
      {{2023, 2, 28}, {2023, 2, 1}, {2023, 2, 28}},
      {{1900, 2, 1}, {1900, 2, 1}, {1900, 2, 28}},   // divisible by 100: not leap
      {{2000, 2, 1}, {2000, 2, 1}, {2000, 2, 29}},   // divisible by 400: leap
      {{2023, 4, 30}, {2023, 4, 1}, {2023, 4, 30}},
      {{2023, 12, 31}, {2023, 12, 1}, {2023, 12, 31}},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(comun::PrimerDiaMes(c.fecha), c.primero) << c.fecha.toString().toStdString();
    EXPECT_EQ(comun::UltimoDiaMes(c.fecha), c.ultimo) << c.fecha.toString().toStdString();
    EXPECT_EQ(comun::PrimerDiaAnio(c.fecha), QDate(c.fecha.year(), 1, 1));
    EXPECT_EQ(comun::UltimoDiaAnio(c.fecha), QDate(c.fecha.year(), 12, 31));
  }
}

// The February length has to agree with EsBisiesto in each case.
TEST(Fechas, BisiestosYDiasDelMes) {
  struct Caso {
    int anio;
    bool bisiesto;
  };
  // 1900 and 2100 are divisible by 100 but not by 400, so they are not leap years; 2000 and 2400
  // are divisible by 400, so they are.
  const Caso casos[] = {{1900, false}, {2000, true}, {2023, false}, {2024, true}, {2100, false}, {2400, true}};
  for (const Caso& c : casos) {
    EXPECT_EQ(comun::EsBisiesto(c.anio), c.bisiesto) << c.anio;
    EXPECT_EQ(comun::DiasDelMes(c.anio, 2), c.bisiesto ? 29 : 28) << c.anio;
  }
  EXPECT_EQ(comun::DiasDelMes(2024, 1), 31);
  EXPECT_EQ(comun::DiasDelMes(2024, 4), 30);
  EXPECT_EQ(comun::DiasDelMes(2024, 12), 31);
  // A month outside 1 to 12 has 0 days and is not an error.
  EXPECT_EQ(comun::DiasDelMes(2024, 13), 0);
}

TEST(Fechas, PartesYNombres) {
  const QDate d(2023, 9, 5);
  EXPECT_EQ(comun::MesDeFecha(d), 9);
  EXPECT_EQ(comun::AnioDeFecha(d), 2023);
  // The year comes back as its four digits in text.
  EXPECT_EQ(comun::AnioTexto(d), "2023");
  EXPECT_EQ(comun::NombreMes(d), "Septiembre");
  EXPECT_EQ(comun::NombreMes(QDate(2023, 1, 31)), "Enero");
}

TEST(Fechas, Textos) {
  struct Caso {
    QDate fecha;
    const char* dma;
    const char* diaMes;
  };
  // The day is always two digits and the month is the three-letter Spanish short name.
  const Caso casos[] = {
      {{2023, 3, 5}, "05/Mar/2023", "05-Mar"},
      {{2025, 12, 31}, "31/Dic/2025", "31-Dic"},
      {{2024, 1, 10}, "10/Ene/2024", "10-Ene"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(comun::FechaDMATexto(c.fecha), c.dma);
    EXPECT_EQ(comun::FechaTexto(c.fecha), c.dma);
    EXPECT_EQ(comun::DiaMesTexto(c.fecha), c.diaMes);
  }
  // On a null date FechaDMATexto and DiaMesTexto give empty text, but FechaTexto gives
  // "00/Ninguno/0"; this is the only case where it differs from FechaDMATexto.
  EXPECT_EQ(comun::FechaDMATexto(QDate()), "");
  EXPECT_EQ(comun::DiaMesTexto(QDate()), "");
  EXPECT_EQ(comun::FechaTexto(QDate()), "00/Ninguno/0");
}

TEST(Fechas, HoraAmPm) {
  struct Caso {
    QTime hora;
    const char* texto;
  };
  // Hour 0 is written as 0 am and 12 as 12 pm; hours 13 to 23 lose 12, so 13:07 becomes 1:07 pm.
  // Minutes take two digits and hours are not padded.
  const Caso casos[] = {{{0, 5}, "0:05 am"},   {{9, 30}, "9:30 am"},    {{11, 59}, "11:59 am"},
                        {{12, 0}, "12:00 pm"}, {{12, 45}, "12:45 pm"}, {{13, 7}, "1:07 pm"},
                        {{23, 59}, "11:59 pm"}};
  for (const Caso& c : casos) EXPECT_EQ(comun::HoraAmPm(c.hora), c.texto) << c.texto;
  EXPECT_EQ(comun::HoraAmPm(QTime()), "");  // a null time, not "-1:-1 am"
}

// Day numbers count from 30 December 1899 as day 0. Each case is checked in both directions.
TEST(NumerosDeDia, DiaCeroEsEl30DeDiciembreDe1899) {
  struct Caso {
    int dia;
    QDate fecha;
  };
  // Day 60 is 28 February 1900 and day 61 is 1 March, so there is no phantom 29 February 1900 in
  // the count.
  const Caso casos[] = {{0, {1899, 12, 30}}, {1, {1899, 12, 31}}, {2, {1900, 1, 1}}, {-1, {1899, 12, 29}},
                        {60, {1900, 2, 28}}, {61, {1900, 3, 1}},  // 1900 had no 29 February
                        {45000, {2023, 3, 15}}};
  for (const Caso& c : casos) {
    EXPECT_EQ(comun::FechaDeDia(c.dia), c.fecha) << c.dia;
    EXPECT_EQ(comun::DiaDeFecha(c.fecha), c.dia) << c.dia;
  }
  // A null date converts to 0, the same number as 30 December 1899.
  EXPECT_EQ(comun::DiaDeFecha(QDate()), 0);
}

// The whole part of the number is the day and the fraction is the time of day: 18:00 is 0.75.
TEST(NumerosDeDia, FechaHoraConFraccion) {
  struct Caso {
    QDateTime momento;
    double dia;
  };
  // For 29 December 1899 at 06:00 the day is -1 and the quarter day moves away from zero, giving
  // -1.25 rather than -0.75.
  const Caso casos[] = {
      {{{2023, 3, 15}, {18, 0}}, 45000.75},
      {{{1899, 12, 30}, {6, 0}}, 0.25},
      {{{1899, 12, 29}, {6, 0}}, -1.25},  // before day 0 the fraction still counts from midnight
  };
  for (const Caso& c : casos) {
    EXPECT_DOUBLE_EQ(comun::DiaDeFechaHora(c.momento), c.dia) << c.dia;
    EXPECT_EQ(comun::FechaHoraDeDia(c.dia), c.momento) << c.dia;
  }
  // A value a hair below 45000 gives midnight of 15 March (day 45000), not a moment late on 14
  // March.
  EXPECT_EQ(comun::FechaHoraDeDia(44999.9999999999), QDateTime(QDate(2023, 3, 15), QTime(0, 0)));
}

}  // namespace
