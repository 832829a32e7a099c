#pragma once
// The report templates of the configuration database: rb_item rows
// (item_id, name, folder_id, template) under the folders of rb_folder. The
// print dialog only lists and reads them; saving is for the tools and tests
// that put templates in place. Nothing here commits: the caller's unit of
// work on the configuration transaction does.

#include "plataforma/fb/fb.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace informes {

struct EntradaPlantilla {
  int id = 0;
  QString nombre;
};

class AlmacenPlantillas {
 public:
  AlmacenPlantillas(fb::Database& db, fb::Transaction& tr);

  // The templates of a folder, in the order the database gives them.
  std::vector<EntradaPlantilla> lista(int folderId);
  // The template document; nullopt when the row is gone.
  std::optional<QByteArray> plantilla(int itemId);
  // Inserts the template, or replaces the one of the same name in the folder; returns its item_id.
  int guarda(int folderId, const QString& nombre, const QByteArray& plantilla);
  // The folder `nombre` under `padre` (0: the root); nullopt when there is none.
  std::optional<int> carpeta(const QString& nombre, int padre = 0);
  // The folder at the end of `ruta`, its first folder at the root; nullopt when one is missing.
  std::optional<int> carpeta(const QStringList& ruta);
  void cierra() { q_.close(); }

 private:
  fb::Query q_;
};

}  // namespace informes
