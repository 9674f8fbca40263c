// SPDX-License-Identifier: MIT
// The two fonts: shape, the glyphs the program relies on, and that the generated line
// characters join their neighbours.
#include <gtest/gtest.h>

#include <set>
#include <type_traits>

#include "platform/font8x16.h"
#include "platform/font8x8.h"
#include "platform/font_blocks.h"

namespace {

static_assert(std::is_same_v<pc::Glyph8, std::array<std::uint8_t, 8>>);
static_assert(std::is_same_v<pc::Glyph16, std::array<std::uint8_t, 16>>);

template <class Glyph>
bool Blank(const Glyph& g) {
  for (auto row : g)
    if (row) return false;
  return true;
}

template <class Glyph>
bool Pixel(const Glyph& g, int x, int y) {
  return g[static_cast<std::size_t>(y)] & (0x80 >> x);
}

TEST(Fonts, PrintableAsciiGlyphsAreDrawnAndDistinct) {
  std::set<pc::Glyph8> small;
  std::set<pc::Glyph16> tall;
  for (int c = 33; c <= 126; ++c) {
    const auto code = static_cast<unsigned char>(c);
    EXPECT_FALSE(Blank(pc::Glyph8x8(code))) << c;
    EXPECT_FALSE(Blank(pc::Glyph8x16(code))) << c;
    EXPECT_TRUE(small.insert(pc::Glyph8x8(code)).second) << "8x8 duplicate at " << c;
    EXPECT_TRUE(tall.insert(pc::Glyph8x16(code)).second) << "8x16 duplicate at " << c;
  }
  EXPECT_TRUE(Blank(pc::Glyph8x8(' ')));
  EXPECT_TRUE(Blank(pc::Glyph8x16(' ')));
  EXPECT_TRUE(Blank(pc::Glyph8x8(0)));
}

TEST(Fonts, TheProgramsSpecialCharactersExist) {
  for (const unsigned char code : {24, 25, 26, 27, 248, 220, 223, 176, 177, 178, 219}) {
    EXPECT_FALSE(Blank(pc::Glyph8x8(code))) << int(code);
    EXPECT_FALSE(Blank(pc::Glyph8x16(code))) << int(code);
  }
  // The four arrows differ from each other.
  std::set<pc::Glyph8> arrows;
  for (unsigned char code = 24; code <= 27; ++code) arrows.insert(pc::Glyph8x8(code));
  EXPECT_EQ(arrows.size(), 4u);
}

TEST(Fonts, BlocksFillTheirPartOfTheCell) {
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const auto& cell = [](unsigned char c) { return pc::Glyph8x16(c); };
      EXPECT_TRUE(Pixel(cell(219), x, y));
      EXPECT_EQ(Pixel(cell(220), x, y), y >= 8);
      EXPECT_EQ(Pixel(cell(223), x, y), y < 8);
      EXPECT_EQ(Pixel(cell(221), x, y), x < 4);
      EXPECT_EQ(Pixel(cell(222), x, y), x >= 4);
    }
  }
  for (int y = 0; y < 8; ++y) EXPECT_EQ(pc::Glyph8x8(220)[y], y >= 4 ? 0xFF : 0x00);
}

// Every line character that has an arm towards an edge must meet, pixel for pixel, the
// characters that have the matching arm from the other side, so frames drawn from them are
// unbroken.
template <int H, class GlyphOf>
void ExpectLinesJoin(GlyphOf glyph_of) {
  using pc::font::blocks::LineArms;
  for (int a = 179; a <= 218; ++a) {
    for (int b = 179; b <= 218; ++b) {
      const auto& arms_a = LineArms[a - 179];
      const auto& arms_b = LineArms[b - 179];
      const auto ga = glyph_of(static_cast<unsigned char>(a));
      const auto gb = glyph_of(static_cast<unsigned char>(b));
      if (arms_a.right != 0 && arms_a.right == arms_b.left) {
        for (int y = 0; y < H; ++y)
          EXPECT_EQ(Pixel(ga, 7, y), Pixel(gb, 0, y)) << a << " beside " << b << " row " << y;
      }
      if (arms_a.down != 0 && arms_a.down == arms_b.up) {
        for (int x = 0; x < 8; ++x)
          EXPECT_EQ(Pixel(ga, x, H - 1), Pixel(gb, x, 0)) << a << " above " << b;
      }
      // An edge without an arm is clear.
      if (arms_a.right == 0) {
        for (int y = 0; y < H; ++y) EXPECT_FALSE(Pixel(ga, 7, y)) << a;
      }
      if (arms_a.up == 0) {
        for (int x = 0; x < 8; ++x) EXPECT_FALSE(Pixel(ga, x, 0)) << a;
      }
    }
  }
}

TEST(Fonts, LineCharactersJoinTheirNeighbours) {
  ExpectLinesJoin<8>([](unsigned char c) { return pc::Glyph8x8(c); });
  ExpectLinesJoin<16>([](unsigned char c) { return pc::Glyph8x16(c); });
}

TEST(Fonts, DoubleCornersAreOpenInside) {
  // The top-left double corner: the outer lines turn the corner, the inner ones meet
  // without running on into the cell's inside.
  const pc::Glyph8& corner = pc::Glyph8x8(201);
  EXPECT_EQ(corner[2], 0x3F);  // ..######
  EXPECT_EQ(corner[3], 0x20);  // ..#.....
  EXPECT_EQ(corner[5], 0x27);  // ..#..###
  EXPECT_EQ(corner[7], 0x24);  // ..#..#..
}

}  // namespace
