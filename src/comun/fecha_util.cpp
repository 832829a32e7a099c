/*
 * Converts between QDate values and the program's day numbers, counted from 1899-12-30, and
 * formats dates and times as short texts. Month lengths come from DiasPorMes with EsBisiesto
 * adding February's leap day. The month names come from the tables in generales, except
 * FechaTexto, which uses its own. Fractional day numbers carry the time of day in their fraction.
 */
#include "comun/fecha_util.h"

#include "comun/generales.h"

#include <cmath>

namespace comun {
namespace {

const QDate kDiaCero(1899, 12, 30);
constexpr double kMsPorDia = 86400000.0;

// FechaTexto keeps its own month table, entry 0 included.
const std::array<QString, 13> kMesesFechaTexto{
    QStringLiteral("Ninguno"), QStringLiteral("Ene"), QStringLiteral("Feb"), QStringLiteral("Mar"),
    QStringLiteral("Abr"),     QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"),
    QStringLiteral("Ago"),     QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"),
    QStringLiteral("Dic")};

QString dosCifras(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

QDate PrimerDiaMes(const QDate& fecha) { return QDate(fecha.year(), fecha.month(), 1); }

QDate UltimoDiaMes(const QDate& fecha) {
  return QDate(fecha.year(), fecha.month(), DiasDelMes(fecha.year(), fecha.month()));
}

QDate PrimerDiaAnio(const QDate& fecha) { return QDate(fecha.year(), 1, 1); }
QDate UltimoDiaAnio(const QDate& fecha) { return QDate(fecha.year(), 12, 31); }
int MesDeFecha(const QDate& fecha) { return fecha.month(); }
int AnioDeFecha(const QDate& fecha) { return fecha.year(); }
QString AnioTexto(const QDate& fecha) { return QString::number(fecha.year()); }

QString NombreMes(const QDate& fecha) {
  const int mes = fecha.month();
  // An invalid date has month 0, which gives an empty text rather than an index into Meses.
  return mes >= 1 && mes <= 12 ? Meses[static_cast<std::size_t>(mes)] : QString();
}

bool EsBisiesto(int anio) { return (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0; }

int DiasDelMes(int anio, int mes) {
  // A month outside 1 to 12 has 0 days.
  if (mes < 1 || mes > 12) return 0;
  return DiasPorMes[static_cast<std::size_t>(mes)] + (mes == 2 && EsBisiesto(anio) ? 1 : 0);
}

QString FechaDMATexto(const QDate& fecha) {
  if (!fecha.isValid()) return {};
  return dosCifras(fecha.day()) + QLatin1Char('/') + MesesCortos[static_cast<std::size_t>(fecha.month())] +
         QLatin1Char('/') + QString::number(fecha.year());
}

QString FechaTexto(const QDate& fecha) {
  return dosCifras(fecha.day()) + QLatin1Char('/') + kMesesFechaTexto[static_cast<std::size_t>(fecha.month())] +
         QLatin1Char('/') + QString::number(fecha.year());
}

QString DiaMesTexto(const QDate& fecha) {
  if (!fecha.isValid()) return {};
  return dosCifras(fecha.day()) + QLatin1Char('-') + MesesCortos[static_cast<std::size_t>(fecha.month())];
}

QString HoraAmPm(const QTime& hora) {
  if (!hora.isValid()) return {};
  const int h = hora.hour();
  const int mostrada = h >= 13 ? h - 12 : h;
  return QString::number(mostrada) + QLatin1Char(':') + dosCifras(hora.minute()) +
         (h >= 12 ? QStringLiteral(" pm") : QStringLiteral(" am"));
}

QDate FechaDeDia(int dia) { return kDiaCero.addDays(dia); }

// Example: 2023-03-05 is 44990 days after 1899-12-30.
int DiaDeFecha(const QDate& fecha) { return fecha.isValid() ? static_cast<int>(kDiaCero.daysTo(fecha)) : 0; }

double DiaDeFechaHora(const QDateTime& momento) {
  const double dia = DiaDeFecha(momento.date());
  const double fraccion = momento.time().msecsSinceStartOfDay() / kMsPorDia;
  // Before day 0 the fraction is subtracted: day -1 at 06:00 gives -1.25, whose fractional
  // magnitude still counts forward from midnight.
  return dia >= 0 ? dia + fraccion : dia - fraccion;
}

QDateTime FechaHoraDeDia(double dia) {
  const double entero = std::trunc(dia);
  // Takes the fraction's magnitude, mirroring DiaDeFechaHora. Example: -1.25 truncates to -1 and
  // gives 21600000 ms, that is 06:00 on 1899-12-29.
  const auto ms = static_cast<int>(std::llround(std::fabs(dia - entero) * kMsPorDia));
  // A fraction that rounds to a whole day moves to the next midnight.
  const QDate fecha = FechaDeDia(static_cast<int>(entero)).addDays(ms >= 86400000 ? 1 : 0);
  return QDateTime(fecha, QTime::fromMSecsSinceStartOfDay(ms % 86400000));
}

}  // namespace comun
