#pragma once
// The view period of the list windows (counts, movements, differences,
// purchases): its kind, the months or days of the "last ..." kinds, the date
// range, and the ERP's capture period; the five-field text it is stored as,
// the dates each kind selects and the caption that shows it.
//
// Stored text: kind;months;days;first day;last day, the days as whole day
// numbers (day 0 is 1899-12-30) and both 0 unless the kind is a range:
// "2;1;1;44927;44957" is 1 to 31 January 2023.

#include <QDate>
#include <QString>

#include <optional>

namespace comun {

struct RangoFechas {
  QDate desde;
  QDate hasta;
  bool operator==(const RangoFechas&) const = default;
};

class Periodo {
 public:
  // Kinds as stored. The dialog's buttons g2 and g3 carry the tags 2 and 3
  // of their names, which are the stored kinds 3 and 2.
  enum Tipo { Todos = 0, UltimosMeses = 1, Rango = 2, UltimosDias = 3, Captura = 4, Hoy = 5 };

  int cPeriodo = Todos;
  int cMeses = 1;
  int cDias = 1;
  QDate cfecha1, cfecha2;  // the range of kind 2; an invalid date is day 0
  QDate pfecha1, pfecha2;  // the ERP's capture period, kind 4; invalid when the ERP has none

  // The stored text.
  QString valorGuardado() const;
  // Takes a stored text. With fewer than three fields nothing changes and
  // the result is false. Otherwise kind, months and days are ValEntero of the
  // first three; the range is the fourth and fifth fields as day numbers, or
  // today to today when there are fewer than four fields or the first day is
  // not above 0 (a missing fifth field counts as 0).
  bool aplicaValorGuardado(const QString& valor, const QDate& hoy);

  // The dates the kind selects, both ends included; nullopt for kind 0 (no
  // date condition). A kind outside 0 to 5 gives two invalid dates, which
  // bound as null select nothing.
  std::optional<RangoFechas> rango(const QDate& hoy) const;

  // The caption of the list's period box. Kind 4 without a capture period
  // gives a single blank and turns the period into kind 0, as the lists then
  // show every document.
  QString Titulo(const QDate& hoy);

  static bool fechaPositiva(const QDate& d);  // day number above 0

 private:
  QString tituloRango(const QDate& d1, const QDate& d2) const;
};

// A capture-period text day/month/year as a date; a text without two "/",
// or whose parts make no valid date ("31/02/2023") of the years 1 to 9999,
// gives `hoy`.
QDate FechaCaptura(const QString& texto, const QDate& hoy);

}  // namespace comun
