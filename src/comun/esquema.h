#pragma once
// Probes of the company database's schema: the program adapts to the ERP's
// version by asking whether a table, a column or a procedure exists before
// using it. They run on the session's shared statement qQuery.

#include <QString>

namespace comun {

// Whether table `tabla` has column `campo`; both are compared as given (callers pass capitals).
bool ExisteCampo(const QString& tabla, const QString& campo);
// Whether the table exists; the name is stripped of blanks and line breaks and put in capitals.
bool ExisteTabla(const QString& tabla);
// Whether the stored procedure exists (name stripped and in capitals). Each
// answer is kept for the rest of the run.
bool ExisteProcedimiento(const QString& nombre);

}  // namespace comun
