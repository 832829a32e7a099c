#pragma once
// The value of a rights check-box group: one box per right of a module, in
// LUGAR order, the group's value a rights word. Each box carries its right's
// LUGAR and stands for bit LUGAR - 1, so a gap left by a deleted right never
// moves the later rights onto other bits.
//
// With Primary set, one box (PrimaryIndex, 1-based) is the module's entry
// right: it is ticked whenever any other box is, and cannot be unticked
// while another box stays ticked.

#include <cstdint>
#include <vector>

namespace seguridad {

// The bit of the right at `lugar` (0 for a position a 32-bit word cannot hold).
std::uint32_t BitDeLugar(int lugar);

class GrupoDerechos {
 public:
  // One box per position, all unticked; ItemIndex back to -1.
  void fijaLugares(std::vector<int> lugares);
  const std::vector<int>& lugares() const { return lugares_; }
  int cuenta() const { return static_cast<int>(lugares_.size()); }
  bool marcado(int i) const { return marcas_.at(static_cast<std::size_t>(i)); }

  // The word of the ticked boxes: bits of rights the module lacks are 0.
  std::uint32_t Value() const;
  // Ticks every box whose bit is in `v` (plus the primary box when `v` is
  // not 0 and Primary is set); no click is counted.
  void fijaValue(std::uint32_t v);
  // The user clicks box `i`: it toggles, then the Primary rule applies.
  void clic(int i);

  bool Primary = false;
  int PrimaryIndex = 1;  // 1-based
  int ItemIndex = -1;

 private:
  int primario() const;  // 0-based index of the primary box, -1 when none applies
  std::vector<int> lugares_;
  std::vector<bool> marcas_;
};

}  // namespace seguridad
