// The page's key events (DOM code, key and modifiers) and the PC codes the program receives.
#include "platform/web/dom_keys.h"

#include <gtest/gtest.h>

namespace pc::web {
namespace {

// Takes an int so that a row can give a letter or a number, as in C('a') and C(13).
constexpr KeyCode C(int c) {
  return KeyCode::Char(static_cast<std::uint8_t>(c));
}
constexpr KeyCode S(int s) {
  return KeyCode::Scan(static_cast<std::uint8_t>(s));
}

// `what` names the row in a failure message, and an `expected` of nullopt means that the event
// must give the program no key.
struct Case {
  const char* what;
  const char* code;
  const char* key;
  int modifiers;
  std::optional<KeyCode> expected;
};

// `code` names the key's place and `key` what the layout makes of it. KeyY with "z" must give 'z',
// and with Alt 44, the scan code of Z rather than Y. When `key` is no plain letter, Alt falls back
// on the place: KeyG gives 34. Numpad8 is a digit or a cursor key by `key` alone, with no Num Lock
// bit passed. The last rows hold incomplete or odd names, such as "Key" with no letter after it,
// which must give no code.
const Case Cases[] = {
    {"letter", "KeyA", "a", 0, C('a')},
    {"shifted letter", "KeyA", "A", ModShift, C('A')},
    {"caps lock", "KeyX", "X", ModCapsLock, C('X')},
    {"the layout's letter wins over the place", "KeyY", "z", 0, C('z')},
    {"alt+letter by the layout", "KeyY", "z", ModAlt, S(44)},
    {"alt+letter whose key is no letter", "KeyG", "\xC2\xA9", ModAlt, S(34)},
    {"alt+k", "KeyK", "k", ModAlt, S(37)},
    {"alt+r", "KeyR", "r", ModAlt, S(19)},
    {"digit", "Digit5", "5", 0, C('5')},
    {"plus on the main row", "Equal", "+", ModShift, C('+')},
    {"minus on the main row", "Minus", "-", 0, C('-')},
    {"keypad plus", "NumpadAdd", "+", 0, C('+')},
    {"keypad minus", "NumpadSubtract", "-", 0, C('-')},
    {"keypad digit with num lock", "Numpad8", "8", 0, C('8')},
    {"keypad cursor key without num lock", "Numpad8", "ArrowUp", 0, S(72)},
    {"keypad, shift applied by the browser", "Numpad4", "ArrowLeft", ModShift, S(75)},
    {"keypad enter", "NumpadEnter", "Enter", 0, C(13)},
    {"f1", "F1", "F1", 0, S(59)},
    {"f2", "F2", "F2", 0, S(60)},
    {"f3", "F3", "F3", 0, S(61)},
    {"left", "ArrowLeft", "ArrowLeft", 0, S(75)},
    {"right", "ArrowRight", "ArrowRight", 0, S(77)},
    {"up", "ArrowUp", "ArrowUp", 0, S(72)},
    {"down", "ArrowDown", "ArrowDown", 0, S(80)},
    {"page up", "PageUp", "PageUp", 0, S(73)},
    {"page down", "PageDown", "PageDown", 0, S(81)},
    {"home", "Home", "Home", 0, S(71)},
    {"end", "End", "End", 0, S(79)},
    {"delete", "Delete", "Delete", 0, S(83)},
    {"backspace", "Backspace", "Backspace", 0, C(8)},
    {"tab", "Tab", "Tab", 0, C(9)},
    {"shift+tab", "Tab", "Tab", ModShift, S(15)},
    {"esc", "Escape", "Escape", 0, C(27)},
    {"enter", "Enter", "Enter", 0, C(13)},
    {"space", "Space", " ", 0, C(' ')},
    {"shifted digit is the US symbol", "Digit6", "^", ModShift, C('^')},
    {"f12 has no PC code", "F12", "F12", 0, std::nullopt},
    {"print screen is the page's", "PrintScreen", "PrintScreen", 0, std::nullopt},
    {"a modifier alone", "ShiftLeft", "Shift", ModShift, std::nullopt},
    {"a key of another keyboard", "IntlBackslash", "<", 0, std::nullopt},
    {"an empty event", "", "", 0, std::nullopt},
    {"a code that is only a prefix", "Key", "", 0, std::nullopt},
    {"a letter code of a non-letter", "Key1", "", 0, std::nullopt},
};

TEST(WebKeys, TranslatesPageKeysToPcCodes) {
  for (const Case& c : Cases) {
    const std::optional<KeyCode> got = TranslateDomKey(c.code, c.key, c.modifiers);
    // An ASSERT, because a row where only one side has a value would make the comparisons below
    // read an empty optional.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
    if (got) {
      EXPECT_EQ(got->code, c.expected->code) << c.what;
      // The number alone is not enough: 75 is the character 'K' and also the scan code of the left
      // arrow.
      EXPECT_EQ(got->extended, c.expected->extended) << c.what;
    }
  }
}

}  // namespace
}  // namespace pc::web
