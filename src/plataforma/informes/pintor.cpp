/*
 * Paints one laid-out page. The painter is scaled so one unit is a hundredth of a millimetre; each
 * placed band is then shifted to the left margin and its y on the page, and each of its objects is
 * drawn in the box the layout gave it. Lines and boxes get pens of their width in those units.
 * Text objects get their optional border, font and colour, and their text from the evaluator,
 * either cut to one line or set in the lines renglones() measured.
 */
#include "plataforma/informes/pintor.h"

#include "plataforma/informes/medida.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace informes {
namespace {

QRectF enUnidades(const QRectF& mm) {
  return QRectF(mm.x() * kUnidades, mm.y() * kUnidades, mm.width() * kUnidades, mm.height() * kUnidades);
}

int banderas(const Objeto& o) {
  int f = Qt::AlignTop;
  switch (o.alineacion) {
    case Alineacion::Izquierda: f |= Qt::AlignLeft; break;
    case Alineacion::Centro: f |= Qt::AlignHCenter; break;
    case Alineacion::Derecha: f |= Qt::AlignRight; break;
  }
  // Single line, so the device never wraps text itself: wrapping is done only by renglones().
  return f | Qt::TextSingleLine;
}

QPen plumaDe(const Objeto& o) {
  QPen pen(o.color);
  // A negative width is taken as 0.
  pen.setWidthF(std::max(o.grosor, 0.0) * kUnidades);
  return pen;
}

}  // namespace

void Pintor::pinta(QPainter& g, int pagina, double pxPorMm) const {
  g.save();
  // At 300 dpi pxPorMm is about 11.81, so each unit becomes about 0.118 device pixels.
  g.scale(pxPorMm / kUnidades, pxPorMm / kUnidades);
  for (const Colocada& c : doc_.paginas.at(static_cast<std::size_t>(pagina)).bandas) {
    g.save();
    g.translate(p_.pagina.izquierdo * kUnidades, c.y * kUnidades);
    for (std::size_t i = 0; i < c.banda->objetos.size(); ++i) {
      const Objeto& o = c.banda->objetos[i];
      // An object the layout gave no box (fewer boxes than objects) falls back to the template's
      // own box.
      pintaObjeto(g, o, i < c.cajas.size() ? c.cajas[i] : o.caja, c, pagina);
    }
    g.restore();
  }
  g.restore();
}

// `caja`: where the layout put the object (a text that grew, a frame stretched with it).
void Pintor::pintaObjeto(QPainter& g, const Objeto& o, const QRectF& caja, const Colocada& c, int pagina) const {
  const QRectF r = enUnidades(caja);
  switch (o.tipo) {
    case TipoObjeto::Linea:
      g.setPen(plumaDe(o));
      g.drawLine(r.topLeft(), r.bottomRight());
      return;
    case TipoObjeto::Caja:
      g.setPen(o.grosor > 0 ? plumaDe(o) : QPen(Qt::NoPen));
      g.setBrush(o.relleno.isValid() ? QBrush(o.relleno) : QBrush(Qt::NoBrush));
      g.drawRect(r);
      // Reset so that borders drawn afterwards on the same painter are not filled.
      g.setBrush(Qt::NoBrush);
      return;
    default:
      break;
  }
  if (o.borde) {
    g.setPen(plumaDe(o));
    g.drawRect(r);
  }
  g.setFont(fuenteQt(o.fuente));
  g.setPen(o.color);
  const QString texto = ev_.texto(o, c, pagina);
  if (!o.ajuste) {
    g.drawText(r, banderas(o), recortado(texto, o));
    return;
  }
  // The lines the layout measured, one under the other.
  const double renglon = altoRenglon(o.fuente) * kUnidades;
  QRectF linea(r.left(), r.top(), r.width(), renglon);
  for (const QString& l : renglones(texto, o)) {
    g.drawText(linea, banderas(o), l);
    linea.translate(0, renglon);
  }
}

}  // namespace informes
