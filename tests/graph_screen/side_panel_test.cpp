// SPDX-License-Identifier: MIT
// The side panel as a graphics trace, and the legends drawn with every image.
#include "graph_screen/side_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "graph_screen/graph_screen.h"
#include "model/graph_driver.h"
#include "tests/graph_screen/graph_rig.h"
#include "tests/support/golden.h"
#include "tests/support/run_headless.h"

namespace graph {

namespace {

// Graphics mode as the graph screen enters it, the full screen as viewport.
void EnterGraphics(graphtest::Rig& rig) {
  pc::GraphicsDevice& g = rig.machine.graphics;
  g.SetGraphMode(g.GetGraphMode());
  // GetMaxX and GetMaxY give the last column and row, not the counts, so the viewport covers every
  // pixel. The last argument turns clipping on.
  g.SetViewPort(0, 0, g.GetMaxX(), g.GetMaxY(), true);
  // The upper y bound is chosen too long for the panel's number field, which RangesAndFormulaLines
  // relies on. Z1 and Z2 are set by hand below, because no graph is calculated here.
  graphtest::Settings("x*y", -1, 1, -2.5, 12345678.5, 10, 10);
  model::Z1 = -1.0;
  model::Z2 = 0.25;
}

TEST(SidePanel, EgaTrace) {
  graphtest::Rig rig(pc::Adapter::EgaVga);
  EnterGraphics(rig);
  // Tracing starts after EnterGraphics, so the golden file holds the panel's own calls and not the
  // mode and viewport setup.
  rig.StartTrace();
  DrawSidePanel("x*y");
  vtest::ExpectGolden("graph_screen/side_panel_ega.trace", rig.trace.str());
}

TEST(SidePanel, HerculesTraceHasEveryTextInColourZero) {
  graphtest::Rig rig(pc::Adapter::Hercules);
  // Without a monochrome model the colour check below would have no ground, so the test stops
  // here.
  ASSERT_TRUE(model::Monochrome());
  EnterGraphics(rig);
  rig.StartTrace();
  DrawSidePanel("x*y");
  vtest::ExpectGolden("graph_screen/side_panel_herc.trace", rig.trace.str());
  // This rule is checked apart from the golden file, so it still holds when that file is
  // regenerated with other contents.
  for (const std::string& line : rig.TraceLines()) {
    if (line.starts_with("SetColor")) {
      EXPECT_EQ(line, "SetColor 0");
    }
  }
}

TEST(SidePanel, RangesAndFormulaLines) {
  graphtest::Rig rig;
  EnterGraphics(rig);
  const std::string formula = "sin(x)*cos(y)+exp(-(x^2+y^2))/(1+abs(x*y))+x*y*y*y*y*y*y*y*y";
  rig.StartTrace();
  DrawSidePanel(formula);
  const auto lines = rig.TraceLines();
  // A whole trace line must match, position and text together; the order of the lines is not
  // checked here.
  const auto has = [&lines](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  // Numbers are right-aligned in ten columns with three decimals: -1 gives four spaces and
  // "-1.000". The upper y bound needs twelve characters and is written in full.
  EXPECT_TRUE(has("OutTextXY 510 30 \"X1 =    -1.000\""));
  EXPECT_TRUE(has("OutTextXY 510 55 \"Y1 =    -2.500\""));
  EXPECT_TRUE(has("OutTextXY 510 65 \"Y2 =12345678.500\""));  // longer than its field
  EXPECT_TRUE(has("OutTextXY 510 80 \"Z1 =    -1.000\""));
  EXPECT_TRUE(has("OutTextXY 510 90 \"Z2 =     0.250\""));
  // The formula is not shortened: its black copy, then the coloured one two pixels left.
  EXPECT_TRUE(has("OutTextXY 10 341 \"Z = " + formula + "\""));
  EXPECT_TRUE(has("OutTextXY 8 341 \"Z = " + formula + "\""));
}

TEST(StepLegend, StepRightAlignedWithDegreeSign) {
  struct Case {
    int step;
    bool zoom;
    std::string step_text, mode_text;
  };
  // The step is padded to three columns, so 1 gets two spaces and 15 gets one. The degree sign is
  // the byte F8, which the trace writes as the four characters \xF8.
  const Case cases[] = {
      {1, false, "  1\\xF8", "1:1:1"},
      {15, true, " 15\\xF8", "maxX:maxY:maxZ"},
      {45, false, " 45\\xF8", "1:1:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    graphtest::Rig rig;
    EnterGraphics(rig);
    rig.machine.graphics.SetViewPort(1, 1, 500, 338, true);
    RotationStep = static_cast<std::uint8_t>(c.step);
    model::SetPlotZoom(c.zoom);
    rig.StartTrace();
    DrawStepLegend();
    // The complete list is compared, so an extra call or a changed order fails too.
    const std::vector<std::string> expected = {
        "SetFillStyle 1 0",
        "Bar 0 329 24 338",
        "SetColor 15",
        "OutTextXY 0 329 \"" + c.step_text + "\"",
        "OutTextXY 50 329 \"" + c.mode_text + "\"",
    };
    EXPECT_EQ(rig.TraceLines(), expected);
  }
  // RotationStep is a global that outlives the test, so later tests get 15 again.
  RotationStep = 15;
}

// The default view (-1, -1, -1): z straight up, x to the lower left, y to the lower right;
// the colour of the caller comes back.
TEST(AxisTriad, TipsFollowTheView) {
  graphtest::Rig rig;
  EnterGraphics(rig);
  graphtest::ViewVector(0, 0, 0);
  ASSERT_TRUE(model::SetUpViewAxes(75));
  // Colour 7 is none of the three axis colours, so the last SetColor shows a real restore.
  rig.machine.graphics.SetColor(7);
  rig.StartTrace();
  DrawAxisTriad();
  const auto lines = rig.TraceLines();
  // Three axes of six calls each and the final SetColor make 19. The indexes below reach 18, so a
  // shorter trace has to stop the test.
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[0], "SetColor 15");
  EXPECT_EQ(lines[6], "SetColor 14");
  EXPECT_EQ(lines[12], "SetColor 13");
  EXPECT_EQ(lines[18], "SetColor 7");
  EXPECT_EQ(rig.machine.graphics.GetColor(), 7);
  int px[3], py[3];
  for (int n = 0; n < 3; ++n) {
    ASSERT_EQ(std::sscanf(lines[6 * n + 1].c_str(), "Line %d %d 60 279", &px[n], &py[n]), 2)
        << lines[6 * n + 1];
    EXPECT_EQ(lines[6 * n + 3], "Bar " + std::to_string(px[n] - 6) + " " +
                                    std::to_string(py[n] - 6) + " " + std::to_string(px[n] + 6) +
                                    " " + std::to_string(py[n] + 6));
    EXPECT_EQ(lines[6 * n + 5], "OutTextXY " + std::to_string(px[n] - 3) + " " +
                                    std::to_string(py[n] - 3) + " \"" + "XYZ"[n] + "\"");
  }
  // Screen rows grow downwards, so a tip below the origin has a y greater than 279.
  EXPECT_LT(px[0], 60);  // x: lower left
  EXPECT_GT(py[0], 279);
  EXPECT_GT(px[1], 60);  // y: lower right
  EXPECT_GT(py[1], 279);
  EXPECT_EQ(px[2], 60);  // z: up
  EXPECT_LT(py[2], 279 - 25);
}

}  // namespace

}  // namespace graph
