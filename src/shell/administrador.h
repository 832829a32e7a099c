#pragma once
// The administrator: the ERP user who gets every right of the program and
// the schema installer. Its name is a machine-wide setting, Administrador in
// the section Quolmera of quolmera.ini, kept beside etiquetas.ini; without
// the setting it is "SYSDBA".

#include <QString>

namespace shell {

// The path of quolmera.ini (its folder is created when missing).
QString ArchivoQuolmeraIni();

// The administrator's user name in capitals, as the server reports user names.
QString NombreAdministrador();

// Whether `usuarioAutenticado` (the name the server authenticated the
// connection as, never the text a user typed) is the administrator.
bool EsAdministrador(const QString& usuarioAutenticado);

}  // namespace shell
