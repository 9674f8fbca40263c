// SPDX-License-Identifier: MIT
// SDL key events and the keyboard keys they stand for.
#include "platform/sdl/key_table.h"

#include <utility>

namespace pc::window {

namespace {

using display::Key;

// Every key but the letters by its place: SDL's scan codes name the places of a US keyboard,
// whatever the layout.
constexpr std::pair<SDL_Scancode, Key> SdlKeys[] = {
    {SDL_SCANCODE_1, Key::Digit1},
    {SDL_SCANCODE_2, Key::Digit2},
    {SDL_SCANCODE_3, Key::Digit3},
    {SDL_SCANCODE_4, Key::Digit4},
    {SDL_SCANCODE_5, Key::Digit5},
    {SDL_SCANCODE_6, Key::Digit6},
    {SDL_SCANCODE_7, Key::Digit7},
    {SDL_SCANCODE_8, Key::Digit8},
    {SDL_SCANCODE_9, Key::Digit9},
    {SDL_SCANCODE_0, Key::Digit0},
    {SDL_SCANCODE_MINUS, Key::Minus},
    {SDL_SCANCODE_EQUALS, Key::Equals},
    {SDL_SCANCODE_SPACE, Key::Space},
    {SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket},
    {SDL_SCANCODE_BACKSLASH, Key::Backslash},
    {SDL_SCANCODE_SEMICOLON, Key::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, Key::Quote},
    {SDL_SCANCODE_GRAVE, Key::Backquote},
    {SDL_SCANCODE_COMMA, Key::Comma},
    {SDL_SCANCODE_PERIOD, Key::Period},
    {SDL_SCANCODE_SLASH, Key::Slash},
    {SDL_SCANCODE_RETURN, Key::Enter},
    {SDL_SCANCODE_TAB, Key::Tab},
    {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_BACKSPACE, Key::Backspace},
    {SDL_SCANCODE_UP, Key::Up},
    {SDL_SCANCODE_DOWN, Key::Down},
    {SDL_SCANCODE_LEFT, Key::Left},
    {SDL_SCANCODE_RIGHT, Key::Right},
    {SDL_SCANCODE_HOME, Key::Home},
    {SDL_SCANCODE_END, Key::End},
    {SDL_SCANCODE_PAGEUP, Key::PageUp},
    {SDL_SCANCODE_PAGEDOWN, Key::PageDown},
    {SDL_SCANCODE_INSERT, Key::Insert},
    {SDL_SCANCODE_DELETE, Key::Delete},
    {SDL_SCANCODE_F1, Key::F1},
    {SDL_SCANCODE_F2, Key::F2},
    {SDL_SCANCODE_F3, Key::F3},
    {SDL_SCANCODE_F4, Key::F4},
    {SDL_SCANCODE_F5, Key::F5},
    {SDL_SCANCODE_F6, Key::F6},
    {SDL_SCANCODE_F7, Key::F7},
    {SDL_SCANCODE_F8, Key::F8},
    {SDL_SCANCODE_F9, Key::F9},
    {SDL_SCANCODE_F10, Key::F10},
    {SDL_SCANCODE_KP_7, Key::Keypad7},
    {SDL_SCANCODE_KP_8, Key::Keypad8},
    {SDL_SCANCODE_KP_9, Key::Keypad9},
    {SDL_SCANCODE_KP_4, Key::Keypad4},
    {SDL_SCANCODE_KP_5, Key::Keypad5},
    {SDL_SCANCODE_KP_6, Key::Keypad6},
    {SDL_SCANCODE_KP_1, Key::Keypad1},
    {SDL_SCANCODE_KP_2, Key::Keypad2},
    {SDL_SCANCODE_KP_3, Key::Keypad3},
    {SDL_SCANCODE_KP_0, Key::Keypad0},
    {SDL_SCANCODE_KP_PERIOD, Key::KeypadPeriod},
    {SDL_SCANCODE_KP_PLUS, Key::KeypadPlus},
    {SDL_SCANCODE_KP_MINUS, Key::KeypadMinus},
    {SDL_SCANCODE_KP_MULTIPLY, Key::KeypadMultiply},
    {SDL_SCANCODE_KP_DIVIDE, Key::KeypadDivide},
    {SDL_SCANCODE_KP_ENTER, Key::KeypadEnter},
};

// Checked while compiling, so an edit to the table that breaks the rule stops the build.
static_assert(display::EveryKeyOnce(SdlKeys));

}  // namespace

// Three tries in a fixed order: the letter the layout gives, the letter at that place, then the
// table. The symbol must come first: on a French layout the key at the semicolon's place has the
// symbol 'm' and becomes the M key, where the table alone would make it Semicolon. On a Russian
// layout the key at Q's place has a Cyrillic symbol, so the second step counts from A: 20 - 4 =
// 16, and 'a' + 16 is 'q'.
std::optional<display::Key> KeyFromSdl(const SDL_Keysym& keysym) {
  // The key symbol follows the layout: a letter there names the key (Alt+Z is the key
  // marked Z on a German keyboard).
  if (keysym.sym >= 'a' && keysym.sym <= 'z')
    return display::LetterKey(static_cast<char>(keysym.sym));
  // A layout without Latin letters on its letter keys: the key's place.
  if (keysym.scancode >= SDL_SCANCODE_A && keysym.scancode <= SDL_SCANCODE_Z)
    return display::LetterKey(static_cast<char>('a' + (keysym.scancode - SDL_SCANCODE_A)));
  // Only the place is compared here, so the top row's 1 key is Digit1 even on a Czech layout,
  // where it types '+'.
  for (const auto& [place, key] : SdlKeys)
    if (place == keysym.scancode) return key;
  // In Typing::KeyDown an empty result means that no command is sent, while text arriving after
  // the press is still typed.
  return std::nullopt;
}

// Each SDL mask used here for Shift, Ctrl and Alt covers the left and the right key. The side is
// lost in the result, so Typing::KeyDown tests the raw bits itself to tell the right Alt from the
// left.
display::KeyModifiers ModifiersFromSdl(Uint16 modifiers) {
  return {.shift = (modifiers & KMOD_SHIFT) != 0,
          .control = (modifiers & KMOD_CTRL) != 0,
          .alt = (modifiers & KMOD_ALT) != 0,
          .caps_lock = (modifiers & KMOD_CAPS) != 0,
          .num_lock = (modifiers & KMOD_NUM) != 0};
}

std::optional<KeyCode> TranslateKey(const SDL_Keysym& keysym) {
  const std::optional<display::Key> key = KeyFromSdl(keysym);
  // Empty for a key without a PC counterpart; the key may be dereferenced only after this test.
  if (!key) return std::nullopt;
  return display::TranslateKey(*key, ModifiersFromSdl(keysym.mod));
}

}  // namespace pc::window
