#pragma once
// The label-design program's side of "Imprimir": the data file it reads,
// the formats it may be given and the command that starts it.
//
// The program is started directly, without a shell and unwaited, with the
// format file as one argument "/f=<folder><format>.btw" (no quotes: the
// argument list keeps a path with blanks whole) followed by the parameters
// setting split as a command line, in the program's own folder.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace etiquetas {

// The formats folder as the settings give it, ending in "/" unless it
// already ends in "\" or "/" (empty stays empty).
QString CarpetaFormatos(const QString& carpeta);

// The format names ("*.btw", the extension in any letter case, without it)
// directly in `carpeta`, by name; none when the folder is missing.
QStringList FormatosBarTender(const QString& carpeta);

struct OrdenBarTender {
  QString programa;
  QStringList argumentos;
  QString carpeta;  // working folder: the program's
};
OrdenBarTender PreparaBarTender(const QString& programa, const QString& carpetaFmt, const QString& formato,
                                const QString& parametros);

// Replaces `ruta` with `bytes` whole or not at all. Throws
// std::runtime_error with the reason; the old file then stays as it was.
void EscribeArchivoEtiquetas(const QString& ruta, const QByteArray& bytes);

// Starts the program; false when it could not be started.
bool IniciaBarTender(const OrdenBarTender& orden);

}  // namespace etiquetas
