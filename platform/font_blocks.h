// SPDX-License-Identifier: MIT
// The shade, line and block characters 176-223 of the PC code page, generated for any cell
// height from a table of what each character shows, so that both fonts draw them alike and
// the lines of neighbouring cells join.
#pragma once

#include <array>
#include <cstdint>

namespace pc::font {

inline constexpr unsigned char FirstBlockCode = 176;
inline constexpr unsigned char LastBlockCode = 223;

namespace blocks {

// Arms of a line character: 0 none, 1 single, 2 double.
struct Arms {
  std::uint8_t up, down, left, right;
};

// 179 to 218, in code order.
inline constexpr Arms LineArms[] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0},  // 179-182
    {0, 2, 1, 0}, {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0},  // 183-186
    {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0},  // 187-190
    {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1},  // 191-194
    {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2},  // 195-198
    {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2},  // 199-202
    {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2},  // 203-206
    {1, 0, 2, 2}, {2, 0, 1, 1}, {0, 1, 2, 2}, {0, 2, 1, 1},  // 207-210
    {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2}, {0, 2, 0, 1},  // 211-214
    {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},  // 215-218
};
static_assert(sizeof LineArms / sizeof LineArms[0] == 218 - 179 + 1);

template <int H>
struct Cell {
  std::array<std::uint8_t, H> rows{};
  constexpr void Set(int x, int y) {
    rows[static_cast<std::size_t>(y)] =
        static_cast<std::uint8_t>(rows[static_cast<std::size_t>(y)] | (0x80u >> x));
  }
  constexpr void Row(int y, int x1, int x2) {
    for (int x = x1; x <= x2; ++x) Set(x, y);
  }
  constexpr void Column(int x, int y1, int y2) {
    for (int y = y1; y <= y2; ++y) Set(x, y);
  }
};

// A line character. Single lines run through column 3 and the middle row m; double lines
// through columns 2 and 5 and rows m-1 and m+2 (an even gap, so a double line is symmetric
// in the cell). Where double lines meet, the inner lines stop at each other and the outer
// ones turn the corner, as in a drawn frame.
template <int H>
constexpr std::array<std::uint8_t, H> LineGlyph(Arms a) {
  constexpr int s = 3, l = 2, r = 5;   // single, left and right double columns
  constexpr int m = H / 2 - 1;         // single row
  constexpr int t = m - 1, b = m + 2;  // top and bottom double rows
  Cell<H> cell;
  const bool vdouble = a.up == 2 || a.down == 2;
  const bool hdouble = a.left == 2 || a.right == 2;
  // Horizontal arms.
  if (a.left == 1) cell.Row(m, 0, a.up == 2 && a.down == 2 ? l : (vdouble ? r : s));
  if (a.right == 1) cell.Row(m, a.up == 2 && a.down == 2 ? r : (vdouble ? l : s), 7);
  if (a.left == 2) {
    cell.Row(t, 0, a.up == 2 ? l : a.down == 2 ? r : s);
    cell.Row(b, 0, a.down == 2 ? l : a.up == 2 ? r : s);
  }
  if (a.right == 2) {
    cell.Row(t, a.up == 2 ? r : a.down == 2 ? l : s, 7);
    cell.Row(b, a.down == 2 ? r : a.up == 2 ? l : s, 7);
  }
  // Vertical arms.
  if (a.up == 1) cell.Column(s, 0, a.left == 2 && a.right == 2 ? t : (hdouble ? b : m));
  if (a.down == 1) cell.Column(s, a.left == 2 && a.right == 2 ? b : (hdouble ? t : m), H - 1);
  if (a.up == 2) {
    cell.Column(l, 0, a.left == 2 ? t : a.right == 2 ? b : m);
    cell.Column(r, 0, a.right == 2 ? t : a.left == 2 ? b : m);
  }
  if (a.down == 2) {
    cell.Column(l, a.left == 2 ? b : a.right == 2 ? t : m, H - 1);
    cell.Column(r, a.right == 2 ? b : a.left == 2 ? t : m, H - 1);
  }
  return cell.rows;
}

// Shades 176-178: a quarter, a half and three quarters of the pixels set, evenly spread.
template <int H>
constexpr std::array<std::uint8_t, H> ShadeGlyph(int level) {
  constexpr std::uint8_t BlockRows[3][2] = {{0x88, 0x22}, {0xAA, 0x55}, {0xEE, 0xBB}};
  std::array<std::uint8_t, H> rows{};
  for (int y = 0; y < H; ++y) rows[static_cast<std::size_t>(y)] = BlockRows[level][y % 2];
  return rows;
}

}  // namespace blocks

// The glyph of `code` (176-223) for a cell of H rows.
template <int H>
constexpr std::array<std::uint8_t, H> BlockGlyph(unsigned char code) {
  std::array<std::uint8_t, H> rows{};
  if (code >= 176 && code <= 178) return blocks::ShadeGlyph<H>(code - 176);
  if (code >= 179 && code <= 218) return blocks::LineGlyph<H>(blocks::LineArms[code - 179]);
  for (int y = 0; y < H; ++y) {
    std::uint8_t bits = 0;
    switch (code) {
      case 219:
        bits = 0xFF;
        break;  // full block
      case 220:
        bits = y >= H / 2 ? 0xFF : 0;
        break;  // lower half
      case 221:
        bits = 0xF0;
        break;  // left half
      case 222:
        bits = 0x0F;
        break;  // right half
      case 223:
        bits = y < H / 2 ? 0xFF : 0;
        break;  // upper half
      default:
        break;
    }
    rows[static_cast<std::size_t>(y)] = bits;
  }
  return rows;
}

}  // namespace pc::font
