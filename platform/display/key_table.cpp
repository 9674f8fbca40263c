// SPDX-License-Identifier: MIT
// The key table: one row per real key, with the columns plain, shifted, control and alt
// (a column that is NoKey means the combination gives nothing).
#include "platform/display/key_table.h"

#include <array>

#include "platform/code_page.h"

namespace pc::display {

namespace {

// Which lock key swaps the plain and the shifted column of a row.
enum class LockKey : std::uint8_t { None, Caps, Num };

struct KeyRow {
  Key key;
  KeyCode plain;
  KeyCode shifted;
  KeyCode control;
  KeyCode alt;
  LockKey lock = LockKey::None;
};

// Character 0 alone is never delivered by a key we translate, so it marks an empty column.
constexpr KeyCode NoKey{0, false};

constexpr KeyCode C(int character) {
  return KeyCode::Char(static_cast<std::uint8_t>(character));
}
constexpr KeyCode S(int scan_code) {
  return KeyCode::Scan(static_cast<std::uint8_t>(scan_code));
}

// A letter: its character, the capital with Shift (or Caps Lock), the control character
// with Ctrl and the letter's scan code with Alt.
constexpr KeyRow Letter(char letter) {
  return {static_cast<Key>(letter - 'a'),
          C(letter),
          C(letter - 'a' + 'A'),
          C(letter - 'a' + 1),
          KeyCode::Scan(scan::OfLetter(static_cast<char>(letter - 'a' + 'A'))),
          LockKey::Caps};
}

// A function key: F1..F10 plain, with Shift, Ctrl and Alt are four runs of scan codes.
constexpr KeyRow Function(int n) {
  return {static_cast<Key>(static_cast<int>(Key::F1) + n - 1), S(scan::F1 + n - 1),
          S(scan::ShiftF1 + n - 1), S(scan::CtrlF1 + n - 1), S(scan::AltF1 + n - 1)};
}

// A keypad key: the cursor key without Num Lock, the digit with it (Shift swaps the two).
constexpr KeyRow Keypad(Key key, KeyCode cursor, char digit) {
  return {key, cursor, C(digit), NoKey, NoKey, LockKey::Num};
}

// In the order of `Key`, so that a key is its row's index (checked below).
constexpr std::array KeyTable = {
    // Letters; Alt gives the scan code of the letter key.
    Letter('a'),
    Letter('b'),
    Letter('c'),
    Letter('d'),
    Letter('e'),
    Letter('f'),
    Letter('g'),
    Letter('h'),
    Letter('i'),
    Letter('j'),
    Letter('k'),
    Letter('l'),
    Letter('m'),
    Letter('n'),
    Letter('o'),
    Letter('p'),
    Letter('q'),
    Letter('r'),
    Letter('s'),
    Letter('t'),
    Letter('u'),
    Letter('v'),
    Letter('w'),
    Letter('x'),
    Letter('y'),
    Letter('z'),

    // The digit row: shifted symbols of the US layout, Alt+digit as scan codes 120..129.
    KeyRow{Key::Digit1, C('1'), C('!'), NoKey, S(scan::AltDigit1 + 0)},
    KeyRow{Key::Digit2, C('2'), C('@'), NoKey, S(scan::AltDigit1 + 1)},
    KeyRow{Key::Digit3, C('3'), C('#'), NoKey, S(scan::AltDigit1 + 2)},
    KeyRow{Key::Digit4, C('4'), C('$'), NoKey, S(scan::AltDigit1 + 3)},
    KeyRow{Key::Digit5, C('5'), C('%'), NoKey, S(scan::AltDigit1 + 4)},
    KeyRow{Key::Digit6, C('6'), C('^'), C(30), S(scan::AltDigit1 + 5)},
    KeyRow{Key::Digit7, C('7'), C('&'), NoKey, S(scan::AltDigit1 + 6)},
    KeyRow{Key::Digit8, C('8'), C('*'), NoKey, S(scan::AltDigit1 + 7)},
    KeyRow{Key::Digit9, C('9'), C('('), NoKey, S(scan::AltDigit1 + 8)},
    KeyRow{Key::Digit0, C('0'), C(')'), NoKey, S(scan::AltDigit1 + 9)},
    KeyRow{Key::Minus, C('-'), C('_'), C(31), S(scan::AltMinus)},
    KeyRow{Key::Equals, C('='), C('+'), NoKey, S(scan::AltEquals)},

    // Punctuation.
    KeyRow{Key::Space, C(' '), C(' '), C(' '), NoKey},
    KeyRow{Key::LeftBracket, C('['), C('{'), C(27), NoKey},
    KeyRow{Key::RightBracket, C(']'), C('}'), C(29), NoKey},
    KeyRow{Key::Backslash, C('\\'), C('|'), C(28), NoKey},
    KeyRow{Key::Semicolon, C(';'), C(':'), NoKey, NoKey},
    KeyRow{Key::Quote, C('\''), C('"'), NoKey, NoKey},
    KeyRow{Key::Backquote, C('`'), C('~'), NoKey, NoKey},
    KeyRow{Key::Comma, C(','), C('<'), NoKey, NoKey},
    KeyRow{Key::Period, C('.'), C('>'), NoKey, NoKey},
    KeyRow{Key::Slash, C('/'), C('?'), NoKey, NoKey},

    // Control keys.
    KeyRow{Key::Enter, C(13), C(13), C(10), NoKey},
    KeyRow{Key::Tab, C(9), S(scan::ShiftTab), NoKey, NoKey},
    KeyRow{Key::Escape, C(27), C(27), C(27), NoKey},
    KeyRow{Key::Backspace, C(8), C(8), C(127), NoKey},

    // The cursor block.
    KeyRow{Key::Up, S(scan::Up), S(scan::Up), NoKey, NoKey},
    KeyRow{Key::Down, S(scan::Down), S(scan::Down), NoKey, NoKey},
    KeyRow{Key::Left, S(scan::Left), S(scan::Left), S(scan::CtrlLeft), NoKey},
    KeyRow{Key::Right, S(scan::Right), S(scan::Right), S(scan::CtrlRight), NoKey},
    KeyRow{Key::Home, S(scan::Home), S(scan::Home), S(scan::CtrlHome), NoKey},
    KeyRow{Key::End, S(scan::End), S(scan::End), S(scan::CtrlEnd), NoKey},
    KeyRow{Key::PageUp, S(scan::PgUp), S(scan::PgUp), S(scan::CtrlPgUp), NoKey},
    KeyRow{Key::PageDown, S(scan::PgDn), S(scan::PgDn), S(scan::CtrlPgDn), NoKey},
    KeyRow{Key::Insert, S(scan::Ins), S(scan::Ins), NoKey, NoKey},
    KeyRow{Key::Delete, S(scan::Del), S(scan::Del), NoKey, NoKey},

    Function(1),
    Function(2),
    Function(3),
    Function(4),
    Function(5),
    Function(6),
    Function(7),
    Function(8),
    Function(9),
    Function(10),

    // The keypad: the operator keys give their characters whatever Num Lock says.
    Keypad(Key::Keypad7, S(scan::Home), '7'),
    Keypad(Key::Keypad8, S(scan::Up), '8'),
    Keypad(Key::Keypad9, S(scan::PgUp), '9'),
    Keypad(Key::Keypad4, S(scan::Left), '4'),
    Keypad(Key::Keypad5, NoKey, '5'),
    Keypad(Key::Keypad6, S(scan::Right), '6'),
    Keypad(Key::Keypad1, S(scan::End), '1'),
    Keypad(Key::Keypad2, S(scan::Down), '2'),
    Keypad(Key::Keypad3, S(scan::PgDn), '3'),
    Keypad(Key::Keypad0, S(scan::Ins), '0'),
    Keypad(Key::KeypadPeriod, S(scan::Del), '.'),
    KeyRow{Key::KeypadPlus, C('+'), C('+'), NoKey, NoKey},
    KeyRow{Key::KeypadMinus, C('-'), C('-'), NoKey, NoKey},
    KeyRow{Key::KeypadMultiply, C('*'), C('*'), NoKey, NoKey},
    KeyRow{Key::KeypadDivide, C('/'), C('/'), NoKey, NoKey},
    KeyRow{Key::KeypadEnter, C(13), C(13), C(10), NoKey},
};

constexpr bool RowsInKeyOrder() {
  if (KeyTable.size() != static_cast<std::size_t>(KeyCount)) return false;
  for (std::size_t i = 0; i < KeyTable.size(); ++i)
    if (static_cast<std::size_t>(KeyTable[i].key) != i) return false;
  return true;
}
static_assert(RowsInKeyOrder(), "every key has exactly one row, in the order of Key");

// Every Alt+letter is an extended key: the form's commands depend on it.
constexpr bool AltLettersExtended() {
  for (const KeyRow& row : KeyTable)
    if (row.lock == LockKey::Caps && !row.alt.extended) return false;
  return true;
}
static_assert(AltLettersExtended());

}  // namespace

std::optional<Key> LetterKey(char letter) {
  if (letter >= 'a' && letter <= 'z') return static_cast<Key>(letter - 'a');
  if (letter >= 'A' && letter <= 'Z') return static_cast<Key>(letter - 'A');
  return std::nullopt;
}

std::optional<KeyCode> TranslateKey(Key key, KeyModifiers modifiers) {
  const auto index = static_cast<std::size_t>(key);
  if (index >= KeyTable.size()) return std::nullopt;
  const KeyRow& row = KeyTable[index];

  KeyCode code;
  if (modifiers.alt) {
    code = row.alt;
  } else if (modifiers.control) {
    code = row.control;
  } else {
    bool shifted = modifiers.shift;
    if (row.lock == LockKey::Caps && modifiers.caps_lock) shifted = !shifted;
    if (row.lock == LockKey::Num && modifiers.num_lock) shifted = !shifted;
    code = shifted ? row.shifted : row.plain;
  }
  if (code == NoKey) return std::nullopt;
  return code;
}

bool TypesCharacter(Key key, KeyModifiers modifiers) {
  if (modifiers.alt || modifiers.control) return false;
  const std::optional<KeyCode> code = TranslateKey(key, modifiers);
  // Enter, Tab, Esc and Backspace have characters too, but below the blank: they are keys.
  return code && !code->extended && code->code >= ' ';
}

namespace {

// Decodes the UTF-8 character at `text[at]`, advancing `at` past it; nothing for a byte that
// starts no well-formed character (it is skipped alone). Overlong forms, surrogates and
// values beyond U+10FFFF are not well-formed.
std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(at++);
  if (lead < 0x80) return lead;
  // The lead byte says how many continuation bytes follow, and the least value that needs
  // them.
  struct Form {
    unsigned first, last, payload_mask;
    int extra;
    char32_t least;
  };
  constexpr Form Forms[] = {
      {0xC2, 0xDF, 0x1F, 1, 0x80}, {0xE0, 0xEF, 0x0F, 2, 0x800}, {0xF0, 0xF4, 0x07, 3, 0x10000}};
  const Form* form = nullptr;
  for (const Form& f : Forms)
    if (lead >= f.first && lead <= f.last) form = &f;
  if (form == nullptr) return std::nullopt;
  char32_t value = lead & form->payload_mask;
  std::size_t end = at;
  for (int i = 0; i < form->extra; ++i, ++end) {
    if (end >= text.size() || (byte(end) & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte(end) & 0x3F);
  }
  if (value < form->least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return std::nullopt;
  at = end;
  return value;
}

}  // namespace

std::vector<KeyCode> TypedKeys(std::string_view utf8) {
  std::vector<KeyCode> keys;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::optional<char32_t> character = NextCharacter(utf8, at);
    if (!character) continue;
    if (const std::optional<std::uint8_t> byte = TypedCodePageByte(*character))
      keys.push_back(KeyCode::Char(*byte));
  }
  return keys;
}

std::optional<char32_t> SingleCharacter(std::string_view utf8) {
  if (utf8.empty()) return std::nullopt;
  std::size_t at = 0;
  const std::optional<char32_t> character = NextCharacter(utf8, at);
  if (!character || at != utf8.size()) return std::nullopt;
  return character;
}

}  // namespace pc::display
