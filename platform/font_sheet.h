// SPDX-License-Identifier: MIT
// Compile-time reading of the fonts' glyph sheets. A sheet is text in which glyphs stand
// side by side, each as `Rows` lines of eight characters, '#' a set pixel and '.' a clear
// one, neighbours separated by one blank; strips of glyphs are separated by empty lines.
// Anything else in a sheet is a compile error, since the parse runs in a constant
// expression and throws on bad input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace pc::font {

template <int Rows>
using GlyphRows = std::array<std::uint8_t, Rows>;

template <int Rows, std::size_t Count>
struct Sheet {
  std::array<GlyphRows<Rows>, Count> glyphs{};
  std::size_t count = 0;  // glyphs found in the sheet
};

// Glyph rows of `sheet`; the number of glyphs must be exactly Count.
template <int Rows, std::size_t Count>
constexpr Sheet<Rows, Count> ParseSheet(std::string_view sheet) {
  Sheet<Rows, Count> out;
  std::size_t pos = 0;
  int row = 0;                  // line within the current strip
  std::size_t strip_first = 0;  // index of the strip's first glyph
  std::size_t strip_width = 0;  // glyphs in the strip's first line
  while (pos <= sheet.size()) {
    std::size_t end = sheet.find('\n', pos);
    if (end == std::string_view::npos) end = sheet.size();
    const std::string_view line = sheet.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty()) {
      if (row != 0) throw std::logic_error("glyph sheet: strip with too few rows");
      continue;
    }
    if ((line.size() + 1) % 9 != 0) throw std::logic_error("glyph sheet: ragged line");
    const std::size_t width = (line.size() + 1) / 9;
    if (row == 0) {
      strip_first = out.count;
      strip_width = width;
      if (out.count + width > Count) throw std::logic_error("glyph sheet: too many glyphs");
      out.count += width;
    } else if (width != strip_width) {
      throw std::logic_error("glyph sheet: lines of a strip differ in length");
    }
    for (std::size_t g = 0; g < width; ++g) {
      std::uint8_t bits = 0;
      for (std::size_t c = 0; c < 8; ++c) {
        const char ch = line[g * 9 + c];
        if (ch == '#') {
          bits = static_cast<std::uint8_t>(bits | (0x80u >> c));
        } else if (ch != '.') {
          throw std::logic_error("glyph sheet: pixel neither '#' nor '.'");
        }
      }
      if (g + 1 < width && line[g * 9 + 8] != ' ')
        throw std::logic_error("glyph sheet: glyphs not separated by a blank");
      out.glyphs[strip_first + g][static_cast<std::size_t>(row)] = bits;
    }
    row = (row + 1) % Rows;
  }
  if (row != 0) throw std::logic_error("glyph sheet: last strip incomplete");
  if (out.count != Count) throw std::logic_error("glyph sheet: too few glyphs");
  return out;
}

}  // namespace pc::font
