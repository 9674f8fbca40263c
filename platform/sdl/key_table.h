// Translation of real key presses (SDL key symbols with their modifiers) into the codes a
// PC keyboard delivers: a character, or an extended key that reads as 0 and a scan code.
//
// Printable characters come from the key symbol, which follows the keyboard layout for
// letters and digits; the shifted symbols are those of the US layout. One key press gives
// exactly one PC key, so the window reads only key-down events and never text input.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/pc_types.h"

namespace pc::window {

// Which lock key swaps the plain and the shifted column of a row.
enum class LockKey : std::uint8_t { None, Caps, Num };

// One real key and what it gives alone, with Shift, with Ctrl and with Alt. A column that
// is NoKey means the combination gives nothing.
struct KeyRow {
  SDL_Keycode sym;
  KeyCode plain;
  KeyCode shifted;
  KeyCode control;
  KeyCode alt;
  LockKey lock = LockKey::None;
};

// Character 0 alone is never delivered by a key we translate, so it marks an empty column.
inline constexpr KeyCode NoKey{0, false};

// The PC code of a key press, or nothing for keys the PC keyboard has no code for (and for
// modifier keys on their own). Alt wins over Ctrl, Ctrl over Shift; Caps Lock swaps the
// case of letters, Num Lock turns the keypad's cursor keys into digits.
std::optional<KeyCode> TranslateKey(SDL_Keycode sym, Uint16 modifiers);

}  // namespace pc::window
