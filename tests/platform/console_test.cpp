// SPDX-License-Identifier: MIT
// The console's output and line input, checked cell by cell on the text screen.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "tests/support/fake_pc.h"

namespace {

using pc::KeyCode;

// A console whose screen is covered with '.' in attribute 11h, so that any cell a
// operation touches outside its window shows.
struct Rig {
  // Members are built in declaration order and destroyed in reverse. The keyboard binds to the
  // host, and the console to the screen and keyboard, so each stays after what it refers to.
  vtest::FakeHost host;
  pc::TextScreen screen;
  pc::Keyboard keyboard{host};
  pc::Console console{screen, keyboard};

  // The fill comes before Start because Start takes its text attribute from the cell under the
  // cursor. A Rig therefore begins with 11h as its attribute until a test sets another.
  Rig() {
    for (int row = 1; row <= pc::TextRows; ++row) {
      for (int column = 1; column <= pc::TextColumns; ++column) {
        screen.At(column, row) = pc::ScreenCell{'.', pc::TextAttribute(0x11)};
      }
    }
    console.SetHost(&host);
    console.Start();
  }

  // The characters of screen row `row`, columns `from`..`to`.
  std::string Row(int row, int from = 1, int to = 12) const {
    // Columns are 1-based and both ends are included, so the default gives 12 characters.
    std::string text;
    for (int column = from; column <= to; ++column) {
      text.push_back(static_cast<char>(screen.At(column, row).character));
    }
    return text;
  }
};

// One table entry. Rows beyond those listed in `rows` are not compared, and a cursor may lie past
// the 12 compared columns.
struct OutputCase {
  const char* name;
  std::function<void(pc::Console&)> act;
  std::vector<std::string> rows;  // screen rows 1.., columns 1..12
  // These are absolute, while GotoXY and WhereX count from the window's corner: in a window at (3,
  // 2), the window position (4, 2) is the screen cell (6, 3).
  int cursor_column, cursor_row;  // screen cell
};

const std::vector<OutputCase> OutputCases = {
    {"width pads in front", [](pc::Console& c) { c.Write("ab", 5); }, {"   ab......."}, 6, 1},
    {"width shorter than the text",
     [](pc::Console& c) { c.Write("hello", 2); },
     {"hello......."},
     6,
     1},
    {"integers and characters with widths",
     [](pc::Console& c) {
       // The pieces take 4 + 2 + 3 + 13 = 22 cells, which puts the cursor in column 23. Row reads
       // 12 columns, so just the first three digits of the long number show.
       c.Write(42, 4);
       c.Write(-7);
       c.Write('x', 3);
       c.Write(static_cast<long long>(1234567890123));
     },
     {"  42-7  x123", "............"},
     23,
     1},
    {"line end goes to column 1 of the next row",
     [](pc::Console& c) {
       c.WriteLn("abc");
       c.Write("d");
     },
     {"abc.........", "d..........."},
     2,
     2},
    {"CR, LF, BS and BEL are controls",
     [](pc::Console& c) {
       // After "abc" two backspaces move to column 2 without erasing, and X replaces b. CR then
       // returns to column 1, where Y replaces a. LF goes down but keeps column 2, so Z lands
       // there. BEL takes no cell.
       c.Write("abc\b\bX\a");
       c.Write("\rY\nZ");
     },
     {"YXc.........", ".Z.........."},
     3,
     2},
    {"BS stops at the window's left edge",
     [](pc::Console& c) { c.Write("\b\bA"); },
     {"A..........."},
     2,
     1},
    {"arrow glyphs and other low bytes are drawn",
     [](pc::Console& c) { c.Write(std::string("\x18\x19\x1a\x1b\x01", 5)); },
     {"\x18\x19\x1a\x1b\x01......."},
     6,
     1},
    {"wrap at the window's right edge",
     [](pc::Console& c) {
       c.Window(3, 2, 6, 4);
       c.Write("abcdefg");
     },
     {"............", "..abcd......", "..efg.......", "............"},
     6,
     3},
    {"writing the window's last cell scrolls it",
     [](pc::Console& c) {
       // The window holds 3 x 2 cells, so "f" fills the last one and the scroll happens at once,
       // without waiting for a seventh character. "def" moves up to row 2 and the cursor waits at
       // the start of the blanked row 3.
       c.Window(3, 2, 5, 3);
       c.Write("abcdef");
     },
     {"............", "..def.......", "..   .......", "............"},
     3,
     3},
    {"line end on the bottom row scrolls only the window",
     [](pc::Console& c) {
       // "two" stands on the bottom row when its line end comes, so it moves up over "one". "six"
       // then goes on the blanked row, whose last two cells are spaces, not dots.
       c.Window(2, 2, 6, 3);
       c.WriteLn("one");
       c.WriteLn("two");
       c.Write("six");
     },
     {"............", ".two........", ".six  ......", "............"},
     5,
     3},
    {"GotoXY outside the window is ignored",
     [](pc::Console& c) {
       // The window is 4 wide and 3 high. Only (2, 2) is valid, which is screen cell (4, 3); the
       // other three calls break the column limit, the row limit and the lower bound of 1, and x
       // shows that none moved the cursor.
       c.Window(3, 2, 6, 4);
       c.GotoXY(2, 2);
       c.GotoXY(5, 1);
       c.GotoXY(1, 4);
       c.GotoXY(0, 1);
       c.Write("x");
     },
     {"............", "............", "...x........"},
     5,
     3},
    {"ClrEol blanks to the window's edge and keeps the cursor",
     [](pc::Console& c) {
       c.Window(3, 2, 6, 4);
       c.GotoXY(2, 2);
       c.ClrEol();
     },
     {"............", "............", "...   ......"},
     4,
     3},
    {"ClrScr clears only the window",
     [](pc::Console& c) {
       // The cursor is first moved away from the corner, so that ending at (3, 2) proves that the
       // clear sends it home.
       c.Window(3, 2, 6, 3);
       c.GotoXY(3, 2);
       c.ClrScr();
     },
     {"............", "..    ......", "..    ......", "............"},
     3,
     2},
    {"an impossible window is ignored",
     [](pc::Console& c) {
       // The four windows fail in turn on left > right, column 0, column 81 and row 26. Accepting
       // one would move the cursor to that window's corner, so q at (4, 2) shows that none was
       // taken.
       c.GotoXY(4, 2);
       c.Window(5, 5, 4, 6);
       c.Window(0, 1, 10, 10);
       c.Window(1, 1, 81, 25);
       c.Window(1, 3, 10, 26);
       c.Write("q");
     },
     {"............", "...q........"},
     5,
     2},
};

// Each case gets its own Rig, so a window, cursor or attribute left by one cannot affect the next.
// Start keeps the cursor where the screen has it, hence the explicit GotoXY.
TEST(Console, OutputCases) {
  for (const OutputCase& test : OutputCases) {
    SCOPED_TRACE(test.name);
    Rig rig;
    rig.console.GotoXY(1, 1);
    rig.console.SetTextAttr(0x07);
    test.act(rig.console);
    for (std::size_t i = 0; i < test.rows.size(); ++i) {
      EXPECT_EQ(rig.Row(static_cast<int>(i) + 1), test.rows[i]) << "screen row " << i + 1;
    }
    EXPECT_EQ(rig.screen.CursorColumn(), test.cursor_column);
    EXPECT_EQ(rig.screen.CursorRow(), test.cursor_row);
  }
}

TEST(Console, ScrollBlanksTheBottomRowInTheCurrentAttribute) {
  Rig rig;
  // The window has two rows: "ab" in 1Eh fills the first, and the line end after "cd" forces the
  // scroll. Changing the attribute in between tells moved cells from newly blanked ones.
  rig.console.Window(2, 2, 4, 3);
  rig.console.SetTextAttr(0x1E);
  rig.console.WriteLn("ab");
  rig.console.SetTextAttr(0x4F);
  rig.console.WriteLn("cd");
  EXPECT_EQ(rig.screen.At(2, 2).attribute.value, 0x4F);  // "cd" moved up
  EXPECT_EQ(rig.screen.At(2, 2).character, 'c');
  EXPECT_EQ(rig.screen.At(2, 3).attribute.value, 0x4F);  // the new blank row
  EXPECT_EQ(rig.screen.At(2, 3).character, ' ');
  EXPECT_EQ(rig.screen.At(5, 3).attribute.value, 0x11);  // beside the window: untouched
  EXPECT_EQ(rig.screen.At(1, 2).character, '.');
}

TEST(Console, ClearsUseTheTextAttribute) {
  Rig rig;
  rig.console.Window(2, 2, 5, 3);
  rig.console.SetTextAttr(0x3E);
  rig.console.ClrScr();
  EXPECT_EQ(rig.screen.At(5, 3).attribute.value, 0x3E);
  EXPECT_EQ(rig.screen.At(6, 3).attribute.value, 0x11);
  rig.console.SetTextAttr(0x70);
  // Window position (3, 1) is screen cell (4, 2), so ClrEol recolours columns 4 and 5 and leaves
  // column 3 with the 3Eh of ClrScr.
  rig.console.GotoXY(3, 1);
  rig.console.ClrEol();
  EXPECT_EQ(rig.screen.At(3, 2).attribute.value, 0x3E);
  EXPECT_EQ(rig.screen.At(4, 2).attribute.value, 0x70);
  EXPECT_EQ(rig.screen.At(5, 2).attribute.value, 0x70);
  EXPECT_EQ(rig.screen.At(6, 2).attribute.value, 0x11);
}

TEST(Console, WindowMovesCursorHomeAndPositionsAreRelative) {
  Rig rig;
  rig.console.GotoXY(10, 10);
  // The window is 78 - 2 + 1 = 77 columns by 24 - 5 + 1 = 20 rows, so (77, 20) below is its last
  // cell, screen (78, 24). The scroll then carries z up to row 23.
  rig.console.Window(2, 5, 78, 24);
  EXPECT_EQ(rig.console.WhereX(), 1);
  EXPECT_EQ(rig.console.WhereY(), 1);
  EXPECT_EQ(rig.screen.CursorColumn(), 2);
  EXPECT_EQ(rig.screen.CursorRow(), 5);
  rig.console.GotoXY(77, 20);
  rig.console.Write("z");  // last cell: wraps and scrolls
  EXPECT_EQ(rig.screen.At(78, 23).character, 'z');
  EXPECT_EQ(rig.console.WhereX(), 1);
  EXPECT_EQ(rig.console.WhereY(), 20);
  EXPECT_EQ((rig.console.CurrentWindow()), (pc::TextWindow{2, 5, 78, 24}));
}

TEST(Console, StartTakesTheAttributeUnderTheCursorWithoutBlink) {
  // Built by hand rather than with Rig, because the cell and cursor have to be set before Start
  // reads them. 9Eh without its top bit, the blink bit, is 1Eh.
  vtest::FakeHost host;
  pc::TextScreen screen;
  pc::Keyboard keyboard(host);
  pc::Console console(screen, keyboard);
  screen.At(4, 3).attribute = pc::TextAttribute(0x9E);
  screen.SetCursor(4, 3);
  console.Start();
  EXPECT_EQ(console.TextAttr(), 0x1E);
  EXPECT_EQ(console.WhereX(), 4);
  EXPECT_EQ(console.WhereY(), 3);

  pc::TextScreen fresh;  // a new screen is blank in attribute 7
  EXPECT_EQ(fresh.At(80, 25), (pc::ScreenCell{' ', pc::TextAttribute(0x07)}));
}

TEST(Console, BackgroundReplacesOnlyItsBits) {
  Rig rig;
  rig.console.SetTextAttr(0x1E);
  rig.console.TextBackground(3);
  EXPECT_EQ(rig.console.TextAttr(), 0x3E);
  // F4h is 1111 0100b. The background is bits 4 to 6, so setting it to 1 gives 1001 0100b = 94h:
  // the blink bit and the text colour stay.
  rig.console.SetTextAttr(0xF4);
  rig.console.TextBackground(1);
  EXPECT_EQ(rig.console.TextAttr(), 0x94);
}

TEST(Console, ReportsWrittenTextToTheHostAndCountsChanges) {
  Rig rig;
  // Taken after the Rig has filled the screen, so that only the writes below can raise the count.
  const auto before = rig.screen.Generation();
  rig.console.Write("7", 3);
  rig.console.WriteLn(" Neni zalozen papir !!!");
  rig.console.WriteLn();
  // The host receives the padding as well as the text, and a line end as CR LF even when WriteLn
  // has no text.
  EXPECT_EQ(rig.host.console_text, "  7 Neni zalozen papir !!!\r\n\r\n");
  EXPECT_GT(rig.screen.Generation(), before);
}

struct ReadCase {
  const char* name;
  std::vector<KeyCode> keys;  // Enter is added at the end
  // Limits the typed text alone; the prompt does not count towards it.
  std::size_t max_length;
  std::string result;
  std::string row;  // screen row 1, columns 1..12, after the prompt "P>"
};

KeyCode C(char c) {
  // Going through an unsigned byte keeps a char above 127 from turning negative where char is
  // signed.
  return KeyCode::Char(static_cast<std::uint8_t>(c));
}

// The spaces in a row are cells that were erased and not typed over: after Escape, x covers a,
// while b and c stay blank. In the last case d is refused because three characters are held, so
// the backspace removes c and e takes its place.
const std::vector<ReadCase> ReadCases = {
    {"plain text", {C('a'), C('b'), C('c')}, 126, "abc", "P>abc......."},
    {"backspace erases the last character",
     {C('a'), C('b'), C('c'), C(8), C('d')},
     126,
     "abd",
     "P>abd......."},
    {"backspace on an empty line keeps the prompt", {C(8), C(8), C('a')}, 126, "a", "P>a........."},
    {"escape erases the whole line",
     {C('a'), C('b'), C('c'), C(27), C('x')},
     126,
     "x",
     "P>x  ......."},
    {"extended keys are dropped whole",
     {C('a'), KeyCode::Scan(pc::scan::Left), KeyCode::Scan(pc::scan::Del), C('b')},
     126,
     "ab",
     "P>ab........"},
    {"other controls and DEL are ignored",
     {C(1), C('a'), C(9), C(127), C(10), C('b')},
     126,
     "ab",
     "P>ab........"},
    {"high code page bytes are text",
     {KeyCode::Char(248), KeyCode::Char(255)},
     126,
     "\xf8\xff",
     "P>\xf8\xff........"},
    {"at most max_length characters",
     {C('a'), C('b'), C('c'), C('d'), C(8), C('e')},
     3,
     "abe",
     "P>abe......."},
};

TEST(Console, ReadLnCases) {
  for (const ReadCase& test : ReadCases) {
    SCOPED_TRACE(test.name);
    Rig rig;
    rig.console.GotoXY(1, 1);
    for (const KeyCode key : test.keys) rig.host.Add(key);
    // Enter must be queued last, before ReadLn runs: FakeHost throws KeysUsedUp when it is waited
    // on with no key left.
    rig.host.Add(C(13));
    rig.console.Write("P>");
    EXPECT_EQ(rig.console.ReadLn(test.max_length), test.result);
    EXPECT_EQ(rig.Row(1), test.row);
    EXPECT_EQ(rig.console.WhereX(), 1);  // Enter ends with a line end
    EXPECT_EQ(rig.console.WhereY(), 2);
  }
}

TEST(Console, ReadLnErasesBackOverAWrap) {
  Rig rig;
  // Four columns hold "P>ab", so "cd" wraps to row 2. The three backspaces remove d and c there,
  // then b at the end of row 1. x fills that cell and wraps the cursor to row 2 again, which is
  // why Enter ends on row 3.
  rig.console.Window(1, 1, 4, 3);
  rig.console.Write("P>");
  rig.host.AddText("abcd");
  rig.host.Add(C(8));
  rig.host.Add(C(8));
  rig.host.Add(C(8));
  rig.host.Add(C('x'));
  rig.host.Add(C(13));
  EXPECT_EQ(rig.console.ReadLn(), "ax");
  EXPECT_EQ(rig.Row(1, 1, 4), "P>ax");
  EXPECT_EQ(rig.Row(2, 1, 4), "  ..");
  EXPECT_EQ(rig.console.WhereY(), 3);
}

TEST(Console, ReadLnDefaultAllows126Characters) {
  Rig rig;
  // Four keys more than the limit. They are dropped, and Enter still ends the line.
  rig.host.AddText(std::string(130, 'k'));
  rig.host.Add(C(13));
  EXPECT_EQ(rig.console.ReadLn(), std::string(126, 'k'));
}

}  // namespace
