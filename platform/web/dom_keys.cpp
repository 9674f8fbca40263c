// SPDX-License-Identifier: MIT
// DOM key codes and the keyboard keys they stand for.
#include "platform/web/dom_keys.h"

#include <utility>
#include <vector>

namespace pc::web {

namespace {

using display::Key;

// Letters have no rows, because KeyFromDom settles them before it searches here. The codes name
// places on the keyboard, so Digit1 stays the same key whatever character the layout gives it.
constexpr std::pair<std::string_view, Key> DomKeys[] = {
    {"Digit1", Key::Digit1},
    {"Digit2", Key::Digit2},
    {"Digit3", Key::Digit3},
    {"Digit4", Key::Digit4},
    {"Digit5", Key::Digit5},
    {"Digit6", Key::Digit6},
    {"Digit7", Key::Digit7},
    {"Digit8", Key::Digit8},
    {"Digit9", Key::Digit9},
    {"Digit0", Key::Digit0},
    {"Minus", Key::Minus},
    {"Equal", Key::Equals},
    {"Space", Key::Space},
    {"BracketLeft", Key::LeftBracket},
    {"BracketRight", Key::RightBracket},
    {"Backslash", Key::Backslash},
    {"Semicolon", Key::Semicolon},
    {"Quote", Key::Quote},
    {"Backquote", Key::Backquote},
    {"Comma", Key::Comma},
    {"Period", Key::Period},
    {"Slash", Key::Slash},
    {"Enter", Key::Enter},
    {"Tab", Key::Tab},
    {"Escape", Key::Escape},
    {"Backspace", Key::Backspace},
    {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down},
    {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},
    {"Home", Key::Home},
    {"End", Key::End},
    {"PageUp", Key::PageUp},
    {"PageDown", Key::PageDown},
    {"Insert", Key::Insert},
    {"Delete", Key::Delete},
    {"F1", Key::F1},
    {"F2", Key::F2},
    {"F3", Key::F3},
    {"F4", Key::F4},
    {"F5", Key::F5},
    {"F6", Key::F6},
    {"F7", Key::F7},
    {"F8", Key::F8},
    {"F9", Key::F9},
    {"F10", Key::F10},
    {"Numpad7", Key::Keypad7},
    {"Numpad8", Key::Keypad8},
    {"Numpad9", Key::Keypad9},
    {"Numpad4", Key::Keypad4},
    {"Numpad5", Key::Keypad5},
    {"Numpad6", Key::Keypad6},
    {"Numpad1", Key::Keypad1},
    {"Numpad2", Key::Keypad2},
    {"Numpad3", Key::Keypad3},
    {"Numpad0", Key::Keypad0},
    {"NumpadDecimal", Key::KeypadPeriod},
    {"NumpadAdd", Key::KeypadPlus},
    {"NumpadSubtract", Key::KeypadMinus},
    {"NumpadMultiply", Key::KeypadMultiply},
    {"NumpadDivide", Key::KeypadDivide},
    {"NumpadEnter", Key::KeypadEnter},
};

static_assert(display::EveryKeyOnce(DomKeys));

bool IsKeypadDigit(Key key) {
  // The range relies on Key listing the keypad digits in one run from Keypad7 to Keypad0.
  return (key >= Key::Keypad7 && key <= Key::Keypad0) || key == Key::KeypadPeriod;
}

}  // namespace

std::optional<display::Key> KeyFromDom(std::string_view code, std::string_view key) {
  // A one-byte key may be a letter and then wins over the place: on a French layout the code KeyQ
  // comes with the key "a" and gives A. Names such as "Enter" are longer and go on to the code.
  if (key.size() == 1) {
    if (const std::optional<Key> letter = display::LetterKey(key[0])) return letter;
  }
  constexpr std::string_view LetterPrefix = "Key";
  // Reached when the layout gives no plain letter, as on a Cyrillic one: KeyA is four bytes long,
  // and its last one, 'A', names the key.
  if (code.size() == LetterPrefix.size() + 1 && code.starts_with(LetterPrefix))
    return display::LetterKey(code.back());
  for (const auto& [dom, mapped] : DomKeys)
    if (dom == code) return mapped;
  return std::nullopt;
}

std::optional<KeyCode> TranslateDomKey(std::string_view code, std::string_view key, int modifiers) {
  // AltGr (reported as AltGraph, and on some systems as Ctrl+Alt as well) types characters.
  const bool alt_graph = (modifiers & ModAltGraph) != 0;
  const display::KeyModifiers pressed = {.shift = (modifiers & ModShift) != 0,
                                         .control = (modifiers & ModControl) != 0 && !alt_graph,
                                         .alt = (modifiers & ModAlt) != 0 && !alt_graph,
                                         .caps_lock = (modifiers & ModCapsLock) != 0};
  // A press that types is the character the layout made of it, whatever key made it; the
  // browser has applied Shift, Caps Lock, AltGr, Num Lock and dead keys already.
  const std::optional<char32_t> typed = display::SingleCharacter(key);
  if (typed && !pressed.alt && !pressed.control) {
    const std::vector<KeyCode> keys = display::TypedKeys(key);
    if (keys.empty()) return std::nullopt;
    return keys.front();
  }

  const std::optional<Key> mapped = KeyFromDom(code, key);
  if (!mapped) return std::nullopt;
  // The keypad's keys that come by name are its cursor keys: the browser reports its digits
  // (Num Lock on, or off with Shift) as characters, and has applied Shift already.
  display::KeyModifiers as_key = pressed;
  if (IsKeypadDigit(*mapped)) as_key.shift = false;
  // A key that types but whose event names no character ("Dead" for the first half of an
  // accent, "Unidentified", "Process" while an input method composes) gives nothing now.
  if (display::TypesCharacter(*mapped, as_key)) return std::nullopt;
  return display::TranslateKey(*mapped, as_key);
}

}  // namespace pc::web
