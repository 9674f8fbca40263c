// Translation of real key presses into the codes a PC keyboard delivers: a character, or an
// extended key that reads as 0 and a scan code. Every front end with a real keyboard (the
// window, the web page) maps its own key events to a `Key` and asks this one table, so the
// same key press gives the same PC code everywhere.
//
// A `Key` names a key by what it is on a US keyboard. Letters follow the keyboard layout
// (the backend passes the letter the layout puts on the key), everything else is the key's
// place; the shifted symbols are those of the US layout. One key press gives exactly one
// PC key.
#pragma once

#include <cstdint>
#include <optional>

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

}  // namespace pc::display
