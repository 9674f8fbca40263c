// SDL key symbols and the keyboard keys they stand for.
#include "platform/sdl/key_table.h"

#include <utility>

namespace pc::window {

namespace {

using display::Key;

// Letters are found by their symbol, which is the lower-case character.
constexpr std::pair<SDL_Keycode, Key> SdlKeys[] = {
    {SDLK_1, Key::Digit1},
    {SDLK_2, Key::Digit2},
    {SDLK_3, Key::Digit3},
    {SDLK_4, Key::Digit4},
    {SDLK_5, Key::Digit5},
    {SDLK_6, Key::Digit6},
    {SDLK_7, Key::Digit7},
    {SDLK_8, Key::Digit8},
    {SDLK_9, Key::Digit9},
    {SDLK_0, Key::Digit0},
    {SDLK_MINUS, Key::Minus},
    {SDLK_EQUALS, Key::Equals},
    {SDLK_SPACE, Key::Space},
    {SDLK_LEFTBRACKET, Key::LeftBracket},
    {SDLK_RIGHTBRACKET, Key::RightBracket},
    {SDLK_BACKSLASH, Key::Backslash},
    {SDLK_SEMICOLON, Key::Semicolon},
    {SDLK_QUOTE, Key::Quote},
    {SDLK_BACKQUOTE, Key::Backquote},
    {SDLK_COMMA, Key::Comma},
    {SDLK_PERIOD, Key::Period},
    {SDLK_SLASH, Key::Slash},
    {SDLK_RETURN, Key::Enter},
    {SDLK_TAB, Key::Tab},
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},
    {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},
    {SDLK_HOME, Key::Home},
    {SDLK_END, Key::End},
    {SDLK_PAGEUP, Key::PageUp},
    {SDLK_PAGEDOWN, Key::PageDown},
    {SDLK_INSERT, Key::Insert},
    {SDLK_DELETE, Key::Delete},
    {SDLK_F1, Key::F1},
    {SDLK_F2, Key::F2},
    {SDLK_F3, Key::F3},
    {SDLK_F4, Key::F4},
    {SDLK_F5, Key::F5},
    {SDLK_F6, Key::F6},
    {SDLK_F7, Key::F7},
    {SDLK_F8, Key::F8},
    {SDLK_F9, Key::F9},
    {SDLK_F10, Key::F10},
    {SDLK_KP_7, Key::Keypad7},
    {SDLK_KP_8, Key::Keypad8},
    {SDLK_KP_9, Key::Keypad9},
    {SDLK_KP_4, Key::Keypad4},
    {SDLK_KP_5, Key::Keypad5},
    {SDLK_KP_6, Key::Keypad6},
    {SDLK_KP_1, Key::Keypad1},
    {SDLK_KP_2, Key::Keypad2},
    {SDLK_KP_3, Key::Keypad3},
    {SDLK_KP_0, Key::Keypad0},
    {SDLK_KP_PERIOD, Key::KeypadPeriod},
    {SDLK_KP_PLUS, Key::KeypadPlus},
    {SDLK_KP_MINUS, Key::KeypadMinus},
    {SDLK_KP_MULTIPLY, Key::KeypadMultiply},
    {SDLK_KP_DIVIDE, Key::KeypadDivide},
    {SDLK_KP_ENTER, Key::KeypadEnter},
};

// Each key after the letters has exactly one symbol.
constexpr bool EveryKeyOnce() {
  for (int k = static_cast<int>(Key::Z) + 1; k < display::KeyCount; ++k) {
    int count = 0;
    for (const auto& entry : SdlKeys) count += static_cast<int>(entry.second) == k ? 1 : 0;
    if (count != 1) return false;
  }
  return true;
}
static_assert(EveryKeyOnce());

}  // namespace

std::optional<display::Key> KeyFromSdl(SDL_Keycode sym) {
  if (sym >= 'a' && sym <= 'z') return display::LetterKey(static_cast<char>(sym));
  for (const auto& [sdl, key] : SdlKeys)
    if (sdl == sym) return key;
  return std::nullopt;
}

std::optional<KeyCode> TranslateKey(SDL_Keycode sym, Uint16 modifiers) {
  const std::optional<display::Key> key = KeyFromSdl(sym);
  if (!key) return std::nullopt;
  return display::TranslateKey(*key, {.shift = (modifiers & KMOD_SHIFT) != 0,
                                      .control = (modifiers & KMOD_CTRL) != 0,
                                      .alt = (modifiers & KMOD_ALT) != 0,
                                      .caps_lock = (modifiers & KMOD_CAPS) != 0,
                                      .num_lock = (modifiers & KMOD_NUM) != 0});
}

}  // namespace pc::window
