#include "plataforma/informes/plantilla.h"

#include "plataforma/informes/errores.h"

namespace informes {
namespace {

void verificaRegion(const Plantilla& p, const Region& r) {
  if (!p.tuberia(r.tuberia))
    throw ErrorReporte(QStringLiteral("La plantilla no tiene la tubería %1").arg(r.tuberia));
  for (const Region& hija : r.regiones) verificaRegion(p, hija);
}

}  // namespace

const Tuberia* Plantilla::tuberia(const QString& nombre) const {
  for (const VistaDatos& v : vistas)
    for (const Tuberia& t : v.tuberias)
      if (t.nombre.compare(nombre, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

Tuberia* Plantilla::tuberia(const QString& nombre) {
  return const_cast<Tuberia*>(static_cast<const Plantilla*>(this)->tuberia(nombre));
}

QString Plantilla::tuberiaPrincipal() const {
  for (const VistaDatos& v : vistas)
    if (!v.tuberias.empty()) return v.tuberias.front().nombre;
  return {};
}

void Plantilla::verifica() const {
  for (const VistaDatos& v : vistas) {
    for (const Tuberia& t : v.tuberias) {
      if (t.nombre.isEmpty()) throw ErrorReporte(QStringLiteral("Una tubería de la vista %1 no tiene nombre").arg(v.nombre));
      if (!t.maestro.isEmpty() && !tuberia(t.maestro))
        throw ErrorReporte(QStringLiteral("La tubería %1 tiene por maestro a %2, que no existe").arg(t.nombre, t.maestro));
      if (!t.enlaces.empty() && t.maestro.isEmpty())
        throw ErrorReporte(QStringLiteral("La tubería %1 tiene enlaces sin maestro").arg(t.nombre));
    }
  }
  for (const Region& r : regiones) verificaRegion(*this, r);
}

}  // namespace informes
