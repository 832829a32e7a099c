/*
 * Measures report text in millimetres with Qt font metrics. Fonts are sized in pixels at kUnidades
 * per mm, so box widths are multiplied by kUnidades before comparing and line heights are divided
 * back. renglones() word-wraps text to a box width, altoTexto() turns the line count into a
 * height, and recortado() fits text on one line with an ellipsis. All of them share a per-thread
 * cache of the last font's metrics.
 */
#include "plataforma/informes/medida.h"

#include <QFontMetricsF>

#include <cmath>
#include <optional>

namespace informes {
namespace {

// 25.4 mm per inch over 72 points per inch, so one point is about 0.353 mm.
constexpr double kMmPorPunto = 25.4 / 72;
const QString kElipsis = QStringLiteral("…");

// Laying out one report measures the same few fonts thousands of times.
const QFontMetricsF& metricas(const Fuente& f) {
  // Only one font is cached, so alternating between two fonts rebuilds the metrics on every call.
  thread_local std::optional<Fuente> ultima;
  thread_local std::optional<QFontMetricsF> m;
  if (!ultima || !(*ultima == f)) {
    ultima = f;
    m.emplace(fuenteQt(f));
  }
  return *m;
}

double anchoDe(const Objeto& o) { return std::max(0.0, o.caja.width() * kUnidades); }

// The longest start of `palabra` that fits `ancho` (at least one character, so breaking always advances).
int caben(const QFontMetricsF& m, const QString& palabra, double ancho) {
  // Starts at one character, so even a first character wider than the box is taken.
  int n = 1;
  while (n < palabra.size() && m.horizontalAdvance(palabra.left(n + 1)) <= ancho) ++n;
  return n;
}

}  // namespace

QFont fuenteQt(const Fuente& f) {
  QFont q(f.familia);
  // Rounded to whole pixels and kept at least 1, so a tiny size still makes a usable font.
  q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.tamano * kMmPorPunto * kUnidades))));
  q.setBold(f.negrita);
  q.setItalic(f.cursiva);
  return q;
}

double altoRenglon(const Fuente& f) { return metricas(f).lineSpacing() / kUnidades; }

QStringList renglones(const QString& texto, const Objeto& o) {
  const QFontMetricsF& m = metricas(o.fuente);
  const double ancho = anchoDe(o);
  QStringList r;
  QString t = texto;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // An empty paragraph still yields an empty line, so "a\n\nb" gives three lines; runs of spaces
  // collapse.
  for (const QString& parrafo : t.split(u'\n')) {
    QString linea;
    for (QString palabra : parrafo.split(u' ', Qt::SkipEmptyParts)) {
      const QString junto = linea.isEmpty() ? palabra : linea + u' ' + palabra;
      if (m.horizontalAdvance(junto) <= ancho) {
        linea = junto;
        continue;
      }
      if (!linea.isEmpty()) r.append(linea);
      // A word wider than the box is split into chunks that fit; the last chunk starts the next
      // line. A one-character word stays whole even if it is too wide.
      while (m.horizontalAdvance(palabra) > ancho && palabra.size() > 1) {
        const int n = caben(m, palabra, ancho);
        r.append(palabra.left(n));
        palabra = palabra.mid(n);
      }
      linea = palabra;
    }
    r.append(linea);
  }
  return r;
}

double altoTexto(const QString& texto, const Objeto& o) {
  return static_cast<double>(renglones(texto, o).size()) * altoRenglon(o.fuente);
}

QString recortado(const QString& texto, const Objeto& o) {
  const QFontMetricsF& m = metricas(o.fuente);
  const double ancho = anchoDe(o);
  QString t = texto;
  t.replace(u'\n', u' ').remove(u'\r');
  if (m.horizontalAdvance(t) <= ancho) return t;
  QStringList palabras = t.split(u' ', Qt::SkipEmptyParts);
  if (palabras.isEmpty()) return {};
  // Drops words from the end until the remaining words plus the ellipsis fit.
  while (palabras.size() > 1) {
    palabras.removeLast();
    const QString corto = palabras.join(u' ') + kElipsis;
    if (m.horizontalAdvance(corto) <= ancho) return corto;
  }
  const QString& palabra = palabras.front();
  int n = palabra.size();
  while (n > 0 && m.horizontalAdvance(palabra.left(n) + kElipsis) > ancho) --n;
  return palabra.left(n) + kElipsis;
}

}  // namespace informes
