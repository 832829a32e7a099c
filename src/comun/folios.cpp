/*
 * Handles folios made of a prefix of capital letters followed by digits. It splits off the prefix,
 * drops the zeros after it, pads back to a width and computes the next number. The number is read
 * with ValEntero once the prefix and leading zeros are removed. RechazoFolioManual checks a typed
 * folio against the series rule.
 */
#include "comun/folios.h"

#include "comun/generales.h"

#include <QRegularExpression>

#include <cstdint>

namespace comun {
namespace {

// What follows the prefix, without the zeros that follow the prefix directly.
QString numeroSinCeros(const QString& folio, qsizetype largoPrefijo) {
  qsizetype i = largoPrefijo;
  while (i < folio.size() && folio[i] == QLatin1Char('0')) ++i;
  return folio.mid(i);
}

QString ceros(qsizetype cuantos) { return cuantos > 0 ? QString(cuantos, QLatin1Char('0')) : QString(); }

}  // namespace

QString PrefijoFolio(const QString& folio) {
  qsizetype i = 0;
  while (i < folio.size() && folio[i] >= QLatin1Char('A') && folio[i] <= QLatin1Char('Z')) ++i;
  return folio.left(i);
}

// In one pass and one allocation: a list of tens of thousands of documents
// normalizes every folio it loads.
QString NormalizaFolio(const QString& folio) {
  const qsizetype n = folio.size();
  qsizetype prefijo = 0;
  while (prefijo < n && folio[prefijo] >= QLatin1Char('A') && folio[prefijo] <= QLatin1Char('Z')) ++prefijo;
  qsizetype numero = prefijo;
  while (numero < n && folio[numero] == QLatin1Char('0')) ++numero;
  QString r;
  r.reserve(n - (numero - prefijo));
  r.append(folio.constData(), prefijo);
  // Blanks are dropped only after the zeros have been skipped. "AB0012\n" gives "AB12", but "AB
  // 0012" gives "AB0012" because the blank stops the zero scan.
  for (qsizetype i = numero; i < n; ++i) {
    const QChar c = folio[i];
    if (c != QLatin1Char(' ') && c != QLatin1Char('\r') && c != QLatin1Char('\n')) r.append(c);
  }
  return r;
}

QString SiguienteFolio(const QString& folio, int ancho) {
  const QString prefijo = PrefijoFolio(folio);
  // In 64 bits, so the folio after 2147483647 is 2147483648 and not a negative number.
  const std::int64_t siguiente = std::int64_t{ValEntero(numeroSinCeros(folio, prefijo.size()))} + 1;
  const QString numero = QString::number(siguiente);
  // Example: "A0099" at width 6 has prefix "A" and next number 100, so two zeros of padding give
  // "A00100". A number that already fills the width gets no padding.
  return prefijo + ceros(ancho - prefijo.size() - numero.size()) + numero;
}

QString FormateaFolio(const QString& folio, int ancho) {
  // The zeros go after the prefix: "A12" at width 5 becomes "A0012".
  if (folio.size() >= ancho) return folio;
  const QString prefijo = PrefijoFolio(folio);
  return prefijo + ceros(ancho - folio.size()) + folio.mid(prefijo.size());
}

int NumeroFolio(const QString& folio) {
  return ValEntero(numeroSinCeros(folio, PrefijoFolio(folio).size()));
}

QString FolioCompra(const QString& serie, std::int64_t numero) {
  const QString prefijo = serie == QLatin1String("@") ? QString() : serie;
  const QString n = QString::number(numero);
  // Series "@" means no prefix, and the result is padded to nine characters: series "F" and 42
  // give "F00000042".
  return prefijo + ceros(9 - n.size() - prefijo.size()) + n;
}

QString RechazoFolioManual(const QString& folio, const QString& serie) {
  const QString f = folio.trimmed();
  if (f.isEmpty()) return QStringLiteral("Debe indicar un folio válido.");
  static const QRegularExpression conSerie(QStringLiteral("^[A-Z]{1,3}[0-9]+$"));
  static const QRegularExpression sinSerie(QStringLiteral("^[0-9]+$"));
  // Series "@" accepts digits only. Any other series accepts one to three capitals followed by
  // digits, without checking that they match the series given.
  const QRegularExpression& patron = serie == QLatin1String("@") ? sinSerie : conSerie;
  if (!patron.match(f).hasMatch()) return QStringLiteral("El folio no contiene una serie, favor de verificar.");
  return {};
}

}  // namespace comun
