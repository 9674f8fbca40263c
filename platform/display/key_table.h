// SPDX-License-Identifier: MIT
// Translation of real key presses into the codes a PC keyboard delivers: a character, or an
// extended key that reads as 0 and a scan code. Every front end with a real keyboard (the
// window, the web page) maps its own key events to a `Key` and asks this one table, so the
// same key press gives the same PC code everywhere.
//
// Characters come from the user's keyboard layout, commands from the key. A key press that
// types (a plain or shifted press of a key with a character) reaches the program as the
// character the layout made of it, which the backend reads from its text input
// (`TypedKeys`). Every other press, and Alt and Ctrl combinations, is translated by the
// key: a `Key` names a key by its place on the keyboard, except the letters, which follow
// the letter the layout puts on the key (Alt+Z is the key marked Z). The table's character
// columns are those of a US keyboard; the layout's own characters replace them when the
// press types.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/pc_types.h"

namespace pc::display {

enum class Key : std::uint8_t {
  // clang-format off
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0,
  Minus, Equals, Space, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Backquote,
  Comma, Period, Slash,
  Enter, Tab, Escape, Backspace,
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
  Keypad7, Keypad8, Keypad9, Keypad4, Keypad5, Keypad6, Keypad1, Keypad2, Keypad3, Keypad0,
  KeypadPeriod, KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadEnter,
  // clang-format on
};
inline constexpr int KeyCount = static_cast<int>(Key::KeypadEnter) + 1;

// Whether a backend's table of key places, pairs of its own key name and a `Key`, names
// every key after the letters exactly once (the letters go by the layout).
template <typename Pairs>
constexpr bool EveryKeyOnce(const Pairs& places) {
  for (int k = static_cast<int>(Key::Z) + 1; k < KeyCount; ++k) {
    int count = 0;
    for (const auto& place : places) count += static_cast<int>(place.second) == k ? 1 : 0;
    if (count != 1) return false;
  }
  return true;
}

// The letter key for 'a'..'z' or 'A'..'Z'; nothing for any other character.
std::optional<Key> LetterKey(char letter);

struct KeyModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool caps_lock = false;
  bool num_lock = false;
};

// The PC code of a key press, or nothing where the PC keyboard has no code for the
// combination. Alt wins over Ctrl, Ctrl over Shift; Caps Lock swaps the case of letters,
// Num Lock turns the keypad's cursor keys into digits (Shift swaps them back).
std::optional<KeyCode> TranslateKey(Key key, KeyModifiers modifiers);

// Whether the press types a character (no Alt, no Ctrl; letters, digits, punctuation, the
// space bar and the keypad's digits with Num Lock): then its character is the layout's.
bool TypesCharacter(Key key, KeyModifiers modifiers);

// The PC keys of a text the keyboard layout typed (UTF-8), one a character. A character the
// screen's code page has no byte for (an e with caron, a Euro sign) gives no key at all, so
// that it can never arrive as a different character; bytes that are no UTF-8 are skipped.
std::vector<KeyCode> TypedKeys(std::string_view utf8);

// The single character of a text (UTF-8), or nothing when the text is empty, longer or no
// UTF-8: tells a typed character ("a", "(") from the name of a key ("Enter", "Dead").
std::optional<char32_t> SingleCharacter(std::string_view utf8);

}  // namespace pc::display
