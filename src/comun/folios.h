#pragma once
// Document folios: a prefix of capital letters A to Z followed by the number,
// with or without zeros between them ("A000123", "B9"). The prefix ends at the
// first character that is not A to Z, so "007" or " A1" have none.

#include <QString>

#include <cstdint>

namespace comun {

// The leading capitals A to Z of `folio`.
QString PrefijoFolio(const QString& folio);
// The prefix, then the rest without the zeros that directly follow the prefix;
// finally every blank, carriage return and line feed removed ("A000123" -> "A123").
QString NormalizaFolio(const QString& folio);
// The prefix, zeros, then the number plus 1, `ancho` characters long when the
// number leaves room ("A000000009", 9 -> "A00000010"; "B9", 3 -> "B10").
QString SiguienteFolio(const QString& folio, int ancho);
// The prefix, zeros, then the rest unchanged, `ancho` characters long;
// unchanged when `folio` already has `ancho` characters or more.
QString FormateaFolio(const QString& folio, int ancho);
// The number after the prefix and its zeros, read by ValEntero.
int NumeroFolio(const QString& folio);

// Purchase folios: nine characters, the series (one to three capitals; none
// for the series "@") and the number with zeros between them ("A", 15 ->
// "A00000015"; "@", 15 -> "000000015"). A number that leaves no room for
// zeros follows the series as it is.
QString FolioCompra(const QString& serie, std::int64_t numero);
// Why a typed purchase folio is refused for a type whose series is `serie`,
// or an empty text when it passes. Blanks around it do not count. With a
// series, one to three capitals and then digits ("AB123"); with "@", digits
// alone. The letters need not be the series': any series may be typed.
QString RechazoFolioManual(const QString& folio, const QString& serie);

}  // namespace comun
