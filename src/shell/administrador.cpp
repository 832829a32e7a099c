/*
 * Reads the administrator's name from quolmera.ini, which sits in the folder of the program's ini
 * file, and compares the authenticated user with it.
 */
#include "shell/administrador.h"

#include "comun/entorno.h"
#include "plataforma/sistema/ini.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

QString ArchivoQuolmeraIni() {
  comun::CalculaArchivoIni();
  return QFileInfo(comun::ArchivoIni()).absoluteDir().filePath(QStringLiteral("quolmera.ini"));
}

QString NombreAdministrador() {
  const sistema::ArchivoIni ini(ArchivoQuolmeraIni());
  const QString nombre = ini.leeTexto(QStringLiteral("Quolmera"), QStringLiteral("Administrador")).trimmed();
  // A blank or missing setting falls back to SYSDBA. Otherwise the name is upper-cased, so "admin"
  // in the file matches ADMIN as the server reports it.
  return nombre.isEmpty() ? QStringLiteral("SYSDBA") : nombre.toUpper();
}

bool EsAdministrador(const QString& usuarioAutenticado) {
  return !usuarioAutenticado.isEmpty() && usuarioAutenticado == NombreAdministrador();
}

}  // namespace shell
