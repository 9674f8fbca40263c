// SPDX-License-Identifier: MIT
// The message line collects what the program writes while graphics hides the text screen.
#include "platform/sdl/message_line.h"

#include <gtest/gtest.h>

namespace pc::window {
namespace {

TEST(WindowMessageLine, ShowsACompletedConsoleLineForAFewSeconds) {
  MessageLine line;
  line.ConsoleText(" Tiskarna neni pripravena !!! ", true, 1000);
  EXPECT_EQ(line.Current(1000), "") << "not shown before its line end";
  line.ConsoleText("\r\n", true, 1010);
  EXPECT_EQ(line.Current(1010), " Tiskarna neni pripravena !!! ");
  EXPECT_EQ(line.Current(1010 + MessageShowMs - 1), " Tiskarna neni pripravena !!! ");
  EXPECT_EQ(line.ExpiresAt(1500), 1010 + MessageShowMs);
  EXPECT_EQ(line.Current(1010 + MessageShowMs), "");
  EXPECT_EQ(line.ExpiresAt(1010 + MessageShowMs), 0u);
}

TEST(WindowMessageLine, JoinsPiecesAndKeepsTheLastNonBlankLine) {
  MessageLine line;
  line.ConsoleText(" Neni zalozen", true, 0);
  line.ConsoleText(" papir !!!\r\n", true, 0);
  EXPECT_EQ(line.Current(0), " Neni zalozen papir !!!");
  line.ConsoleText("   \r\n\r\n", true, 10);
  EXPECT_EQ(line.Current(10), " Neni zalozen papir !!!") << "blank lines do not replace it";
  line.ConsoleText("second\n", true, 20);
  EXPECT_EQ(line.Current(20), "second");
}

TEST(WindowMessageLine, TextWrittenInTextModeIsNotCollected) {
  MessageLine line;
  line.ConsoleText("on the text screen\r\n", false, 0);
  EXPECT_EQ(line.Current(0), "");
  // A line begun in text mode and ended in graphics mode is not shown either.
  line.ConsoleText("begun", false, 0);
  line.ConsoleText("\r\n", true, 0);
  EXPECT_EQ(line.Current(0), "");
}

TEST(WindowMessageLine, WindowNoticesReplaceTheMessage) {
  MessageLine line;
  line.ConsoleText("printer\r\n", true, 0);
  line.Show("Obrazovka ulozena do vektaris-001.png", 100);
  EXPECT_EQ(line.Current(200), "Obrazovka ulozena do vektaris-001.png");
}

TEST(WindowMessageLine, AnAppendedNoticeFollowsTheMessageOnView) {
  MessageLine line;
  line.ConsoleText(" Tiskarna neni pripravena !!! \r\n", true, 0);
  line.Append("Tisk ulozen do /home/user/Vektaris.PRN", 50);
  EXPECT_EQ(line.Current(50),
            " Tiskarna neni pripravena !!!   Tisk ulozen do /home/user/Vektaris.PRN");
  EXPECT_EQ(line.ExpiresAt(50), 50 + MessageShowMs) << "the joined line gets its full time";
  // With the message gone, the notice stands alone.
  line.Append("Tisk ulozen do /tmp/Vektaris.PRN", 60 + 2 * MessageShowMs);
  EXPECT_EQ(line.Current(60 + 2 * MessageShowMs), "Tisk ulozen do /tmp/Vektaris.PRN");
}

}  // namespace
}  // namespace pc::window
