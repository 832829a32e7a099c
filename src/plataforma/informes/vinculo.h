#pragma once
// Binding a template to one document: each parameter of its data-view
// statements stands for the document's id.
//
// The statement text is never rewritten. A parameter is a whole :NAME token
// outside string literals and comments, found by the same reading the
// Firebird layer prepares the statement with, so ":ID" in a statement that
// also has ":ID_ALM" is two parameters and "':ID'" is text; each one is
// bound to the id as an integer when the statement runs.

#include "plataforma/informes/plantilla.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace informes {

// The parameter names of a statement: upper case, each once, in order of first use.
QStringList parametrosDe(const QString& sql);

// Every parameter of every pipeline statement, data view by data view and
// pipeline by pipeline, gets `id`. Returns the names bound, each once.
QStringList vinculaDocumento(Plantilla& p, std::int32_t id);

}  // namespace informes
