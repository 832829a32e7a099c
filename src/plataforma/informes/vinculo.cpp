#include "plataforma/informes/vinculo.h"

namespace informes {

QStringList parametrosDe(const QString& sql) { return fb::parametrosDe(sql); }

QStringList vinculaDocumento(Plantilla& p, std::int32_t id) {
  QStringList todos;
  for (VistaDatos& v : p.vistas) {
    for (Tuberia& t : v.tuberias) {
      t.valores.clear();
      for (const QString& nombre : parametrosDe(t.sql)) {
        t.valores[nombre] = fb::Valor(id);
        if (!todos.contains(nombre)) todos.append(nombre);
      }
    }
  }
  return todos;
}

}  // namespace informes
