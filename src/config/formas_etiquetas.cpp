/*
 * Copies the shipped label templates from the resources into a folder, leaving alone each name
 * already there.
 */
#include "config/formas_etiquetas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace config {

QStringList FormasEtiquetas() { return {QStringLiteral("Anaquel"), QStringLiteral("Precio")}; }

QStringList InstalaFormasEtiquetas(const QString& carpeta) {
  QStringList escritas;
  if (carpeta.isEmpty() || !QDir().mkpath(carpeta)) return escritas;
  const QFileInfoList hay = QDir(carpeta).entryInfoList(QDir::Files);
  for (const QString& nombre : FormasEtiquetas()) {
    const QString archivo = nombre + QStringLiteral(".fr3");
    bool existe = false;
    // The check ignores case, so a user's anaquel.FR3 keeps the shipped Anaquel.fr3 out.
    for (const QFileInfo& f : hay) existe = existe || f.fileName().compare(archivo, Qt::CaseInsensitive) == 0;
    if (existe) continue;
    QFile origen(QStringLiteral(":/config/formas/") + archivo);
    QFile destino(QDir(carpeta).filePath(archivo));
    // NewOnly also refuses a file that appeared after the listing; a template that cannot be read
    // or written is skipped and left out of the returned names.
    if (!origen.open(QIODevice::ReadOnly) || !destino.open(QIODevice::NewOnly)) continue;
    if (destino.write(origen.readAll()) >= 0) escritas << nombre;
  }
  return escritas;
}

}  // namespace config
