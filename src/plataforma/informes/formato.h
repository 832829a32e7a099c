#pragma once
// Display formats of the values a template prints. The program's number
// formats are fixed: "$" currency, "," thousands separator, "." decimal
// point, whatever the machine's locale says.
//
// Numbers take a mask of up to three sections "positive;negative;zero":
//   0   a digit that always shows        #   a digit that shows when significant
//   ,   thousands separators in the integer part
//   .   the decimal point; the 0 and # after it give the decimals (the 0s
//       always show, the #s only when not zero)
//   anything else, or text in single or double quotes, is printed as it is
// so "$#,0.00" shows 1234.5 as "$1,234.50" and -3 as "-$3.00"; "#,0" shows
// 1234567.891 as "1,234,568". A negative value printed with the first
// section gets a "-" in front; a second section is used without the sign
// ("#,0.00;(#,0.00)"). Rounding is half away from zero.
//
// Dates and times take Qt's date format text ("dd/MM/yyyy", "d 'de' MMMM
// 'de' yyyy"), month and day names in Spanish. Without a format: numbers
// in their shortest text, dates "dd/MM/yyyy", date-times "dd/MM/yyyy hh:mm",
// times "hh:mm:ss", flags "S"/"N"; text is printed as it is.

#include "plataforma/informes/numero.h"

#include <QString>
#include <QVariant>

namespace informes {

QString formateaNumero(const Numero& n, const QString& formato);
// Any row value; a null value prints as an empty text.
QString formatea(const QVariant& valor, const QString& formato);

}  // namespace informes
