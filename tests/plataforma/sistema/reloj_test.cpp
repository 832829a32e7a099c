// The program's clock: the real time unless a test fixes it.

#include "plataforma/sistema/reloj.h"

#include <gtest/gtest.h>

namespace {

// Each RelojFijo fixes what Hoy and Ahora return while it lives, and a date alone means noon, so
// 2023-01-31 gives 12:00. The inner clock can be moved with fija. Leaving each scope brings back
// the clock in place before it, and finally the real time within 5 s.
TEST(Reloj, FixedClocksNestAndPutBackWhatTheyFound) {
  const QDateTime real = QDateTime::currentDateTime();
  EXPECT_LE(std::abs(sistema::Ahora().secsTo(real)), 5);
  {
    sistema::RelojFijo exterior(QDate(2023, 1, 31));
    EXPECT_EQ(sistema::Hoy(), QDate(2023, 1, 31));
    EXPECT_EQ(sistema::Ahora(), QDateTime(QDate(2023, 1, 31), QTime(12, 0)));
    {
      sistema::RelojFijo interior(QDateTime(QDate(2024, 2, 29), QTime(23, 59)));
      EXPECT_EQ(sistema::Hoy(), QDate(2024, 2, 29));
      interior.fija(QDateTime(QDate(2024, 3, 1), QTime(0, 1)));
      EXPECT_EQ(sistema::Hoy(), QDate(2024, 3, 1));
    }
    EXPECT_EQ(sistema::Hoy(), QDate(2023, 1, 31));
  }
  EXPECT_LE(std::abs(sistema::Ahora().secsTo(QDateTime::currentDateTime())), 5);
}

}  // namespace
