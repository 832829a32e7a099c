/*
 * Reads the warehouses through the view transaction and picks the default one from the list read.
 */
#include "inventario/almacenes_conteo.h"

#include "comun/sesion.h"
#include "plataforma/fb/fb.h"

namespace inventario {

std::vector<AlmacenConteo> ListaAlmacenes(comun::Sesion& s) {
  fb::Query q(s.fbDatabase, s.fbViewTrans);
  q.setAutoStart(true);
  q.setSql(QStringLiteral("SELECT ALMACEN_ID, NOMBRE, ES_PREDET FROM ALMACENES ORDER BY NOMBRE"));
  q.exec();
  std::vector<AlmacenConteo> r;
  while (q.fetch())
    r.push_back({q.campo(0).aInt(), q.campo(1).aString(), q.campo(2).aString() == QLatin1String("S")});
  return r;
}

// Returns the first match in list order, so with name order the default earliest in the alphabet
// wins.
int AlmacenPredeterminado(const std::vector<AlmacenConteo>& almacenes) {
  for (const AlmacenConteo& a : almacenes)
    if (a.predeterminado) return a.id;
  return 0;
}

}  // namespace inventario
