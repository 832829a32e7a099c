#pragma once
// Text measured the way the painter sets it, so layout and painting agree:
// fonts in hundredths of a millimetre (kUnidades per mm), lines broken at
// blanks by the program itself rather than by the device, so a band laid
// out to hold four lines is painted with exactly those four lines.

#include "plataforma/informes/plantilla.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace informes {

constexpr double kUnidades = 100;  // painting units per millimetre

QFont fuenteQt(const Fuente& f);
// The distance from one line to the next, in millimetres.
double altoRenglon(const Fuente& f);

// `texto` broken into the lines that fit the object's width: at blanks, a
// word wider than the box at the character that no longer fits, and at
// every line break of the text.
QStringList renglones(const QString& texto, const Objeto& o);
// The height the wrapped text takes, in millimetres.
double altoTexto(const QString& texto, const Objeto& o);

// One line of the object's width: the text itself when it fits, else cut
// after the last whole word that leaves room for an ellipsis ("…"); a first
// word too wide on its own is cut at a character.
QString recortado(const QString& texto, const Objeto& o);

}  // namespace informes
