// The rights check-box group as plain values: which bits its boxes stand
// for, and the Primary rule.

#include "seguridad/grupo_derechos.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using seguridad::GrupoDerechos;

GrupoDerechos grupo(std::vector<int> lugares, bool primary = false) {
  GrupoDerechos g;
  g.fijaLugares(std::move(lugares));
  g.Primary = primary;
  return g;
}

TEST(GrupoDerechos, EachBoxStandsForTheBitOfItsPosition) {
  struct Caso {
    std::vector<int> lugares;
    std::vector<int> clics;
    std::uint32_t valor;
  };
  const Caso casos[] = {
      {{1, 2, 3, 4}, {0}, 0x1},
      {{1, 2, 3, 4}, {3}, 0x8},
      {{1, 2, 3, 4}, {1, 2}, 0x6},
      // Position 2 deleted: the boxes of 3 and 4 keep bits 2 and 3.
      {{1, 3, 4}, {1}, 0x4},
      {{1, 3, 4}, {2}, 0x8},
      {{1, 3, 4}, {0, 1, 2}, 0xD},
      {{1, 2, 3, 4}, {2, 2}, 0x0},  // tick and untick
      {{32}, {0}, 0x80000000u},
      {{33}, {0}, 0x0},  // a position beyond the word holds no bit
  };
  for (const Caso& c : casos) {
    GrupoDerechos g = grupo(c.lugares);
    for (int i : c.clics) g.clic(i);
    EXPECT_EQ(g.Value(), c.valor) << "clics " << c.clics.size() << " first lugar " << c.lugares.front();
  }
}

TEST(GrupoDerechos, SettingTheValueTicksTheBoxesOfItsBitsOnly) {
  GrupoDerechos g = grupo({1, 3, 4});
  g.fijaValue(0x2 | 0x4 | 0x100);  // bit 1 (deleted right) and bit 8 are no box of this module
  EXPECT_FALSE(g.marcado(0));
  EXPECT_TRUE(g.marcado(1));
  EXPECT_FALSE(g.marcado(2));
  EXPECT_EQ(g.Value(), 0x4u);  // a save writes the module's own bits only
}

TEST(GrupoDerechos, ThePrimaryBoxGoesWithAnyOther) {
  GrupoDerechos g = grupo({1, 2, 3}, true);
  g.fijaValue(0x4);
  EXPECT_EQ(g.Value(), 0x5u) << "a value not 0 adds the primary box";
  g.fijaValue(0);
  EXPECT_EQ(g.Value(), 0u);

  g.clic(1);
  EXPECT_EQ(g.Value(), 0x3u) << "ticking another box ticks the primary one";
  EXPECT_EQ(g.ItemIndex, 1);
  g.clic(0);
  EXPECT_EQ(g.Value(), 0x3u) << "the primary box stays ticked while another is";
  g.clic(1);
  EXPECT_EQ(g.Value(), 0x1u) << "unticking another box leaves the primary one";
  g.clic(0);
  EXPECT_EQ(g.Value(), 0x0u) << "alone, the primary box unticks";
  g.clic(0);
  EXPECT_EQ(g.Value(), 0x1u);

  GrupoDerechos segundo = grupo({1, 2, 3}, true);
  segundo.PrimaryIndex = 2;
  segundo.clic(2);
  EXPECT_EQ(segundo.Value(), 0x6u);
}

}  // namespace
