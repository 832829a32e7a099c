#pragma once
// The checks run at logon and before every module opens: whether the ERP's
// version is one the program supports, and whether the program's own schema
// is installed and current.

#include <QString>

namespace comun {

// The schema version the program's objects are at after the installer runs
// (the root value InvKVR_DB of the settings store).
inline const QString kVersionEsquema = QStringLiteral("000012");
// The highest ERP version supported, as the first three digits of its version text.
inline constexpr int kVersionMicrosipMaxima = 720;

// Reads the highest version of the ERP's administration system from the
// metadata database, leaves it as "7.20.4" in the session's VersionMicrosip
// and answers whether it is supported.
bool VersionMicrosipValida();

// True when the ERP version is supported and the schema is current. An
// unsupported ERP version always shows its refusal and ends the program
// (sistema::TerminaAplicacion), silent or not; the schema messages are shown
// only when not `silencioso`.
bool RevisaBaseDatos(bool silencioso);

}  // namespace comun
