// SPDX-License-Identifier: MIT
// F1: help.txt page by page in the cyan window, whatever the file holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/app_test_support.h"
#include "tests/support/golden.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using apptest::Snap;
using apptest::Text;

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

bool IsForm(const vtest::Screen& s) {
  return Text(s, 2, 1, 13) == "The  Vektaris";
}

TEST(Help, PagesOfTwentyLines) {
  vtest::ScratchDir dir;
  vtest::WriteFile(dir / "help.txt", NumberedLines(45));
  const std::string script = "F1 snap p1 Esc snap p2 Esc snap p3 Esc snap back Alt+K";
  ASSERT_EQ(vtest::RunHeadless(dir.path(), script).exit_code, 0);
  const vtest::Screen p1 = Snap(dir, "p1"), p2 = Snap(dir, "p2"), p3 = Snap(dir, "p3");
  vtest::ExpectGolden("app/help_page.screen", vtest::ReadFile(dir / "p1.screen"));
  EXPECT_EQ(Text(p1, 1, 1, 8), " line 1 ");
  EXPECT_EQ(Text(p1, 1, 20, 9), " line 20 ");
  EXPECT_EQ(Text(p1, 1, 21, 3), "   ");
  EXPECT_EQ(p1.AttributeAt(1, 21), 0x30);
  EXPECT_EQ(p1.AttributeAt(1, 22), 0x07);
  EXPECT_EQ(Text(p1, 25, 25, 27), "Stiskni libovolnou klavesu.");
  // Each page scrolls in the next 20 lines; the last page ends with one more wait.
  EXPECT_EQ(Text(p2, 1, 20, 9), " line 40 ");
  EXPECT_EQ(Text(p3, 1, 16, 9), " line 41 ");
  EXPECT_EQ(Text(p3, 1, 20, 9), " line 45 ");
  EXPECT_EQ(Text(p3, 1, 21, 9), "         ");
  EXPECT_FALSE(IsForm(p3));
  EXPECT_TRUE(IsForm(Snap(dir, "back")));
}

TEST(Help, KeysNeededByLineCount) {
  struct Case {
    int lines;
    int keys;  // key presses until the form is back
  };
  // Exactly 20 lines: no pause after line 20, only the final wait. 300 lines: pauses after
  // 20, 40, ... 280, then the final wait.
  for (const Case c :
       {Case{0, 1}, Case{1, 1}, Case{20, 1}, Case{21, 2}, Case{40, 2}, Case{300, 15}}) {
    vtest::ScratchDir dir;
    vtest::WriteFile(dir / "help.txt", NumberedLines(c.lines));
    const std::string script =
        "F1 " + apptest::Repeat("Esc", c.keys - 1) + "snap last Esc snap back Alt+K";
    ASSERT_EQ(vtest::RunHeadless(dir.path(), script).exit_code, 0) << c.lines;
    const vtest::Screen last = Snap(dir, "last");
    EXPECT_FALSE(IsForm(last)) << c.lines;
    EXPECT_TRUE(IsForm(Snap(dir, "back"))) << c.lines;
    if (c.lines == 300) {
      EXPECT_EQ(Text(last, 1, 20, 10), " line 300 ");
    }
    if (c.lines == 0) {
      EXPECT_EQ(last.Row(1), std::string(80, ' '));
    }
  }
}

TEST(Help, LongLinesWrapAndAreCutAt255) {
  vtest::ScratchDir dir;
  vtest::WriteFile(dir / "help.txt",
                   std::string(79, 'a') + "\n" + std::string(300, 'b') + "c\nnext\n");
  ASSERT_EQ(vtest::RunHeadless(dir.path(), "F1 snap p Esc Alt+K").exit_code, 0);
  const vtest::Screen p = Snap(dir, "p");
  // A blank and 79 characters fill the row; the line end then leaves an empty row.
  EXPECT_EQ(Text(p, 1, 1, 80), ' ' + std::string(79, 'a'));
  EXPECT_EQ(Text(p, 1, 2, 80), std::string(80, ' '));
  // 255 of the 301 characters are kept: 79 + 80 + 80 + 16 cells over four rows.
  EXPECT_EQ(Text(p, 1, 3, 80), ' ' + std::string(79, 'b'));
  EXPECT_EQ(Text(p, 1, 6, 17), std::string(16, 'b') + " ");
  EXPECT_EQ(Text(p, 1, 7, 5), " next");
}

TEST(Help, MissingOrUnreadableFile) {
  for (const std::string kind : {"missing", "folder", "readonly"}) {
    vtest::ScratchDir dir;
    if (kind == "folder") fs::create_directory(dir / "help.txt");
    if (kind == "readonly") {
      vtest::WriteFile(dir / "help.txt", "text\n");
      fs::permissions(dir / "help.txt", fs::perms::owner_read | fs::perms::group_read);
    }
    ASSERT_EQ(vtest::RunHeadless(dir.path(), "F1 snap m Esc snap back Alt+K").exit_code, 0);
    const vtest::Screen m = Snap(dir, "m");
    EXPECT_EQ(Text(m, 15, 15, 33), "Lituji soubor NAPOVEDY nenalezen.") << kind;
    EXPECT_EQ(m.AttributeAt(15, 15), 0x30) << kind;
    EXPECT_EQ(Text(m, 25, 25, 27), "Stiskni libovolnou klavesu.") << kind;
    EXPECT_TRUE(IsForm(Snap(dir, "back"))) << kind;
  }
}

TEST(Help, StrangeBytesAreShownWithoutHarm) {
  const std::string contents[] = {
      std::string("bin\0ary\x01\x02\x1b[2J\xff\xfe", 15) + "\r" + std::string(3000, '\0'),
      "only\rcarriage\rreturns\rno final line end",
      std::string("tab\there\bback\x07") + "\n\n\n" + std::string(5000, 'x'),
  };
  for (const std::string& bytes : contents) {
    vtest::ScratchDir dir;
    vtest::WriteFile(dir / "help.txt", bytes);
    // Enough Esc for every page; the form ignores the rest.
    const vtest::RunResult run =
        vtest::RunHeadless(dir.path(), "F1 " + apptest::Repeat("Esc", 30) + "snap back Alt+K");
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_TRUE(IsForm(Snap(dir, "back")));
  }
}

TEST(Help, HelpFileOfTheProjectFitsTheScreen) {
  // Shipped beside the executables; every line fits a row with the blank in front.
  const std::string text = vtest::ReadFile(vtest::SourceDir() / "help.txt");
  ASSERT_FALSE(text.empty());
  std::size_t start = 0;
  int line = 1;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    EXPECT_LT(end - start, 78u) << "help.txt line " << line;
    for (std::size_t i = start; i < end; ++i)
      EXPECT_LT(static_cast<unsigned char>(text[i]), 128u) << "help.txt line " << line;
    start = end + 1;
    ++line;
  }
  EXPECT_TRUE(fs::exists(vtest::BuildDir() / "help.txt"));
}

}  // namespace

}  // namespace app
