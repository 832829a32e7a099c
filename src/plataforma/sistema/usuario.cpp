/*
 * Gives the current user's login name: the account entry for the effective user first, then the
 * USER or USERNAME variable, else an empty string.
 */
#include "plataforma/sistema/usuario.h"

#include <pwd.h>
#include <unistd.h>

namespace sistema {

QString UsuarioSistema() {
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
    return QString::fromLocal8Bit(pw->pw_name);
  for (const char* variable : {"USER", "USERNAME"}) {
    const QString nombre = qEnvironmentVariable(variable);
    if (!nombre.isEmpty()) return nombre;
  }
  return {};
}

}  // namespace sistema
