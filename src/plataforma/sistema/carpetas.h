#pragma once
// The Windows shell folders the program names, on whatever platform it runs:
// %ProgramData% (common application data), %LocalAppData% (the current
// user's local application data) and %AppData% (the user's roaming data).
// Each comes from the environment variable of that name when it is set and
// not empty, else from the platform's standard locations. Paths use "/" and
// carry no trailing separator; an empty text means the platform gives none.

#include <QString>

namespace sistema {

QString CarpetaProgramData();   // PROGRAMDATA
QString CarpetaLocalAppData();  // LOCALAPPDATA
QString CarpetaAppData();       // APPDATA
// The user's documents folder (the shell's "Personal"), where the program
// leaves the workbooks it writes for the user.
QString CarpetaDocumentos();

}  // namespace sistema
