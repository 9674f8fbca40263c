// SPDX-License-Identifier: MIT
// The graph screen as a user sees it: vektaris-headless with a key script, read through its
// graphics trace, snapshots and files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/os_services.h"
#include "tests/support/run_headless.h"

namespace graph {

namespace {

namespace fs = std::filesystem;

// The form filled in field by field, then Alt+G.
std::string Graph(const std::string& formula = "x*y", const std::string& lines = "10",
                  const std::string& view = "-1") {
  return "\"" + formula + "\" Tab \"-1\" Tab \"1\" Tab \"-1\" Tab \"1\" Tab \"" + lines +
         "\" Tab \"" + lines + "\" Tab \"" + view + "\" Tab \"" + view + "\" Tab \"" + view +
         "\" Alt+G ";
}

struct HeadlessGraph {
  vtest::ScratchDir dir;
  vtest::RunResult result;
  std::vector<std::string> trace;

  HeadlessGraph(const std::string& script, std::vector<std::string> args = {}) {
    args.insert(args.end(), {"--trace", "t.txt"});
    result = vtest::RunHeadless(dir.path(), script + " Alt+K", args);
    trace = vtest::ReadLines(dir / "t.txt");
  }

  // The lines after the first image's step legend, up to the return to text mode: what
  // the key loop drew.
  std::vector<std::string> Loop() const {
    auto first = std::find_if(trace.begin(), trace.end(), [](const std::string& line) {
      return line.starts_with("OutTextXY 50 ") && !line.ends_with("\"Z = x*y\"");
    });
    auto last = std::find(first, trace.end(), "RestoreCrtMode");
    return first == trace.end() ? std::vector<std::string>{}
                                : std::vector<std::string>(first + 1, last);
  }
  int Count(const std::vector<std::string>& lines, const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
};

int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<int>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }));
}

TEST(GraphScreen, EntryShowsComputingThenBothPagesAndTheFirstImage) {
  struct Case {
    std::string adapter;
    std::string full, area;
  };
  const Case cases[] = {{"ega", "SetViewPort 0 0 639 349 1", "SetViewPort 1 1 500 338 1"},
                        {"herc", "SetViewPort 0 0 719 347 1", "SetViewPort 1 1 580 336 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    HeadlessGraph run(Graph() + "snap first Space Esc snap back", {"--adapter", c.adapter});
    EXPECT_EQ(run.result.exit_code, 0) << run.result.out;
    const vtest::Screen first = vtest::ReadScreen(run.dir / "first.screen");
    EXPECT_EQ(first.mode, "graphics");
    EXPECT_EQ(first.Row(5).substr(4, 7), "Pocitam");
    EXPECT_EQ(first.AttributeAt(5, 5), 0xF0);
    EXPECT_EQ(first.Row(6).substr(4, 3), "XY*");  // the postfix code
    // The window is cleared before the attribute changes: only the two lines are 0xF0.
    EXPECT_EQ(first.Row(12).substr(4, 71), std::string(71, ' '));
    EXPECT_NE(first.AttributeAt(40, 12), 0xF0);
    EXPECT_EQ(vtest::ReadScreen(run.dir / "back.screen").mode, "text");

    // From entering graphics: page 1 then page 0 get the panel and a black graph area, and
    // the first image goes onto page 0 with no page switch.
    const auto& t = run.trace;
    auto at = std::find(t.begin(), t.end(), "RestoreCrtMode");  // end of start-up
    at = std::find(at, t.end(), "SetGraphMode " + std::string(c.adapter == "ega" ? "1" : "0"));
    ASSERT_NE(at, t.end());
    const std::vector<std::string> page_set_up[2] = {
        {"SetActivePage 1", c.full, "SetColor 7", "ClearViewPort"},
        {"SetActivePage 0", c.full, "SetColor 7", "ClearViewPort"}};
    for (const auto& expected : page_set_up) {
      at = std::find(at, t.end(), expected[0]);
      ASSERT_NE(at, t.end());
      EXPECT_EQ(std::vector<std::string>(at, at + 4), expected);
      at = std::find(at, t.end(), c.area);
      ASSERT_NE(at, t.end());
      EXPECT_EQ(*(at + 1), "SetBkColor 0");
      EXPECT_EQ(*(at + 2), "ClearViewPort");
    }
    EXPECT_EQ(*(at + 3), "SetColor 7");
    EXPECT_EQ(std::count(at, t.end(), "SetActivePage 1"), 0);
    EXPECT_EQ(CountPrefix(std::vector<std::string>(at, t.end()), "SetVisualPage"), 0);
    EXPECT_GT(CountPrefix(std::vector<std::string>(at, t.end()), "LineTo"), 200);
    // Esc: back to text mode; nothing more is drawn before the program ends.
    const auto text_mode = std::find(at, t.end(), "RestoreCrtMode");
    ASSERT_NE(text_mode, t.end());
    EXPECT_EQ(std::vector<std::string>(text_mode + 1, t.end()),
              std::vector<std::string>{"CloseGraph"});
  }
}

// Each new image is built on the hidden page and shown when it is complete.
TEST(GraphScreen, RedrawsGoToTheHiddenPage) {
  HeadlessGraph run(Graph() + "Space Left Left Esc");
  const auto loop = run.Loop();
  const std::vector<std::string> starts[2] = {{"SetColor 15", "OutTextXY 389 324 \"Prepocitavam\"",
                                               "SetActivePage 1", "ClearViewPort", "SetColor 7"},
                                              {"SetColor 15", "OutTextXY 389 324 \"Prepocitavam\"",
                                               "SetActivePage 0", "ClearViewPort", "SetColor 7"}};
  auto at = loop.begin();
  for (int n = 0; n < 2; ++n) {
    ASSERT_GE(loop.end() - at, 5);
    EXPECT_EQ(std::vector<std::string>(at, at + 5), starts[n]);
    const auto shown = std::find_if(at + 5, loop.end(), [](const std::string& l) {
      return l.starts_with("SetVisualPage") || l.starts_with("SetActivePage");
    });
    ASSERT_NE(shown, loop.end());
    EXPECT_EQ(*shown, n == 0 ? "SetVisualPage 1" : "SetVisualPage 0");
    EXPECT_GT(
        std::count_if(at, shown, [](const std::string& l) { return l.starts_with("LineTo"); }),
        200);
    at = shown + 1;
  }
  EXPECT_EQ(at, loop.end());
  EXPECT_EQ(run.Count(loop, "OutTextXY 453 314 \"Auto\""), 0);
}

TEST(GraphScreen, FirstKeyIsConsumedOnlyByHalf) {
  struct Case {
    std::string keys;
    int redraws;
    bool graph_left;  // by the end of the keys
  };
  const Case cases[] = {
      {"Left", 1, false},  // the scan code of the arrow already turns the view
      {"Esc", 0, false},   // consumed by the wait; a second Esc is needed
      {"Esc snap still Esc", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    HeadlessGraph run(Graph() + c.keys + " Esc snap after");
    EXPECT_EQ(run.Count(run.trace, "OutTextXY 389 324 \"Prepocitavam\""), c.redraws);
    if (c.keys.find("still") != std::string::npos) {
      EXPECT_EQ(vtest::ReadScreen(run.dir / "still.screen").mode, "graphics");
    }
    EXPECT_EQ(vtest::ReadScreen(run.dir / "after.screen").mode, "text");
  }
}

// Lower-case letters act as their upper-case forms, and H K M P I Q as the turning keys.
TEST(GraphScreen, LettersActLikeTheTurningKeys) {
  HeadlessGraph keys(Graph() + "Space Up Left Right Down PgUp PgDn \"VR3\" Esc");
  HeadlessGraph letters(Graph() + "Space \"hkmpiqvr3\" Esc");
  EXPECT_EQ(keys.Count(keys.trace, "OutTextXY 389 324 \"Prepocitavam\""), 9);
  EXPECT_EQ(keys.Loop(), letters.Loop());
  // Every turn shows a different image.
  HeadlessGraph one(Graph() + "Space Up Esc");
  HeadlessGraph two(Graph() + "Space Up Left Esc");
  const auto first_turn = one.Loop();
  const auto second_turn = two.Loop();
  ASSERT_GT(second_turn.size(), first_turn.size());
  EXPECT_EQ(std::vector<std::string>(second_turn.begin(), second_turn.begin() + first_turn.size()),
            first_turn);
  EXPECT_NE(std::vector<std::string>(second_turn.begin() + first_turn.size(), second_turn.end()),
            first_turn);
}

TEST(GraphScreen, StepStaysWithin1And45AndOnlyTheLegendIsRedrawn) {
  std::string script = Graph() + "Space ";
  for (int n = 0; n < 31; ++n) script += "\"+\" ";
  for (int n = 0; n < 45; ++n) script += "Key:45 ";
  HeadlessGraph run(script + "Esc");
  const auto loop = run.Loop();
  std::vector<std::string> steps;
  for (const auto& line : loop) {
    if (line.starts_with("OutTextXY 0 329 ")) steps.push_back(line.substr(16));
  }
  ASSERT_EQ(steps.size(), 76u);
  EXPECT_EQ(steps[0], "\" 16\\xF8\"");
  EXPECT_EQ(steps[29], "\" 45\\xF8\"");
  EXPECT_EQ(steps[30], "\" 45\\xF8\"");  // + at 45 rewrites 45
  EXPECT_EQ(steps[31], "\" 44\\xF8\"");
  EXPECT_EQ(steps[74], "\"  1\\xF8\"");
  EXPECT_EQ(steps[75], "\"  1\\xF8\"");  // - at 1 rewrites 1
  EXPECT_EQ(CountPrefix(loop, "SetActivePage"), 0);
  EXPECT_EQ(CountPrefix(loop, "SetVisualPage"), 0);
}

// The turns of automatic turning come from the fixed-seed generator: the same run twice
// gives the same images. Any other key stops it.
TEST(GraphScreen, AutomaticTurningRunsOnePassPerIdleTest) {
  HeadlessGraph run(Graph() + "Space \"a\" idle 4 \"+\" idle 3 \"A\" idle 2 Esc");
  const auto loop = run.Loop();
  EXPECT_EQ(run.Count(loop, "OutTextXY 389 324 \"Prepocitavam\""), 6);
  EXPECT_EQ(run.Count(loop, "OutTextXY 453 314 \"Auto\""), 6);
  const auto prepocitavam =
      std::find(loop.begin(), loop.end(), "OutTextXY 389 324 \"Prepocitavam\"");
  ASSERT_NE(prepocitavam, loop.end());
  EXPECT_EQ(*(prepocitavam + 1), "OutTextXY 453 314 \"Auto\"");
  HeadlessGraph again(Graph() + "Space \"a\" idle 4 \"+\" idle 3 \"A\" idle 2 Esc");
  EXPECT_EQ(again.Loop(), loop);
}

// Automatic turning draws from the platform's generator as it starts in every run: 0 turns
// like Left, 1 like Up. The same turns made by hand end on the same image.
TEST(GraphScreen, AutomaticTurnsAreLeftOrUpByTheGenerator) {
  constexpr int Passes = 6;
  pc::OsServices generator;
  std::string by_hand;
  for (int n = 0; n < Passes; ++n) by_hand += generator.Random(2) == 0 ? "Left " : "Up ";
  HeadlessGraph automatic(Graph() + "Space \"a\" idle " + std::to_string(Passes) + " snap end Esc");
  HeadlessGraph manual(Graph() + "Space " + by_hand + "snap end Esc");
  EXPECT_EQ(automatic.Count(automatic.trace, "OutTextXY 453 314 \"Auto\""), Passes);
  EXPECT_EQ(vtest::ReadIndexedPng(automatic.dir / "end.png").pixels,
            vtest::ReadIndexedPng(manual.dir / "end.png").pixels);
}

TEST(GraphScreen, PrintingLeavesTheImageAndTheGraphAreaViewport) {
  HeadlessGraph run(Graph() + "Space \"t\" Left Esc", {"--printer", "none"});
  const auto loop = run.Loop();
  ASSERT_GE(loop.size(), 3u);
  EXPECT_EQ(loop[0], "SetViewPort 0 0 639 349 1");
  EXPECT_EQ(loop[1], "SetViewPort 1 1 500 338 1");
  EXPECT_EQ(loop[2], "SetColor 15");  // the next image: Prepocitavam in the graph area
  EXPECT_EQ(loop[3], "OutTextXY 389 324 \"Prepocitavam\"");
  EXPECT_EQ(fs::file_size(run.dir / "Vektaris.PRN"), 22504u);
}

TEST(GraphScreen, FillModeKeys) {
  HeadlessGraph three(Graph() + "Space \"3\" Esc");
  EXPECT_EQ(three.Count(three.trace, "OutTextXY 389 324 \"Prepocitavam\""), 0);
  HeadlessGraph wire_frame(Graph() + "Space \"r\" Esc");
  EXPECT_EQ(wire_frame.Count(wire_frame.trace, "OutTextXY 389 324 \"Prepocitavam\""), 1);
  // 3 before V and 3 after it end with the same filled image.
  HeadlessGraph before(Graph() + "Space \"3v\" snap end Esc");
  HeadlessGraph after(Graph() + "Space \"v3\" snap end Esc");
  const auto a = vtest::ReadIndexedPng(before.dir / "end.png");
  const auto b = vtest::ReadIndexedPng(after.dir / "end.png");
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_GT(CountPrefix(before.Loop(), "FillPoly"), 50);
}

// A formula that faults at every point: the report lines on the text screen, then a graph
// area with nothing but the triad and the legend.
TEST(GraphScreen, EveryPointFaulting) {
  HeadlessGraph run(Graph("exp(89)") + "snap first Space Esc");
  const vtest::Screen first = vtest::ReadScreen(run.dir / "first.screen");
  EXPECT_EQ(first.Row(20).substr(4, 3), "205");
  EXPECT_EQ(first.Row(21).substr(4, 21), "mimo vypocetni rozsah");
  const auto image = vtest::ReadIndexedPng(run.dir / "first.png");
  for (int y = 5; y < 240; ++y) {
    for (int x = 5; x < 495; ++x) ASSERT_EQ(image.At(x, y), 0) << x << ", " << y;
  }
  EXPECT_NE(std::find(run.trace.begin(), run.trace.end(), "OutTextXY 510 80 \"Z1 =     0.000\""),
            run.trace.end());
}

// Validation asks for 1024 bytes more than the grid, so the grid's own out-of-memory end
// cannot be reached from the form: one byte short gives validation's message.
TEST(GraphScreen, TooLittleMemoryIsCaughtByValidation) {
  const int grid = 2 * 2 * 19;
  HeadlessGraph short_run(Graph("x", "1") + "snap box Space",
                          {"--free-heap", std::to_string(grid + 1023)});
  EXPECT_EQ(short_run.result.exit_code, 0);
  EXPECT_EQ(short_run.Count(short_run.trace, "OutTextXY 389 324 \"Prepocitavam\""), 0);
  const vtest::Screen box = vtest::ReadScreen(short_run.dir / "box.screen");
  EXPECT_EQ(box.mode, "text");
  bool message = false;
  for (const auto& row : box.rows) message |= row.find("Neni dostatek pemeti") != std::string::npos;
  EXPECT_TRUE(message);
  HeadlessGraph enough(Graph("x", "1") + "snap graph Space Esc",
                       {"--free-heap", std::to_string(grid + 1024)});
  EXPECT_EQ(vtest::ReadScreen(enough.dir / "graph.screen").mode, "graphics");
}

}  // namespace

namespace {

// A view vector whose axes leave the real range shows the default view of (0, 0, 0).
TEST(GraphScreen, OutOfRangeViewVectorShowsTheDefaultView) {
  HeadlessGraph huge(Graph("x*y", "10", "1e38") + "Space Left Esc");
  HeadlessGraph zero(Graph("x*y", "10", "0") + "Space Left Esc");
  EXPECT_EQ(huge.result.exit_code, 0);
  EXPECT_EQ(huge.trace, zero.trace);
}

}  // namespace

}  // namespace graph
