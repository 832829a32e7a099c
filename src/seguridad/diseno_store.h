#pragma once
// The statements of the rights design: the menu groups of KVR_MENUSISTEMA,
// the modules attached to a group in KVR_MENUBOTONES and the named rights of
// a module in KVR_MENUBOTONDEF (the right at LUGAR n is bit n - 1). Every
// change is one unit of work of its own; keys, module numbers and titles are
// bound, so a title with a quote is stored as typed. The lists are read on
// the view transaction; a change reads what it depends on inside its unit.

#include "seguridad/permisos_store.h"

#include <QString>

#include <vector>

namespace comun {
class Sesion;
}
namespace fb {
class Transaction;
}

namespace seguridad {

class DisenoStore {
 public:
  explicit DisenoStore(comun::Sesion& sesion);

  // Every group.
  std::vector<GrupoMenu> Grupos();
  // The key the next group would get, without taking it. New keys stay above
  // the highest key in the table (the installed groups use 2, 8, 17 and 18).
  int SiguienteClave();
  // Adds a group under `depende` (0: top level) with the trimmed title; its key.
  // Refused with "Debe escribir un título para el menú" for an empty title and
  // "No fue posible guardar el menú: " + the error on a failure.
  int AgregaGrupo(const QString& titulo, int depende);
  // Re-titles group `clave`; a missing group is refused as a failed save.
  void RetitulaGrupo(int clave, const QString& titulo);
  // Deletes group `clave` and every group below it, sub-groups first; the
  // deleted keys in that order. Their modules and rights stay.
  std::vector<int> BorraGrupo(int clave);

  std::vector<ModuloMenu> ModulosDe(int clave);
  // Attaches module `tag` to group `clave`, as one of this program's modules
  // (SISTEMA "INV"), so the rights window lists it.
  void AgregaModulo(int clave, int tag, const QString& titulo);
  void QuitaModulo(int clave, int tag);

  std::vector<Derecho> DerechosDe(int tag);
  // Adds a right after the module's last position (1 for its first); its position.
  int AgregaDerecho(int tag, const QString& nombre);
  void BorraDerecho(int tag, int lugar);
  void RetitulaDerecho(int tag, int lugar, const QString& nombre);

 private:
  std::vector<GrupoMenu> grupos(fb::Transaction& tr);
  int claveMaxima(fb::Transaction& tr);
  comun::Sesion& s_;
  PermisosStore permisos_;
};

}  // namespace seguridad
