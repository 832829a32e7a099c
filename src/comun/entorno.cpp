/*
 * Keeps settings outside the databases: integers under the current user's registry key kClaveBase
 * plus a subkey, the path of the label options file, and the application-data folders. The path
 * lives in a function-local static that CalculaArchivoIni overwrites and ArchivoIni returns
 * unchanged. The folders are created on demand.
 */
#include "comun/entorno.h"

#include "plataforma/sistema/carpetas.h"
#include "plataforma/sistema/registro.h"

#include <QDir>

namespace comun {
namespace {

const QString kClaveBase = QStringLiteral("Software\\Carmolt\\");

QString& archivoIni() {
  // A function-local static is constructed on its first use, so it exists whenever either accessor
  // runs.
  static QString ruta;
  return ruta;
}

}  // namespace

int LeeEnteroHKCU(const QString& clave, const QString& valor, int omision) {
  sistema::Registro reg(sistema::RaizRegistro::UsuarioActual);
  if (!reg.abreClave(kClaveBase + clave, true)) return omision;
  return reg.leeEntero(valor).value_or(omision);
}

void GuardaEnteroHKCU(const QString& clave, const QString& valor, int dato) {
  sistema::Registro reg(sistema::RaizRegistro::UsuarioActual);
  if (reg.abreClave(kClaveBase + clave, true)) reg.escribeEntero(valor, dato);
}

void CalculaArchivoIni() {
  const QString carpeta = sistema::CarpetaProgramData() + QStringLiteral("/Dornalux/");
  QDir().mkpath(carpeta);
  archivoIni() = carpeta + QStringLiteral("etiquetas.ini");
}

const QString& ArchivoIni() { return archivoIni(); }

QString CarpetaDatos(bool local) { return local ? sistema::CarpetaLocalAppData() : sistema::CarpetaProgramData(); }

QString CarpetaColectora() {
  const QString datos = CarpetaDatos(false);
  // With no common folder the result stays empty rather than a path being built from an empty text
  // and created.
  if (datos.isEmpty()) return {};
  const QString carpeta = datos + QStringLiteral("/Dornalux/Colectora");
  QDir().mkpath(carpeta);
  return carpeta;
}

}  // namespace comun
