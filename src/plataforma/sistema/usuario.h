#pragma once
// The name the operating system knows the current user by (the Windows
// user name of the ERP's per-user files).

#include <QString>

namespace sistema {

// The login name of the user the program runs as: the account database's
// entry for the effective user, else the environment's USER or USERNAME;
// empty when none gives a name.
QString UsuarioSistema();

}  // namespace sistema
