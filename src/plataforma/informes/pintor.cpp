#include "plataforma/informes/pintor.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace informes {
namespace {

constexpr double kUnidades = 100;  // painting units per millimetre
constexpr double kMmPorPunto = 25.4 / 72;

QRectF enUnidades(const QRectF& mm) {
  return QRectF(mm.x() * kUnidades, mm.y() * kUnidades, mm.width() * kUnidades, mm.height() * kUnidades);
}

QFont fuenteDe(const Fuente& f) {
  QFont q(f.familia);
  q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.tamano * kMmPorPunto * kUnidades))));
  q.setBold(f.negrita);
  q.setItalic(f.cursiva);
  return q;
}

int banderas(const Objeto& o) {
  int f = Qt::AlignTop;
  switch (o.alineacion) {
    case Alineacion::Izquierda: f |= Qt::AlignLeft; break;
    case Alineacion::Centro: f |= Qt::AlignHCenter; break;
    case Alineacion::Derecha: f |= Qt::AlignRight; break;
  }
  return f | (o.ajuste ? Qt::TextWordWrap : Qt::TextSingleLine);
}

QPen plumaDe(const Objeto& o) {
  QPen pen(o.color);
  pen.setWidthF(std::max(o.grosor, 0.0) * kUnidades);
  return pen;
}

}  // namespace

void Pintor::pinta(QPainter& g, int pagina, double pxPorMm) const {
  g.save();
  g.scale(pxPorMm / kUnidades, pxPorMm / kUnidades);
  for (const Colocada& c : doc_.paginas.at(static_cast<std::size_t>(pagina)).bandas) {
    g.save();
    g.translate(p_.pagina.izquierdo * kUnidades, c.y * kUnidades);
    for (const Objeto& o : c.banda->objetos) pintaObjeto(g, o, c, pagina);
    g.restore();
  }
  g.restore();
}

void Pintor::pintaObjeto(QPainter& g, const Objeto& o, const Colocada& c, int pagina) const {
  const QRectF r = enUnidades(o.caja);
  switch (o.tipo) {
    case TipoObjeto::Linea:
      g.setPen(plumaDe(o));
      g.drawLine(r.topLeft(), r.bottomRight());
      return;
    case TipoObjeto::Caja:
      g.setPen(o.grosor > 0 ? plumaDe(o) : QPen(Qt::NoPen));
      g.setBrush(o.relleno.isValid() ? QBrush(o.relleno) : QBrush(Qt::NoBrush));
      g.drawRect(r);
      g.setBrush(Qt::NoBrush);
      return;
    default:
      break;
  }
  if (o.borde) {
    g.setPen(plumaDe(o));
    g.drawRect(r);
  }
  g.setFont(fuenteDe(o.fuente));
  g.setPen(o.color);
  g.drawText(r, banderas(o), ev_.texto(o, c, pagina));
}

}  // namespace informes
