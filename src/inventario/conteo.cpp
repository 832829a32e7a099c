#include "inventario/conteo.h"

#include "comun/mensaje.h"
#include "comun/sesion.h"

namespace inventario {

std::vector<const LineaConteo*> LineasConArticulo(const std::vector<LineaConteo>& lineas) {
  std::vector<const LineaConteo*> r;
  r.reserve(lineas.size());
  for (const LineaConteo& l : lineas)
    if (l.ID_Articulo > 0) r.push_back(&l);
  return r;
}

comun::TextosError TextosConteo(bool conDuplicado) {
  comun::TextosError t;
  t.llaveForanea = QStringLiteral("No se encontró un catálogo relacionado, vuelva a cargar la información");
  if (conDuplicado) t.duplicado = QStringLiteral("Ya existe un documento con el mismo folio.");
  return t;
}

bool FallaRutina(comun::Sesion& sesion, DocumentoConteo& doc, const std::exception& e,
                 const comun::TextosError& textos) {
  // Roll back before the message: nothing of the attempt may stay pending
  // while the user reads it.
  sesion.RollbackUpdate();
  const comun::AvisoError aviso = comun::TextoErrorDatos(e, textos);
  doc.S = aviso.texto;
  comun::Mensaje(aviso.texto, aviso.titulo, comun::caja::error);
  return false;
}

void AvisoSistema(const QString& texto) {
  comun::Mensaje(texto, QStringLiteral("Aviso del sistema"), comun::caja::informacion);
}

}  // namespace inventario
