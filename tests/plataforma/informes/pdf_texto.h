#pragma once
// Reading printed PDF files back as text with poppler's pdftotext and
// pdfinfo, to check what a report put on each page.

#include <QFile>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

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

// The first page's size in points, as pdfinfo gives it (612 x 792 letter, 842 x 595 A4 landscape).
inline QSizeF tamanoPdf(const QString& archivo) {
  const QString info = correPoppler(QStringLiteral("pdfinfo"), {archivo});
  const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
  return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// One word of a page with its box, in points from the page's top-left corner.
struct PalabraPdf {
  int pagina = 0;  // from 1
  QRectF caja;
  QString texto;
};

// Every word of the file with where it was printed (pdftotext -bbox).
inline std::vector<PalabraPdf> palabrasPdf(const QString& archivo) {
  const QString html = correPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), archivo, QStringLiteral("-")});
  std::vector<PalabraPdf> r;
  int pagina = 0;
  static const QRegularExpression marca(QStringLiteral(
      "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  for (auto it = marca.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0).startsWith(QStringLiteral("<page"))) {
      ++pagina;
      continue;
    }
    const QRectF caja(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                      QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    QString texto = m.captured(5);
    texto.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    r.push_back({pagina, caja, texto});
  }
  return r;
}

// Words of one page whose boxes overlap by more than a hair: printed over each other.
inline QStringList encimadas(const std::vector<PalabraPdf>& palabras) {
  QStringList r;
  for (std::size_t i = 0; i < palabras.size(); ++i)
    for (std::size_t j = i + 1; j < palabras.size(); ++j) {
      const PalabraPdf& a = palabras[i];
      const PalabraPdf& b = palabras[j];
      const QRectF c = a.caja.intersected(b.caja);
      if (a.pagina == b.pagina && c.width() > 0.5 && c.height() > 0.5) r << a.texto + QStringLiteral(" / ") + b.texto;
    }
  return r;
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
