#pragma once
// The program's one clock. Everything that needs "today" or "now" asks
// here, so that a test can fix the moment with RelojFijo.

#include <QDate>
#include <QDateTime>

namespace sistema {

QDateTime Ahora();
QDate Hoy();

// While alive, Ahora() and Hoy() answer the moment it holds. Instances nest:
// the one made last is in force, and each puts back what it found.
class RelojFijo {
 public:
  explicit RelojFijo(const QDateTime& momento);
  explicit RelojFijo(const QDate& dia);  // that day at 12:00
  ~RelojFijo();
  RelojFijo(const RelojFijo&) = delete;
  RelojFijo& operator=(const RelojFijo&) = delete;

  void fija(const QDateTime& momento);

 private:
  QDateTime momento_;
  RelojFijo* anterior_;
};

}  // namespace sistema
