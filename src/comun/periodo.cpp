/*
 * Implements the view period's stored text, the dates each kind selects and the caption that shows
 * them. valorGuardado writes five semicolon-separated fields and aplicaValorGuardado reads them
 * back, falling back to today for missing or non-positive dates. rango and Titulo both switch on
 * cPeriodo, but Titulo can also change it, so a caller that stores a period should take its
 * caption first. FechaCaptura turns the ERP's day/month/year text into a date.
 */
#include "comun/periodo.h"

#include "comun/fecha_util.h"
#include "comun/generales.h"

#include <QStringList>

namespace comun {

bool Periodo::fechaPositiva(const QDate& d) { return DiaDeFecha(d) > 0; }

QString Periodo::valorGuardado() const {
  // An invalid date is written as its day number, so a period that is not a range is stored as,
  // say, "1;3;1;0;0".
  return QStringLiteral("%1;%2;%3;%4;%5")
      .arg(cPeriodo)
      .arg(cMeses)
      .arg(cDias)
      .arg(DiaDeFecha(cfecha1))
      .arg(DiaDeFecha(cfecha2));
}

bool Periodo::aplicaValorGuardado(const QString& valor, const QDate& hoy) {
  const QStringList campos = valor.split(u';');
  if (campos.size() < 3) return false;
  cPeriodo = ValEntero(campos[0]);
  cMeses = ValEntero(campos[1]);
  cDias = ValEntero(campos[2]);
  // Kind, months and days are already taken; with only three fields the range alone falls back to
  // today.
  if (campos.size() < 4) {
    cfecha1 = cfecha2 = hoy;
    return true;
  }
  cfecha1 = FechaDeDia(ValEntero(campos[3]));
  cfecha2 = FechaDeDia(campos.size() > 4 ? ValEntero(campos[4]) : 0);
  // Only the first day is tested; when it is above 0 the end is kept exactly as read.
  if (!fechaPositiva(cfecha1)) cfecha1 = cfecha2 = hoy;
  return true;
}

std::optional<RangoFechas> Periodo::rango(const QDate& hoy) const {
  switch (cPeriodo) {
    case Todos:
      return std::nullopt;
    case UltimosMeses:
      // Months count as 30 days each: cMeses 3 with today 2023-04-10 gives 2023-01-10 to
      // 2023-04-10.
      return RangoFechas{hoy.addDays(-30LL * cMeses), hoy};
    case Rango:
      return RangoFechas{cfecha1, cfecha2};
    case UltimosDias:
      // cDias 1 gives yesterday to today, which is two days because both ends are included.
      return RangoFechas{hoy.addDays(-static_cast<qint64>(cDias)), hoy};
    case Captura:
      return RangoFechas{pfecha1, pfecha2};
    case Hoy:
      return RangoFechas{hoy, hoy};
    default:
      return RangoFechas{};
  }
}

QString Periodo::tituloRango(const QDate& d1, const QDate& d2) const {
  // The checks run from the narrowest caption to the widest: a whole month, then a whole year,
  // then a span of whole months, then plain dates.
  const bool primerDia = d1.day() == 1;
  if (primerDia && d2 == UltimoDiaMes(d1)) return NombreMes(d1) + QStringLiteral(" del ") + AnioTexto(d1);
  if (d1 == PrimerDiaAnio(d1) && d2 == UltimoDiaAnio(d1)) return AnioTexto(d1);
  // A range from 1 January of one year to 31 December of a later one lands
  // here too and names both of its ends, as every other range does.
  if (primerDia && d2 == UltimoDiaMes(d2))
    return MesesCortos[static_cast<std::size_t>(d1.month())] + u'/' + AnioTexto(d1) + QStringLiteral(" a ") +
           MesesCortos[static_cast<std::size_t>(d2.month())] + u'/' + AnioTexto(d2);
  return FechaDMATexto(d1) + QStringLiteral(" al ") + FechaDMATexto(d2);
}

QString Periodo::Titulo(const QDate& hoy) {
  switch (cPeriodo) {
    case Todos:
      return QStringLiteral("Todos los meses");
    case UltimosMeses:
      return cMeses == 1 ? QStringLiteral("Último mes") : QStringLiteral("Últimos %1 meses").arg(cMeses);
    case UltimosDias:
      return cDias == 1 ? QStringLiteral("Último día") : QStringLiteral("Últimos %1 días").arg(cDias);
    case Hoy:
      return QStringLiteral("Hoy: ") + FechaDMATexto(hoy);
    case Rango:
      // A one-day range shows the single date rather than the same date twice.
      if (cfecha1 == cfecha2) return FechaDMATexto(cfecha1);
      return tituloRango(cfecha1, cfecha2);
    case Captura:
      if (!fechaPositiva(pfecha1) || !fechaPositiva(pfecha2)) {
        // This is why Titulo is not const; the lists then show every document.
        cPeriodo = Todos;
        return QStringLiteral(" ");
      }
      return tituloRango(pfecha1, pfecha2);
    default:
      return {};
  }
}

QDate FechaCaptura(const QString& texto, const QDate& hoy) {
  // The day comes before the first slash, the month between the slashes and the year after the
  // second: "05/03/2023" gives 5 March 2023.
  const qsizetype barra1 = texto.indexOf(u'/');
  const qsizetype barra2 = barra1 < 0 ? -1 : texto.indexOf(u'/', barra1 + 1);
  if (barra2 < 0) return hoy;
  const QDate fecha(ValEntero(texto.mid(barra2 + 1)), ValEntero(texto.mid(barra1 + 1, barra2 - barra1 - 1)),
                    ValEntero(texto.left(barra1)));
  // Outside the years the database's dates hold it could not be used either.
  const bool usable = fecha.isValid() && fecha.year() >= 1 && fecha.year() <= 9999;
  return usable ? fecha : hoy;
}

}  // namespace comun
