/*
 * Turns a box's LUGAR into a bit with BitDeLugar and builds the group word from the tick flags or
 * splits a word back into them. It also applies the primary-box rule to both clicks and set
 * values. fijaLugares must come first because it sizes the flags.
 */
#include "seguridad/grupo_derechos.h"

namespace seguridad {

std::uint32_t BitDeLugar(int lugar) {
  // LUGAR 3 gives 0x4. LUGAR 0 or 33 gives 0, so such a box never ticks from a word and never adds
  // to one.
  return lugar >= 1 && lugar <= 32 ? std::uint32_t{1} << (lugar - 1) : 0;
}

void GrupoDerechos::fijaLugares(std::vector<int> lugares) {
  lugares_ = std::move(lugares);
  marcas_.assign(lugares_.size(), false);
  ItemIndex = -1;
}

std::uint32_t GrupoDerechos::Value() const {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < lugares_.size(); ++i)
    if (marcas_[i]) v |= BitDeLugar(lugares_[i]);
  return v;
}

int GrupoDerechos::primario() const {
  // A PrimaryIndex below 1 counts as the first box. An index past the last box means no primary
  // applies.
  const int p = (PrimaryIndex < 1 ? 1 : PrimaryIndex) - 1;
  return Primary && p < cuenta() ? p : -1;
}

void GrupoDerechos::fijaValue(std::uint32_t v) {
  for (std::size_t i = 0; i < lugares_.size(); ++i) marcas_[i] = (v & BitDeLugar(lugares_[i])) != 0;
  if (v != 0 && primario() >= 0) marcas_[static_cast<std::size_t>(primario())] = true;
}

void GrupoDerechos::clic(int i) {
  if (i < 0 || i >= cuenta()) return;
  const auto k = static_cast<std::size_t>(i);
  marcas_[k] = !marcas_[k];
  ItemIndex = i;
  const int p = primario();
  if (p < 0) return;
  if (i == p) {
    bool otro = false;
    for (std::size_t j = 0; j < marcas_.size(); ++j) otro = otro || (marcas_[j] && j != k);
    // Clicking the primary box while another box is ticked undoes its untick.
    marcas_[k] = marcas_[k] || otro;
  } else if (marcas_[k]) {
    marcas_[static_cast<std::size_t>(p)] = true;
  }
}

}  // namespace seguridad
