#pragma once
// Reading printed PDF files back as text with poppler's pdftotext and
// pdfinfo, to check what a report put on each page.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace prueba {

inline QString correPoppler(const QString& programa, const QStringList& argumentos) {
  QProcess p;
  p.start(programa, argumentos);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of one page (from 1), or of every page when `pagina` is 0, laid
// out as on the paper (a printed line stays one line of text).
inline QString textoPdf(const QString& archivo, int pagina = 0) {
  QStringList args{QStringLiteral("-layout")};
  if (pagina > 0) args << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
  return correPoppler(QStringLiteral("pdftotext"), args << archivo << QStringLiteral("-"));
}

inline int paginasPdf(const QString& archivo) {
  const QString info = correPoppler(QStringLiteral("pdfinfo"), {archivo});
  const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Every line with its blanks squeezed, as a reader would quote it.
inline QString plano(const QString& texto) {
  QStringList lineas;
  for (const QString& l : texto.split(u'\n')) lineas.append(l.simplified());
  return lineas.join(u'\n');
}

// The line of `texto` that holds `buscado` (empty when none), blanks squeezed.
inline QString lineaCon(const QString& texto, const QString& buscado) {
  for (const QString& l : texto.split(u'\n'))
    if (l.contains(buscado)) return l.simplified();
  return {};
}

}  // namespace prueba
