// SPDX-License-Identifier: MIT
// Characters a keyboard layout typed, as the PC keys the program receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/display/key_table.h"

namespace pc::display {
namespace {

// Checks the steps from a key press to the byte a program receives: whether the press types a
// character, whether a key's name is a single character, and which code page byte that character
// becomes. Bytes flattens the keys from TypedKeys into a string for comparison, and fails the test
// if one of them is marked extended, since typed characters must arrive as plain codes.
std::string Bytes(const std::vector<KeyCode>& keys) {
  std::string bytes;
  for (const KeyCode key : keys) {
    EXPECT_FALSE(key.extended);
    bytes += static_cast<char>(key.code);
  }
  return bytes;
}

TEST(TypedKeys, EachCharacterIsItsCodePageByteOrNothing) {
  struct Case {
    const char* what;
    const char* utf8;
    std::string bytes;
  };
  // Malformed input loses just its bad bytes. In "\xE2\x82z" the lead byte promises three bytes,
  // but z cannot continue it, so the cut part vanishes and z stays. "\xC0\xAF" would decode to
  // 0x2F, a slash, yet only the real slash after it counts. F4 90 80 80 would be 0x110000, one
  // past the last code point. The split literals keep the digit after \x80 from being read as part
  // of the hex escape.
  const Case cases[] = {
      {"a formula", "sin(x)*2+1.5/(y-3)^2", "sin(x)*2+1.5/(y-3)^2"},
      {"blank and tilde", " ~", " ~"},
      {"letters of the code page", "\xC3\xA9\xC3\xA1\xC3\xBC\xC3\x9F", "\x82\xA0\x81\xE1"},
      {"the degree sign", "\xC2\xB0", "\xF8"},
      {"Czech letters the code page lacks", "\xC4\x9B\xC5\xA1\xC4\x8D\xC5\x99\xC5\xBE", ""},
      {"a lacking letter among others", "x\xC4\x9By", "xy"},
      {"the Euro sign", "\xE2\x82\xAC", ""},
      {"signs that share control codes' bytes", "\xC2\xA7\xC2\xB6\xE2\x8C\x82", ""},
      {"control characters", "\t\r\x1B\x7F", ""},
      {"a lone continuation byte", "a\x80z", "az"},
      {"a cut sequence", "a\xC3", "a"},
      {"a cut sequence before a character", "\xE2\x82z", "z"},
      {"an overlong slash", "\xC0\xAF/", "/"},
      {"a surrogate", "\xED\xA0\x80.", "."},
      {"beyond Unicode",
       "\xF4\x90\x80\x80"
       "1",
       "1"},
      {"outside the plane of the code page",
       "\xF0\x9F\x98\x80"
       "2",
       "2"},
  };
  for (const Case& c : cases) EXPECT_EQ(Bytes(TypedKeys(c.utf8)), c.bytes) << c.what;
}

// Every byte of the code page above 127 is typed by the character it shows.
TEST(TypedKeys, CodePageCharactersAreTheirOwnBytes) {
  // The counter is an int because an 8-bit one could never pass 0xFF and the loop would not end.
  // The round trip holds only if no two of these 128 entries show the same character.
  for (int byte = 0x80; byte <= 0xFF; ++byte)
    EXPECT_EQ(TypedCodePageByte(CodePage[static_cast<std::size_t>(byte)]), byte) << byte;
}

// Characters are counted, not bytes: "\xC4\x9B" is two bytes but one character, U+011B, while "ab"
// is two. That letter is returned although TypedKeys drops it, so the code page plays no part
// here.
TEST(TypedKeys, SingleCharacterTellsCharactersFromKeyNames) {
  EXPECT_EQ(SingleCharacter("("), U'(');
  EXPECT_EQ(SingleCharacter(" "), U' ');
  EXPECT_EQ(SingleCharacter("\xC4\x9B"), U'\u011B');
  EXPECT_EQ(SingleCharacter("Enter"), std::nullopt);
  EXPECT_EQ(SingleCharacter("Dead"), std::nullopt);
  EXPECT_EQ(SingleCharacter(""), std::nullopt);
  EXPECT_EQ(SingleCharacter("\xC3"), std::nullopt);
  EXPECT_EQ(SingleCharacter("ab"), std::nullopt);
}

// Shift leaves a press typing, while alt or control turns it into a command. Num lock decides for
// keypad digits but not for the keypad operator.
TEST(TypedKeys, OnlyPlainPressesOfCharacterKeysType) {
  struct Case {
    const char* what;
    Key key;
    KeyModifiers modifiers;
    bool types;
  };
  const Case cases[] = {
      {"letter", Key::A, {}, true},
      {"shifted digit", Key::Digit9, {.shift = true}, true},
      {"space", Key::Space, {}, true},
      {"keypad digit with num lock", Key::Keypad8, {.num_lock = true}, true},
      {"keypad digit without num lock is a cursor key", Key::Keypad8, {}, false},
      {"keypad operator", Key::KeypadMultiply, {}, true},
      {"alt+letter is a command", Key::G, {.alt = true}, false},
      {"ctrl+letter is a command", Key::A, {.control = true}, false},
      {"enter", Key::Enter, {}, false},
      {"tab", Key::Tab, {}, false},
      {"escape", Key::Escape, {}, false},
      {"backspace", Key::Backspace, {}, false},
      {"arrow", Key::Left, {}, false},
      {"function key", Key::F1, {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(TypesCharacter(c.key, c.modifiers), c.types) << c.what;
}

}  // namespace
}  // namespace pc::display
