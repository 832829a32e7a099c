#pragma once
// The label templates the program ships (shelf label "Anaquel", price tag
// "Precio"): the installer writes each into the labels' "Formatos" folder
// when the folder has no file of that name, never over one, so a template
// the user changed stays as it is.

#include <QString>
#include <QStringList>

namespace config {

// The names of the shipped templates.
QStringList FormasEtiquetas();
// Writes the missing ones into `carpeta` (created when missing); the names written.
QStringList InstalaFormasEtiquetas(const QString& carpeta);

}  // namespace config
