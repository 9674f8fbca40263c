// SPDX-License-Identifier: MIT
// The exact pixels of lines and text: both drawn in the drawing colour from the current
// position, on small cases.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/font8x8.h"
#include "tests/platform/graphics_fixture.h"

namespace {

using namespace graphics_fixture;

// ---- Lines ----

TEST(GraphicsLines, BresenhamWithBothEndPoints) {
  GraphicsDevice g = Ega();
  g.Line(0, 0, 5, 2);
  g.Line(7, 2, 7, 2);
  EXPECT_EQ(Picture(g, 0, 0, 7, 2), (std::vector<std::string>{
                                        "FF......",
                                        "..FF....",
                                        "....FF.F",
                                    }));
}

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
  g.LineTo(16, 0);
  EXPECT_EQ(Picture(g, 0, 0, 16, 0)[0], "FFFFF.FFFFF...FFF");
}

// Patterned and thick lines inside the page are walked a period of the pattern at a time,
// straight ones without an error term; each pixel must be where the rule puts it: step i
// of the main direction is offset round-half-up(i * minor / major) across it, drawn when
// bit 15 - i % 16 of the pattern is set, a thick line with a pixel on either side across
// its main direction.
TEST(GraphicsLines, PatternedLinesInEveryDirectionHaveTheRulesPixels) {
  struct Style {
    int style;
    unsigned pattern;
    int thickness;
  };
  const Style styles[] = {
      {pc::DashedLn, 0, pc::ThickWidth},       {pc::DashedLn, 0, pc::NormWidth},
      {pc::CenterLn, 0, pc::ThickWidth},       {pc::DottedLn, 0, pc::NormWidth},
      {pc::UserBitLn, 0x8001, pc::ThickWidth}, {pc::UserBitLn, 0, pc::ThickWidth},
      {pc::SolidLn, 0, pc::ThickWidth}};
  const int Cx = 200, Cy = 150;
  const std::vector<std::pair<int, int>> ends = {
      {0, 0},   {0, 1},   {0, -15}, {0, 16},    {0, -17}, {0, 90},   {1, 0},
      {-16, 0}, {33, 0},  {-90, 0}, {40, 7},    {-40, 7}, {40, -39}, {-17, -16},
      {7, 40},  {-7, 40}, {3, -47}, {-31, -32}, {50, 50}, {-50, 49}};
  for (const Style& style : styles) {
    for (const auto& [ex, ey] : ends) {
      SCOPED_TRACE(testing::Message() << "style " << style.style << " to (" << ex << ", " << ey
                                      << ") thickness " << style.thickness);
      GraphicsDevice g = Ega();
      g.SetLineStyle(style.style, style.pattern, style.thickness);
      g.Line(Cx, Cy, Cx + ex, Cy + ey);
      std::vector<std::uint8_t> expected(640 * 350, 0);
      const unsigned pattern = style.style == pc::UserBitLn  ? style.pattern
                               : style.style == pc::DashedLn ? 0xF8F8
                               : style.style == pc::CenterLn ? 0xFC78
                               : style.style == pc::DottedLn ? 0xCCCC
                                                             : 0xFFFF;
      const int adx = std::abs(ex), ady = std::abs(ey);
      const bool x_major = adx >= ady;
      const int major = std::max(adx, ady), minor = std::min(adx, ady);
      for (int i = 0; i <= major; ++i) {
        if (!(pattern & (0x8000u >> (i % 16)))) continue;
        const int across = major == 0 ? 0 : (2 * i * minor + major) / (2 * major);
        const int along_x = x_major ? i : across, along_y = x_major ? across : i;
        const int x = Cx + (ex < 0 ? -along_x : along_x), y = Cy + (ey < 0 ? -along_y : along_y);
        for (int side = -1; side <= 1; ++side) {
          if (side != 0 && style.thickness != pc::ThickWidth) continue;
          expected[static_cast<std::size_t>((y + (x_major ? side : 0)) * 640 + x +
                                            (x_major ? 0 : side))] = 15;
        }
      }
      int wrong = 0;
      for (std::size_t k = 0; k < expected.size(); ++k) wrong += g.PagePixels(0)[k] != expected[k];
      EXPECT_EQ(wrong, 0);
    }
  }
}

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

TEST(GraphicsLines, PolylineIsMoveToAndLineToInOneCall) {
  struct Path {
    const char* name;
    std::vector<pc::PointType> points;
    int style = pc::SolidLn;
    int thickness = pc::NormWidth;
    bool clip = true;
  };
  const Path paths[] = {
      {"inside", {{10, 10}, {40, 12}, {35, 55}, {10, 10}}},
      {"one point", {{7, 7}}},
      {"leaving the viewport", {{5, 5}, {300, 40}, {-50, 58}, {20, 20}}},
      {"far off", {{-2000000000, 5}, {2000000000, 6}, {30, 30}}},
      {"dashed and thick", {{3, 3}, {50, 50}, {10, 58}, {11, 2}}, pc::DashedLn, pc::ThickWidth},
      {"thick along the border", {{0, 0}, {59, 0}, {59, 59}}, pc::SolidLn, pc::ThickWidth},
      {"thin along the border", {{0, 0}, {59, 0}, {59, 59}, {0, 59}, {0, 0}}},
      {"one column left of the viewport", {{20, 10}, {-1, 10}, {20, 30}}},
      {"one column right of it", {{20, 10}, {60, 10}, {20, 30}}},
      {"one row below the viewport", {{20, 10}, {30, 60}, {40, 10}}},
      {"beyond the viewport, clipping off",
       {{-2, -3}, {70, 5}, {3, 80}},
       pc::SolidLn,
       pc::NormWidth,
       false},
      {"off the page, clipping off",
       {{-3, -1}, {600, 350}, {3, 5}},
       pc::SolidLn,
       pc::NormWidth,
       false},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    std::ostringstream one_by_one_trace, polyline_trace;
    GraphicsDevice one_by_one = Ega(), polyline = Ega();
    for (GraphicsDevice* g : {&one_by_one, &polyline}) {
      g->SetViewPort(2, 3, 61, 62, path.clip);
      g->SetColor(9);
      g->SetLineStyle(path.style, 0, path.thickness);
    }
    one_by_one.SetTrace(&one_by_one_trace);
    polyline.SetTrace(&polyline_trace);
    one_by_one.MoveTo(path.points[0].x, path.points[0].y);
    for (std::size_t i = 1; i < path.points.size(); ++i)
      one_by_one.LineTo(path.points[i].x, path.points[i].y);
    polyline.DrawPolyline(static_cast<int>(path.points.size()), path.points.data());
    // The position afterwards: a line from it.
    for (GraphicsDevice* g : {&one_by_one, &polyline}) {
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
  g.MoveTo(4, 4);
  g.SetTrace(&trace);
  const pc::PointType some[] = {{9, 9}, {20, 9}};
  g.DrawPolyline(0, some);
  g.DrawPolyline(-1, some);
  g.DrawPolyline(2, nullptr);
  EXPECT_EQ(trace.str(), "");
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
    const int right = n.Next(left, 639), bottom = n.Next(top, 349);
    const Style& style = styles[line % 4];
    GraphicsDevice whole = Ega(), part = Ega();
    part.SetViewPort(left, top, right, bottom, true);
    for (GraphicsDevice* g : {&whole, &part}) g->SetLineStyle(style.style, 0, style.thickness);
    whole.Line(x1, y1, x2, y2);
    part.Line(x1 - left, y1 - top, x2 - left, y2 - top);
    const std::uint8_t* w = whole.PagePixels(0);
    const std::uint8_t* p = part.PagePixels(0);
    int wrong = 0;
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool inside = x >= left && x <= right && y >= top && y <= bottom;
        wrong += p[y * 640 + x] != (inside ? w[y * 640 + x] : 0);
      }
    }
    ASSERT_EQ(wrong, 0) << "line (" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ") in "
                        << left << " " << top << " " << right << " " << bottom;
  }
}

// ---- Text ----

TEST(GraphicsText, OutTextAdvancesByEightAndLeavesClearBitsAlone) {
  GraphicsDevice g = Ega();
  g.SetFillStyle(pc::SolidFill, 1);
  g.Bar(0, 0, 60, 20);
  g.SetColor(14);
  g.MoveTo(5, 3);
  g.OutText("AB");
  g.OutText("C");
  g.OutTextXY(40, 10, "");
  for (int i = 0; i < 3; ++i) {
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

}  // namespace
