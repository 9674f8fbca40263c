// SPDX-License-Identifier: MIT
// The exact pixels of fills: polygons, bars and the fill patterns, on small cases.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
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

// A row of polygons that needs no clipping is drawn in one raster call, from points
// relative to the viewport's corner, with the viewport tested once for the row; it must give
// the pixels of FillOutlinedPolygon of each polygon moved onto the page, and a row that any
// point, pattern or colour keeps from it must draw nothing.
TEST(GraphicsFill, ARowOfPolygonsInsideIsEachPolygonFilledAndOutlined) {
  namespace raster = pc::raster;
  using pc::StyledPolygon;
  const raster::FillPattern patterns[] = {
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // all background
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
      {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // rows all set or all clear
      {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // dots
      {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}};
  const int Patterns = static_cast<int>(std::size(patterns));
  // A viewport of 96 x 85 pixels whose corner is no multiple of 8, so that a pattern aligned
  // to the viewport rather than the page shows; clipping on (the clip is the viewport) or
  // off (the whole page, where points left of and above the corner lie on the page too).
  const raster::Point origin{5, 6};
  const raster::Rect viewport{5, 6, 100, 90}, page_rect{0, 0, 639, 349};
  const auto poly = [](int pattern, int colour, int count, std::array<raster::Point, 4> points) {
    return StyledPolygon{pattern, colour, count, points};
  };
  struct Case {
    const char* name;
    std::vector<StyledPolygon> row;
    bool inside;  // whether the row needs no clipping (in the viewport, thin outline)
    bool clip = true;
  };
  const std::vector<Case> cases = {
      {"cells of a few rows, convex",
       {poly(1, 3, 4, {{{10, 10}, {16, 11}, {15, 17}, {9, 15}}}),
        poly(1, 1, 4, {{{16, 11}, {23, 12}, {22, 18}, {15, 17}}}),
        poly(1, 3, 4, {{{15, 17}, {22, 18}, {21, 24}, {14, 23}}})},
       true},
      {"triangles as a cell's two halves",
       {poly(1, 1, 4, {{{30, 30}, {40, 31}, {39, 39}, {30, 30}}}),
        poly(1, 3, 4, {{{30, 30}, {30, 30}, {39, 39}, {29, 38}}}),
        poly(1, 2, 3, {{{50, 5}, {60, 9}, {52, 12}, {52, 12}}})},
       true},
      {"degenerate: one point, a line, a repeated point, nothing",
       {poly(1, 2, 4, {{{40, 40}, {40, 40}, {40, 40}, {40, 40}}}),
        poly(1, 4, 4, {{{10, 50}, {30, 50}, {20, 50}, {12, 50}}}),
        poly(1, 5, 4, {{{60, 10}, {60, 40}, {60, 20}, {60, 10}}}),
        poly(1, 6, 4, {{{62, 10}, {80, 28}, {70, 18}, {62, 10}}}),
        poly(1, 7, 1, {{{70, 70}, {70, 70}, {70, 70}, {70, 70}}}),
        poly(1, 8, 2, {{{71, 71}, {90, 80}, {90, 80}, {90, 80}}}),
        poly(1, 9, 0, {{{50, 50}, {51, 51}, {52, 52}, {53, 53}}}),
        poly(1, 9, -4, {{{1, 1}, {2, 2}, {3, 3}, {4, 4}}}),
        poly(1, 10, 9, {{{74, 60}, {84, 62}, {82, 70}, {73, 69}}})},
       true},
      {"slivers, short and tall",
       {poly(1, 3, 4, {{{10, 2}, {11, 80}, {12, 80}, {10, 3}}}),
        poly(1, 1, 4, {{{20, 40}, {90, 41}, {90, 42}, {20, 40}}}),
        poly(1, 3, 4, {{{30, 60}, {31, 62}, {88, 63}, {87, 61}}}),
        poly(1, 1, 4, {{{50, 1}, {50, 83}, {51, 83}, {51, 1}}})},
       true},
      {"concave and crossing",
       {poly(1, 3, 4, {{{10, 10}, {40, 20}, {20, 22}, {12, 40}}}),
        poly(1, 1, 4, {{{50, 10}, {80, 40}, {80, 10}, {50, 40}}}),
        poly(1, 3, 4, {{{20, 50}, {22, 56}, {40, 50}, {21, 52}}}),
        poly(1, 2, 4, {{{60, 50}, {90, 83}, {60, 83}, {90, 50}}})},
       true},
      {"tall cells, up to and past the table's rows",
       {poly(1, 3, 4, {{{10, 5}, {30, 9}, {28, 17}, {8, 14}}}),
        poly(1, 1, 4, {{{40, 5}, {60, 9}, {58, 50}, {38, 53}}}),
        poly(1, 3, 4, {{{70, 1}, {90, 20}, {85, 83}, {65, 70}}})},
       true},
      {"every pattern, alternating",
       {poly(0, 3, 4, {{{3, 3}, {30, 5}, {28, 30}, {2, 27}}}),
        poly(2, 4, 4, {{{30, 5}, {60, 6}, {58, 31}, {28, 30}}}),
        poly(3, 5, 4, {{{60, 6}, {90, 8}, {88, 33}, {58, 31}}}),
        poly(4, 6, 4, {{{2, 40}, {30, 42}, {28, 46}, {1, 44}}}),
        poly(3, 5, 4, {{{3, 50}, {90, 52}, {88, 80}, {2, 77}}}),
        poly(4, 7, 4, {{{40, 60}, {44, 61}, {43, 64}, {39, 63}}})},
       true},
      {"on the viewport's border all round",
       {poly(1, 3, 4, {{{0, 0}, {95, 0}, {95, 84}, {0, 84}}}),
        poly(3, 1, 3, {{{0, 84}, {95, 0}, {40, 40}, {40, 40}}})},
       true},
      // Off the clip rectangle on each side by one pixel: the row is left to the caller. Every
      // polygon's four points count, those past its count as well.
      {"a pixel left of it",
       {poly(1, 3, 4, {{{10, 10}, {20, 10}, {20, 20}, {10, 20}}}),
        poly(1, 1, 3, {{{-1, 5}, {9, 5}, {9, 9}, {9, 9}}})},
       false},
      {"a pixel right of it", {poly(1, 1, 3, {{{90, 5}, {96, 5}, {91, 9}, {91, 9}}})}, false},
      {"a pixel above it", {poly(1, 1, 3, {{{40, -1}, {50, 5}, {41, 9}, {41, 9}}})}, false},
      {"a pixel below it", {poly(1, 1, 3, {{{40, 80}, {50, 85}, {41, 83}, {41, 83}}})}, false},
      {"far off",
       {poly(1, 1, 4, {{{-2000000000, 5}, {2000000000, 5}, {5, 2000000000}, {4, 4}}})},
       false},
      // A point that the count leaves out still keeps the row from the one call, which costs
      // that row the one call but draws the same pixels.
      {"a point past the count outside",
       {poly(1, 1, 3, {{{10, 10}, {20, 10}, {20, 20}, {-9, 20}}})},
       false},
      {"an unknown pattern",
       {poly(1, 3, 4, {{{10, 10}, {16, 11}, {15, 17}, {9, 15}}}),
        poly(Patterns, 3, 3, {{{20, 20}, {30, 20}, {25, 25}, {25, 25}}})},
       false},
      {"a negative pattern", {poly(-1, 3, 3, {{{20, 20}, {30, 20}, {25, 25}, {25, 25}}})}, false},
      {"a colour's high bits",
       {poly(1, 0x13, 3, {{{20, 20}, {30, 20}, {25, 25}, {25, 25}}})},
       false},
      {"a negative colour", {poly(1, -1, 3, {{{20, 20}, {30, 20}, {25, 25}, {25, 25}}})}, false},
      {"clipping off: left of and above the viewport",
       {poly(3, 3, 4, {{{-4, -5}, {20, -3}, {18, 12}, {-4, 10}}}),
        poly(4, 1, 4, {{{-4, 30}, {-1, 29}, {0, 60}, {-3, 61}}}),
        poly(1, 2, 4, {{{100, 200}, {300, 210}, {290, 330}, {120, 342}}})},
       true,
       false},
      {"clipping off: past the page",
       {poly(1, 1, 3, {{{-6, 30}, {0, 29}, {0, 60}, {0, 60}}})},
       false,
       false},
  };
  struct Outline {
    bool thick;
    std::uint16_t pattern;
  };
  const Outline outlines[] = {{false, 0xFFFF}, {true, 0xFFFF}, {false, 0xF8F8}};
  pc::raster::PolygonScratch scratch;
  for (const Case& c : cases) {
    for (const Outline& outline : outlines) {
      SCOPED_TRACE(testing::Message() << c.name << (outline.thick ? ", thick" : ", thin")
                                      << (outline.pattern == 0xFFFF ? "" : ", dashed"));
      std::vector<std::uint8_t> page(640 * 350, 9), expected(page);
      const raster::Canvas canvas{page.data(), 640, 350, c.clip ? viewport : page_rect};
      const raster::Canvas expected_canvas{expected.data(), 640, 350, canvas.clip};
      const raster::LineStyle style{outline.pattern, outline.thick};
      const bool drawn =
          raster::FillInsidePolygons(canvas, origin, c.row.data(), static_cast<int>(c.row.size()),
                                     patterns, Patterns, 16, 0, 12, style);
      // A thick outline needs a pixel's room inside the border; a dashed one is never drawn so.
      const bool on_border = std::string_view(c.name) == "on the viewport's border all round";
      EXPECT_EQ(drawn, c.inside && outline.pattern == 0xFFFF && !(outline.thick && on_border));
      if (!drawn) {
        EXPECT_EQ(page, expected) << "a row left to the caller must be left alone";
        continue;
      }
      for (const StyledPolygon& polygon : c.row) {
        const int n = std::min(polygon.count, 4);
        if (n <= 0) continue;
        std::array<raster::Point, 5> path;
        for (int k = 0; k < n; ++k) {
          path[k] = {polygon.points[k].x + origin.x, polygon.points[k].y + origin.y};
        }
        path[n] = path[0];
        const raster::FillStyle fill{patterns[polygon.pattern],
                                     static_cast<std::uint8_t>(polygon.colour), 0};
        raster::FillOutlinedPolygon(expected_canvas, path.data(), n, fill, 12, style, scratch);
      }
      int wrong = 0;
      for (std::size_t k = 0; k < page.size(); ++k) wrong += page[k] != expected[k];
      EXPECT_EQ(wrong, 0);
    }
  }

  // Many cells of random shapes and sizes, a row at a time.
  Numbers n;
  for (int row = 0; row < 200; ++row) {
    std::vector<StyledPolygon> polygons(static_cast<std::size_t>(n.Next(1, 30)));
    const int size = row % 3 == 0 ? 60 : row % 3 == 1 ? 12 : 4;
    for (StyledPolygon& p : polygons) {
      const int x = n.Next(0, 95 - size), y = n.Next(0, 84 - size);
      p.pattern = n.Next(0, Patterns - 1);
      p.colour = n.Next(0, 15);
      p.count = n.Next(3, 4);
      for (raster::Point& q : p.points) q = {x + n.Next(0, size), y + n.Next(0, size)};
    }
    std::vector<std::uint8_t> page(640 * 350, 0), expected(page);
    const raster::Canvas canvas{page.data(), 640, 350, viewport};
    const raster::Canvas expected_canvas{expected.data(), 640, 350, viewport};
    ASSERT_TRUE(raster::FillInsidePolygons(canvas, origin, polygons.data(),
                                           static_cast<int>(polygons.size()), patterns, Patterns,
                                           16, 0, 15, {}));
    for (const StyledPolygon& p : polygons) {
      std::array<raster::Point, 5> path;
      for (int k = 0; k < p.count; ++k) path[k] = {p.points[k].x + 5, p.points[k].y + 6};
      path[p.count] = path[0];
      raster::FillOutlinedPolygon(expected_canvas, path.data(), p.count,
                                  {patterns[p.pattern], static_cast<std::uint8_t>(p.colour), 0}, 15,
                                  {}, scratch);
    }
    ASSERT_EQ(page, expected) << "row " << row;
  }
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
