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

// When a keystroke came, in milliseconds, for the pace of typing (only the
// difference between two keystrokes means anything): the window system's own
// stamp of the key event when it gives one, so that keys a busy program takes
// late keep the pace they were typed at; else the program's steady clock.
// While a TecladoFijo lives it answers instead.
qint64 MomentoTecla(quint64 sello);

// A typing clock a test sets: MomentoTecla answers the milliseconds it holds.
// Instances nest as RelojFijo's do.
class TecladoFijo {
 public:
  explicit TecladoFijo(qint64 ms = 0);
  ~TecladoFijo();
  TecladoFijo(const TecladoFijo&) = delete;
  TecladoFijo& operator=(const TecladoFijo&) = delete;

  void avanza(qint64 ms) { ms_ += ms; }
  qint64 ms() const { return ms_; }

 private:
  qint64 ms_;
  TecladoFijo* anterior_;
};

}  // namespace sistema
