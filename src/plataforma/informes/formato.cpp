/*
 * Turns row values into printed text. Numbers go through a mask of up to three ";" sections,
 * chosen by sign and zero. secciones splits the mask, analiza splits a section into prefix, digit
 * pattern and suffix, and leePatron counts the pattern's digits. aplica then rounds the number and
 * builds its text. Dates, times and flags go through Qt's locale formatting in Mexican Spanish.
 */
#include "plataforma/informes/formato.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QTime>

namespace informes {
namespace {

struct Seccion {
  QString prefijo;
  QString sufijo;
  bool conPatron = false;
  int minEnteros = 0;
  bool agrupa = false;
  int minDecimales = 0;
  int maxDecimales = 0;
};

bool esDePatron(QChar c) { return c == u'0' || c == u'#' || c == u',' || c == u'.'; }

// Splits at ";" outside quotes.
QStringList secciones(const QString& formato) {
  // Starts with one empty section, so a mask without ";" gives one section. Quotes are kept for
  // analiza, so "#,0.00;(#,0.00)" splits into "#,0.00" and "(#,0.00)".
  QStringList r{QString()};
  QChar comilla;
  for (QChar c : formato) {
    if (!comilla.isNull()) {
      if (c == comilla) comilla = QChar();
      r.last() += c;
    } else if (c == u'\'' || c == u'"') {
      comilla = c;
      r.last() += c;
    } else if (c == u';') {
      r.append(QString());
    } else {
      r.last() += c;
    }
  }
  return r;
}

void leePatron(Seccion& s, const QString& patron) {
  s.conPatron = true;
  const auto punto = patron.indexOf(u'.');
  const QString enteros = punto < 0 ? patron : patron.left(punto);
  const QString decimales = punto < 0 ? QString() : patron.mid(punto + 1);
  // For "#,0.00", the integer part "#,0" gives minEnteros 1 and grouping, and the decimals "00"
  // give 2 and 2. For "0.0#", the decimals are minimum 1 and maximum 2.
  s.minEnteros = static_cast<int>(enteros.count(u'0'));
  s.agrupa = enteros.contains(u',');
  s.minDecimales = static_cast<int>(decimales.count(u'0'));
  s.maxDecimales = static_cast<int>(decimales.count(u'0') + decimales.count(u'#'));
}

// The first run of pattern characters is the number; the text around it is literal.
Seccion analiza(const QString& texto) {
  Seccion s;
  QString patron;
  // Once the digit run ends, later pattern characters are suffix text. So "$#,0.00 MXN" gives
  // prefix "$", pattern "#,0.00" and suffix " MXN". A quote with no closing quote runs to the end
  // of the text.
  enum { Antes, Dentro, Despues } estado = Antes;
  auto literal = [&](QChar c) {
    if (estado == Dentro) estado = Despues;
    (estado == Antes ? s.prefijo : s.sufijo) += c;
  };
  for (int i = 0; i < texto.size(); ++i) {
    const QChar c = texto[i];
    if (c == u'\'' || c == u'"') {
      const auto fin = texto.indexOf(c, i + 1);
      const int hasta = fin < 0 ? static_cast<int>(texto.size()) : static_cast<int>(fin);
      for (int j = i + 1; j < hasta; ++j) literal(texto[j]);
      if (estado == Dentro) estado = Despues;
      i = hasta;
    } else if (esDePatron(c) && estado != Despues) {
      estado = Dentro;
      patron += c;
    } else {
      literal(c);
    }
  }
  if (!patron.isEmpty()) leePatron(s, patron);
  return s;
}

QString aplica(const Seccion& s, const Numero& n, bool conSigno) {
  // A section with no digit pattern prints only its literal text, whatever the number.
  if (!s.conPatron) return s.prefijo + s.sufijo;
  Numero::Decimal d = n.redondeado(s.maxDecimales);
  while (d.fraccion.size() > s.minDecimales && d.fraccion.endsWith(u'0')) d.fraccion.chop(1);
  QString enteros = d.enteros;
  while (!enteros.isEmpty() && enteros.startsWith(u'0')) enteros.remove(0, 1);
  if (enteros.size() < s.minEnteros) enteros = QString(s.minEnteros - enteros.size(), u'0') + enteros;
  if (s.agrupa) enteros = valores::agrupaMiles(enteros);
  QString r = s.prefijo + enteros;
  if (!d.fraccion.isEmpty()) r += u'.' + d.fraccion;
  r += s.sufijo;
  // When neither integer nor decimal digits remain, a single 0 prints between prefix and suffix.
  if (enteros.isEmpty() && d.fraccion.isEmpty()) r = s.prefijo + u'0' + s.sufijo;
  // The sign goes before the prefix, so -3 with "$#,0.00" prints "-$3.00".
  return conSigno && d.negativo ? u'-' + r : r;
}

QLocale locale() { return QLocale(QLocale::Spanish, QLocale::Mexico); }

}  // namespace

QString formateaNumero(const Numero& n, const QString& formato) {
  if (formato.isEmpty()) return n.texto();
  const QStringList sec = secciones(formato);
  const bool negativo = n < Numero();
  // The negative section gets the absolute value and no sign. An empty second or third section
  // falls back to the first.
  if (negativo && sec.size() >= 2 && !sec[1].isEmpty()) return aplica(analiza(sec[1]), n.absoluto(), false);
  if (n.esCero() && sec.size() >= 3 && !sec[2].isEmpty()) return aplica(analiza(sec[2]), n, false);
  return aplica(analiza(sec[0]), n, true);
}

QString formatea(const QVariant& valor, const QString& formato) {
  // Values Numero::de accepts take the mask; other types use the locale defaults when no format is
  // given.
  if (!valor.isValid() || valor.isNull()) return {};
  if (auto n = Numero::de(valor)) return formateaNumero(*n, formato);
  switch (valor.typeId()) {
    case QMetaType::QDate:
      return locale().toString(valor.toDate(), formato.isEmpty() ? QStringLiteral("dd/MM/yyyy") : formato);
    case QMetaType::QDateTime:
      return locale().toString(valor.toDateTime(), formato.isEmpty() ? QStringLiteral("dd/MM/yyyy hh:mm") : formato);
    case QMetaType::QTime:
      return locale().toString(valor.toTime(), formato.isEmpty() ? QStringLiteral("hh:mm:ss") : formato);
    case QMetaType::Bool:
      return valor.toBool() ? QStringLiteral("S") : QStringLiteral("N");
    default:
      return valor.toString();
  }
}

}  // namespace informes
