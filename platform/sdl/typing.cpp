// SPDX-License-Identifier: MIT
#include "platform/sdl/typing.h"

#include "platform/display/key_table.h"
#include "platform/sdl/key_table.h"

namespace pc::window {

namespace {

// Whether a text is the key symbol's own character in either case: what the right Alt key
// leaves of a press on a layout where it is no AltGr.
bool IsSymbolsOwnText(std::string_view utf8, SDL_Keycode symbol) {
  const std::optional<char32_t> character = display::SingleCharacter(utf8);
  if (!character || symbol <= 0 || symbol >= 0x80) return false;
  const auto lower = [](char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  return lower(*character) == lower(static_cast<char32_t>(symbol));
}

}  // namespace

void Typing::KeyDown(const SDL_Keysym& keysym, std::vector<KeyCode>& keys) {
  Settle();
  text_of_command_ = false;
  const std::optional<display::Key> key = KeyFromSdl(keysym);
  if (!key) return;  // a modifier on its own, or a key the PC keyboard lacks

  display::KeyModifiers modifiers = ModifiersFromSdl(keysym.mod);
  const bool right_alt_only = (keysym.mod & KMOD_RALT) != 0 && (keysym.mod & KMOD_LALT) == 0 &&
                              (keysym.mod & KMOD_CTRL) == 0;
  display::KeyModifiers without_alt = modifiers;
  without_alt.alt = false;
  if (right_alt_only && display::TypesCharacter(*key, without_alt)) {
    right_alt_ = RightAltPress{display::TranslateKey(*key, modifiers), keysym.sym};
    return;
  }
  if (display::TypesCharacter(*key, modifiers)) return;  // its text follows

  if (const std::optional<KeyCode> command = display::TranslateKey(*key, modifiers))
    keys.push_back(*command);
  text_of_command_ = true;
}

void Typing::TextInput(std::string_view utf8, std::vector<KeyCode>& keys) {
  if (text_of_command_) return;
  if (right_alt_) {
    const RightAltPress press = *right_alt_;
    right_alt_.reset();
    if (IsSymbolsOwnText(utf8, press.symbol)) {
      if (press.command) keys.push_back(*press.command);
      text_of_command_ = true;
      return;
    }
  }
  for (const KeyCode key : display::TypedKeys(utf8)) keys.push_back(key);
}

void Typing::Settle() {
  // SDL sends the text of every press that makes one, Alt held or not: a right Alt press
  // without text was a dead key of AltGr's level, whose character comes with the next key.
  right_alt_.reset();
}

}  // namespace pc::window
