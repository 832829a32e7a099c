#pragma once
// The count sheet the installer ships ("Inventario" in the count window's
// template folder), read as the print dialog reads it; nullopt when the
// folder or the template is missing.

#include "comun/sesion.h"
#include "plataforma/informes/almacen_plantillas.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace apoyo {

inline std::optional<QByteArray> HojaDeConteo(comun::Sesion& sesion) {
  sesion.StartConfig();
  informes::AlmacenPlantillas almacen(sesion.fbConfig, sesion.fbConfigTrans);
  const auto carpeta =
      almacen.carpeta(QStringList{QStringLiteral("Dornalux"), QStringLiteral("Inventarios"), QStringLiteral("Formas")});
  std::optional<QByteArray> xml;
  if (carpeta)
    for (const auto& e : almacen.lista(*carpeta))
      if (e.nombre == u"Inventario") xml = almacen.plantilla(e.id);
  almacen.cierra();
  return xml;
}

}  // namespace apoyo
