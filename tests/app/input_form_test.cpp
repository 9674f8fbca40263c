// SPDX-License-Identifier: MIT
// The form as a user sees it, through vektaris-headless: layout, moving between fields,
// buttons, leaving the program, and keys that arrive after a pause.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/input_form.h"
#include "tests/app/app_test_support.h"
#include "tests/support/golden.h"

namespace app {

namespace {

using apptest::Snap;
using apptest::Text;

// Screen cell of the first text cell of each field (window cell + 4).
struct Cell {
  int column, row;
};
constexpr Cell FieldCells[10] = {{7, 8},  {14, 10}, {44, 10}, {14, 12}, {44, 12},
                                 {8, 15}, {20, 15}, {8, 18},  {20, 18}, {32, 18}};

TEST(InputForm, StartScreen) {
  vtest::ScratchDir dir;
  const vtest::RunResult run = vtest::RunHeadless(dir.path(), "snap start Alt+K");
  ASSERT_EQ(run.exit_code, 0) << run.out;
  vtest::ExpectGolden("app/start.screen", vtest::ReadFile(dir / "start.screen"));

  const vtest::Screen s = Snap(dir, "start");
  EXPECT_EQ(s.mode, "text");
  EXPECT_EQ(Text(s, 1, 1, 31), " The  Vektaris  of  function   ");
  EXPECT_EQ(s.AttributeAt(1, 1), 0x74);
  EXPECT_EQ(s.AttributeAt(80, 1), 0x70);
  EXPECT_EQ(Text(s, 1, 25, 77),
            " F1 napoveda   F2 uloz na disk   F3 nacti z disku     Alt+? stisk tlacitka   ");
  EXPECT_EQ(s.AttributeAt(2, 25), 0x74);
  EXPECT_EQ(s.AttributeAt(5, 25), 0x70);
  EXPECT_EQ(Text(s, 6, 3, 10), "Vektaris -");
  EXPECT_EQ(Text(s, 7, 7, 15), "Funkce z=f(x,y)");
  EXPECT_EQ(Text(s, 8, 14, 22), "Pocet car ve smeru osy");
  EXPECT_EQ(Text(s, 8, 17, 26), "Vektor pohledu do soustavy");
  EXPECT_EQ(apptest::CellAt(s, 62, 16), U'\u00B0') << "rad / degree sign";
  // Fields are blue, as long as their lengths.
  const int lengths[10] = {65, 16, 16, 16, 16, 6, 6, 8, 8, 8};
  for (int f = 0; f < 10; ++f) {
    const Cell c = FieldCells[f];
    EXPECT_EQ(s.AttributeAt(c.column, c.row), 0x1E) << f;
    EXPECT_EQ(s.AttributeAt(c.column + lengths[f] - 1, c.row), 0x1E) << f;
    EXPECT_NE(s.AttributeAt(c.column + lengths[f], c.row), 0x1E) << f;
  }
  EXPECT_EQ(s.cursor_column, 7);
  EXPECT_EQ(s.cursor_row, 8);
  EXPECT_EQ(s.window[0], 5);
  EXPECT_EQ(s.window[3], 22);
}

TEST(InputForm, KeysMoveBetweenFields) {
  struct Case {
    const char* what;
    std::string keys;
    int field;
  };
  const std::vector<Case> cases = {
      {"Enter walks forward", apptest::Repeat("Enter", 3), 3},
      {"Enter reaches field 9", apptest::Repeat("Enter", 9), 9},
      {"Enter stays on field 9", apptest::Repeat("Enter", 12), 9},
      {"Tab wraps from 9 to 0", apptest::Repeat("Tab", 10), 0},
      {"Tab past the wrap", apptest::Repeat("Tab", 12), 2},
      {"Shift+Tab wraps from 0 to 9", "Shift+Tab", 9},
      {"Shift+Tab twice", "Shift+Tab Shift+Tab", 8},
      {"Ctrl+O acts as Shift+Tab", "Key:15", 9},
      {"Up and Down do not move", "Tab Up Down Up", 1},
      {"Esc and other keys do not move", "Tab Esc F4 Alt+X PgUp", 1},
  };
  for (const Case& c : cases) {
    vtest::ScratchDir dir;
    const vtest::RunResult run = vtest::RunHeadless(dir.path(), c.keys + " snap s Alt+K");
    ASSERT_EQ(run.exit_code, 0) << c.what << run.out;
    const vtest::Screen s = Snap(dir, "s");
    EXPECT_EQ(s.cursor_column, FieldCells[c.field].column) << c.what;
    EXPECT_EQ(s.cursor_row, FieldCells[c.field].row) << c.what;
  }
}

TEST(InputForm, EachFieldKeepsItsTextAndCursor) {
  vtest::ScratchDir dir;
  const std::string script =
      "\"2x^2-sin(xy)\" Tab \"-1.5\" Tab \"123456789012345678\" Tab Tab Tab \"abcdefg\" "
      "Shift+Tab Shift+Tab Shift+Tab Home \"s\" snap s Alt+K";
  ASSERT_EQ(vtest::RunHeadless(dir.path(), script).exit_code, 0);
  const vtest::Screen s = Snap(dir, "s");
  EXPECT_EQ(Text(s, 7, 8, 14), "2x^2-sin(xy)  ");
  EXPECT_EQ(Text(s, 14, 10, 6), "-1.5  ");
  // A full field stops taking characters on its last cell.
  EXPECT_EQ(Text(s, 44, 10, 17), "s123456789012345 ") << "Home then insert at cell 1";
  EXPECT_EQ(Text(s, 8, 15, 6), "abcde ") << "the last cell is only filled by pushing";
  EXPECT_EQ(s.cursor_column, 45);
  EXPECT_EQ(s.cursor_row, 10);
}

TEST(InputForm, CommaInANumberFieldIsTheDecimalPoint) {
  vtest::ScratchDir dir;
  // The comma in the formula field stays refused; in every number field it is the point,
  // so that the values a Czech user types mean what they say.
  const std::string script =
      "\"x,y\" Tab \"1,5\" Tab \"-0,25e1\" Tab Tab Tab Tab Tab \",5\" snap s "
      "Alt+K";
  const vtest::RunResult run = vtest::RunHeadless(dir.path(), script);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const vtest::Screen s = Snap(dir, "s");
  EXPECT_EQ(Text(s, 7, 8, 4), "xy  ");
  EXPECT_EQ(Text(s, 14, 10, 4), "1.5 ");
  EXPECT_EQ(Text(s, 44, 10, 8), "-0.25e1 ");
  EXPECT_EQ(Text(s, 8, 18, 3), ".5 ");
}

TEST(InputForm, ButtonsToggleAndPopBack) {
  vtest::ScratchDir dir;
  const std::string script = "snap up Alt+Z Alt+R snap down Alt+Z Alt+R snap again Alt+K";
  ASSERT_EQ(vtest::RunHeadless(dir.path(), script).exit_code, 0);
  const vtest::Screen up = Snap(dir, "up"), down = Snap(dir, "down"), again = Snap(dir, "again");
  // Zoom at window (10, 16) = screen (14, 20); rad at window (50, 12) = screen (54, 16).
  EXPECT_EQ(up.AttributeAt(14, 20), 0x2F);
  EXPECT_EQ(down.AttributeAt(14, 20), 0x70);
  EXPECT_EQ(down.AttributeAt(16, 21), 0x4F);
  EXPECT_EQ(down.AttributeAt(19, 21), 0x4B);
  EXPECT_EQ(up.AttributeAt(54, 16), 0x2F);
  EXPECT_EQ(down.AttributeAt(56, 17), 0x4F);
  EXPECT_EQ(Text(down, 59, 17, 4), "ad /");
  EXPECT_EQ(again.rows, up.rows);
  EXPECT_EQ(again.attributes, up.attributes);
  // A toggle leaves the cursor where it was.
  EXPECT_EQ(down.cursor_column, 7);
  EXPECT_EQ(down.cursor_row, 8);
}

TEST(InputForm, CharactersWithTheCodeOfACommandAreNoCommand) {
  // Only an extended key is a command: %, ", ;, <, =, comma and Ctrl+S carry the codes of
  // Alt+K, Alt+G, F1, F2, F3, Alt+Z and Alt+R, and as characters are simply not typeable.
  vtest::ScratchDir dir;
  const std::string script = "snap start \"%\\\";<=,\" Key:19 snap s Alt+K";
  const vtest::RunResult run = vtest::RunHeadless(dir.path(), script);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const vtest::Screen start = Snap(dir, "start"), s = Snap(dir, "s");
  EXPECT_EQ(s.rows, start.rows);
  EXPECT_EQ(s.attributes, start.attributes);
  EXPECT_EQ(s.cursor_column, start.cursor_column);
}

TEST(InputForm, AltKLeavesWithTheClosingLine) {
  vtest::ScratchDir dir;
  const vtest::RunResult run = vtest::RunHeadless(dir.path(), "\"x\" snap form Alt+K");
  EXPECT_EQ(run.exit_code, 0) << run.out;
  const vtest::Screen form = Snap(dir, "form"), end = Snap(dir, "exit");
  EXPECT_EQ(Text(end, 1, 23, 80), "The End of the Vektaris." + std::string(56, ' '));
  EXPECT_EQ(Text(end, 1, 24, 80), std::string(80, ' '));
  EXPECT_EQ(Text(end, 1, 25, 80), std::string(80, ' '));
  // The form stays, three rows higher, with Konec pressed.
  EXPECT_EQ(end.Row(22), form.Row(25));
  EXPECT_EQ(end.Row(4), form.Row(7));
  EXPECT_EQ(end.AttributeAt(57, 18), 0x4F) << "Konec pressed, scrolled up";
  EXPECT_EQ(end.attribute, "07");
  EXPECT_EQ(end.window[0], 1);
  EXPECT_EQ(end.window[3], 25);
}

TEST(InputForm, ScanCodeAfterAPauseArrivesAsACharacter) {
  // The error box reads only the 0 of an extended key; the form then gets the scan code
  // as a character. Left, Up, Right, Down are K, H, M, P; the code of F1 is not a field
  // character.
  vtest::ScratchDir dir;
  const std::string script = "Alt+G Left Alt+G Up Alt+G Right Alt+G F1 Alt+G Down snap s Alt+K";
  ASSERT_EQ(vtest::RunHeadless(dir.path(), script).exit_code, 0);
  const vtest::Screen s = Snap(dir, "s");
  EXPECT_EQ(Text(s, 7, 8, 6), "KHMP  ");
  EXPECT_EQ(s.mode, "text");
}

TEST(InputForm, KeyClosingTheErrorBoxHasNoEffect) {
  // Tab, Enter and a letter closing the box neither move nor type.
  vtest::ScratchDir dir;
  const std::string script = "Alt+G Tab Alt+G Enter Alt+G \"a\" snap s Alt+K";
  ASSERT_EQ(vtest::RunHeadless(dir.path(), script).exit_code, 0);
  const vtest::Screen s = Snap(dir, "s");
  EXPECT_EQ(Text(s, 7, 8, 3), "   ");
  EXPECT_EQ(s.cursor_column, 7);
  EXPECT_EQ(s.cursor_row, 8);
}

// The only timed waits of the form: a second after "Ukladam soubor na disk." and half a
// second with "Konec" pressed before the program ends. In-process, since the host is told
// every wait.
TEST(InputForm, WaitsAfterSavingAndWhenLeaving) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::vector<pc::KeyCode> keys;
    std::vector<int> delays;
    bool saved;
  };
  using pc::KeyCode;
  const KeyCode f2 = KeyCode::Scan(pc::scan::F2), alt_k = KeyCode::Scan(pc::scan::AltK);
  const KeyCode name = KeyCode::Char('t'), enter = KeyCode::Char(13);
  const std::vector<Case> cases = {
      {"leaving", {alt_k}, {500}, false},
      {"saving, then leaving", {f2, name, enter, alt_k}, {1000, 500}, true},
      {"a save that fails waits too, then for a key",
       {f2, KeyCode::Char('x'), KeyCode::Char('/'), name, enter, KeyCode::Char(' '), alt_k},
       {1000, 500},
       false},
  };
  for (const Case& c : cases) {
    vtest::ScratchDir dir;
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    {
      apptest::InProcessMachine pc_machine;
      pc_machine.host.SetKeys({c.keys.begin(), c.keys.end()});
      RunInputForm();
      EXPECT_EQ(pc_machine.host.delays, c.delays) << c.what;
      EXPECT_EQ(pc_machine.host.StepsLeft(), 0u) << c.what;
      EXPECT_TRUE(ButtonState(InputForm.Buttons[form::KonecButton])) << c.what;
    }
    fs::current_path(previous);
    EXPECT_EQ(fs::exists(dir / "t.fce"), c.saved) << c.what;
  }
}

}  // namespace

}  // namespace app
