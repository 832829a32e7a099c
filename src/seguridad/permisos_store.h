#pragma once
// The statements of the rights administration: the ERP users (configuration
// database), the rights catalogue (menu groups, their modules and each
// module's named rights) and a user's rights words in KVR_PERMISOS (company
// database: read on the view transaction, saved in a unit of work on the
// update transaction). User names are stored and looked up in capitals, as
// the logon looks them up.

#include "seguridad/edicion_permisos.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

namespace comun {
class Sesion;
}

namespace seguridad {

struct GrupoMenu {
  int clave = 0;
  QString titulo;
  int depende = 0;
};

struct ModuloMenu {
  int tag = 0;
  QString titulo;
};

struct Derecho {
  QString titulo;
  int lugar = 0;
};

// A group's modules in the order the window lists them: by the text of the
// module number followed by character 5 and the title (so 128 comes before 13
// before 2); titles lose their "&".
std::vector<ModuloMenu> OrdenCaptions(std::vector<ModuloMenu> modulos);

class PermisosStore {
 public:
  explicit PermisosStore(comun::Sesion& sesion);

  // The names of the ERP's users (type "U").
  QStringList Usuarios();
  // The "Sistema" group and the groups holding this program's modules
  // (SISTEMA "INV"), each once; group 19 is never listed.
  std::vector<GrupoMenu> Menus();
  // This program's modules of group `clave`, in OrdenCaptions order.
  std::vector<ModuloMenu> ModulosDe(int clave);
  // The named rights of module `tag` in LUGAR order.
  std::vector<Derecho> DerechosDe(int tag);

  // The user's words of modules 1 to 133 (0 without a row); other rows are ignored.
  Palabras CargaPalabras(const QString& usuario);
  // Writes each (module, word) for the user in one unit of work: the row is
  // updated, or inserted when the user has none for that module. The engine
  // writes only for a caller who may edit rights (SYSDBA, or a user whose
  // own word of module 2 has "Modificar permisos"). A failure rolls back and
  // leaves as the Rechazo "No fue posible guardar los permisos: " + the
  // error text.
  void Guarda(const QString& usuario, const std::vector<std::pair<int, std::uint32_t>>& palabras);

 private:
  // The rows of `sql` (one integer parameter :n) on the update transaction, each read by `lee`.
  template <class T, class F>
  std::vector<T> filasDe(const QString& sql, int n, F&& lee);

  comun::Sesion& s_;
};

}  // namespace seguridad
