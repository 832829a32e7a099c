// The view period as a value: its stored text, the dates each kind selects
// and the caption of the list's period box.

#include "comun/fecha_util.h"
#include "comun/periodo.h"

#include "apoyo/impresion_qt.h"

#include <gtest/gtest.h>

namespace {

using comun::Periodo;
using comun::RangoFechas;

// A fixed "today" keeps every expected date and caption off the clock; Hoy and the kinds that
// count back start from it.
const QDate kHoy(2023, 3, 15);

QDate d(int anio, int mes, int dia) { return QDate(anio, mes, dia); }

TEST(PeriodoGuardado, TheFiveFieldTextReadsBackAndWritesTheSame) {
  Periodo p;
  // The fields are kind;months;days;first;last, the dates as day numbers: 44927 reads back as 1
  // Jan 2023 and 44957, thirty days on, as 31 Jan.
  ASSERT_TRUE(p.aplicaValorGuardado(QStringLiteral("2;1;1;44927;44957"), kHoy));
  EXPECT_EQ(p.cPeriodo, Periodo::Rango);
  EXPECT_EQ(p.cfecha1, d(2023, 1, 1));
  EXPECT_EQ(p.cfecha2, d(2023, 1, 31));
  EXPECT_EQ(p.Titulo(kHoy), QStringLiteral("Enero del 2023"));
  EXPECT_EQ(p.valorGuardado(), QStringLiteral("2;1;1;44927;44957"));

  // A period never given dates writes 0 in both date fields, so kind 3 with 7 days gives
  // "3;1;7;0;0".
  Periodo sinFechas;
  sinFechas.cPeriodo = Periodo::UltimosDias;
  sinFechas.cDias = 7;
  EXPECT_EQ(sinFechas.valorGuardado(), QStringLiteral("3;1;7;0;0"));
}

TEST(PeriodoGuardado, ShortOrOddTextsAsTheListsReadThem) {
  struct Caso {
    const char* texto;
    bool leido;
    int tipo, meses, dias;
    QDate f1, f2;
  };
  // A field that is not a number reads as 0 and still counts as read, as kind and months do in
  // "abc;x;5": only the field count decides acceptance. Spaces around a number are ignored,
  // trailing letters are dropped and a sign is kept, so " 2 ;1x;-3" gives 2, 1 and -3.
  const Caso casos[] = {
      {"1;3;1", true, 1, 3, 1, kHoy, kHoy},                       // three fields: the range is today
      {"2;1;1;0;0", true, 2, 1, 1, kHoy, kHoy},                   // a first day not above 0: today
      {"2;1;1;-5;44957", true, 2, 1, 1, kHoy, kHoy},
      {"3;1;7;44927", true, 3, 1, 7, d(2023, 1, 1), d(1899, 12, 30)},  // a missing fifth field is day 0
      {"abc;x;5;44927;44957", true, 0, 0, 5, d(2023, 1, 1), d(2023, 1, 31)},
      {" 2 ;1x;-3;44927;44957", true, 2, 1, -3, d(2023, 1, 1), d(2023, 1, 31)},  // ValEntero field by field
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    Periodo p;
    EXPECT_EQ(p.aplicaValorGuardado(QLatin1String(c.texto), kHoy), c.leido);
    EXPECT_EQ(p.cPeriodo, c.tipo);
    EXPECT_EQ(p.cMeses, c.meses);
    EXPECT_EQ(p.cDias, c.dias);
    EXPECT_EQ(p.cfecha1, c.f1);
    EXPECT_EQ(p.cfecha2, c.f2);
  }
  // Fewer than three fields is refused and leaves every field as it was.
  for (const char* corto : {"", "1", "1;2"}) {
    SCOPED_TRACE(corto);
    Periodo p;
    // Hoy is set first so that the check below can tell that nothing changed.
    p.cPeriodo = Periodo::Hoy;
    EXPECT_FALSE(p.aplicaValorGuardado(QLatin1String(corto), kHoy));
    EXPECT_EQ(p.cPeriodo, Periodo::Hoy);  // the list keeps its initial period
  }
}

// The range dates (January) and the capture dates (March) differ, so each case shows which pair
// its kind reads: kind 2 takes January, kind 4 takes March.
TEST(PeriodoRango, EachKindSelectsItsDates) {
  Periodo base;
  base.cfecha1 = d(2023, 1, 1);
  base.cfecha2 = d(2023, 1, 31);
  base.pfecha1 = d(2023, 3, 1);
  base.pfecha2 = d(2023, 3, 31);
  struct Caso {
    int tipo, meses, dias;
    std::optional<RangoFechas> rango;
  };
  // Kind 0 gives no range at all (nullopt), which is not the empty range an unknown kind gives.
  // Kind 1 counts 30 days per month back from today: one month from 15 Mar lands on 13 Feb, two on
  // 14 Jan. Kind 3 with 7 days starts on 8 Mar.
  const Caso casos[] = {
      {0, 1, 1, std::nullopt},
      {1, 1, 1, RangoFechas{d(2023, 2, 13), kHoy}},  // one "month" is 30 days
      {1, 2, 1, RangoFechas{d(2023, 1, 14), kHoy}},
      {2, 1, 1, RangoFechas{d(2023, 1, 1), d(2023, 1, 31)}},
      {3, 1, 7, RangoFechas{d(2023, 3, 8), kHoy}},
      {4, 1, 1, RangoFechas{d(2023, 3, 1), d(2023, 3, 31)}},
      {5, 1, 1, RangoFechas{kHoy, kHoy}},
      {9, 1, 1, RangoFechas{}},  // an unknown kind selects nothing
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    // Each case starts from a copy of base, so no case's kind, months or days leak into the next.
    Periodo p = base;
    p.cPeriodo = c.tipo;
    p.cMeses = c.meses;
    p.cDias = c.dias;
    EXPECT_EQ(p.rango(kHoy), c.rango);
  }
}

TEST(PeriodoTitulo, TheCaptionOfEachKind) {
  struct Caso {
    int tipo, meses, dias;
    QDate d1, d2;  // the range for kind 2, the capture period for kind 4
    const char* titulo;
  };
  // For kind 2: one day shows a single date, a whole month its name, a whole single year the
  // number, whole months from start to end "Mon/yyyy a Mon/yyyy", anything else both dates joined
  // by "al". February ends on the 29th in 2024 and the 28th in 2023, and both count as the whole
  // month.
  const Caso casos[] = {
      {0, 1, 1, {}, {}, "Todos los meses"},
      {1, 1, 1, {}, {}, "Último mes"},
      {1, 3, 1, {}, {}, "Últimos 3 meses"},
      {3, 1, 1, {}, {}, "Último día"},
      {3, 1, 10, {}, {}, "Últimos 10 días"},
      {5, 1, 1, {}, {}, "Hoy: 15/Mar/2023"},
      {2, 1, 1, d(2023, 3, 5), d(2023, 3, 5), "05/Mar/2023"},
      {2, 1, 1, d(2023, 3, 1), d(2023, 3, 31), "Marzo del 2023"},
      {2, 1, 1, d(2024, 2, 1), d(2024, 2, 29), "Febrero del 2024"},
      {2, 1, 1, d(2023, 2, 1), d(2023, 2, 28), "Febrero del 2023"},
      {2, 1, 1, d(2023, 1, 1), d(2023, 12, 31), "2023"},
      {2, 1, 1, d(2023, 1, 1), d(2023, 3, 31), "Ene/2023 a Mar/2023"},
      {2, 1, 1, d(2022, 11, 1), d(2023, 2, 28), "Nov/2022 a Feb/2023"},
      {2, 1, 1, d(2022, 1, 1), d(2023, 12, 31), "Ene/2022 a Dic/2023"},  // a whole year only when it is one
      {2, 1, 1, d(2023, 3, 1), d(2023, 3, 20), "01/Mar/2023 al 20/Mar/2023"},
      {2, 1, 1, d(2023, 3, 2), d(2023, 3, 31), "02/Mar/2023 al 31/Mar/2023"},
      {4, 1, 1, d(2023, 3, 1), d(2023, 3, 31), "Marzo del 2023"},
      {4, 1, 1, d(2023, 3, 7), d(2023, 3, 7), "07/Mar/2023 al 07/Mar/2023"},  // the one-day form is kind 2's
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.titulo);
    Periodo p;
    p.cPeriodo = c.tipo;
    p.cMeses = c.meses;
    p.cDias = c.dias;
    (c.tipo == Periodo::Captura ? p.pfecha1 : p.cfecha1) = c.d1;
    (c.tipo == Periodo::Captura ? p.pfecha2 : p.cfecha2) = c.d2;
    // fromUtf8 because captions carry accented letters that a Latin-1 literal would misread.
    EXPECT_EQ(p.Titulo(kHoy), QString::fromUtf8(c.titulo));
    // An ordinary caption leaves the kind alone, unlike the capture fallback in the next test.
    EXPECT_EQ(p.cPeriodo, c.tipo);
  }
}

// Three capture periods count as missing: no dates, no end date, or a start at day 0 (30 Dec
// 1899).
TEST(PeriodoTitulo, ACapturePeriodTheErpLacksShowsABlankAndFallsBackToAll) {
  for (const auto& [p1, p2] : {std::pair{QDate(), QDate()}, std::pair{d(2023, 3, 1), QDate()},
                               std::pair{d(1899, 12, 30), d(2023, 3, 31)}}) {
    Periodo p;
    p.cPeriodo = Periodo::Captura;
    p.pfecha1 = p1;
    p.pfecha2 = p2;
    EXPECT_EQ(p.Titulo(kHoy), QStringLiteral(" "));
    EXPECT_EQ(p.cPeriodo, Periodo::Todos);
    EXPECT_EQ(p.rango(kHoy), std::nullopt);
  }
}

// Each text is day/month/year; any that does not give a real date in the database's years yields
// the today passed in.
TEST(FechaCaptura, DayMonthYearTextsAndWhatCountsAsToday) {
  const struct {
    const char* texto;
    QDate fecha;
  } casos[] = {
      {"1/3/2023", d(2023, 3, 1)},
      {"31/3/2023", d(2023, 3, 31)},
      {"05/06/2023", d(2023, 6, 5)},
      {" 5/ 6/2023", d(2023, 6, 5)},
      {"29/2/2024", d(2024, 2, 29)},
      {"31/02/2023", kHoy},  // no such day
      {"29/2/2023", kHoy},
      {"0/1/2023", kHoy},
      {"1/13/2023", kHoy},
      {"1/1/-5", kHoy},      // outside the database's years
      {"1/3", kHoy},         // one "/" only
      {"2023-03-01", kHoy},
      {"", kHoy},
      {"a/b/c", kHoy},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(comun::FechaCaptura(QLatin1String(c.texto), kHoy), c.fecha);
  }
}

}  // namespace
