// SPDX-License-Identifier: MIT
// Real key presses and the PC codes the program receives for them.
#include "platform/sdl/key_table.h"

#include <gtest/gtest.h>

#include "tests/support/key_codes.h"

namespace pc::window {
namespace {

using vtest::C;
using vtest::S;

// A key of a US keyboard: its symbol and its place.
SDL_Keysym Us(SDL_Keycode sym, Uint16 mod) {
  // Zeroed first, so that the fields not set below hold the same values in each run.
  SDL_Keysym keysym{};
  // Stays the unshifted symbol even when mod holds Shift. TranslateKey itself has to turn SDLK_1
  // with KMOD_LSHIFT into '!'.
  keysym.sym = sym;
  keysym.mod = mod;
  // SDL's key codes for letters are their lower-case ASCII values, so a plain range check finds
  // them.
  if (sym >= 'a' && sym <= 'z') {
    // SDL numbers the scancodes A to Z without gaps, so the distance from 'a' carries over: 'k' is
    // 10 further on, which gives SDL_SCANCODE_K.
    keysym.scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (sym - 'a'));
  } else {
    // SDL's own table of a US keyboard, which needs no video initialised.
    keysym.scancode = SDL_GetScancodeFromName(SDL_GetKeyName(sym));
  }
  // A name that SDL does not find leaves SDL_SCANCODE_UNKNOWN here without an error, which matters
  // when adding a row for an unusual key.
  return keysym;
}

// One press as a symbol and modifier state. There is no typed text, so these rows cover what can
// be worked out from the key alone.
struct Case {
  const char* what;
  SDL_Keycode sym;
  // Includes the locks as well as the held keys, since KMOD_CAPS and KMOD_NUM change the result
  // too.
  Uint16 mod;
  std::optional<KeyCode> expected;
};

// Shift reverses a lock: Caps Lock with Shift gives 'x', and keypad 8 with Num Lock and Shift
// gives the arrow, 72. Ctrl letters count from 1, so O, the 15th letter, gives C(15); Shift+Tab is
// S(15), the same number with the other extended flag. Alt is looked at before Shift and Caps
// Lock. Unshifted function keys run upwards from 59, so F10 is 59 + 9 = 68.
const Case Cases[] = {
    {"letter", SDLK_a, KMOD_NONE, C('a')},
    {"shifted letter", SDLK_a, KMOD_LSHIFT, C('A')},
    {"caps lock letter", SDLK_x, KMOD_CAPS, C('X')},
    {"caps lock and shift", SDLK_x, KMOD_CAPS | KMOD_RSHIFT, C('x')},
    {"caps lock leaves digits", SDLK_5, KMOD_CAPS, C('5')},
    {"shifted digit", SDLK_1, KMOD_LSHIFT, C('!')},
    {"shifted punctuation", SDLK_6, KMOD_LSHIFT, C('^')},
    {"ctrl letter first", SDLK_a, KMOD_LCTRL, C(1)},
    {"ctrl letter last", SDLK_z, KMOD_RCTRL, C(26)},
    {"ctrl+o is the code of shift+tab", SDLK_o, KMOD_LCTRL, C(15)},
    {"alt+k leaves the form", SDLK_k, KMOD_LALT, S(37)},
    {"alt+g draws", SDLK_g, KMOD_LALT, S(34)},
    {"alt+r angle unit", SDLK_r, KMOD_LALT, S(19)},
    {"alt+z zoom", SDLK_z, KMOD_LALT, S(44)},
    {"alt+q", SDLK_q, KMOD_LALT, S(16)},
    {"alt+m", SDLK_m, KMOD_LALT, S(50)},
    {"right alt counts as alt", SDLK_k, KMOD_RALT, S(37)},
    {"alt wins over shift and caps", SDLK_k, KMOD_LALT | KMOD_LSHIFT | KMOD_CAPS, S(37)},
    {"enter", SDLK_RETURN, KMOD_NONE, C(13)},
    {"keypad enter", SDLK_KP_ENTER, KMOD_NUM, C(13)},
    {"tab", SDLK_TAB, KMOD_NONE, C(9)},
    {"shift+tab", SDLK_TAB, KMOD_LSHIFT, S(15)},
    {"esc", SDLK_ESCAPE, KMOD_NONE, C(27)},
    {"backspace", SDLK_BACKSPACE, KMOD_NONE, C(8)},
    {"space", SDLK_SPACE, KMOD_NONE, C(' ')},
    {"left", SDLK_LEFT, KMOD_NONE, S(75)},
    {"right", SDLK_RIGHT, KMOD_NONE, S(77)},
    {"up", SDLK_UP, KMOD_NONE, S(72)},
    {"down", SDLK_DOWN, KMOD_NONE, S(80)},
    {"shifted arrow stays an arrow", SDLK_UP, KMOD_LSHIFT, S(72)},
    {"home", SDLK_HOME, KMOD_NONE, S(71)},
    {"end", SDLK_END, KMOD_NONE, S(79)},
    {"page up", SDLK_PAGEUP, KMOD_NONE, S(73)},
    {"page down", SDLK_PAGEDOWN, KMOD_NONE, S(81)},
    {"delete", SDLK_DELETE, KMOD_NONE, S(83)},
    {"f1", SDLK_F1, KMOD_NONE, S(59)},
    {"f3", SDLK_F3, KMOD_NONE, S(61)},
    {"f10", SDLK_F10, KMOD_NONE, S(68)},
    {"shift+f1", SDLK_F1, KMOD_LSHIFT, S(84)},
    {"alt+f10", SDLK_F10, KMOD_LALT, S(113)},
    {"keypad plus", SDLK_KP_PLUS, KMOD_NONE, C('+')},
    {"keypad minus", SDLK_KP_MINUS, KMOD_NONE, C('-')},
    {"keypad plus with num lock", SDLK_KP_PLUS, KMOD_NUM, C('+')},
    {"keypad 8 without num lock is up", SDLK_KP_8, KMOD_NONE, S(72)},
    {"keypad 8 with num lock is a digit", SDLK_KP_8, KMOD_NUM, C('8')},
    {"shift undoes num lock", SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT, S(72)},
    {"keypad period without num lock is delete", SDLK_KP_PERIOD, KMOD_NONE, S(83)},
    {"keypad 5 without num lock gives nothing", SDLK_KP_5, KMOD_NONE, std::nullopt},
    {"shift alone gives nothing", SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
    {"ctrl alone gives nothing", SDLK_LCTRL, KMOD_LCTRL, std::nullopt},
    {"f11 is the window's", SDLK_F11, KMOD_NONE, std::nullopt},
    {"print screen is the window's", SDLK_PRINTSCREEN, KMOD_NONE, std::nullopt},
    {"alt+enter is the window's", SDLK_RETURN, KMOD_LALT, std::nullopt},
    {"ctrl+digit has no code", SDLK_1, KMOD_LCTRL, std::nullopt},
};

TEST(WindowKeys, TranslatesKeysToPcCodes) {
  for (const Case& c : Cases) {
    // Us gives symbol and place from the same US key, so the two agree here.
    const std::optional<KeyCode> got = TranslateKey(Us(c.sym, c.mod));
    // Stops the test at the first row that disagrees, and so keeps the reads of c.expected below
    // from touching an empty value.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
    if (got) {
      EXPECT_EQ(got->code, c.expected->code) << c.what;
      // Without this check Ctrl+O and Shift+Tab would count as the same key.
      EXPECT_EQ(got->extended, c.expected->extended) << c.what;
    }
  }
}

// Every letter gives its own distinct scan code with Alt and a distinct control character.
TEST(WindowKeys, EveryLetterHasDistinctAltAndControlCodes) {
  // Indexed by key code, one slot for each byte value. The two sets are kept apart because the
  // numbers overlap: Ctrl+P and Alt+Q are both 16.
  bool alt_seen[256] = {}, control_seen[256] = {};
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const auto alt = TranslateKey(Us(letter, KMOD_LALT));
    const auto control = TranslateKey(Us(letter, KMOD_LCTRL));
    // Tests for a value before reading the flag. It has to be an ASSERT, since the lines below
    // dereference the result.
    ASSERT_TRUE(alt && alt->extended) << letter;
    ASSERT_TRUE(control && !control->extended) << letter;
    // Looked up before the slot is marked; in the other order each letter would collide with
    // itself.
    EXPECT_FALSE(alt_seen[alt->code]) << letter;
    EXPECT_FALSE(control_seen[control->code]) << letter;
    alt_seen[alt->code] = control_seen[control->code] = true;
  }
}

}  // namespace
}  // namespace pc::window
