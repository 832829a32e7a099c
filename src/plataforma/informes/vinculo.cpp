#include "plataforma/informes/vinculo.h"

namespace informes {

QStringList parametrosDe(const QString& sql) { return fb::parametrosDe(sql); }

// A negative id is put in parentheses: after a minus sign its own would open a comment.
QString sustituyeId(const QString& sql, std::int32_t id) {
  const QString digitos = id < 0 ? QStringLiteral("(%1)").arg(id) : QString::number(id);
  return fb::sustituyeParametros(sql, [&](const QString&) { return digitos; });
}

QStringList vinculaDocumento(Plantilla& p, std::int32_t id) {
  QStringList todos;
  for (VistaDatos& v : p.vistas) {
    for (Tuberia& t : v.tuberias) {
      t.valores.clear();
      for (const QString& nombre : parametrosDe(t.sql))
        if (!todos.contains(nombre)) todos.append(nombre);
      t.sqlVinculada = sustituyeId(t.sql, id);
    }
  }
  return todos;
}

}  // namespace informes
