// The graphics device on its own: driver loading, mode state, clipping, and the exact pixels
// of lines, fills and text on small cases.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/font8x8.h"
#include "platform/host.h"
#include "platform/raster.h"
#include "tests/support/run_headless.h"

namespace {

namespace fs = std::filesystem;
using pc::GraphicsDevice;

// The path ends in a slash, but InitGraph also takes a directory without one: the failure cases
// below pass some of theirs bare and still get the result for a file that was found.
std::string DriverDir() {
  return (vtest::BuildDir() / "bgi").string() + "/";
}

// A device in EGA/VGA mode 1 (640 x 350, two pages), as the program runs it.
GraphicsDevice Ega() {
  // InitGraph is told to detect, and detection picks the highest mode, so SetGraphMode(1) has to
  // follow to get from 640 x 480 with one page to 640 x 350 with two. The tests below rely on that
  // size and page count. The check is an EXPECT because gtest's ASSERT macros need a function that
  // returns void.
  GraphicsDevice g(pc::Adapter::EgaVga);
  // InitGraph writes the detected values back through these, so they must be variables, not
  // constants.
  int driver = pc::DetectDriver, mode = 0;
  g.InitGraph(driver, mode, DriverDir());
  EXPECT_EQ(g.GraphResult(), pc::grOk);
  g.SetGraphMode(1);
  return g;
}

// The pixels of the active page in [x1, x2] x [y1, y2] (absolute), one string a row: '.' for
// colour 0, otherwise the colour's hex digit.
std::vector<std::string> Picture(const GraphicsDevice& g, int x1, int y1, int x2, int y2) {
  // Precondition: the rectangle lies on the page and a mode is active, as the pixels are read
  // straight from the page memory without a range check. The viewport plays no part here, unlike
  // in GetPixel, which counts from the viewport's corner.
  std::vector<std::string> rows;
  const std::uint8_t* page = g.PagePixels(g.ActivePage());
  for (int y = y1; y <= y2; ++y) {
    std::string row;
    // A page holds one byte a pixel, row after row, and the byte is the index into the literal: 0
    // gives '.', 12 gives 'C', 15 gives 'F'. Only 0 to 15 have a digit here, so a picture must not
    // hold greater values.
    for (int x = x1; x <= x2; ++x) row += ".123456789ABCDEF"[page[y * g.Width() + x]];
    rows.push_back(row);
  }
  return rows;
}

// Takes the page as an argument so that a test can look at a page that is not the active one. The
// page must exist, since PagePixels returns null for one the mode lacks.
int CountNonZero(const GraphicsDevice& g, int page) {
  const std::uint8_t* p = g.PagePixels(page);
  int n = 0;
  for (int i = 0; i < g.Width() * g.Height(); ++i) n += p[i] != 0;
  return n;
}

// Runs the body with `dir` as the current directory.
class InDirectory {
 public:
  // The member initialiser runs before the body, so old_ holds the directory from before the
  // change. The current directory belongs to the whole process, so relative paths elsewhere are
  // affected as long as this object lives.
  explicit InDirectory(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~InDirectory() { fs::current_path(old_); }

 private:
  fs::path old_;
};

// ---- Driver loading ----

TEST(GraphicsInit, DetectionReportsTheAdapterAndItsHighestMode) {
  // Neither -1 is a valid answer, so a variable that DetectGraph failed to write would show up in
  // the checks.
  int driver = -1, mode = -1;
  GraphicsDevice(pc::Adapter::EgaVga).DetectGraph(driver, mode);
  EXPECT_EQ(driver, 9);
  EXPECT_EQ(mode, 2);
  GraphicsDevice(pc::Adapter::Hercules).DetectGraph(driver, mode);
  EXPECT_EQ(driver, 7);
  EXPECT_EQ(mode, 0);
}

// Each row gives the greatest coordinates, so mode 1 with 639 and 349 is 640 x 350. The device is
// created anew for each row and enters the mode through InitGraph followed by SetGraphMode.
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
    int driver = 0, mode = 0;
    g.InitGraph(driver, mode, DriverDir());
    g.SetGraphMode(c.mode);
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    EXPECT_EQ(g.GraphResult(), pc::grOk);
    EXPECT_TRUE(g.GraphicsShown());
    EXPECT_EQ(g.GetGraphMode(), c.mode);
    EXPECT_EQ(g.GetMaxX(), c.max_x);
    EXPECT_EQ(g.GetMaxY(), c.max_y);
    // Pages count from 0, so with two pages index 1 has pixels and index 2 gives null. The pair of
    // checks pins the page count from both sides.
    EXPECT_NE(g.PagePixels(c.pages - 1), nullptr);
    EXPECT_EQ(g.PagePixels(c.pages), nullptr);
  }
}

// Each case makes InitGraph fail for one reason and then checks the same consequences: no graphics
// shown, the right result, and no page memory.
TEST(GraphicsInit, FailuresSetTheResultAndStayInTextMode) {
  vtest::ScratchDir dir;
  fs::create_directories(dir / "garbage");
  vtest::WriteFile(dir / "garbage/egavga.bgi", "not a driver\n");
  fs::create_directories(dir / "swapped");
  // A well-formed driver under the wrong name: the file can be opened and read, so only a look at
  // its contents can tell that it belongs to the other adapter.
  fs::copy_file(vtest::BuildDir() / "bgi/herc.bgi", dir / "swapped/egavga.bgi");
  fs::create_directories(dir / "truncated");
  const std::string good = vtest::ReadFile(vtest::BuildDir() / "bgi/egavga.bgi");
  // Drops the last four bytes and leaves the start of the file as it was, so the loader has to
  // notice that the end is missing.
  vtest::WriteFile(dir / "truncated/egavga.bgi", good.substr(0, good.size() - 4));

  struct Case {
    const char* name;
    pc::Adapter adapter;
    int driver, mode;
    std::string path;
    int result;
  };
  // The directory "none" is never created, which sets "no file" apart from the cases where a file
  // exists but is refused. The last four cases use the good driver directory, so there only the
  // driver or mode number is at fault.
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
    // Copies, because InitGraph takes its first two arguments by reference and the table is const.
    int driver = c.driver, mode = c.mode;
    g.InitGraph(driver, mode, c.path);
    EXPECT_FALSE(g.GraphicsShown());
    EXPECT_EQ(g.GraphResult(), c.result);
    // The second read must come straight after the first: it shows that a failure is reported once
    // and then cleared.
    EXPECT_EQ(g.GraphResult(), pc::grOk) << "reading the result resets it";
    EXPECT_EQ(g.PagePixels(0), nullptr);
  }
}

// The scratch directory becomes the current one, so the relative DOS paths below resolve inside
// it. The driver sits in bgi and not in the scratch directory itself, which is why an empty path
// finds nothing without a fallback.
TEST(GraphicsInit, DosPathsAndTheFallbackDirectory) {
  vtest::ScratchDir dir;
  fs::create_directories(dir / "bgi");
  fs::copy_file(vtest::BuildDir() / "bgi/egavga.bgi", dir / "bgi/egavga.bgi");
  fs::create_directories(dir / "empty");
  // Declared after dir, so it is destroyed first and the process has left the scratch directory by
  // the time dir goes.
  InDirectory here(dir.path());

  // Uses a new device for each call, so no result or loaded driver carries over from one path to
  // the next. An empty fallback path stands for no fallback.
  auto result = [](const char* path, const fs::path& fallback) {
    GraphicsDevice g(pc::Adapter::EgaVga);
    g.SetFallbackDriverDir(fallback);
    int driver = 0, mode = 0;
    g.InitGraph(driver, mode, path);
    return g.GraphResult();
  };
  EXPECT_EQ(result("bgi\\", {}), pc::grOk);
  // The directory "empty" has to exist for a file system that walks the path step by step through
  // the "..".
  EXPECT_EQ(result("empty\\..\\bgi\\", {}), pc::grOk);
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
  // The state is moved away from its start values first: page, viewport, colour, line style, fill
  // style, position and visual page. Otherwise the checks after the second SetGraphMode would pass
  // even if it reset nothing.
  GraphicsDevice g = Ega();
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
  // The bar above went to page 1, so this shows that the mode change clears a page other than the
  // one it makes active.
  EXPECT_EQ(CountNonZero(g, 1), 0);
  // Full-screen viewport, solid fill in 15, solid thin lines, position (0, 0).
  g.Bar(0, 0, 1, 0);
  // Starts at (0, 0) only if the position was reset, and draws the first column down to row 2.
  // Together with the two pixels of the bar this gives "FF.", "F..", "F..".
  g.LineTo(0, 2);
  EXPECT_EQ(Picture(g, 0, 0, 2, 2), (std::vector<std::string>{"FF.", "F..", "F.."}));
  // Row 349 is the last of the page. With the old viewport at (100, 100) still in force the line
  // would fall on row 449 and leave nothing.
  g.Line(0, 349, 8, 349);
  EXPECT_EQ(Picture(g, 0, 348, 8, 349)[1], "FFFFFFFFF");
}

TEST(GraphicsMode, TextModeAndCloseGraph) {
  GraphicsDevice g = Ega();
  g.PutPixel(1, 1, 4);
  g.RestoreCrtMode();
  EXPECT_FALSE(g.GraphicsShown());
  // GetGraphMode still knows the mode after RestoreCrtMode, which is how a program gets back from
  // text mode. Coming back clears the page, so the pixel set before reads 0.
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
  // With no page memory left, the drawing calls must return without touching pixels, and GetPixel
  // must answer 0.
  g.Line(0, 0, 10, 10);
  const pc::PointType quad[] = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
  g.FillPoly(4, quad);
  g.OutText("x");
  EXPECT_EQ(g.GetPixel(0, 0), 0);
}

// Counts the device's notices and does nothing else; the other overrides are empty because the
// test needs no keys or delays.
class CountingHost : public pc::Host {
 public:
  void FetchKeys(pc::Keyboard&, bool) override {}
  void Delay(int) override {}
  void DisplayChanged() override { ++changes; }
  int changes = 0;
};

TEST(GraphicsMode, TheFrontEndHearsOfEveryChangeOfWhatIsShown) {
  // Declared before the device, so it is destroyed after it and the pointer given to
  // SetDisplayListener stays valid for the device's whole life.
  CountingHost host;
  GraphicsDevice g(pc::Adapter::EgaVga);
  g.SetDisplayListener(&host);
  int driver = 0, mode = 0;
  g.InitGraph(driver, mode, DriverDir());
  // The counts below are running totals. InitGraph loads a driver and enters a mode but must give
  // one notice for the two.
  EXPECT_EQ(host.changes, 1);
  g.SetGraphMode(1);
  EXPECT_EQ(host.changes, 2);
  g.Bar(0, 0, 5, 5);  // drawing alone is not a change of what is shown
  EXPECT_EQ(host.changes, 2);
  g.SetVisualPage(1);
  EXPECT_EQ(host.changes, 3);
  g.RestoreCrtMode();
  EXPECT_EQ(host.changes, 4);
  g.CloseGraph();
  EXPECT_EQ(host.changes, 5);
}

TEST(GraphicsMode, GenerationCountsChangesOfPixelsAndOfThePageShown) {
  GraphicsDevice g = Ega();
  // Compares for a difference only, so an operation may raise the counter by more than one. Colour
  // and position changes must leave it alone, since neither alters a pixel or the page shown.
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
  g.SetActivePage(1);
  g.SetVisualPage(0);
  g.Bar(10, 10, 20, 20);
  g.OutTextXY(30, 30, "X");
  EXPECT_EQ(CountNonZero(g, 0), 0);
  EXPECT_EQ(g.GetPixel(15, 15), 15);
  g.SetActivePage(0);
  EXPECT_EQ(g.GetPixel(15, 15), 0) << "GetPixel reads the active page";
  // An index the mode lacks is ignored: the active page stays 0 and does not become 1, the nearest
  // valid one.
  g.SetActivePage(2);  // mode 1 has two pages
  EXPECT_EQ(g.ActivePage(), 0);
}

// ---- Viewport and clipping ----

TEST(GraphicsClip, ViewportCoordinatesAndClipping) {
  GraphicsDevice g = Ega();
  // Five columns by three rows, absolute x 10 to 14 and y 10 to 12. The line across row 1 is cut
  // to these five columns, and the pixels at relative x -1 and 5 fall just outside on either side.
  g.SetViewPort(10, 10, 14, 12, true);
  g.PutPixel(0, 0, 1);
  g.Line(-5, 1, 20, 1);
  g.PutPixel(-1, 2, 3);
  g.PutPixel(5, 2, 3);
  // The 8 x 8 block covers relative -4 to 3 both ways, so four columns of the three rows land in
  // colour 15. It is drawn last and therefore covers the pixel of colour 1 at the corner.
  g.OutTextXY(-4, -4, "\xDB");  // full block: only its clipped part lands
  EXPECT_EQ(Picture(g, 8, 8, 16, 13), (std::vector<std::string>{
                                          ".........",
                                          ".........",
                                          "..FFFF...",
                                          "..FFFFF..",
                                          "..FFFF...",
                                          ".........",
                                      }));
  // GetPixel takes viewport coordinates, so (0, 1) is absolute (10, 11).
  EXPECT_EQ(g.GetPixel(0, 1), 15);
  EXPECT_EQ(g.GetPixel(-10, -10), 0) << "outside the page";
  EXPECT_EQ(g.GetPixel(700, 0), 0);
}

// The viewport starts at (630, 340), so relative (9, 9) is the page's last pixel, (639, 349), and
// relative x -630 is the page's left edge. Drawing left of and above the viewport must land,
// because only clipping to the page remains.
TEST(GraphicsClip, WithClippingOffOnlyThePageLimitsDrawing) {
  GraphicsDevice g = Ega();
  g.SetViewPort(630, 340, 639, 349, false);
  g.Line(0, 0, 100, 100);
  g.Line(-1000000, 5, 1000000, 5);
  g.PutPixel(-2, -2, 4);
  EXPECT_EQ(g.GetPixel(9, 9), 15);
  EXPECT_EQ(g.GetPixel(-2, -2), 4);
  EXPECT_EQ(g.GetPixel(-630, 5), 15);
  EXPECT_EQ(g.GetPixel(10, 10), 0) << "off the page";
}

// The three later calls break one rule each: left beyond right, right beyond 639, and left below
// 0. The first viewport must survive, so the bar is still cut to 5 x 5 pixels: relative (4, 4) is
// filled and (5, 5) is not.
TEST(GraphicsClip, InvalidViewportIsIgnored) {
  GraphicsDevice g = Ega();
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
  g.MoveTo(2, 2);
  g.ClearViewPort();
  g.SetColor(2);
  // Starts at the viewport's corner, absolute (1, 1), and so colours (1, 1) and (2, 1). A position
  // left at (2, 2) would give a slanted line from absolute (3, 3) instead.
  g.LineTo(1, 0);
  EXPECT_EQ(Picture(g, 0, 0, 6, 4), (std::vector<std::string>{
                                        "FFFFFFF",
                                        "F22..FF",
                                        "F....FF",
                                        "F....FF",
                                        "FFFFFFF",
                                    }));
}

// ---- Lines ----

TEST(GraphicsLines, BresenhamWithBothEndPoints) {
  GraphicsDevice g = Ega();
  // Over 5 columns the line drops 2 rows, 0.4 a step. The heights 0, 0.4, 0.8, 1.2, 1.6 and 2
  // round to 0, 0, 1, 1, 2 and 2, hence two pixels on each row.
  g.Line(0, 0, 5, 2);
  // A line whose ends coincide still draws its one pixel.
  g.Line(7, 2, 7, 2);
  EXPECT_EQ(Picture(g, 0, 0, 7, 2), (std::vector<std::string>{
                                        "FF......",
                                        "..FF....",
                                        "....FF.F",
                                    }));
}

// A pattern has 16 bits and repeats after 16 pixels. 0x8001 has its first and last bit set, so
// pixels 0 and 15 are on, and pixel 16 is on again as the start of the next round. The built-in
// styles pass 0 as the pattern and keep their own.
TEST(GraphicsLines, StylePatternsStartAnewAtEveryLine) {
  struct Case {
    int style;
    unsigned pattern;
    const char* row;  // Line(0, 0, 19, 0)
  };
  const Case cases[] = {
      {pc::SolidLn, 0, "FFFFFFFFFFFFFFFFFFFF"},        {pc::DottedLn, 0, "FF..FF..FF..FF..FF.."},
      {pc::CenterLn, 0, "FFFFFF...FFFF...FFFF"},       {pc::DashedLn, 0, "FFFFF...FFFFF...FFFF"},
      {pc::UserBitLn, 0x8001, "F..............FF..."},
  };
  for (const Case& c : cases) {
    GraphicsDevice g = Ega();
    g.SetLineStyle(c.style, c.pattern, pc::NormWidth);
    g.Line(0, 0, 19, 0);
    EXPECT_EQ(Picture(g, 0, 0, 19, 0)[0], c.row) << "style " << c.style;
  }
  // MoveTo/LineTo: the second line restarts the pattern at its own first pixel.
  GraphicsDevice g = Ega();
  g.SetLineStyle(pc::DashedLn, 0, pc::NormWidth);
  g.MoveTo(0, 0);
  g.LineTo(6, 0);
  // Pixel 6 is off as the end of the first line (the dash covers 0 to 4) but on as the start of
  // the second. The second line then covers 6 to 10, skips 11 to 13 and goes on from 14.
  g.LineTo(16, 0);
  EXPECT_EQ(Picture(g, 0, 0, 16, 0)[0], "FFFFF.FFFFF...FFF");
}

// The dash is counted along the line, and the three pixels across share one bit. The first line
// has steps 0 to 4 on, 5 to 7 off and 8 on, so columns 1 to 5 and 9 are drawn. In the second, step
// 5 is off, which is why row 6 stays blank though the line ends there.
TEST(GraphicsLines, ThickLinesAreThreePixelsAcross) {
  GraphicsDevice g = Ega();
  g.SetLineStyle(pc::DashedLn, 0, pc::ThickWidth);
  g.Line(1, 1, 9, 2);    // mostly horizontal: above and below
  g.Line(12, 1, 13, 6);  // mostly vertical: left and right
  EXPECT_EQ(Picture(g, 0, 0, 15, 7), (std::vector<std::string>{
                                         ".FFFF...........",
                                         ".FFFFF...F.FFF..",
                                         ".FFFFF...F.FFF..",
                                         ".....F...F.FFF..",
                                         "............FFF.",
                                         "............FFF.",
                                         "................",
                                         "................",
                                     }));
}

TEST(GraphicsLines, SetViewPortHomesThePositionInTheNewViewport) {
  GraphicsDevice g = Ega();
  g.MoveTo(3, 3);
  g.SetViewPort(2, 1, 20, 10, true);
  g.LineTo(2, 0);  // from the new viewport's corner, not from (3, 3)
  EXPECT_EQ(Picture(g, 0, 0, 5, 4), (std::vector<std::string>{
                                        "......",
                                        "..FFF.",
                                        "......",
                                        "......",
                                        "......",
                                    }));
}

TEST(GraphicsLines, FarOffPositionsDoNotWrapRound) {
  // Text at the far right moves the position further right; it must stay there rather
  // than overflow to the far left, so a line back to the page still crosses it.
  GraphicsDevice g = Ega();
  // Two characters advance the position by 16, which from 8 below the greatest int would pass it
  // by 8. Wrapped round, the position would be far to the left and the line back to (0, 0) would
  // miss the page's right side.
  g.MoveTo(std::numeric_limits<int>::max() - 8, 0);
  g.OutText("AB");
  g.LineTo(0, 0);
  EXPECT_EQ(g.GetPixel(639, 0), 15);
  EXPECT_EQ(g.GetPixel(320, 0), 15);
}

TEST(GraphicsLines, LineToMovesThePositionAndLineDoesNot) {
  GraphicsDevice g = Ega();
  g.MoveTo(2, 0);
  g.Line(0, 3, 4, 3);
  g.LineTo(2, 2);
  g.LineTo(4, 2);
  EXPECT_EQ(Picture(g, 0, 0, 4, 3), (std::vector<std::string>{
                                        "..F..",
                                        "..F..",
                                        "..FFF",
                                        "FFFFF",
                                    }));
}

// A fixed sequence of numbers for the cases drawn below.
class Numbers {
 public:
  // Returns a number from low to high, both included; high must not be below low. The unsigned
  // state wraps round at 32 bits by definition. The low 8 bits are shifted out because in such a
  // generator they repeat after short periods. Adding or reordering calls in a test changes the
  // cases that follow.
  int Next(int low, int high) {
    state_ = state_ * 1103515245u + 12345u;
    return low + static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(high - low + 1));
  }

 private:
  // A fixed start, so a failing case number means the same shapes on the next run.
  std::uint32_t state_ = 2026;
};

// Compares the active pages only. Both devices must be in the same mode, as the size is taken from
// the first, and both must have page memory.
bool SamePage(const GraphicsDevice& a, const GraphicsDevice& b) {
  return std::memcmp(a.PagePixels(a.ActivePage()), b.PagePixels(b.ActivePage()),
                     static_cast<std::size_t>(a.Width()) * a.Height()) == 0;
}

// Draws each path twice, once call by call and once through DrawPolyline, and compares pixels,
// trace and final position. The trace of the single call must therefore read as the separate calls
// do.
TEST(GraphicsLines, PolylineIsMoveToAndLineToInOneCall) {
  struct Path {
    const char* name;
    std::vector<pc::PointType> points;
    int style = pc::SolidLn;
    int thickness = pc::NormWidth;
  };
  const Path paths[] = {
      {"inside", {{10, 10}, {40, 12}, {35, 55}, {10, 10}}},
      {"one point", {{7, 7}}},
      {"leaving the viewport", {{5, 5}, {300, 40}, {-50, 58}, {20, 20}}},
      {"far off", {{-2000000000, 5}, {2000000000, 6}, {30, 30}}},
      {"dashed and thick", {{3, 3}, {50, 50}, {10, 58}, {11, 2}}, pc::DashedLn, pc::ThickWidth},
      {"thick along the border", {{0, 0}, {59, 0}, {59, 59}}, pc::SolidLn, pc::ThickWidth},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    std::ostringstream one_by_one_trace, polyline_trace;
    GraphicsDevice one_by_one = Ega(), polyline = Ega();
    for (GraphicsDevice* g : {&one_by_one, &polyline}) {
      // Sixty pixels each way, relative 0 to 59. The path along the border runs exactly on the
      // first row and last column, so the outer third of its thick lines is clipped away.
      g->SetViewPort(2, 3, 61, 62, true);
      g->SetColor(9);
      g->SetLineStyle(path.style, 0, path.thickness);
    }
    // Tracing starts only after the common set-up, so the two streams hold just the path and the
    // calls after it.
    one_by_one.SetTrace(&one_by_one_trace);
    polyline.SetTrace(&polyline_trace);
    one_by_one.MoveTo(path.points[0].x, path.points[0].y);
    for (std::size_t i = 1; i < path.points.size(); ++i)
      one_by_one.LineTo(path.points[i].x, path.points[i].y);
    polyline.DrawPolyline(static_cast<int>(path.points.size()), path.points.data());
    // The position afterwards: a line from it.
    for (GraphicsDevice* g : {&one_by_one, &polyline}) {
      // The position cannot be read directly here, so a thin line in another colour makes it
      // visible: from a different start it would leave different pixels.
      g->SetLineStyle(pc::SolidLn, 0, pc::NormWidth);
      g->SetColor(4);
      g->LineTo(30, 1);
    }
    EXPECT_EQ(polyline_trace.str(), one_by_one_trace.str());
    EXPECT_TRUE(SamePage(polyline, one_by_one));
  }

  // Nothing to draw: no call in the trace, the position where it was.
  std::ostringstream trace;
  GraphicsDevice g = Ega();
  // Comes before SetTrace, so that the trace stays empty unless one of the three DrawPolyline
  // calls writes to it.
  g.MoveTo(4, 4);
  g.SetTrace(&trace);
  const pc::PointType some[] = {{9, 9}, {20, 9}};
  g.DrawPolyline(0, some);
  g.DrawPolyline(-1, some);
  g.DrawPolyline(2, nullptr);
  EXPECT_EQ(trace.str(), "");
  // Drawn after the trace has been checked, as it would add a line. Column 4 filled from row 4 up
  // to row 0 shows that the position is still (4, 4).
  g.LineTo(4, 0);
  EXPECT_EQ(Picture(g, 4, 0, 4, 4), (std::vector<std::string>{"F", "F", "F", "F", "F"}));
  EXPECT_EQ(g.GetPixel(9, 9), 0);
}

// Lines that lie inside the clip area and lines that cross its border are drawn on different
// paths; a clipped line must keep exactly the pixels that the whole line has there.
TEST(GraphicsLines, ClippingKeepsEachPixelWhereTheWholeLineHasIt) {
  struct Style {
    int style, thickness;
  };
  const Style styles[] = {{pc::SolidLn, pc::NormWidth},
                          {pc::DashedLn, pc::NormWidth},
                          {pc::SolidLn, pc::ThickWidth},
                          {pc::CenterLn, pc::ThickWidth}};
  Numbers n;
  for (int line = 0; line < 400; ++line) {
    const int x1 = n.Next(-60, 700), y1 = n.Next(-60, 410);
    // Mostly short lines, as in a mesh, some across the page.
    const int reach = line % 4 == 0 ? 800 : 40;
    const int x2 = x1 + n.Next(-reach, reach), y2 = y1 + n.Next(-reach, reach);
    const int left = n.Next(0, 600), top = n.Next(0, 300);
    // The lower bounds are left and top, so the viewport is always valid. SetViewPort would ignore
    // a reversed one, and the test would then compare against the full page.
    const int right = n.Next(left, 639), bottom = n.Next(top, 349);
    const Style& style = styles[line % 4];
    GraphicsDevice whole = Ega(), part = Ega();
    part.SetViewPort(left, top, right, bottom, true);
    for (GraphicsDevice* g : {&whole, &part}) g->SetLineStyle(style.style, 0, style.thickness);
    whole.Line(x1, y1, x2, y2);
    // Line counts from the viewport's corner, so the corner is subtracted to put both lines at the
    // same absolute place. With left 100, an x of 130 is passed as 30.
    part.Line(x1 - left, y1 - top, x2 - left, y2 - top);
    const std::uint8_t* w = whole.PagePixels(0);
    const std::uint8_t* p = part.PagePixels(0);
    int wrong = 0;
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool inside = x >= left && x <= right && y >= top && y <= bottom;
        // Inside the viewport the clipped line must match the whole one, and outside it must leave
        // 0. Mismatches are counted, not checked one by one, as each line compares 640 x 350 =
        // 224000 pixels.
        wrong += p[y * 640 + x] != (inside ? w[y * 640 + x] : 0);
      }
    }
    ASSERT_EQ(wrong, 0) << "line (" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ") in "
                        << left << " " << top << " " << right << " " << bottom;
  }
}

// ---- Fills ----

TEST(GraphicsFill, FillPolyFillsTheInteriorAndOutlinesIt) {
  GraphicsDevice g = Ega();
  g.SetFillStyle(pc::SolidFill, 2);
  g.SetColor(5);
  // The square lists its corners once, while the triangle below repeats its first point at the
  // end. FillPoly closes the outline itself, so both forms come out closed.
  const pc::PointType square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
  g.FillPoly(4, square);
  const pc::PointType triangle[] = {{8, 1}, {14, 1}, {8, 5}, {8, 1}};
  g.FillPoly(4, triangle);
  EXPECT_EQ(Picture(g, 0, 0, 15, 5), (std::vector<std::string>{
                                         "................",
                                         ".55555..5555555.",
                                         ".52225..522255..",
                                         ".52225..5225....",
                                         ".55555..555.....",
                                         "........5.......",
                                     }));
}

TEST(GraphicsFill, FillReachesUnderTheGapsOfADashedOutline) {
  GraphicsDevice g = Ega();
  g.SetFillStyle(pc::SolidFill, 2);
  g.SetColor(12);
  g.SetLineStyle(pc::DashedLn, 0, pc::NormWidth);
  const pc::PointType quad[] = {{3, 2}, {40, 9}, {30, 30}, {1, 25}};
  g.FillPoly(4, quad);
  // Redraw the outline solid in another colour: every outline pixel must have been
  // filled or outlined, none left blank.
  GraphicsDevice solid = Ega();
  solid.SetColor(1);
  for (int i = 0; i < 4; ++i)
    solid.Line(quad[i].x, quad[i].y, quad[(i + 1) % 4].x, quad[(i + 1) % 4].y);
  int outline = 0;
  for (int y = 0; y <= 31; ++y) {
    for (int x = 0; x <= 41; ++x) {
      // Only pixels of the solid outline matter. On the first device they must hold 12 from a dash
      // or 2 from the fill; 0 would be a gap.
      if (solid.GetPixel(x, y) == 0) continue;
      ++outline;
      EXPECT_NE(g.GetPixel(x, y), 0) << "gap at " << x << "," << y;
    }
  }
  // Guards against a loop that found nothing to check. The edges span 37, 21, 29 and 23 pixels
  // along their longer direction, about 110 in all.
  EXPECT_GT(outline, 80);
}

// A solid outline sets every pixel of the polygon's edges, so the device leaves them out of
// the fill; the picture must be the one of the fill with its edges and the outline over it.
// Small polygons that lie inside the viewport are drawn without clip tests, and must give
// the same picture as those that cross its border.
TEST(GraphicsFill, SolidOutlinesGiveThePictureOfTheFullFill) {
  // Pairs a fill style number with the bits handed to the raster code directly. The two must
  // describe the same pattern, or the reference picture differs from the device's.
  struct Fill {
    int pattern;
    pc::raster::FillPattern bits;
  };
  const Fill fills[] = {{pc::SolidFill, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
                        {pc::WideDotFill, {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00}}};
  // The viewport is 96 x 85 pixels, so relative points from 0 to 95 and 0 to 84 lie inside. The
  // "inside" case uses just that range, and both must change together.
  const pc::raster::Rect clip{5, 6, 100, 90};
  // Where the points lie, relative to the viewport, and how many a polygon has.
  struct Points {
    const char* name;
    int x1, y1, x2, y2;
    int most;
  };
  const Points cases[] = {{"across the border", -30, -30, 120, 110, 5},
                          {"inside", 0, 0, 95, 84, 10},
                          {"a cell's size, inside", 40, 40, 60, 50, 4}};
  Numbers n;
  pc::raster::PolygonScratch scratch;
  for (int polygon = 0; polygon < 900; ++polygon) {
    const Points& where = cases[polygon % 3];
    SCOPED_TRACE(where.name);
    const int count = n.Next(1, where.most);
    std::vector<pc::PointType> points(static_cast<std::size_t>(count));
    for (pc::PointType& p : points) p = {n.Next(where.x1, where.x2), n.Next(where.y1, where.y2)};
    // Dividing by 3 first makes fill and width independent of the place, which uses polygon % 3.
    // Polygon 10, for instance, is "inside" (10 % 3 = 1), with 10 / 3 = 3 giving the dotted fill
    // and a thick outline. Within 18 polygons each place meets both fills at both widths.
    const Fill& fill = fills[polygon / 3 % 2];
    const bool thick = polygon / 3 % 3 == 0;

    GraphicsDevice g = Ega();
    g.SetViewPort(clip.x1, clip.y1, clip.x2, clip.y2, true);
    g.SetFillStyle(fill.pattern, 2);
    g.SetColor(12);
    g.SetLineStyle(pc::SolidLn, 0, thick ? pc::ThickWidth : pc::NormWidth);
    g.FillPoly(count, points.data());

    // The reference picture is built by the raster functions on a plain buffer. The vector starts
    // as zeros, like a page that a mode change has just cleared.
    std::vector<std::uint8_t> page(640 * 350);
    const pc::raster::Canvas canvas{page.data(), 640, 350, clip};
    std::vector<pc::raster::Point> absolute;
    // The raster functions take absolute points, while FillPoly adds the viewport's corner itself.
    for (const pc::PointType& p : points) absolute.push_back({p.x + clip.x1, p.y + clip.y1});
    pc::raster::FillPolygon(canvas, absolute.data(), count, {fill.bits, 2, 0}, scratch, true);
    // Runs after the fill, so that the outline's 12 covers the fill's 2 on the edges. The modulo
    // joins the last point to the first; with a single point it gives a line from the point to
    // itself.
    for (int i = 0; i < count; ++i) {
      pc::raster::DrawLine(canvas, absolute[i], absolute[(i + 1) % count], 12, {0xFFFF, thick});
    }
    ASSERT_EQ(std::memcmp(g.PagePixels(0), page.data(), page.size()), 0) << "polygon " << polygon;
  }
}

// Long point lists take other working space than a cell's four corners; each corner given
// three times must fill and outline exactly as the corners once.
TEST(GraphicsFill, RepeatedCornersFillAsTheCornersOnce) {
  Numbers n;
  for (int polygon = 0; polygon < 100; ++polygon) {
    std::vector<pc::PointType> corners(4), repeated;
    for (pc::PointType& p : corners) p = {n.Next(-20, 90), n.Next(-20, 90)};
    // Gives the order A A A B B B and so on. The extra edges run from a corner to itself and draw
    // one pixel, which the next real edge draws as well since its pattern starts with a set bit.
    // Dashed outlines must therefore match too.
    for (const pc::PointType& p : corners) repeated.insert(repeated.end(), 3, p);
    GraphicsDevice once = Ega(), thrice = Ega();
    for (GraphicsDevice* g : {&once, &thrice}) {
      g->SetViewPort(3, 4, 80, 70, true);
      g->SetFillStyle(pc::SolidFill, 2);
      g->SetColor(12);
      g->SetLineStyle(polygon % 2 ? pc::SolidLn : pc::DashedLn, 0, pc::NormWidth);
    }
    once.FillPoly(4, corners.data());
    thrice.FillPoly(12, repeated.data());
    ASSERT_TRUE(SamePage(once, thrice)) << "polygon " << polygon;
  }
}

// FillPolygons stands for SetFillStyle and FillPoly for each polygon: traced or not, the
// pixels, the trace and the fill style left behind must be those of the calls.
TEST(GraphicsFill, FillPolygonsIsSetFillStyleAndFillPolyInOneCall) {
  using pc::StyledPolygon;
  struct Case {
    const char* name;
    std::vector<StyledPolygon> polygons;
    int line_style = pc::SolidLn;
    int thickness = pc::NormWidth;
  };
  // The fields are the fill pattern, the colour, the number of points and room for four points.
  const StyledPolygon cell{pc::SolidFill, 3, 4, {{{10, 10}, {16, 11}, {15, 17}, {9, 15}}}};
  const StyledPolygon triangle{pc::SolidFill, 1, 4, {{{12, 12}, {20, 14}, {13, 22}, {12, 12}}}};
  const StyledPolygon dotted{pc::WideDotFill, 7, 4, {{{20, 5}, {40, 8}, {35, 30}, {22, 25}}}};
  const StyledPolygon across{pc::SolidFill, 2, 4, {{{-5, 40}, {30, 45}, {70, 59}, {10, 62}}}};
  const Case cases[] = {
      {"cells", {cell, triangle, cell, dotted, cell}},
      {"across the border", {across, cell, across}},
      {"thick and dashed outlines", {cell, dotted, across}, pc::DashedLn, pc::ThickWidth},
      // An unknown pattern leaves the fill style as it was; so does a colour's high bits.
      {"unknown pattern", {cell, {99, 5, 4, cell.points}, {pc::SolidFill, 0x1E, 4, cell.points}}},
      // Counts as FillPoly takes them: nothing, or fewer points; more than the four that a
      // polygon holds are not read.
      {"counts",
       {{pc::SolidFill, 4, 0, cell.points},
        {pc::SolidFill, 5, -3, cell.points},
        {pc::SolidFill, 6, 1, cell.points},
        {pc::SolidFill, 8, 3, across.points},
        {pc::SolidFill, 9, 7, dotted.points}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream one_by_one_trace, together_trace;
    // The third device has no trace, so that FillPolygons is checked both with and without one
    // against the separate calls.
    GraphicsDevice one_by_one = Ega(), together = Ega(), untraced = Ega();
    for (GraphicsDevice* g : {&one_by_one, &together, &untraced}) {
      g->SetViewPort(2, 3, 61, 62, true);
      g->SetColor(12);
      g->SetLineStyle(c.line_style, 0, c.thickness);
    }
    one_by_one.SetTrace(&one_by_one_trace);
    together.SetTrace(&together_trace);
    for (const StyledPolygon& p : c.polygons) {
      one_by_one.SetFillStyle(p.pattern, p.colour);
      // The count is capped here because FillPoly gets a bare pointer and would read past the four
      // points for a count of 7. Zero and negative counts are passed on unchanged.
      one_by_one.FillPoly(std::min(p.count, 4), p.points.data());
    }
    const auto before = untraced.Generation();
    together.FillPolygons(static_cast<int>(c.polygons.size()), c.polygons.data());
    untraced.FillPolygons(static_cast<int>(c.polygons.size()), c.polygons.data());
    EXPECT_NE(untraced.Generation(), before);
    // The fill style afterwards: a bar in it.
    for (GraphicsDevice* g : {&one_by_one, &together, &untraced}) g->Bar(50, 0, 57, 7);
    // Compared after the bar, whose call is in both traces. The bar's pixels show the fill style
    // left behind, such as after an unknown pattern.
    EXPECT_EQ(together_trace.str(), one_by_one_trace.str());
    EXPECT_TRUE(SamePage(together, one_by_one));
    EXPECT_TRUE(SamePage(untraced, one_by_one));
  }

  // Nothing to draw: no call in the trace.
  std::ostringstream trace;
  GraphicsDevice g = Ega();
  g.SetTrace(&trace);
  g.FillPolygons(0, &cell);
  g.FillPolygons(-1, &cell);
  g.FillPolygons(2, nullptr);
  EXPECT_EQ(trace.str(), "");
  EXPECT_EQ(CountNonZero(g, 0), 0);
}

// Polygons without an interior must show their outline in 5 and none of the fill's 2. Points on
// one row give that row from x 1 to 5, four equal points give one pixel, and the diagonal there
// and back gives three.
TEST(GraphicsFill, DegeneratePolygonsDrawTheirLines) {
  GraphicsDevice g = Ega();
  g.SetFillStyle(pc::SolidFill, 2);
  g.SetColor(5);
  const pc::PointType collinear[] = {{1, 1}, {3, 1}, {5, 1}, {2, 1}};
  g.FillPoly(4, collinear);
  const pc::PointType repeated[] = {{1, 3}, {1, 3}, {1, 3}, {1, 3}};
  g.FillPoly(4, repeated);
  const pc::PointType diagonal[] = {{3, 3}, {5, 5}, {4, 4}, {3, 3}};
  g.FillPoly(4, diagonal);
  // One point draws just its pixel, here (1, 1), which the first polygon has set already. The zero
  // count and the null pointer must draw nothing.
  g.FillPoly(1, collinear);
  g.FillPoly(0, collinear);
  g.FillPoly(4, nullptr);
  EXPECT_EQ(Picture(g, 0, 0, 6, 5), (std::vector<std::string>{
                                        ".......",
                                        ".55555.",
                                        ".......",
                                        ".5.5...",
                                        "....5..",
                                        ".....5.",
                                    }));
  // Far outside the page: clipped, no crash.
  const pc::PointType huge[] = {{-2000000000, -5}, {2000000000, -5}, {5, 2000000000}};
  // Each coordinate fits in an int, but the top edge is 4000000000 wide, more than 32 bits with a
  // sign can hold. The page lies inside the triangle, so (320, 200) must get the fill colour.
  g.FillPoly(3, huge);
  EXPECT_EQ(g.GetPixel(320, 200), 2);
}

// Both corners belong to the bar, so (3, 2) and (1, 1) cover three columns and two rows. The 4 is
// the fill colour; a 5 would mean that an outline was drawn.
TEST(GraphicsFill, BarIsFilledWithoutOutlineWithCornersInAnyOrder) {
  GraphicsDevice g = Ega();
  g.SetColor(5);
  g.SetFillStyle(pc::SolidFill, 4);
  g.Bar(3, 2, 1, 1);
  EXPECT_EQ(Picture(g, 0, 0, 4, 3), (std::vector<std::string>{
                                        ".....",
                                        ".444.",
                                        ".444.",
                                        ".....",
                                    }));
}

TEST(GraphicsFill, PatternsAreAlignedToThePage) {
  GraphicsDevice g = Ega();
  // Puts 15 under the area, so that the pixels between the dots show whether the pattern paints
  // them: they must turn to 0.
  g.Bar(0, 0, 20, 20);
  g.SetViewPort(3, 5, 639, 349, false);
  g.SetFillStyle(pc::WideDotFill, 9);
  // The dots sit at x 0 and 8 on rows 0, 4 and 8, and at x 4 and 12 on rows 2, 6 and 10, counted
  // from the page's corner. A pattern counted from the viewport would be shifted by 3 columns and
  // 5 rows.
  g.Bar(-3, -5, 12, 6);  // absolute (0, 0) - (15, 11)
  g.SetViewPort(0, 0, 639, 349, true);
  EXPECT_EQ(Picture(g, 0, 0, 15, 11), (std::vector<std::string>{
                                          "9.......9.......",
                                          "................",
                                          "....9.......9...",
                                          "................",
                                          "9.......9.......",
                                          "................",
                                          "....9.......9...",
                                          "................",
                                          "9.......9.......",
                                          "................",
                                          "....9.......9...",
                                          "................",
                                      }));
  EXPECT_EQ(g.GetPixel(16, 0), 15) << "outside the bar untouched";
  g.SetFillStyle(pc::EmptyFill, 9);
  // The colour 9 given with the empty fill plays no part: the two pixels are set to 0, not left as
  // they were.
  g.Bar(0, 0, 1, 0);
  EXPECT_EQ(g.GetPixel(0, 0), 0) << "the empty fill is the background";
}

// The values 7 and 12 must be read back unchanged, not reduced to on and off. The second pixel is
// the last one of the 720 x 348 page.
TEST(GraphicsFill, HerculesKeepsTheColourNumbersAsDrawn) {
  GraphicsDevice g(pc::Adapter::Hercules);
  int driver = 0, mode = 0;
  g.InitGraph(driver, mode, DriverDir());
  g.SetFillStyle(pc::SolidFill, 7);
  g.Bar(0, 0, 1, 1);
  g.PutPixel(719, 347, 12);
  EXPECT_EQ(g.GetPixel(1, 1), 7);
  EXPECT_EQ(g.GetPixel(719, 347), 12);
}

// ---- Text ----

TEST(GraphicsText, OutTextAdvancesByEightAndLeavesClearBitsAlone) {
  GraphicsDevice g = Ega();
  g.SetFillStyle(pc::SolidFill, 1);
  // A background of 1 lets the test tell a clear glyph bit that leaves the pixel alone from one
  // that paints 0.
  g.Bar(0, 0, 60, 20);
  g.SetColor(14);
  g.MoveTo(5, 3);
  g.OutText("AB");
  g.OutText("C");
  g.OutTextXY(40, 10, "");
  for (int i = 0; i < 3; ++i) {
    // A glyph has one byte a row with the leftmost pixel in the highest bit, so 0x80 >> c picks
    // column c. Character i starts at x 5 + 8 * i, which puts 'B' at 13 and 'C' at 21.
    const pc::Glyph8& glyph = pc::Glyph8x8(static_cast<unsigned char>('A' + i));
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        const bool set = glyph[r] & (0x80 >> c);
        EXPECT_EQ(g.GetPixel(5 + 8 * i + c, 3 + r), set ? 14 : 1)
            << char('A' + i) << " row " << r << " column " << c;
      }
    }
  }
  g.LineTo(29, 3);  // the position is now just after "ABC"
  EXPECT_EQ(g.GetPixel(29, 3), 14);
}

// ---- Trace ----

TEST(GraphicsTrace, OneLinePerCallWithTheArgumentsAsPassed) {
  // Declared before the device, so the stream outlives the pointer that the device holds.
  std::ostringstream trace;
  GraphicsDevice g(pc::Adapter::EgaVga);
  g.SetTrace(&trace);
  int driver = 0, mode = 0;
  // Loading fails here, and the calls after it are traced all the same, so the trace records what
  // the program asked for and not what was drawn.
  g.InitGraph(driver, mode, "no\\such\\");
  g.GraphResult();
  g.SetViewPort(0, 0, 639, 349, false);
  g.SetLineStyle(pc::DashedLn, 0, pc::ThickWidth);
  const pc::PointType quad[] = {{10, 12}, {20, 12}, {20, 22}, {10, 22}};
  g.FillPoly(4, quad);
  // Covers the escapes of the trace: quotes and backslashes get a backslash, the bytes F8 and 1B
  // are written in hex, and '~' stays as it is.
  g.OutTextXY(510, 140, "say \"1\\2\" at 20\xF8\x1B~");
  g.OutText("");
  // GetPixel and GetColor must leave no line in the trace, so the expected text goes straight from
  // OutText to PutPixel.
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
