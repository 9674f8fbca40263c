// SPDX-License-Identifier: MIT
// The 8 x 8 font of the graphics text: printable ASCII, the arrows 24-27, the degree sign
// 248 and the shade, block and line characters 176-223 of the PC code page. Codes without a
// glyph are blank. One byte a row, bit 7 the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

using Glyph8 = std::array<std::uint8_t, 8>;

const Glyph8& Glyph8x8(unsigned char code);

}  // namespace pc
