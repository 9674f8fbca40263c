// SPDX-License-Identifier: MIT
// The exact pixels of fills: polygons, bars and the fill patterns, on small cases.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/raster.h"
#include "tests/platform/graphics_fixture.h"

namespace {

using namespace graphics_fixture;

// ---- Fills ----

TEST(GraphicsFill, FillPolyFillsTheInteriorAndOutlinesIt) {
  GraphicsDevice g = Ega();
  g.SetFillStyle(pc::SolidFill, 2);
  g.SetColor(5);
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
      if (solid.GetPixel(x, y) == 0) continue;
      ++outline;
      EXPECT_NE(g.GetPixel(x, y), 0) << "gap at " << x << "," << y;
    }
  }
  EXPECT_GT(outline, 80);
}

// A solid outline sets every pixel of the polygon's edges, so the device leaves them out of
// the fill; the picture must be the one of the fill with its edges and the outline over it.
// Small polygons that lie inside the viewport are drawn without clip tests, and must give
// the same picture as those that cross its border.
TEST(GraphicsFill, SolidOutlinesGiveThePictureOfTheFullFill) {
  struct Fill {
    int pattern;
    pc::raster::FillPattern bits;
  };
  const Fill fills[] = {{pc::SolidFill, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
                        {pc::WideDotFill, {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00}}};
  const pc::raster::Rect clip{5, 6, 100, 90};
  // Where the points lie, relative to the viewport, and how many a polygon has.
  struct Points {
    const char* name;
    int x1, y1, x2, y2;
    int most;
  };
  const Points cases[] = {{"across the border", -30, -30, 120, 110, 5},
                          {"inside", 0, 0, 95, 84, 10},
                          {"a cell's size, inside", 40, 40, 60, 50, 4},
                          // Rows that many edges cross, in any order.
                          {"a few rows, many points, inside", 10, 30, 90, 37, 8}};
  Numbers n;
  pc::raster::PolygonScratch scratch;
  for (int polygon = 0; polygon < 1200; ++polygon) {
    const Points& where = cases[polygon % std::size(cases)];
    SCOPED_TRACE(where.name);
    const int count = n.Next(1, where.most);
    std::vector<pc::PointType> points(static_cast<std::size_t>(count));
    for (pc::PointType& p : points) p = {n.Next(where.x1, where.x2), n.Next(where.y1, where.y2)};
    const Fill& fill = fills[polygon / 3 % 2];
    const bool thick = polygon / 3 % 3 == 0;

    GraphicsDevice g = Ega();
    g.SetViewPort(clip.x1, clip.y1, clip.x2, clip.y2, true);
    g.SetFillStyle(fill.pattern, 2);
    g.SetColor(12);
    g.SetLineStyle(pc::SolidLn, 0, thick ? pc::ThickWidth : pc::NormWidth);
    g.FillPoly(count, points.data());

    std::vector<std::uint8_t> page(640 * 350);
    const pc::raster::Canvas canvas{page.data(), 640, 350, clip};
    std::vector<pc::raster::Point> absolute;
    for (const pc::PointType& p : points) absolute.push_back({p.x + clip.x1, p.y + clip.y1});
    pc::raster::FillPolygon(canvas, absolute.data(), count, {fill.bits, 2, 0}, scratch, true);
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
      one_by_one.FillPoly(std::min(p.count, 4), p.points.data());
    }
    const auto before = untraced.Generation();
    together.FillPolygons(static_cast<int>(c.polygons.size()), c.polygons.data());
    untraced.FillPolygons(static_cast<int>(c.polygons.size()), c.polygons.data());
    EXPECT_NE(untraced.Generation(), before);
    // The fill style afterwards: a bar in it.
    for (GraphicsDevice* g : {&one_by_one, &together, &untraced}) g->Bar(50, 0, 57, 7);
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
  g.FillPoly(3, huge);
  EXPECT_EQ(g.GetPixel(320, 200), 2);
}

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
  g.Bar(0, 0, 20, 20);
  g.SetViewPort(3, 5, 639, 349, false);
  g.SetFillStyle(pc::WideDotFill, 9);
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
  g.Bar(0, 0, 1, 0);
  EXPECT_EQ(g.GetPixel(0, 0), 0) << "the empty fill is the background";
}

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

}  // namespace
