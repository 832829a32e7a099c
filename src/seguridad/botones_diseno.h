#pragma once
// Which buttons of the rights design window are enabled, from the window's
// state and module 1's rights word: 0x2 new group, 0x4 re-title (with a
// non-empty tree), 0x8 delete (only while re-titling is allowed), 0x10 add a
// module, 0x40 remove one (when the group has modules).

#include <cstdint>

namespace seguridad {

struct EstadoDiseno {
  std::uint32_t acceso = 0;
  bool editando = false;  // a group being added or re-titled
  bool hayNodos = false;
  bool hayGrupo = false;  // a group is selected
  bool hayModulos = false;
};

struct BotonesDiseno {
  bool nuevo = false, modificar = false, borrar = false, guardar = false, cancelar = false;
  bool agregaModulo = false, quitaModulo = false;
  bool tituloEditable = false;
};

inline BotonesDiseno Botones(const EstadoDiseno& e) {
  BotonesDiseno b;
  if (e.editando) {
    b.guardar = b.cancelar = b.tituloEditable = true;
    return b;
  }
  b.nuevo = (e.acceso & 0x2) != 0;
  b.modificar = (e.acceso & 0x4) != 0 && e.hayNodos;
  b.borrar = (e.acceso & 0x8) != 0 && b.modificar;
  b.agregaModulo = e.hayGrupo && (e.acceso & 0x10) != 0;
  b.quitaModulo = e.hayGrupo && (e.acceso & 0x40) != 0 && e.hayModulos;
  return b;
}

}  // namespace seguridad
