/*
 * Lists the label formats in a folder, builds the command that starts the label program on one of
 * them, writes its data file whole or not at all, and starts the program. PreparaBarTender
 * composes the format path through CarpetaFormatos and sets the program's own folder as the
 * working directory. IniciaBarTender only runs an order built that way.
 */
#include "etiquetas/bartender.h"

#include "plataforma/sistema/proceso.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <stdexcept>

namespace etiquetas {

QString CarpetaFormatos(const QString& carpeta) {
  // For example, "C:\fmt" becomes "C:\fmt/", while "C:\fmt\" and "/fmt/" are returned unchanged.
  if (carpeta.isEmpty() || carpeta.endsWith(u'\\') || carpeta.endsWith(u'/')) return carpeta;
  return carpeta + u'/';
}

QStringList FormatosBarTender(const QString& carpeta) {
  QStringList nombres;
  if (carpeta.isEmpty() || !QFileInfo(carpeta).isDir()) return nombres;
  const QFileInfoList archivos = QDir(carpeta).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& f : archivos)
    if (f.fileName().endsWith(QStringLiteral(".btw"), Qt::CaseInsensitive)) nombres << f.fileName().chopped(4);
  return nombres;
}

OrdenBarTender PreparaBarTender(const QString& programa, const QString& carpetaFmt, const QString& formato,
                                const QString& parametros) {
  OrdenBarTender o;
  o.programa = sistema::RutaPrograma(programa);
  o.argumentos << QStringLiteral("/f=") + CarpetaFormatos(carpetaFmt) + formato + QStringLiteral(".btw");
  // splitCommand honours quotes, so a quoted parameter with blanks stays one argument; empty
  // parameters add nothing.
  o.argumentos << QProcess::splitCommand(parametros);
  o.carpeta = QFileInfo(o.programa).absolutePath();
  return o;
}

void EscribeArchivoEtiquetas(const QString& ruta, const QByteArray& bytes) {
  QSaveFile f(ruta);
  // QSaveFile writes to a temporary file and replaces ruta only on commit; when any step fails,
  // the temporary file is discarded and ruta stays as it was.
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    throw std::runtime_error(QStringLiteral("No fue posible escribir el archivo %1: %2")
                                 .arg(QDir::toNativeSeparators(ruta), f.errorString())
                                 .toStdString());
}

bool IniciaBarTender(const OrdenBarTender& orden) {
  // An empty program path is refused without trying to start anything.
  return !orden.programa.isEmpty() && sistema::IniciaProceso(orden.programa, orden.argumentos, nullptr, orden.carpeta);
}

}  // namespace etiquetas
