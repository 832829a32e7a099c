#pragma once
// Date texts and date arithmetic, and the day numbers the program stores
// dates as (day 0 is 1899-12-30, the day count of the ERP's date type).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>

namespace comun {

// Days per month by month number (entry 0 unused); February of a leap year has one more.
inline constexpr std::array<int, 13> DiasPorMes{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

QDate PrimerDiaMes(const QDate& fecha);
QDate UltimoDiaMes(const QDate& fecha);
QDate PrimerDiaAnio(const QDate& fecha);
QDate UltimoDiaAnio(const QDate& fecha);
int MesDeFecha(const QDate& fecha);   // 1 to 12
int AnioDeFecha(const QDate& fecha);
QString AnioTexto(const QDate& fecha);
QString NombreMes(const QDate& fecha);  // "Enero" to "Diciembre"

// Divisible by 4 and not by 100, or divisible by 400.
bool EsBisiesto(int anio);
int DiasDelMes(int anio, int mes);

// "05/Mar/2023". An invalid date gives an empty text.
QString FechaDMATexto(const QDate& fecha);
// "05/Mar/2023" like FechaDMATexto; its own month table names month 0
// "Ninguno", which is what an invalid date shows ("00/Ninguno/0").
QString FechaTexto(const QDate& fecha);
// "05-Mar". An invalid date gives an empty text.
QString DiaMesTexto(const QDate& fecha);
// "0:05 am", "12:00 pm", "1:30 pm": the hour without a leading zero. A null
// (or invalid) time gives an empty text.
QString HoraAmPm(const QTime& hora);

// Day numbers: day 0 is 1899-12-30. An invalid date is day 0.
QDate FechaDeDia(int dia);
int DiaDeFecha(const QDate& fecha);
// The date-time as a fractional day number: the whole part is the day, the
// fraction the time of day (for days before day 0 the fraction still counts
// forward from midnight, as the ERP's date type has it).
double DiaDeFechaHora(const QDateTime& momento);
QDateTime FechaHoraDeDia(double dia);

}  // namespace comun
