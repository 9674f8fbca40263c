// SPDX-License-Identifier: MIT
// The 8 x 16 cell font of the text screen, for front ends that draw the text screen
// themselves: printable ASCII drawn for the taller cell, the arrows, the degree sign and the
// shade, block and line characters 176-223. Codes without a glyph are blank. One byte a row,
// bit 7 the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

using Glyph16 = std::array<std::uint8_t, 16>;

const Glyph16& Glyph8x16(unsigned char code);

}  // namespace pc
