/*
 * Makes each 8 x 16 glyph by doubling every 8 x 8 row, for all 256 codes on first use.
 */
#include "platform/font8x16.h"

#include "platform/font8x8.h"

namespace pc {

const Glyph16& Glyph8x16(unsigned char code) {
  static const std::array<Glyph16, 256> font = [] {
    std::array<Glyph16, 256> f{};
    for (int c = 0; c < 256; ++c)
      for (int r = 0; r < 16; ++r) f[c][r] = Glyph8x8(static_cast<unsigned char>(c))[r / 2];
    return f;
  }();
  return font[code];
}

}  // namespace pc
