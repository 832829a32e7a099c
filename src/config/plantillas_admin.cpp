/*
 * Moves one report template between the template store and a block of XML bytes, inside the
 * caller's transaction. Export resolves the folder chain, looks through its entries for the name
 * and returns that template's XML. Import checks the document first, then creates any missing
 * folders and saves the template. Each failure is reported through falla as a std::runtime_error
 * carrying the message.
 */
#include "config/plantillas_admin.h"

#include "config/instalador.h"
#include "plataforma/informes/almacen_plantillas.h"
#include "plataforma/informes/plantilla.h"

#include <stdexcept>

namespace config {
namespace {

[[noreturn]] void falla(const QString& texto) { throw std::runtime_error(texto.toStdString()); }

}  // namespace

QByteArray ExportaPlantilla(fb::Database& db, fb::Transaction& tr, const QStringList& carpetas, const QString& nombre) {
  informes::AlmacenPlantillas almacen(db, tr);
  const QString ruta = carpetas.join(u'/');
  const std::optional<int> carpeta = almacen.carpeta(carpetas);
  // An empty chain is refused even when the store resolves it to a folder.
  if (!carpeta || carpetas.isEmpty()) falla(QStringLiteral("No existe la carpeta %1").arg(ruta));
  for (const informes::EntradaPlantilla& e : almacen.lista(*carpeta)) {
    if (e.nombre != nombre) continue;
    // The store is closed before the body is read; when an entry of that name has no body, the
    // loop goes on to the next entry.
    almacen.cierra();
    if (auto xml = almacen.plantilla(e.id)) return *xml;
  }
  almacen.cierra();
  falla(QStringLiteral("La carpeta %1 no tiene la plantilla %2").arg(ruta, nombre));
}

int ImportaPlantilla(fb::Database& db, fb::Transaction& tr, const QStringList& carpetas, const QString& nombre,
                     const QByteArray& xml) {
  if (carpetas.isEmpty()) falla(QStringLiteral("Falta la carpeta de la plantilla"));
  if (nombre.trimmed().isEmpty()) falla(QStringLiteral("Falta el nombre de la plantilla"));
  // Parsing comes first, so a malformed or foreign document throws before Instalador creates any
  // folder.
  informes::Plantilla::deXml(xml);  // refuses before anything is written
  const int carpeta = Instalador::carpetaDe(db, tr, carpetas);
  return informes::AlmacenPlantillas(db, tr).guarda(carpeta, nombre, xml);
}

}  // namespace config
