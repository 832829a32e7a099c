/*
 * Builds connection prefixes and database paths by plain string joining. RutaEmpresa refuses any
 * short name that fails NombreCortoValido and returns an empty path for it.
 */
#include "shell/rutas_erp.h"

namespace shell {

QString PrefijoConexion(const QString& servidor, const QString& carpetaDatos, int protocolo) {
  Q_UNUSED(protocolo);  // every protocol, named pipes included, goes over TCP here
  // With no server, the path is the local folder alone.
  if (servidor.isEmpty()) return carpetaDatos;
  return servidor + u':' + carpetaDatos;
}

QChar SeparadorDe(const QString& prefijo) { return prefijo.contains(u'\\') ? u'\\' : u'/'; }

QString RutaSistema(const QString& prefijo, const QString& archivo) {
  // No separator is inserted before "System", so the prefix must end in one. For example,
  // "srv:/datos/" gives "srv:/datos/System/Config.fdb".
  return prefijo + QStringLiteral("System") + SeparadorDe(prefijo) + archivo;
}

bool NombreCortoValido(const QString& nombreCorto) {
  if (nombreCorto.isEmpty()) return false;
  for (const char* prohibido : {"/", "\\", "..", ":"})
    if (nombreCorto.contains(QLatin1String(prohibido))) return false;
  return true;
}

QString RutaEmpresa(const QString& prefijo, const QString& nombreCorto) {
  if (!NombreCortoValido(nombreCorto)) return {};
  return prefijo + nombreCorto + QStringLiteral(".fdb");
}

}  // namespace shell
