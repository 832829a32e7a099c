/*
 * Reads and writes report templates in rb_item and finds folders in rb_folder by name under a
 * parent. Every method uses the one Query, so each call replaces the statement of the one before
 * it, and most close the cursor after the single row they need. guarda first looks the name up in
 * the folder, then either updates that row's template or inserts a new row whose item_id comes
 * back through RETURNING.
 */
#include "plataforma/informes/almacen_plantillas.h"

namespace informes {
namespace {

const QString kLista = QStringLiteral(
    "select item_id, name\n"
    "from rb_item\n"
    "where folder_id=:id");
const QString kPlantilla = QStringLiteral(
    "select template\n"
    "from rb_item\n"
    "where item_id=:id");
const QString kBuscaPorNombre = QStringLiteral(
    "select item_id from rb_item\n"
    "where folder_id = :folder_id and name = :name");
const QString kActualiza = QStringLiteral(
    "update rb_item set template = :template, modified = current_timestamp\n"
    "where item_id = :item_id");
const QString kInserta = QStringLiteral(
    "insert into rb_item (item_id, folder_id, name, item_type, template)\n"
    "values (-1, :folder_id, :name, 1, :template)\n"
    "returning item_id");
const QString kCarpeta = QStringLiteral(
    "select folder_id from rb_folder\n"
    "where name = :name and parent_id = :parent_id");

}  // namespace

AlmacenPlantillas::AlmacenPlantillas(fb::Database& db, fb::Transaction& tr) : q_(db, tr) {}

std::vector<EntradaPlantilla> AlmacenPlantillas::lista(int folderId) {
  q_.setSql(kLista);
  q_.bind(QStringLiteral("id"), folderId);
  q_.exec();
  std::vector<EntradaPlantilla> r;
  // Unlike the other methods, lista does not close the query after its loop; cierra() does that.
  while (q_.fetch())
    r.push_back({q_.campo(QStringLiteral("ITEM_ID")).aInt(), q_.campo(QStringLiteral("NAME")).aString()});
  return r;
}

std::optional<QByteArray> AlmacenPlantillas::plantilla(int itemId) {
  q_.setSql(kPlantilla);
  q_.bind(QStringLiteral("id"), itemId);
  q_.exec();
  std::optional<QByteArray> r;
  if (q_.fetch()) r = q_.campo(QStringLiteral("TEMPLATE")).aBytes();
  q_.close();
  return r;
}

int AlmacenPlantillas::guarda(int folderId, const QString& nombre, const QByteArray& plantilla) {
  q_.setSql(kBuscaPorNombre);
  q_.bind(QStringLiteral("folder_id"), folderId);
  q_.bind(QStringLiteral("name"), nombre);
  q_.exec();
  const std::optional<int> existente =
      q_.fetch() ? std::optional<int>(q_.campo(QStringLiteral("ITEM_ID")).aInt()) : std::nullopt;
  // The cursor is closed before the same query is reused for the update or the insert.
  q_.close();
  if (existente) {
    q_.setSql(kActualiza);
    q_.bind(QStringLiteral("template"), plantilla);
    q_.bind(QStringLiteral("item_id"), *existente);
    q_.exec();
    return *existente;
  }
  q_.setSql(kInserta);
  q_.bind(QStringLiteral("folder_id"), folderId);
  q_.bind(QStringLiteral("name"), nombre);
  q_.bind(QStringLiteral("template"), plantilla);
  q_.exec();
  // 0 when the insert gives back no row.
  const int id = q_.fetch() ? q_.campo(QStringLiteral("ITEM_ID")).aInt() : 0;
  q_.close();
  return id;
}

std::optional<int> AlmacenPlantillas::carpeta(const QString& nombre, int padre) {
  q_.setSql(kCarpeta);
  q_.bind(QStringLiteral("name"), nombre);
  q_.bind(QStringLiteral("parent_id"), padre);
  q_.exec();
  std::optional<int> r;
  if (q_.fetch()) r = q_.campo(QStringLiteral("FOLDER_ID")).aInt();
  q_.close();
  return r;
}

std::optional<int> AlmacenPlantillas::carpeta(const QStringList& ruta) {
  // Starts at 0, the root: the path ["A","B"] looks up A under 0, then B under A's id, and an
  // empty path gives 0.
  std::optional<int> id = 0;
  for (const QString& nombre : ruta) {
    id = carpeta(nombre, *id);
    // A missing folder ends the walk, and nullopt is returned.
    if (!id) break;
  }
  return id;
}

}  // namespace informes
