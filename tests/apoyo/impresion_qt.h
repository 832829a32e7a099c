/*
 * PrintTo overloads that GoogleTest picks up for Qt values, so a failing assertion prints strings
 * quoted, string lists as ["a", "b"] and dates in ISO form.
 */
#pragma once
// Readable failure output for Qt values in GoogleTest assertions.

#include <QDate>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '[' << l.join(QStringLiteral("\", \"")).prepend(u'"').append(u'"').toStdString() << ']';
}
inline void PrintTo(const QDate& d, std::ostream* os) {
  *os << (d.isValid() ? d.toString(Qt::ISODate).toStdString() : std::string("<invalid date>"));
}
