#pragma once
// Text and number routines every window calls. None keeps state.

#include "plataforma/valores/dinero.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace comun {

// Month names by month number: entry 0 is empty so that Meses[fecha.month()] reads directly.
inline const std::array<QString, 13> Meses{
    QString(),           QStringLiteral("Enero"),      QStringLiteral("Febrero"), QStringLiteral("Marzo"),
    QStringLiteral("Abril"),   QStringLiteral("Mayo"),       QStringLiteral("Junio"),   QStringLiteral("Julio"),
    QStringLiteral("Agosto"),  QStringLiteral("Septiembre"), QStringLiteral("Octubre"), QStringLiteral("Noviembre"),
    QStringLiteral("Diciembre")};

// Short month names by month number, entry 0 empty as in Meses.
inline const std::array<QString, 13> MesesCortos{
    QString(),             QStringLiteral("Ene"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Abr"),
    QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Ago"), QStringLiteral("Sep"),
    QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dic")};

// Text ------------------------------------------------------------------

// `texto` without any blank, carriage return or line feed.
QString QuitaEspacios(const QString& texto);
// True when nothing but blanks, carriage returns and line feeds is in `texto`.
bool EstaVacio(const QString& texto);
// Deletes the first occurrence of `quitar` until none is left, also those a
// deletion forms ("aabb" without "ab" is empty). An empty `quitar` changes nothing.
QString QuitaTexto(const QString& texto, const QString& quitar);
// Splits `texto` in capitals at each `separador` into `lista` (cleared first).
// Each cut removes only the separator's first character; two adjacent
// separators give an empty piece and a trailing one gives none.
void SeparaTexto(QStringList& lista, const QString& texto, const QString& separador);
// `texto` `veces` times; empty when veces <= 0.
QString Replica(const QString& texto, int veces);
// Excel column letters to the column number (A 1, Z 26, AA 27); 0 for an
// empty text, any character other than A to Z, or a number beyond an int.
int ColumnaExcel(const QString& letras);

// Numbers ---------------------------------------------------------------

// Never raises. After leading blanks, an optional sign and an optional
// hexadecimal introducer ("$", "x", "X", "0x", "0X"): the value with its sign
// when the whole rest is digits; otherwise the digits before the first other
// character (or before the one that would overflow), without the sign; 0 when
// there are none.
int ValEntero(const QString& texto);
// The leading decimal number of `texto` ("." as point, optional exponent);
// never raises. Leading blanks are skipped and whatever follows the number is
// ignored; 0 when no number starts the text.
double ValReal(const QString& texto);
// The amount in Spanish words for printed documents: "Son: ... pesos NN/100 M.N.",
// the cents rounded half away from zero (1.005 gives 01/100).
// `genero` 'F' gives feminine hundreds and "una"; anything else masculine.
// A negative amount reads "Son: menos ...".
QString NumeroALetras(QChar genero, valores::Dinero importe);

// Printers --------------------------------------------------------------

// The text of one Windows printer status value; empty for any other value,
// combinations of bits included.
QString EstadoImpresora(std::uint32_t estado);

}  // namespace comun
