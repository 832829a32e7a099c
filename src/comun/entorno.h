#pragma once
// Settings kept outside the databases: the current user's integers under the
// registry key "Software\Carmolt\", the path of the label options file
// etiquetas.ini and the application-data folders.

#include <QString>

namespace comun {

// The integer value `valor` under the current user's key "Software\Carmolt\"
// followed by `clave`, or `omision` when the key cannot be opened, the value
// is missing or it holds no integer.
int LeeEnteroHKCU(const QString& clave, const QString& valor, int omision);
// Writes `dato` as the integer value `valor` of that key, created when
// missing. A write the registry refuses is ignored.
void GuardaEnteroHKCU(const QString& clave, const QString& valor, int dato);

// Sets ArchivoIni() to the common application-data folder followed by
// "/Dornalux/etiquetas.ini", creating the folder (and its missing parents).
// Callers call it before every use of the file.
void CalculaArchivoIni();
// The full path CalculaArchivoIni computed last (empty before the first call).
const QString& ArchivoIni();

// The current user's local application-data folder when `local`, else the
// common application-data folder; empty when the platform gives none.
QString CarpetaDatos(bool local);

// The folder of the data collector's files: the article file ART.TXT, the
// batch files the transfer program is given and, unless a setting names it
// elsewhere, the transfer program itself (ptcomm/PtComm.exe). It is the
// common application-data folder followed by "/Dornalux/Colectora", created
// when missing: a folder every station user finds and may write, never the
// program's own folder nor the current directory. Empty when the platform
// gives no common folder.
QString CarpetaColectora();

}  // namespace comun
