#include "plataforma/informes/paginado.h"

#include "plataforma/informes/errores.h"

#include <QPainter>
#include <QPrinter>

namespace informes {

// The whole paper is the painting surface (full page, no printer margins):
// the document's margins are already in its layout.
bool PintaEnImpresora(const DocumentoPaginado& d, QPrinter& p, const QPageLayout& hoja, const QString& nombre,
                      const DocumentoPaginado::Avance& avance) {
  p.setDocName(nombre);
  p.setFullPage(true);
  p.setPageLayout(hoja);
  QPainter g;
  if (!g.begin(&p)) throw ErrorReporte(QStringLiteral("No se pudo abrir la impresora %1").arg(p.printerName()));
  const double pxPorMm = p.resolution() / 25.4;
  const int total = d.numPaginas();
  for (int i = 0; i < total; ++i) {
    if (i > 0) p.newPage();
    d.pintaPagina(g, i, pxPorMm);
    if (avance && !avance(i + 1, total)) {
      p.abort();
      g.end();
      return false;
    }
  }
  g.end();
  return true;
}

}  // namespace informes
