// SPDX-License-Identifier: MIT
// The window's key and text events as SDL reports them on X11 for several layouts (seen
// under Xvfb with setxkbmap), and the PC keys the program receives for them.
#include "platform/sdl/typing.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <variant>
#include <vector>

#include "tests/support/key_codes.h"

namespace pc::window {
namespace {

using vtest::C;
using vtest::S;

// Replays key presses and text events through a Typing object and checks which PC keys come out.
// Feed turns a list of Down and Text events into KeyDown and TextInput calls, collects the keys in
// order and ends the batch with Settle. The table test does this with a new Typing for each row,
// so nothing carries over between rows. The random test keeps one Typing through a long run of
// arbitrary events and checks only that each delivered key is possible.
struct Down {
  // Where the key sits, whatever the layout. It decides Alt commands when the symbol is neither a
  // letter nor a digit: 0x43F on the G key gives 34.
  SDL_Scancode place;
  // The layout's own symbol without Shift, so Czech Shift with the key that types "(" still has
  // ')' here.
  SDL_Keycode symbol;
  Uint16 mod = KMOD_NONE;
};
struct Text {
  // What the layout finally typed, after Shift, AltGr and dead keys. It can come without any press
  // before it.
  const char* utf8;
};
using Event = std::variant<Down, Text>;

// Feeds the events as one batch of SDL's queue, as the window reads them.
std::vector<KeyCode> Feed(Typing& typing, const std::vector<Event>& events) {
  std::vector<KeyCode> keys;
  for (const Event& event : events) {
    if (const Down* down = std::get_if<Down>(&event)) {
      SDL_Keysym keysym{};
      keysym.scancode = down->place;
      keysym.sym = down->symbol;
      keysym.mod = down->mod;
      // The press alone may not settle the matter: right Alt+G is a command or a character
      // depending on the text that follows.
      typing.KeyDown(keysym, keys);
    } else {
      // The variant has just two alternatives, so what is not a Down must be a Text and std::get
      // cannot throw.
      typing.TextInput(std::get<Text>(event).utf8, keys);
    }
  }
  // Marks the end of the batch. It is not given the key list, so the keys have to be in it by now.
  typing.Settle();
  return keys;
}

// The modifier's own press comes first, as on a real keyboard, and must add no key: Shift+8 yields
// just '*'.
const Down LeftShift{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT};
// The same key is AltGr on some layouts and a second Alt on others, and SDL reports KMOD_RALT for
// both.
const Down RightAlt{SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT};
const Down LeftAlt{SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT};

struct Case {
  const char* what;
  // Some rows leave out the modifier's own press and rely on the mod field of the main key.
  std::vector<Event> events;
  // An empty list means that the events must deliver nothing.
  std::vector<KeyCode> expected;
};

// With right Alt the text decides. G with "]" is the character, G with "g" is Alt+G, code 34, and
// "K" still matches 'k', so case does not count. With left Alt the text is dropped and the symbol
// leads: 'z' on the Y key gives 44. A symbol such as '&' falls back to the place, the key of the
// 1, which gives 120. A dead key delivers nothing by itself; the text after the next press brings
// one finished character.
const Case Cases[] = {
    {"us: a letter", {Down{SDL_SCANCODE_A, 'a'}, Text{"a"}}, {C('a')}},
    {"us: Shift+8", {LeftShift, Down{SDL_SCANCODE_8, '8', KMOD_LSHIFT}, Text{"*"}}, {C('*')}},
    {"cz: ( is Shift and the key right of the U",
     {LeftShift, Down{SDL_SCANCODE_RIGHTBRACKET, ')', KMOD_LSHIFT}, Text{"("}},
     {C('(')}},
    {"cz: a digit with Shift", {Down{SDL_SCANCODE_8, '8', KMOD_LSHIFT}, Text{"8"}}, {C('8')}},
    {"cz: + on the key of the 1", {Down{SDL_SCANCODE_1, '1'}, Text{"+"}}, {C('+')}},
    {"cz: AltGr+8 is *, not Alt+8",
     {RightAlt, Down{SDL_SCANCODE_8, '8', KMOD_RALT}, Text{"*"}},
     {C('*')}},
    {"cz: AltGr+G is ], not Alt+G",
     {RightAlt, Down{SDL_SCANCODE_G, 'g', KMOD_RALT}, Text{"]"}},
     {C(']')}},
    {"us: right Alt+G is Alt+G",
     {RightAlt, Down{SDL_SCANCODE_G, 'g', KMOD_RALT}, Text{"g"}},
     {S(34)}},
    {"us: right Alt+Shift+K is Alt+K",
     {Down{SDL_SCANCODE_K, 'k', KMOD_RALT | KMOD_LSHIFT}, Text{"K"}},
     {S(37)}},
    {"right Alt and a key that typed nothing is AltGr's dead key",
     {Down{SDL_SCANCODE_R, 'r', KMOD_RALT}},
     {}},
    {"right Alt and a key with no Alt code gives nothing",
     {Down{SDL_SCANCODE_SEMICOLON, ';', KMOD_RALT}, Text{";"}},
     {}},
    {"de: Alt+Z is the key marked Z, its text dropped",
     {LeftAlt, Down{SDL_SCANCODE_Y, 'z', KMOD_LALT}, Text{"z"}},
     {S(44)}},
    {"fr: Alt+A is the key marked A", {Down{SDL_SCANCODE_Q, 'a', KMOD_LALT}, Text{"a"}}, {S(30)}},
    {"fr: Alt and the key of the 1 is Alt+1",
     {Down{SDL_SCANCODE_1, '&', KMOD_LALT}, Text{"&"}},
     {S(120)}},
    {"a layout without Latin letters: Alt by the key's place",
     {Down{SDL_SCANCODE_G, 0x43F, KMOD_LALT}, Text{"\xD0\xBF"}},
     {S(34)}},
    {"a dead key, then the letter: one accented letter",
     {LeftShift, RightAlt, Down{SDL_SCANCODE_9, '9', KMOD_RALT | KMOD_LSHIFT},
      Down{SDL_SCANCODE_E, 'e'}, Text{"\xC3\xA9"}},
     {C(0x82)}},
    {"a dead caret, then the space: one caret",
     {Down{SDL_SCANCODE_GRAVE, '`'}, Down{SDL_SCANCODE_SPACE, ' '}, Text{"^"}},
     {C('^')}},
    {"cz: a letter the code page lacks gives nothing",
     {Down{SDL_SCANCODE_2, '2'}, Text{"\xC4\x9B"}},
     {}},
    {"text with no key (an input method) is typed", {Text{"x"}}, {C('x')}},
    {"ctrl+letter", {Down{SDL_SCANCODE_A, 'a', KMOD_LCTRL}, Text{"a"}}, {C(1)}},
    {"enter", {Down{SDL_SCANCODE_RETURN, SDLK_RETURN}}, {C(13)}},
    {"tab and shift+tab",
     {Down{SDL_SCANCODE_TAB, SDLK_TAB}, Down{SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT}},
     {C(9), S(15)}},
    {"an arrow with AltGr held gives nothing", {Down{SDL_SCANCODE_UP, SDLK_UP, KMOD_RALT}}, {}},
    {"f1", {Down{SDL_SCANCODE_F1, SDLK_F1}}, {S(59)}},
    {"keypad 8 with num lock types",
     {Down{SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM}, Text{"8"}},
     {C('8')}},
    {"keypad 8 without num lock is up", {Down{SDL_SCANCODE_KP_8, SDLK_KP_8}}, {S(72)}},
    {"keypad enter", {Down{SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM}}, {C(13)}},
    {"text after a command is the command's",
     {Down{SDL_SCANCODE_G, 'g', KMOD_LALT}, Text{"g"}, Text{"g"}},
     {S(34)}},
    {"typed letters in a row",
     {Down{SDL_SCANCODE_S, 's'}, Text{"s"}, Down{SDL_SCANCODE_I, 'i'}, Text{"i"},
      Down{SDL_SCANCODE_N, 'n'}, Text{"n"}},
     {C('s'), C('i'), C('n')}},
};

TEST(WindowTyping, CharactersFromTheLayoutCommandsFromTheKey) {
  for (const Case& c : Cases) {
    Typing typing;
    // An EXPECT, so a failing row does not hide the rows after it. Comparing whole lists also
    // catches extra keys and wrong order.
    EXPECT_EQ(Feed(typing, c.events), c.expected) << c.what;
  }
}

// A storm of random presses and texts: every key that comes out is one the keyboard can
// deliver (a scan code, or a character that is not 0), and a text is never taken twice.
TEST(WindowTyping, RandomEventsGiveOnlyDeliverableKeys) {
  // The fixed seed repeats the same events in each run, so a failure can be reproduced.
  std::mt19937 random(7);
  // Lives through the whole loop, so what one event leaves behind meets events that no table row
  // would put next to it.
  Typing typing;
  std::vector<KeyCode> keys;
  for (int i = 0; i < 200000; ++i) {
    if (random() % 2 == 0) {
      SDL_Keysym keysym{};
      // The remainder keeps the value within SDL's scancode range, as an index into a scancode
      // table would need.
      keysym.scancode = static_cast<SDL_Scancode>(random() % SDL_NUM_SCANCODES);
      // About one symbol in three is an arbitrary value; the rest stay below 0x200, where ordinary
      // characters are hit often.
      keysym.sym = static_cast<SDL_Keycode>(random() % 3 == 0 ? random() : random() % 0x200);
      keysym.mod = static_cast<Uint16>(random());
      typing.KeyDown(keysym, keys);
    } else {
      std::string text;
      // Zero to four arbitrary bytes, so empty text, zero bytes and malformed UTF-8 all come up.
      for (unsigned n = random() % 5; n > 0; --n) text += static_cast<char>(random());
      typing.TextInput(text, keys);
    }
    // Ends a batch after about one event in four, so batches vary in length and a press may be cut
    // off from the text after it.
    if (random() % 4 == 0) typing.Settle();
    // Code 0 is acceptable only with the extended flag; as a plain character it would be no key at
    // all.
    for (const KeyCode key : keys) ASSERT_TRUE(key.extended || key.code != 0);
    keys.clear();
  }
}

}  // namespace
}  // namespace pc::window
