#include "shell/administrador.h"

#include "comun/entorno.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace shell {

QString ArchivoQuolmeraIni() {
  comun::CalculaArchivoIni();
  return QFileInfo(comun::ArchivoIni()).absoluteDir().filePath(QStringLiteral("quolmera.ini"));
}

QString NombreAdministrador() {
  const QSettings ini(ArchivoQuolmeraIni(), QSettings::IniFormat);
  const QString nombre = ini.value(QStringLiteral("Quolmera/Administrador")).toString().trimmed();
  return nombre.isEmpty() ? QStringLiteral("SYSDBA") : nombre.toUpper();
}

bool EsAdministrador(const QString& usuarioAutenticado) {
  return !usuarioAutenticado.isEmpty() && usuarioAutenticado == NombreAdministrador();
}

}  // namespace shell
