// SPDX-License-Identifier: MIT
// The field editor and the buttons, in-process on a machine of their own.
#include "app/form_widgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "tests/app/app_test_support.h"

namespace app {

namespace {

using pc::KeyCode;

// One row of the editor table: a field of `length` cells holds `text` with the cursor on the
// 1-based cell `cursor`, then `keys` go through EditField one by one. Both the resulting text and
// the resulting cursor are compared, so a key that should be ignored must leave both unchanged.
struct EditCase {
  const char* what;
  int length;
  std::string text;  // before, padded to length
  int cursor;
  std::vector<KeyCode> keys;
  std::string expected;  // after, padded to length
  int expected_cursor;
};

// The cast keeps a char above 0x7F from turning into a negative code where char is signed.
KeyCode Ch(char c) {
  return KeyCode::Char(static_cast<std::uint8_t>(c));
}
// An extended key. Sc('H') and Ch('H') carry the same code, 72, and differ only in the extended
// flag.
KeyCode Sc(std::uint8_t s) {
  return KeyCode::Scan(s);
}
// Takes an int so that control codes and bytes such as 0x82 can be written as plain numbers.
KeyCode Key(int c) {
  return KeyCode::Char(static_cast<std::uint8_t>(c));
}

TEST(FieldEditor, KeysActAsTheEditorPromises) {
  // clang-format off
  const std::vector<EditCase> cases = {
      {"typing pushes the text right; the last character falls off", 6, "abcdef", 1, {Ch('x')}, "xabcde", 2},
      {"lower case stays lower case", 8, "", 1, {Ch('s'), Ch('I'), Ch('n')}, "sIn", 4},
      {"operators and digits are taken", 16, "", 1, {Ch('('), Ch('1'), Ch('.'), Ch('5'), Ch(')'), Ch('+'), Ch('-'), Ch('*'), Ch('/'), Ch('^')}, "(1.5)+-*/^", 11},
      {"the letter e in a number field", 6, "", 1, {Ch('1'), Ch('e'), Ch('3')}, "1e3", 4},
      {"blank, comma, Esc, Tab, Enter and accented bytes are ignored", 6, "ab", 3, {Ch(' '), Ch(','), Key(27), Key(9), Key(13), Key(0x82), Key(0xF8), Key(0)}, "ab", 3},
      {"nothing is inserted on the last cell", 6, "abcde", 6, {Ch('z')}, "abcde", 6},
      {"the last cell fills only by pushing from the left", 6, "abcde", 1, {Ch('z')}, "zabcde", 2},
      {"Backspace deletes before the cursor", 6, "abc", 3, {Key(8)}, "ac", 2},
      {"Backspace on cell 1 does nothing", 6, "abc", 1, {Key(8)}, "abc", 1},
      {"Left on cell 1 does nothing", 6, "abc", 1, {Sc(pc::scan::Left)}, "abc", 1},
      {"Left and Right move", 6, "abc", 3, {Sc(pc::scan::Left), Sc(pc::scan::Left), Sc(pc::scan::Right)}, "abc", 2},
      {"Right stops at the last cell", 6, "abc", 5, {Sc(pc::scan::Right), Sc(pc::scan::Right), Sc(pc::scan::Right)}, "abc", 6},
      {"Home goes to cell 1", 6, "abc", 4, {Sc(pc::scan::Home)}, "abc", 1},
      {"End goes just after the last non-blank", 6, "12", 1, {Sc(pc::scan::End)}, "12", 3},
      {"End in a blank field goes to cell 1", 6, "", 4, {Sc(pc::scan::End)}, "", 1},
      {"End with the last cell filled stays on it", 6, "abcdef", 1, {Sc(pc::scan::End)}, "abcdef", 6},
      {"End over an inner blank", 8, "a  b", 1, {Sc(pc::scan::End)}, "a  b", 5},
      {"Del removes the character at the cursor and pads", 6, "abcdef", 2, {Sc(pc::scan::Del)}, "acdef", 2},
      {"Del on the last cell", 6, "abcdef", 6, {Sc(pc::scan::Del)}, "abcde", 6},
      {"Up, Down and unknown scan codes do nothing", 6, "ab", 2, {Sc(pc::scan::Up), Sc(pc::scan::Down), Sc(pc::scan::F1), Sc(200)}, "ab", 2},
      {"an extended code that is a letter is not typed", 6, "", 1, {Sc('H'), Sc('7')}, "", 1},
      {"insert in the middle", 8, "sn", 2, {Ch('i')}, "sin", 3},
  };
  // clang-format on
  for (const EditCase& c : cases) {
    // A new machine for each case, attached before the first pc::Crt() call and detached at the
    // end of the pass, so no case sees the screen or window left by the one before.
    apptest::InProcessMachine pc_machine;
    pc::Crt().Window(5, 5, 75, 22);
    FormField field;
    InitField(3, 3, "L", 10, 4, c.length, field);
    SetFieldText(c.text, field);
    // Set directly because SetFieldText does not move the cursor.
    field.Cursor = static_cast<std::uint8_t>(c.cursor);
    DrawField(field);
    for (const KeyCode key : c.keys) EditField(key.extended, key.code, field);
    std::string expected = c.expected;
    // FieldText returns all cells of the field, blanks included, so "ac" in a field of 6 is
    // compared as "ac" and four blanks.
    expected.resize(c.length, ' ');
    EXPECT_EQ(FieldText(field), expected) << c.what;
    EXPECT_EQ(field.Cursor, c.expected_cursor) << c.what;
  }
}

// The cursor left on cell 4 serves twice: it shows that setting a text does not move it, and it is
// where the later insertion lands.
TEST(FieldEditor, SetFieldTextCutsToTheLengthAndKeepsTheCursor) {
  apptest::InProcessMachine pc_machine;
  FormField field;
  InitField(1, 1, "X", 2, 1, 6, field);
  field.Cursor = 4;
  SetFieldText("1234567890", field);
  EXPECT_EQ(FieldText(field), "123456");
  EXPECT_EQ(field.Cursor, 4);
  // Loaded text may hold any byte; the editor keeps working on it.
  SetFieldText(std::string("a\0\b\r\n", 5), field);
  // The five loaded bytes and one blank fill the six cells. The z enters at cell 4, pushes CR and
  // LF one cell right, and the blank falls off the end.
  EditField(false, 'z', field);
  EXPECT_EQ(FieldText(field), std::string("a\0\bz\r\n", 6));
}

TEST(FieldEditor, DrawFieldPaintsLabelTextAndCursor) {
  apptest::InProcessMachine pc_machine;
  pc::Crt().Window(5, 5, 75, 22);
  FormField field;
  // The window's origin is screen (5, 5), so window positions shift by 4: the label at (5, 6)
  // appears at screen (9, 10), and the 16 text cells, from window column 10, take screen columns
  // 14 to 29.
  InitField(5, 6, "Od X1", 10, 6, 16, field);
  // Control bytes from a loaded file are shown as cells, not acted on.
  SetFieldText(std::string("1\b\r\n2", 5), field);
  field.Cursor = 3;
  DrawField(field);
  pc::TextScreen& screen = pc::Crt().Screen();
  const std::string label = "Od X1";
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(screen.At(9 + i, 10).character, static_cast<std::uint8_t>(label[i]));
    EXPECT_EQ(screen.At(9 + i, 10).attribute.value, 0x70);
  }
  // The five loaded bytes and eleven blanks make up the 16 cells; the blanks must be painted in
  // the field's colour too.
  const std::string text = std::string("1\b\r\n2") + std::string(11, ' ');
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(screen.At(14 + i, 10).character, static_cast<std::uint8_t>(text[i])) << i;
    EXPECT_EQ(screen.At(14 + i, 10).attribute.value, 0x1E) << i;
  }
  EXPECT_EQ(screen.At(30, 10).attribute.value, 0x07) << "nothing beyond the field";
  // Cell 3 of a text that starts at column 14: 14 + 3 - 1 = 16.
  EXPECT_EQ(screen.CursorColumn(), 16);
  EXPECT_EQ(screen.CursorRow(), 10);
  // DrawField leaves the field's colour as the current text attribute.
  EXPECT_EQ(pc::Crt().TextAttr(), 0x1E);
}

// Row of a button as characters and attributes, from `column` for `count` cells.
std::string Chars(int column, int row, int count) {
  std::string s;
  for (int i = 0; i < count; ++i)
    s += static_cast<char>(pc::Crt().Screen().At(column + i, row).character);
  return s;
}
// Like Chars, this takes absolute screen cells, not window positions.
std::vector<int> Attrs(int column, int row, int count) {
  std::vector<int> a;
  for (int i = 0; i < count; ++i)
    a.push_back(pc::Crt().Screen().At(column + i, row).attribute.value);
  return a;
}

TEST(Buttons, FacesAndShadowsOfBothStates) {
  apptest::InProcessMachine pc_machine;
  pc::Crt().Window(5, 5, 75, 22);
  // A position away from the button, so that the check after drawing can tell a restored cursor
  // from a moved one.
  pc::Crt().GotoXY(7, 8);
  FormButton button;
  InitButton(10, 16, "Zoom", button);
  EXPECT_FALSE(ButtonState(button));
  DrawButton(button);
  // Half blocks of code page 437: 0xDC fills the lower half of a cell, 0xDF the upper half.
  const std::string lower(1, '\xDC'), upper(1, '\xDF');
  // Screen cells: window (10, 16) is screen (14, 20). The face is caption + 4 wide.
  EXPECT_EQ(Chars(14, 20, 10), "  Zoom  " + lower + " ");
  // The first three cells, two blanks and the Z, have the brighter 0x2F, the other five 0x2B; then
  // come one shadow cell and the untouched background.
  EXPECT_EQ(Attrs(14, 20, 10),
            (std::vector<int>{0x2F, 0x2F, 0x2F, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x70, 0x07}));
  // The shadow below is as wide as the face but starts one column further right, at columns 15 to
  // 22.
  EXPECT_EQ(Chars(14, 21, 10), ' ' + std::string(8, '\xDF') + ' ');
  EXPECT_EQ(pc::Crt().WhereX(), 7) << "the cursor is put back";
  EXPECT_EQ(pc::Crt().WhereY(), 8);
  // Unlike the cursor, the text attribute is left at 0x00, black on black, so whoever writes next
  // has to set a colour first.
  EXPECT_EQ(pc::Crt().TextAttr(), 0x00);

  // ToggleButton repaints by itself; no DrawButton call follows it here.
  ToggleButton(button);
  EXPECT_TRUE(ButtonState(button));
  EXPECT_EQ(Chars(14, 20, 10), ' ' + std::string(8, '\xDC') + ' ');
  // The pressed face sits one row lower and two columns further right, at columns 16 to 23. Column
  // 15 still shows an upper half block, and the row above now holds lower half blocks.
  EXPECT_EQ(Chars(14, 21, 11), " " + upper + "  Zoom  " + " ");
  EXPECT_EQ(Attrs(15, 21, 10),
            (std::vector<int>{0x70, 0x4F, 0x4F, 0x4F, 0x4B, 0x4B, 0x4B, 0x4B, 0x4B, 0x07}));

  ToggleButton(button);
  EXPECT_FALSE(ButtonState(button));
  EXPECT_EQ(Chars(14, 20, 9), "  Zoom  " + lower);
  // The pressed face reached column 23, one past the shadow's end at 22, so releasing must also
  // blank that cell.
  EXPECT_EQ(Chars(14, 21, 10), ' ' + std::string(8, '\xDF') + ' ') << "the red face is gone";
}

}  // namespace

}  // namespace app
