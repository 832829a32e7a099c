#pragma once
// An administrator's way to adjust a report without SQL: a template of a
// folder written to a file, edited with any text editor, and read back into
// the folder. Both run in the caller's transaction on the configuration
// database and commit nothing.

#include "plataforma/fb/fb.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace config {

// The template `nombre` of the folder chain `carpetas` (its first at the
// root). Throws std::runtime_error when the folder or the template is missing.
QByteArray ExportaPlantilla(fb::Database& db, fb::Transaction& tr, const QStringList& carpetas, const QString& nombre);

// Stores `xml` as template `nombre` of the folder chain, creating the folders
// that are missing and replacing a template of that name. Nothing is written
// unless the document is a template of this program (informes::ErrorReporte,
// "... no es una plantilla de este programa" for another engine's).
// Returns its item_id.
int ImportaPlantilla(fb::Database& db, fb::Transaction& tr, const QStringList& carpetas, const QString& nombre,
                     const QByteArray& xml);

}  // namespace config
