// SPDX-License-Identifier: MIT
// What the window's key presses and text input give the program: characters as the user's
// keyboard layout types them, every other key by the key table.
//
// SDL reports a press as a key event and, when the press types, a text event right after
// it. A press that types is delivered by its text alone, so a Czech layout's Shift+9 is
// "(" and a dead key followed by a letter one accented letter; commands (arrows, F-keys,
// Enter, Tab, Esc, Backspace, Ctrl and Alt combinations) are delivered at their key event,
// and the text that may follow them is dropped. The right Alt key is AltGr on many layouts:
// a press with it is a character when the layout typed one that the key does not show
// (AltGr+8 is "*" on a Czech keyboard), an Alt command when the text is the key's own
// (Right Alt+G on a US keyboard).
#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/pc_types.h"

namespace pc::window {

class Typing {
 public:
  // A key went down: a command's PC key is appended to `keys` now.
  void KeyDown(const SDL_Keysym& keysym, std::vector<KeyCode>& keys);
  // The layout typed `utf8`: its characters are appended to `keys`, unless the text belongs
  // to a press already delivered as a command.
  void TextInput(std::string_view utf8, std::vector<KeyCode>& keys);
  // The events of the moment are all read: a right Alt press that typed nothing was AltGr's
  // dead key, and gives nothing.
  void Settle();

 private:
  // The text that follows belongs to a command already delivered.
  bool text_of_command_ = false;
  // A press with the right Alt key whose text decides what it is: its Alt command (none for
  // a combination that has no PC code), and the key symbol, which is what the text reads
  // when the key is no AltGr.
  struct RightAltPress {
    std::optional<KeyCode> command;
    SDL_Keycode symbol = SDLK_UNKNOWN;
  };
  std::optional<RightAltPress> right_alt_;
};

}  // namespace pc::window
