// SPDX-License-Identifier: MIT
// Small value types of the PC: text attributes, screen cells, key codes, colours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

// A text attribute: bits 0-3 foreground, 4-6 background, bit 7 blink.
struct TextAttribute {
  std::uint8_t value = 0x07;

  constexpr TextAttribute() = default;
  constexpr explicit TextAttribute(std::uint8_t v) : value(v) {}
  constexpr int Foreground() const { return value & 0x0F; }
  constexpr int Background() const { return (value >> 4) & 0x07; }
  constexpr bool Blink() const { return (value & 0x80) != 0; }
  constexpr TextAttribute WithBackground(int colour) const {
    return TextAttribute(static_cast<std::uint8_t>((value & 0x8F) | ((colour & 0x07) << 4)));
  }
  friend constexpr bool operator==(TextAttribute, TextAttribute) = default;
};

// One cell of the text screen: a code-page byte and its attribute.
struct ScreenCell {
  std::uint8_t character = ' ';
  TextAttribute attribute{};
  friend constexpr bool operator==(ScreenCell, ScreenCell) = default;
};

// A key as the keyboard delivers it: a character, or an extended key (no character) that
// reads as 0 followed by its scan code.
struct KeyCode {
  std::uint8_t code = 0;
  bool extended = false;

  static constexpr KeyCode Char(std::uint8_t c) { return {c, false}; }
  static constexpr KeyCode Scan(std::uint8_t s) { return {s, true}; }
  friend constexpr bool operator==(KeyCode, KeyCode) = default;
};

// PC scan codes the program knows by name.
namespace scan {
inline constexpr std::uint8_t ShiftTab = 15, AltR = 19, AltG = 34, AltK = 37, AltZ = 44, F1 = 59,
                              F2 = 60, F3 = 61, F10 = 68, Home = 71, Up = 72, PgUp = 73, Left = 75,
                              Right = 77, End = 79, Down = 80, PgDn = 81, Ins = 82, Del = 83;
// F1 to F10 with Shift, Ctrl and Alt: three more runs of ten after the plain ones.
inline constexpr std::uint8_t ShiftF1 = 84, CtrlF1 = 94, AltF1 = 104;
// The cursor keys with Ctrl, and Alt with the keys of the digit row, 1 to 0, then - and =.
inline constexpr std::uint8_t CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117, CtrlPgDn = 118,
                              CtrlHome = 119, AltDigit1 = 120, AltMinus = 130, AltEquals = 131,
                              CtrlPgUp = 132;

// The scan code of each letter key, A to Z, by its place on the keyboard; Alt with the
// letter delivers it.
inline constexpr std::array<std::uint8_t, 26> Letters = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                         36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                         31, 20, 22, 47, 17, 45, 21, 44};
constexpr std::uint8_t OfLetter(char upper_case_letter) {
  return Letters[static_cast<std::size_t>(upper_case_letter - 'A')];
}
static_assert(OfLetter('G') == AltG && OfLetter('K') == AltK && OfLetter('R') == AltR &&
              OfLetter('Z') == AltZ);
}  // namespace scan

// The standard 16-colour palette by number.
enum Colour : int {
  Black = 0,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  LightGray,
  DarkGray,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  White
};

inline constexpr int TextColumns = 80;
inline constexpr int TextRows = 25;

}  // namespace pc
