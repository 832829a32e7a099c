#pragma once
// The program's settings store: the table KVR_REGISTRO of the company
// database, a tree of folders ("F") and values ("V") under PADRE_ID 0.
//
// A setting is addressed by up to three folder names, taken in the order
// C1, C2, C3 (an empty name is skipped), and a value name; most per-user
// settings pass the current user as C3. Folder ids are cached on the session
// for the rest of the run.
//
// Every insert and update, those a read makes to create a missing folder or
// value included, runs on the session's shared statements and commits the
// update transaction: a settings write in the middle of a unit of work
// commits that unit's earlier statements too. A read that finds everything
// in place runs only selects and commits nothing. Database errors reach the
// caller.

#include <QString>
#include <QStringList>

#include <vector>

namespace comun {

// Reads (leer) or writes the value `nombre` under the folders c1/c2/c3. A read
// empties `valor` first and leaves the stored text in it (empty for a null
// value), creating any missing folder and a missing value (with an empty
// text). A write creates missing folders and the value, or overwrites it.
void ValorRegistro(const QString& c3, const QString& c1, const QString& c2, const QString& nombre,
                   QString& valor, bool leer);

// ValorRegistro in read mode, the value as the result.
QString LeeRegistro(const QString& c3, const QString& c1, const QString& c2, const QString& nombre);

// One setting's address: up to three folders (c3 most often the user) and the value name.
struct ClaveRegistro {
  QString c1, c2, c3, nombre;
};

// The values of `claves`, in their order, as one LeeRegistro each would give
// them, read in one statement whatever their number: a window that opens
// with dozens of settings pays one round trip to the server for them, not
// dozens. A folder or value not stored yet is read with LeeRegistro, which
// creates it.
QStringList LeeRegistros(const std::vector<ClaveRegistro>& claves);

// Writes "S" or "N".
void GuardaRegistroSN(const QString& c3, const QString& c1, const QString& c2, const QString& nombre, bool valor);

}  // namespace comun
