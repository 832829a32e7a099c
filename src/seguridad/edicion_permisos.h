#pragma once
// The rights words of one user as the rights window edits them: the word of
// every module 1 to 133, the copy taken when editing starts (restored by
// cancelling) and the modules whose boxes were clicked since, which are the
// only ones a save writes, each with its whole word.

#include "comun/sesion.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace seguridad {

// Rights words indexed by module number (entry 0 unused here).
using Palabras = std::array<std::uint32_t, comun::kModulos>;

inline constexpr int kPrimerModulo = 1;
inline constexpr int kUltimoModulo = 133;
inline bool EsModuloEditable(int modulo) { return modulo >= kPrimerModulo && modulo <= kUltimoModulo; }

class EdicionPermisos {
 public:
  // The user's words as loaded; nothing modified.
  void carga(const Palabras& palabras);
  // Editing starts: the words are kept for Cancelar; nothing modified.
  void empieza();
  // Back to the words kept when editing started; nothing modified.
  void cancela();
  // After a save: nothing modified, the words stay as edited.
  void guardado() { ListModified.clear(); }

  std::uint32_t valor(int modulo) const;
  // A shown box's value copied back (leaving a group, saving).
  void fija(int modulo, std::uint32_t valor);
  // A box of `modulo` was clicked.
  void clic(int modulo);

  // The modules to write with their words, in ListModified order.
  std::vector<std::pair<int, std::uint32_t>> aGuardar() const;

  // Module numbers as text, each once, in text order.
  QStringList ListModified;

 private:
  Palabras Valor{};
  Palabras ValorTemp{};
};

}  // namespace seguridad
