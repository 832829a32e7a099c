#pragma once
// The second pass of a report: one laid-out page painted on any device (a
// printer, a PDF file, the preview's image) at that device's scale.
//
// Painting works in hundredths of a millimetre with fonts sized in those
// units, so text measures the same on every device and what the preview
// shows wraps and aligns as the printed page does.

#include "plataforma/informes/documento.h"
#include "plataforma/informes/evaluador.h"
#include "plataforma/informes/plantilla.h"

class QPainter;

namespace informes {

class Pintor {
 public:
  Pintor(const Plantilla& p, const Documento& doc, const Evaluador& ev) : p_(p), doc_(doc), ev_(ev) {}

  // Paints page `pagina` (from 0) with the paper's top-left corner at the
  // painter's origin; `pxPorMm` is the device's pixels per millimetre.
  void pinta(QPainter& g, int pagina, double pxPorMm) const;

 private:
  void pintaObjeto(QPainter& g, const Objeto& o, const QRectF& caja, const Colocada& c, int pagina) const;

  const Plantilla& p_;
  const Documento& doc_;
  const Evaluador& ev_;
};

}  // namespace informes
