#pragma once
// Binding a template to one document: each parameter of its data-view
// statements stands for the document's id.
//
// A parameter is a whole :NAME token outside string literals and comments,
// found by the same reading the Firebird layer prepares the statement with,
// so ":ID" in a statement that also has ":ID_ALM" is two parameters and
// "':ID'" is text. Each one is replaced by the id's decimal digits in the
// statement the data view runs (Tuberia::sqlVinculada); the template's own
// text stays as it was written. The id is an integer the program produces,
// never outside text, and a literal lets Firebird type the expression where
// a parameter could not be typed: "select :docto_id as folio" and
// "'F' || :docto_id" run.

#include "plataforma/informes/plantilla.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace informes {

// The parameter names of a statement: upper case, each once, in order of first use.
QStringList parametrosDe(const QString& sql);

// The statement with every parameter replaced by the digits of `id`.
QString sustituyeId(const QString& sql, std::int32_t id);

// Every parameter of every pipeline statement, data view by data view and
// pipeline by pipeline, gets `id`. Returns the names bound, each once.
QStringList vinculaDocumento(Plantilla& p, std::int32_t id);

}  // namespace informes
