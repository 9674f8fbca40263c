// SPDX-License-Identifier: MIT
// The message line collects what the program writes while graphics hides the text screen.
#include "platform/sdl/message_line.h"

#include <gtest/gtest.h>

namespace pc::window {
namespace {

// Drives a MessageLine with console text and notices and checks what it shows at given moments.
// Times are plain millisecond arguments, so expiry is tested without waiting. Console text written
// in graphics mode is gathered until a line end, then shown until its time runs out; notices can
// replace that line, follow it, or wait for the next one. The path tests check that a long file
// path is shortened to fit. Each test makes its own MessageLine, and within a test the calls build
// on one another in time order.
TEST(WindowMessageLine, ShowsACompletedConsoleLineForAFewSeconds) {
  MessageLine line;
  line.ConsoleText(" Tiskarna neni pripravena !!! ", true, 1000);
  EXPECT_EQ(line.Current(1000), "") << "not shown before its line end";
  // The clock starts at this line end, at 1010, and not when the text came at 1000. The line end
  // itself is not part of the shown text.
  line.ConsoleText("\r\n", true, 1010);
  EXPECT_EQ(line.Current(1010), " Tiskarna neni pripravena !!! ");
  // The last millisecond on view. The end is exclusive: one millisecond later the line is gone.
  EXPECT_EQ(line.Current(1010 + MessageShowMs - 1), " Tiskarna neni pripravena !!! ");
  // An absolute time, counted from the line end and not from the moment asked about.
  EXPECT_EQ(line.ExpiresAt(1500), 1010 + MessageShowMs);
  EXPECT_EQ(line.Current(1010 + MessageShowMs), "");
  // 0 means that no message is waiting to expire.
  EXPECT_EQ(line.ExpiresAt(1010 + MessageShowMs), 0u);
}

TEST(WindowMessageLine, JoinsPiecesAndKeepsTheLastNonBlankLine) {
  MessageLine line;
  line.ConsoleText(" Neni zalozen", true, 0);
  // The blank that opens this piece is kept, so the two pieces join with just that blank between
  // them.
  line.ConsoleText(" papir !!!\r\n", true, 0);
  EXPECT_EQ(line.Current(0), " Neni zalozen papir !!!");
  // Two line ends in one call: a line of blanks and then an empty one.
  line.ConsoleText("   \r\n\r\n", true, 10);
  EXPECT_EQ(line.Current(10), " Neni zalozen papir !!!") << "blank lines do not replace it";
  // A bare line feed completes a line too; the carriage return is not required.
  line.ConsoleText("second\n", true, 20);
  EXPECT_EQ(line.Current(20), "second");
}

TEST(WindowMessageLine, TextWrittenInTextModeIsNotCollected) {
  MessageLine line;
  line.ConsoleText("on the text screen\r\n", false, 0);
  EXPECT_EQ(line.Current(0), "");
  // A line begun in text mode and ended in graphics mode is not shown either.
  line.ConsoleText("begun", false, 0);
  // Ends the line in graphics mode, yet "begun" must not surface, because the mode in force when a
  // piece was written decides whether it is kept.
  line.ConsoleText("\r\n", true, 0);
  EXPECT_EQ(line.Current(0), "");
}

TEST(WindowMessageLine, WindowNoticesReplaceTheMessage) {
  MessageLine line;
  line.ConsoleText("printer\r\n", true, 0);
  // Needs no line end, unlike console text.
  line.Show("Obrazovka ulozena do vektaris-001.png", 100);
  EXPECT_EQ(line.Current(200), "Obrazovka ulozena do vektaris-001.png");
}

TEST(WindowMessageLine, AnAppendedNoticeFollowsTheMessageOnView) {
  MessageLine line;
  line.ConsoleText(" Tiskarna neni pripravena !!! \r\n", true, 0);
  line.Append("Tisk ulozen do /home/user/Vektaris.PRN", 50);
  // Three blanks separate the two parts, although the message itself ended in just one.
  EXPECT_EQ(line.Current(50),
            " Tiskarna neni pripravena !!!   Tisk ulozen do /home/user/Vektaris.PRN");
  EXPECT_EQ(line.ExpiresAt(50), 50 + MessageShowMs) << "the joined line gets its full time";
  // With the message gone, the notice stands alone.
  line.Append("Tisk ulozen do /tmp/Vektaris.PRN", 60 + 2 * MessageShowMs);
  // The joined line ran out at 50 + MessageShowMs, well before this append, so nothing is left to
  // join.
  EXPECT_EQ(line.Current(60 + 2 * MessageShowMs), "Tisk ulozen do /tmp/Vektaris.PRN");
}

TEST(WindowMessageLine, ShortensAPathInTheMiddle) {
  struct Case {
    std::string path;
    std::size_t columns;
    std::string shortened;
  };
  // At 30 columns the result has 27 characters; keeping "folder/" as well would make 34. At 22 the
  // first folder, the dots and the file name fit exactly. At 20 the first folder goes too, leaving
  // 16. A single name of 60 letters has no folder to drop, so it is cut to 20 behind the four
  // characters of ".../".
  const Case cases[] = {
      {"/home/eva/Vektaris.PRN", 40, "/home/eva/Vektaris.PRN"},
      {"/home/eva/a/very/long/folder/name/Vektaris.PRN", 30, "/home/.../name/Vektaris.PRN"},
      {"/home/eva/a/very/long/folder/name/Vektaris.PRN", 22, "/home/.../Vektaris.PRN"},
      {"/home/eva/a/very/long/folder/name/Vektaris.PRN", 20, ".../Vektaris.PRN"},
      {"/averyveryverylongfirstfolder/b/Vektaris.PRN", 24, ".../b/Vektaris.PRN"},
      {"relative/folder/deep/down/x.PRN", 22, "relative/.../x.PRN"},
      {"/" + std::string(60, 'f'), 24, std::string(".../") + std::string(20, 'f')},
  };
  for (const Case& c : cases) {
    // Prints the width as well, since one path appears in several rows.
    EXPECT_EQ(ShortenPath(c.path, c.columns), c.shortened) << c.path << " " << c.columns;
    EXPECT_LE(ShortenPath(c.path, c.columns).size(), std::max(c.columns, c.path.size()));
  }
}

TEST(WindowMessageLine, APathNoteFitsTheLine) {
  MessageLine line;
  line.ConsoleText(" Tiskarna neni pripravena !!! \r\n", true, 0);
  const std::string folder = "/home/eva/" + std::string(70, 'x') + "/Vektaris.PRN";
  // The path gets only the room that the message and the label leave.
  line.AppendPath("Tisk ulozen do ", folder, 0);
  const std::string shown(line.Current(0));
  EXPECT_LE(shown.size(), MessageColumns) << shown;
  // A lower bound as well, so that cutting away far more than needed also fails.
  EXPECT_GT(shown.size(), MessageColumns - 20) << shown;
  EXPECT_TRUE(shown.starts_with(" Tiskarna neni pripravena !!!   Tisk ulozen do /home/.../"))
      << shown;
  EXPECT_TRUE(shown.ends_with("/Vektaris.PRN")) << shown;
}

TEST(WindowMessageLine, ANoteStaysBesideTheLineThatFollowsIt) {
  MessageLine line;
  line.Note("Tiskarna NOSUCH neexistuje", 100);
  EXPECT_EQ(line.Current(100), "Tiskarna NOSUCH neexistuje");
  // The console line goes first and the earlier note after it, although the note was already on
  // view.
  line.ConsoleText(" Tiskarna neni pripravena !!! \r\n", true, 120);
  EXPECT_EQ(line.Current(120), " Tiskarna neni pripravena !!!   Tiskarna NOSUCH neexistuje");
  // Used once; and a line long after a note stands alone.
  line.ConsoleText("next\r\n", true, 130);
  EXPECT_EQ(line.Current(130), "next");
  line.Note("Tiskovy server neodpovida", 1000);
  // Exactly NoteFollowMs after the note is already too late to be joined.
  line.ConsoleText("late\r\n", true, 1000 + NoteFollowMs);
  EXPECT_EQ(line.Current(1000 + NoteFollowMs), "late");
}

}  // namespace
}  // namespace pc::window
