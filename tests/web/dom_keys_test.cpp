// SPDX-License-Identifier: MIT
// The page's key events (DOM code, key and modifiers) and the PC codes the program receives.
#include "platform/web/dom_keys.h"

#include <gtest/gtest.h>

#include <span>

#include "tests/support/key_codes.h"

namespace pc::web {
namespace {

using vtest::C;
using vtest::S;

// Feeds browser key events through TranslateDomKey and compares the results with tables of
// expected PC keys. A row holds one event as three values, the key's code, the key's text or name
// and the modifier bits, plus the PC key it should give, or nullopt when the program should
// receive nothing. ExpectTranslations walks a table and both tests call it, one with the general
// table and one with the Czech and German events. The rows share no state, so their order does not
// matter.
struct Case {
  const char* what;
  // Decides where the text cannot: keypad plus and main-row plus both carry "+", and an Alt press
  // whose key is no letter falls back to this place.
  const char* code;
  // Either the typed text in UTF-8 or a key name such as "ArrowUp" or "Dead". Numpad8 shows why
  // both forms matter: "8" gives the digit, "ArrowUp" gives scan code 72.
  const char* key;
  // Mod bits joined with |. Shift and Caps Lock are already applied in the key text, so "A" with
  // ModShift must stay 'A' and not be shifted again.
  int modifiers;
  // An empty value means that no key is delivered, which is different from a key whose code is 0.
  std::optional<KeyCode> expected;
};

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
    {"the key a US keyboard lacks types its character", "IntlBackslash", "<", 0, C('<')},
    {"an empty event", "", "", 0, std::nullopt},
    {"a code that is only a prefix", "Key", "", 0, std::nullopt},
    {"a letter code of a non-letter", "Key1", "", 0, std::nullopt},
};

// The events Chromium sends on Linux for a Czech and a German keyboard: `key` is what the
// layout typed, `code` the key's place on a US keyboard.
const Case LayoutCases[] = {
    {"cz: ( is Shift and the key right of the U", "BracketRight", "(", ModShift, C('(')},
    {"cz: ) on the same key", "BracketRight", ")", 0, C(')')},
    {"cz: + on the key of the 1", "Digit1", "+", 0, C('+')},
    {"cz: digits with Shift", "Digit1", "1", ModShift, C('1')},
    {"cz: * with AltGr", "Digit8", "*", ModAltGraph, C('*')},
    {"cz: / with Shift on the key of the [", "BracketLeft", "/", ModShift, C('/')},
    {"cz: - on the key of the /", "Slash", "-", 0, C('-')},
    {"cz: ^ after its dead key", "Digit3", "^", ModAltGraph, C('^')},
    {"cz: AltGr+G is a character, not Alt+G", "KeyG", "]", ModAltGraph, C(']')},
    {"cz: AltGr reported as Ctrl+Alt too", "KeyG", "]", ModAltGraph | ModControl | ModAlt, C(']')},
    {"cz: Alt+Z is the key marked Z", "KeyY", "z", ModAlt, S(44)},
    {"cz: Alt and a digit key are Alt+digit", "Digit1", "+", ModAlt, S(120)},
    {"cz: a letter the code page lacks gives nothing", "Digit2", "\xC4\x9B", 0, std::nullopt},
    {"cz: a sign that shares a control code's byte gives nothing", "Quote", "\xC2\xA7", 0,
     std::nullopt},
    {"cz: an accented letter the code page has", "Digit0", "\xC3\xA9", 0, C(0x82)},
    {"cz: the first half of an accent gives nothing", "Equal", "Dead", 0, std::nullopt},
    {"de: ( with Shift on the key of the 8", "Digit8", "(", ModShift, C('(')},
    {"de: * with Shift on the key right of the P", "BracketRight", "*", ModShift, C('*')},
    {"de: + on that key", "BracketRight", "+", 0, C('+')},
    {"de: / with Shift on the key of the 7", "Digit7", "/", ModShift, C('/')},
    {"de: z on the key of the Y", "KeyY", "z", 0, C('z')},
    {"de: the sharp s", "Minus", "\xC3\x9F", 0, C(0xE1)},
    {"de: u with umlaut", "BracketLeft", "\xC3\xBC", 0, C(0x81)},
    {"de: @ with AltGr", "KeyQ", "@", ModAltGraph, C('@')},
    {"de: the Euro sign gives nothing", "KeyE", "\xE2\x82\xAC", ModAltGraph, std::nullopt},
    {"de: a dead caret gives nothing", "Backquote", "Dead", 0, std::nullopt},
    {"de: keypad decimal is the layout's comma", "NumpadDecimal", ",", 0, C(',')},
    {"an input method composing", "KeyA", "Process", 0, std::nullopt},
    {"a key name the program does not know", "KeyA", "Unidentified", 0, std::nullopt},
    {"malformed text", "KeyA", "\xC3", 0, std::nullopt},
};

// Must return void, because ASSERT_EQ leaves the function with a plain return. A row that fails
// there ends the walk through its own table, while the other test still runs.
void ExpectTranslations(std::span<const Case> cases) {
  for (const Case& c : cases) {
    const std::optional<KeyCode> got = TranslateDomKey(c.code, c.key, c.modifiers);
    // Guards the reads of c.expected below: if a key came back where none was expected, they would
    // dereference an empty optional.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
    // Two empty values already agree, so there is nothing further to compare.
    if (got) {
      EXPECT_EQ(got->code, c.expected->code) << c.what;
      // The code alone is ambiguous: the up arrow is S(72), and 72 is also the character 'H'. Only
      // this flag tells them apart.
      EXPECT_EQ(got->extended, c.expected->extended) << c.what;
    }
  }
}

TEST(WebKeys, TranslatesPageKeysToPcCodes) {
  ExpectTranslations(Cases);
}

// Here text and place disagree. Digit1 with "+" types '+', but with Alt it becomes Alt+1, code
// 120, taken from the place. AltGr keeps the character even when Ctrl and Alt are reported with
// it. UTF-8 text has to come out as one code-page byte: C3 A9 becomes 0x82, and characters without
// a usable byte give nothing.
TEST(WebKeys, TypesWhatTheLayoutTyped) {
  ExpectTranslations(LayoutCases);
}

}  // namespace
}  // namespace pc::web
