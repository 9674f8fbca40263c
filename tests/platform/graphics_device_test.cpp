// SPDX-License-Identifier: MIT
// The graphics device on its own: driver loading, modes and their state, pages, the
// viewport's clipping and the trace.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "platform/host.h"
#include "tests/platform/graphics_fixture.h"
#include "tests/support/run_headless.h"

namespace {

using namespace graphics_fixture;

namespace fs = std::filesystem;

// Runs the body with `dir` as the current directory.
class InDirectory {
 public:
  // The old directory is saved in the initializer, before the body changes it, and the destructor
  // brings it back even when a test leaves early. The current directory belongs to the whole
  // process, so otherwise later tests would resolve relative paths elsewhere.
  explicit InDirectory(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~InDirectory() { fs::current_path(old_); }

 private:
  fs::path old_;
};

// ---- Driver loading ----

TEST(GraphicsInit, DetectionReportsTheAdapterAndItsHighestMode) {
  // Neither -1 is a value that detection reports here, so both variables must have been written.
  // The devices are temporaries on which InitGraph was never called: detection needs no driver.
  int driver = -1, mode = -1;
  GraphicsDevice(pc::Adapter::EgaVga).DetectGraph(driver, mode);
  EXPECT_EQ(driver, 9);
  EXPECT_EQ(mode, 2);
  GraphicsDevice(pc::Adapter::Hercules).DetectGraph(driver, mode);
  EXPECT_EQ(driver, 7);
  EXPECT_EQ(mode, 0);
}

TEST(GraphicsInit, ModesComeFromTheDriverFile) {
  struct Case {
    pc::Adapter adapter;
    int mode, max_x, max_y, pages;
  };
  const Case cases[] = {{pc::Adapter::EgaVga, 0, 639, 199, 4},
                        {pc::Adapter::EgaVga, 1, 639, 349, 2},
                        {pc::Adapter::EgaVga, 2, 639, 479, 1},
                        {pc::Adapter::Hercules, 0, 719, 347, 2}};
  for (const Case& c : cases) {
    GraphicsDevice g(c.adapter);
    // Driver 0 suits both adapters, as the device picks the driver itself. SetGraphMode then
    // selects the mode under test.
    int driver = 0, mode = 0;
    g.InitGraph(driver, mode, DriverDir());
    g.SetGraphMode(c.mode);
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    EXPECT_EQ(g.GraphResult(), pc::grOk);
    EXPECT_TRUE(g.GraphicsShown());
    EXPECT_EQ(g.GetGraphMode(), c.mode);
    EXPECT_EQ(g.GetMaxX(), c.max_x);
    EXPECT_EQ(g.GetMaxY(), c.max_y);
    // Pages count from 0, so with 4 pages number 3 has pixels and number 4 gives null.
    EXPECT_NE(g.PagePixels(c.pages - 1), nullptr);
    EXPECT_EQ(g.PagePixels(c.pages), nullptr);
  }
}

TEST(GraphicsInit, FailuresSetTheResultAndStayInTextMode) {
  vtest::ScratchDir dir;
  fs::create_directories(dir / "garbage");
  vtest::WriteFile(dir / "garbage/egavga.bgi", "not a driver\n");
  fs::create_directories(dir / "swapped");
  // A complete driver file under the wrong name: the case expects a refusal based on the contents,
  // since the name is the one looked for.
  fs::copy_file(vtest::BuildDir() / "bgi/herc.bgi", dir / "swapped/egavga.bgi");
  fs::create_directories(dir / "truncated");
  const std::string good = vtest::ReadFile(vtest::BuildDir() / "bgi/egavga.bgi");
  // Only the last 4 bytes are missing, so a check of the file's beginning alone would accept it.
  vtest::WriteFile(dir / "truncated/egavga.bgi", good.substr(0, good.size() - 4));

  struct Case {
    const char* name;
    pc::Adapter adapter;
    int driver, mode;
    std::string path;
    int result;
  };
  // Cases with driver 0 go through detection, the others name a driver and mode. The "garbage"
  // path has no trailing slash, yet its result is grInvalidDriver and not grFileNotFound, so the
  // file in it was reached.
  const Case cases[] = {
      {"no file", pc::Adapter::EgaVga, 0, 0, (dir / "none").string() + "/", pc::grFileNotFound},
      {"garbage", pc::Adapter::EgaVga, 0, 0, (dir / "garbage").string(), pc::grInvalidDriver},
      {"another adapter's file", pc::Adapter::EgaVga, 9, 1, (dir / "swapped").string(),
       pc::grInvalidDriver},
      {"truncated", pc::Adapter::EgaVga, 9, 1, (dir / "truncated").string(), pc::grInvalidDriver},
      {"driver for the other adapter", pc::Adapter::EgaVga, 7, 0, DriverDir(), pc::grInvalidDriver},
      {"unknown driver", pc::Adapter::EgaVga, 5, 0, DriverDir(), pc::grInvalidDriver},
      {"mode the driver lacks", pc::Adapter::EgaVga, 9, 3, DriverDir(), pc::grInvalidMode},
      {"Hercules has one mode", pc::Adapter::Hercules, 7, 1, DriverDir(), pc::grInvalidMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphicsDevice g(c.adapter);
    int driver = c.driver, mode = c.mode;
    g.InitGraph(driver, mode, c.path);
    EXPECT_FALSE(g.GraphicsShown());
    EXPECT_EQ(g.GraphResult(), c.result);
    EXPECT_EQ(g.GraphResult(), pc::grOk) << "reading the result resets it";
    EXPECT_EQ(g.PagePixels(0), nullptr);
  }
}

TEST(GraphicsInit, DosPathsAndTheFallbackDirectory) {
  vtest::ScratchDir dir;
  fs::create_directories(dir / "bgi");
  fs::copy_file(vtest::BuildDir() / "bgi/egavga.bgi", dir / "bgi/egavga.bgi");
  // Serves two cases: a directory without a driver, and the first step of "empty\..\bgi\", which
  // on a POSIX system resolves only if the directory exists.
  fs::create_directories(dir / "empty");
  // Declared after the ScratchDir, so it is destroyed first and the process has left the directory
  // before the ScratchDir goes.
  InDirectory here(dir.path());

  // Each call uses a new device, so no driver or result carries over from the call before.
  auto result = [](const char* path, const fs::path& fallback) {
    GraphicsDevice g(pc::Adapter::EgaVga);
    g.SetFallbackDriverDir(fallback);
    int driver = 0, mode = 0;
    g.InitGraph(driver, mode, path);
    return g.GraphResult();
  };
  EXPECT_EQ(result("bgi\\", {}), pc::grOk);
  EXPECT_EQ(result("empty\\..\\bgi\\", {}), pc::grOk);
  // An empty path means the current directory, which holds the driver only in its bgi
  // subdirectory. The lookup therefore fails unless a fallback is given.
  EXPECT_EQ(result("", {}), pc::grFileNotFound);
  EXPECT_EQ(result("", dir / "bgi"), pc::grOk);
  // Only the program's last try, from the current directory, falls back.
  EXPECT_EQ(result("empty\\", dir / "bgi"), pc::grFileNotFound);
}

TEST(GraphicsInit, DetectionFillsInTheCallersVariables) {
  GraphicsDevice g(pc::Adapter::Hercules);
  int driver = pc::DetectDriver, mode = 0;
  g.InitGraph(driver, mode, DriverDir());
  EXPECT_EQ(g.GraphResult(), pc::grOk);
  EXPECT_EQ(driver, 7);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(g.GetMaxX(), 719);
  EXPECT_EQ(g.GetMaxY(), 347);
}

// ---- Mode state ----

TEST(GraphicsMode, SetGraphModeClearsPagesAndResetsTheState) {
  GraphicsDevice g = Ega();
  // Each setting is moved off its default, so that a reset which SetGraphMode misses shows below.
  // With page 1 active the bar lands there, at (100, 100), which gives the clearing of that page
  // something to clear.
  g.SetActivePage(1);
  g.SetViewPort(100, 100, 200, 200, false);
  g.SetColor(3);
  g.SetLineStyle(pc::DashedLn, 0, pc::ThickWidth);
  g.SetFillStyle(pc::WideDotFill, 2);
  g.MoveTo(7, 7);
  g.Bar(0, 0, 50, 50);
  g.SetVisualPage(1);

  g.SetGraphMode(1);
  EXPECT_EQ(g.ActivePage(), 0);
  EXPECT_EQ(g.VisualPage(), 0);
  EXPECT_EQ(g.GetColor(), 15);
  EXPECT_EQ(CountNonZero(g, 0), 0);
  EXPECT_EQ(CountNonZero(g, 1), 0);
  // Full-screen viewport, solid fill in 15, solid thin lines, position (0, 0).
  g.Bar(0, 0, 1, 0);
  // The line starts at (0, 0) only if the position was reset from (7, 7); Bar does not move it. It
  // colours column 0 of three rows, and the bar adds the second F of the first row.
  g.LineTo(0, 2);
  EXPECT_EQ(Picture(g, 0, 0, 2, 2), (std::vector<std::string>{"FF.", "F..", "F.."}));
  // Drawn on the page's last row: a leftover viewport would shift it off the page, and a leftover
  // dash pattern would leave gaps.
  g.Line(0, 349, 8, 349);
  EXPECT_EQ(Picture(g, 0, 348, 8, 349)[1], "FFFFFFFFF");
}

TEST(GraphicsMode, TextModeAndCloseGraph) {
  GraphicsDevice g = Ega();
  g.PutPixel(1, 1, 4);
  g.RestoreCrtMode();
  EXPECT_FALSE(g.GraphicsShown());
  // GetGraphMode still gives the mode after the return to text, so a program can go back to it.
  // Entering again clears the page, and the pixel set above reads 0.
  g.SetGraphMode(g.GetGraphMode());
  EXPECT_TRUE(g.GraphicsShown());
  EXPECT_EQ(g.GetPixel(1, 1), 0);

  g.CloseGraph();
  EXPECT_FALSE(g.GraphicsShown());
  EXPECT_EQ(g.PagePixels(0), nullptr);
  // Without a driver nothing can be entered or drawn, and nothing breaks.
  g.SetGraphMode(1);
  EXPECT_EQ(g.GraphResult(), pc::grNoInitGraph);
  EXPECT_FALSE(g.GraphicsShown());
  g.Line(0, 0, 10, 10);
  const pc::PointType quad[] = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
  g.FillPoly(4, quad);
  g.OutText("x");
  EXPECT_EQ(g.GetPixel(0, 0), 0);
}

// A host that supplies no keys, does not wait, and counts the display notifications.
class CountingHost : public pc::Host {
 public:
  void FetchKeys(pc::Keyboard&, bool) override {}
  void Delay(int) override {}
  void DisplayChanged() override { ++changes; }
  int changes = 0;
};

TEST(GraphicsMode, TheFrontEndHearsOfEveryChangeOfWhatIsShown) {
  CountingHost host;
  GraphicsDevice g(pc::Adapter::EgaVga);
  // Set before InitGraph, so that entering graphics is itself counted as the first change.
  g.SetDisplayListener(&host);
  int driver = 0, mode = 0;
  g.InitGraph(driver, mode, DriverDir());
  EXPECT_EQ(host.changes, 1);
  g.SetGraphMode(1);
  EXPECT_EQ(host.changes, 2);
  g.Bar(0, 0, 5, 5);  // drawing alone is not a change of what is shown
  EXPECT_EQ(host.changes, 2);
  g.SetVisualPage(1);
  EXPECT_EQ(host.changes, 3);
  g.RestoreCrtMode();
  EXPECT_EQ(host.changes, 4);
  // Closing is reported although text mode is already shown.
  g.CloseGraph();
  EXPECT_EQ(host.changes, 5);
}

TEST(GraphicsMode, GenerationCountsChangesOfPixelsAndOfThePageShown) {
  GraphicsDevice g = Ega();
  // Tells only whether the counter moved, not by how much, so an operation may count one or
  // several steps. Colour and position affect later drawing but no pixel yet, so they must leave
  // it alone.
  auto changed = [&](auto&& op) {
    const auto before = g.Generation();
    op();
    return g.Generation() != before;
  };
  EXPECT_TRUE(changed([&] { g.PutPixel(1, 1, 2); }));
  EXPECT_TRUE(changed([&] { g.Line(0, 0, 3, 3); }));
  EXPECT_TRUE(changed([&] { g.OutTextXY(0, 0, "A"); }));
  EXPECT_TRUE(changed([&] { g.ClearViewPort(); }));
  EXPECT_TRUE(changed([&] { g.SetVisualPage(1); }));
  EXPECT_FALSE(changed([&] { g.SetColor(3); }));
  EXPECT_FALSE(changed([&] { g.MoveTo(5, 5); }));
}

// ---- Pages ----

TEST(GraphicsPages, DrawingGoesToTheActivePageOnly) {
  GraphicsDevice g = Ega();
  // The active and the visible page differ on purpose: a drawing call that used the page shown
  // would leave pixels on page 0.
  g.SetActivePage(1);
  g.SetVisualPage(0);
  g.Bar(10, 10, 20, 20);
  g.OutTextXY(30, 30, "X");
  EXPECT_EQ(CountNonZero(g, 0), 0);
  EXPECT_EQ(g.GetPixel(15, 15), 15);
  g.SetActivePage(0);
  EXPECT_EQ(g.GetPixel(15, 15), 0) << "GetPixel reads the active page";
  g.SetActivePage(2);  // mode 1 has two pages
  EXPECT_EQ(g.ActivePage(), 0);
}

// ---- Viewport and clipping ----

TEST(GraphicsClip, ViewportCoordinatesAndClipping) {
  GraphicsDevice g = Ega();
  // The viewport is 5 x 3 pixels, and the picture starts at (8, 8), so its third column and row
  // are the viewport's corner. The line fills the 5 pixels of viewport row 1, and the pixels at x
  // = -1 and x = 5 miss by one. The 8 x 8 block covers -4 to 3, which leaves 4 columns and paints
  // over the pixel set first.
  g.SetViewPort(10, 10, 14, 12, true);
  g.PutPixel(0, 0, 1);
  g.Line(-5, 1, 20, 1);
  g.PutPixel(-1, 2, 3);
  g.PutPixel(5, 2, 3);
  g.OutTextXY(-4, -4, "\xDB");  // full block: only its clipped part lands
  EXPECT_EQ(Picture(g, 8, 8, 16, 13), (std::vector<std::string>{
                                          ".........",
                                          ".........",
                                          "..FFFF...",
                                          "..FFFFF..",
                                          "..FFFF...",
                                          ".........",
                                      }));
  // GetPixel counts from the viewport's corner too: (0, 1) is page pixel (10, 11), while (700, 0)
  // would be column 710 and reads as 0.
  EXPECT_EQ(g.GetPixel(0, 1), 15);
  EXPECT_EQ(g.GetPixel(-10, -10), 0) << "outside the page";
  EXPECT_EQ(g.GetPixel(700, 0), 0);
}

TEST(GraphicsClip, WithClippingOffOnlyThePageLimitsDrawing) {
  GraphicsDevice g = Ega();
  // The corner (630, 340) is added to each coordinate. The diagonal ends at (9, 9), which is page
  // pixel (639, 349), and (-2, -2) is (628, 338). The long line is cut to the page, so it starts
  // at page column 0, which is x = -630 here.
  g.SetViewPort(630, 340, 639, 349, false);
  g.Line(0, 0, 100, 100);
  g.Line(-1000000, 5, 1000000, 5);
  g.PutPixel(-2, -2, 4);
  EXPECT_EQ(g.GetPixel(9, 9), 15);
  EXPECT_EQ(g.GetPixel(-2, -2), 4);
  EXPECT_EQ(g.GetPixel(-630, 5), 15);
  EXPECT_EQ(g.GetPixel(10, 10), 0) << "off the page";
}

TEST(GraphicsClip, InvalidViewportIsIgnored) {
  GraphicsDevice g = Ega();
  // This valid viewport must survive the three calls after it, which fail on left > right, on
  // right = 640 and on left = -1. The bar is then cut to 5 x 5 pixels, (4, 4) being the last one
  // inside.
  g.SetViewPort(5, 5, 9, 9, true);
  g.SetViewPort(9, 5, 5, 9, true);
  g.SetViewPort(0, 0, 640, 349, true);
  g.SetViewPort(-1, 0, 10, 10, true);
  g.Bar(0, 0, 100, 100);
  EXPECT_EQ(g.GetPixel(4, 4), 15);
  EXPECT_EQ(g.GetPixel(5, 5), 0);
}

TEST(GraphicsClip, ClearViewPortClearsTheViewportAndHomesThePosition) {
  GraphicsDevice g = Ega();
  g.Bar(0, 0, 6, 4);
  g.SetViewPort(1, 1, 4, 3, true);
  // Moved off the corner so that the homing shows: the line to (1, 0) gives exactly the two pixels
  // "22" only when it starts at (0, 0).
  g.MoveTo(2, 2);
  g.ClearViewPort();
  g.SetColor(2);
  g.LineTo(1, 0);
  EXPECT_EQ(Picture(g, 0, 0, 6, 4), (std::vector<std::string>{
                                        "FFFFFFF",
                                        "F22..FF",
                                        "F....FF",
                                        "F....FF",
                                        "FFFFFFF",
                                    }));
}

// ---- Trace ----

TEST(GraphicsTrace, OneLinePerCallWithTheArgumentsAsPassed) {
  // Declared before the device, which is handed its address, so the stream outlives it.
  std::ostringstream trace;
  GraphicsDevice g(pc::Adapter::EgaVga);
  g.SetTrace(&trace);
  int driver = 0, mode = 0;
  // No driver is found at this path, so the calls below are traced although they cannot draw. The
  // failure shows as -3 when GraphResult is read.
  g.InitGraph(driver, mode, "no\\such\\");
  g.GraphResult();
  g.SetViewPort(0, 0, 639, 349, false);
  g.SetLineStyle(pc::DashedLn, 0, pc::ThickWidth);
  const pc::PointType quad[] = {{10, 12}, {20, 12}, {20, 22}, {10, 22}};
  g.FillPoly(4, quad);
  // Quote and backslash are written with a backslash before them, and bytes outside printable
  // ASCII as \x with two capital hex digits. The tilde, 7Eh, is printable and stays as it is.
  g.OutTextXY(510, 140, "say \"1\\2\" at 20\xF8\x1B~");
  g.OutText("");
  // These two queries leave no line in the expected trace, whereas GraphResult is recorded with
  // the value it returned.
  g.GetPixel(1, 1);
  g.GetColor();
  g.PutPixel(-1, 2, 3);
  EXPECT_EQ(trace.str(),
            "InitGraph 0 0 \"no\\\\such\\\\\"\n"
            "GraphResult -3\n"
            "SetViewPort 0 0 639 349 0\n"
            "SetLineStyle 3 0 3\n"
            "FillPoly 4 10 12 20 12 20 22 10 22\n"
            "OutTextXY 510 140 \"say \\\"1\\\\2\\\" at 20\\xF8\\x1B~\"\n"
            "OutText \"\"\n"
            "PutPixel -1 2 3\n");
}

}  // namespace
