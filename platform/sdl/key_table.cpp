// The key table: one row per real key, with the columns plain, shifted, control and alt.
#include "platform/sdl/key_table.h"

#include <array>

namespace pc::window {

namespace {

constexpr KeyCode C(int character) {
  return KeyCode::Char(static_cast<std::uint8_t>(character));
}
constexpr KeyCode S(int scan_code) {
  return KeyCode::Scan(static_cast<std::uint8_t>(scan_code));
}

// A letter: its character, the capital with Shift (or Caps Lock), the control character
// with Ctrl and the letter's scan code with Alt.
constexpr KeyRow Letter(char letter) {
  return {static_cast<SDL_Keycode>(letter),
          C(letter),
          C(letter - 'a' + 'A'),
          C(letter - 'a' + 1),
          KeyCode::Scan(scan::OfLetter(static_cast<char>(letter - 'a' + 'A'))),
          LockKey::Caps};
}

// A function key: F1..F10 plain, with Shift, Ctrl and Alt are four runs of scan codes.
constexpr KeyRow Function(SDL_Keycode sym, int n) {
  return {sym, S(scan::F1 + n - 1), S(scan::ShiftF1 + n - 1), S(scan::CtrlF1 + n - 1),
          S(scan::AltF1 + n - 1)};
}

// A keypad key: the cursor key without Num Lock, the digit with it (Shift swaps the two).
constexpr KeyRow Keypad(SDL_Keycode sym, KeyCode cursor, char digit) {
  return {sym, cursor, C(digit), NoKey, NoKey, LockKey::Num};
}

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
    KeyRow{SDLK_1, C('1'), C('!'), NoKey, S(scan::AltDigit1 + 0)},
    KeyRow{SDLK_2, C('2'), C('@'), NoKey, S(scan::AltDigit1 + 1)},
    KeyRow{SDLK_3, C('3'), C('#'), NoKey, S(scan::AltDigit1 + 2)},
    KeyRow{SDLK_4, C('4'), C('$'), NoKey, S(scan::AltDigit1 + 3)},
    KeyRow{SDLK_5, C('5'), C('%'), NoKey, S(scan::AltDigit1 + 4)},
    KeyRow{SDLK_6, C('6'), C('^'), C(30), S(scan::AltDigit1 + 5)},
    KeyRow{SDLK_7, C('7'), C('&'), NoKey, S(scan::AltDigit1 + 6)},
    KeyRow{SDLK_8, C('8'), C('*'), NoKey, S(scan::AltDigit1 + 7)},
    KeyRow{SDLK_9, C('9'), C('('), NoKey, S(scan::AltDigit1 + 8)},
    KeyRow{SDLK_0, C('0'), C(')'), NoKey, S(scan::AltDigit1 + 9)},
    KeyRow{SDLK_MINUS, C('-'), C('_'), C(31), S(scan::AltMinus)},
    KeyRow{SDLK_EQUALS, C('='), C('+'), NoKey, S(scan::AltEquals)},

    // Punctuation.
    KeyRow{SDLK_SPACE, C(' '), C(' '), C(' '), NoKey},
    KeyRow{SDLK_LEFTBRACKET, C('['), C('{'), C(27), NoKey},
    KeyRow{SDLK_RIGHTBRACKET, C(']'), C('}'), C(29), NoKey},
    KeyRow{SDLK_BACKSLASH, C('\\'), C('|'), C(28), NoKey},
    KeyRow{SDLK_SEMICOLON, C(';'), C(':'), NoKey, NoKey},
    KeyRow{SDLK_QUOTE, C('\''), C('"'), NoKey, NoKey},
    KeyRow{SDLK_BACKQUOTE, C('`'), C('~'), NoKey, NoKey},
    KeyRow{SDLK_COMMA, C(','), C('<'), NoKey, NoKey},
    KeyRow{SDLK_PERIOD, C('.'), C('>'), NoKey, NoKey},
    KeyRow{SDLK_SLASH, C('/'), C('?'), NoKey, NoKey},

    // Control keys.
    KeyRow{SDLK_RETURN, C(13), C(13), C(10), NoKey},
    KeyRow{SDLK_TAB, C(9), S(scan::ShiftTab), NoKey, NoKey},
    KeyRow{SDLK_ESCAPE, C(27), C(27), C(27), NoKey},
    KeyRow{SDLK_BACKSPACE, C(8), C(8), C(127), NoKey},

    // The cursor block.
    KeyRow{SDLK_UP, S(scan::Up), S(scan::Up), NoKey, NoKey},
    KeyRow{SDLK_DOWN, S(scan::Down), S(scan::Down), NoKey, NoKey},
    KeyRow{SDLK_LEFT, S(scan::Left), S(scan::Left), S(scan::CtrlLeft), NoKey},
    KeyRow{SDLK_RIGHT, S(scan::Right), S(scan::Right), S(scan::CtrlRight), NoKey},
    KeyRow{SDLK_HOME, S(scan::Home), S(scan::Home), S(scan::CtrlHome), NoKey},
    KeyRow{SDLK_END, S(scan::End), S(scan::End), S(scan::CtrlEnd), NoKey},
    KeyRow{SDLK_PAGEUP, S(scan::PgUp), S(scan::PgUp), S(scan::CtrlPgUp), NoKey},
    KeyRow{SDLK_PAGEDOWN, S(scan::PgDn), S(scan::PgDn), S(scan::CtrlPgDn), NoKey},
    KeyRow{SDLK_INSERT, S(scan::Ins), S(scan::Ins), NoKey, NoKey},
    KeyRow{SDLK_DELETE, S(scan::Del), S(scan::Del), NoKey, NoKey},

    Function(SDLK_F1, 1),
    Function(SDLK_F2, 2),
    Function(SDLK_F3, 3),
    Function(SDLK_F4, 4),
    Function(SDLK_F5, 5),
    Function(SDLK_F6, 6),
    Function(SDLK_F7, 7),
    Function(SDLK_F8, 8),
    Function(SDLK_F9, 9),
    Function(SDLK_F10, 10),

    // The keypad: the operator keys give their characters whatever Num Lock says.
    Keypad(SDLK_KP_7, S(scan::Home), '7'),
    Keypad(SDLK_KP_8, S(scan::Up), '8'),
    Keypad(SDLK_KP_9, S(scan::PgUp), '9'),
    Keypad(SDLK_KP_4, S(scan::Left), '4'),
    Keypad(SDLK_KP_5, NoKey, '5'),
    Keypad(SDLK_KP_6, S(scan::Right), '6'),
    Keypad(SDLK_KP_1, S(scan::End), '1'),
    Keypad(SDLK_KP_2, S(scan::Down), '2'),
    Keypad(SDLK_KP_3, S(scan::PgDn), '3'),
    Keypad(SDLK_KP_0, S(scan::Ins), '0'),
    Keypad(SDLK_KP_PERIOD, S(scan::Del), '.'),
    KeyRow{SDLK_KP_PLUS, C('+'), C('+'), NoKey, NoKey},
    KeyRow{SDLK_KP_MINUS, C('-'), C('-'), NoKey, NoKey},
    KeyRow{SDLK_KP_MULTIPLY, C('*'), C('*'), NoKey, NoKey},
    KeyRow{SDLK_KP_DIVIDE, C('/'), C('/'), NoKey, NoKey},
    KeyRow{SDLK_KP_ENTER, C(13), C(13), C(10), NoKey},
};

constexpr bool SymbolsUnique() {
  for (std::size_t i = 0; i < KeyTable.size(); ++i)
    for (std::size_t j = i + 1; j < KeyTable.size(); ++j)
      if (KeyTable[i].sym == KeyTable[j].sym) return false;
  return true;
}
static_assert(SymbolsUnique(), "a real key appears twice in the key table");

// Every Alt+letter is an extended key: the form's commands depend on it.
constexpr bool AltLettersExtended() {
  for (const KeyRow& row : KeyTable)
    if (row.lock == LockKey::Caps && !row.alt.extended) return false;
  return true;
}
static_assert(AltLettersExtended());

const KeyRow* FindRow(SDL_Keycode sym) {
  for (const KeyRow& row : KeyTable)
    if (row.sym == sym) return &row;
  return nullptr;
}

}  // namespace

std::optional<KeyCode> TranslateKey(SDL_Keycode sym, Uint16 modifiers) {
  const KeyRow* row = FindRow(sym);
  if (row == nullptr) return std::nullopt;

  KeyCode key;
  if ((modifiers & KMOD_ALT) != 0) {
    key = row->alt;
  } else if ((modifiers & KMOD_CTRL) != 0) {
    key = row->control;
  } else {
    bool shifted = (modifiers & KMOD_SHIFT) != 0;
    if (row->lock == LockKey::Caps && (modifiers & KMOD_CAPS) != 0) shifted = !shifted;
    if (row->lock == LockKey::Num && (modifiers & KMOD_NUM) != 0) shifted = !shifted;
    key = shifted ? row->shifted : row->plain;
  }
  if (key == NoKey) return std::nullopt;
  return key;
}

}  // namespace pc::window
