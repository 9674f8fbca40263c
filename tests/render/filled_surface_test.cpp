// SPDX-License-Identifier: MIT
#include "render/filled_surface.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "model/graph_driver.h"
#include "render/projection.h"
#include "tests/render/render_fixture.h"

namespace render {

namespace {

// The options the graph screen passes for the adapter in use.
FillOptions Options(bool triangles = false, bool frame = false) {
  return {triangles, frame, model::Monochrome()};
}

// The views used below are all between 70 and 76 long, close to the 75 of the two screen axes;
// (-43, -43, -43), for instance, is 74.5 long.
struct Vector3 {
  int x, y, z;
};

// Sets the global view axes, so it has to run before anything is projected. V points from the
// viewer into the scene: (0, 0, -75) looks straight down. H and U stay on x and y whatever V is,
// which is enough here because the expected coordinates come from the same projection.
void LookAlong(Vector3 v) {
  rtest::SetAxis(model::ViewAxes.V, v.x, v.y, v.z);
  rtest::SetAxis(model::ViewAxes.H, 75, 0, 0);
  rtest::SetAxis(model::ViewAxes.U, 0, 75, 0);
}

// The viewer stands at -V, so the signs of V's x and y pick the corner. (1, -70, 20) puts the
// viewer at (-1, 70, -20): y leaves corners 3 and 4, and the single unit in x decides for 4. A
// zero component leaves a tie.
TEST(NearCorner, SmallestDistanceWinsAndTiesGoToTheLowerNumber) {
  rtest::TestPc pc(pc::Adapter::EgaVga);
  struct Case {
    Vector3 v;
    int k;
  };
  const Case cases[] = {
      {{0, 0, -75}, 1},    // straight down: all four equal
      {{0, 0, 75}, 1},     // straight up: all four equal
      {{0, 50, -50}, 1},   // corners 1 and 2 tie
      {{0, -50, -50}, 3},  // corners 3 and 4 tie
      {{50, 0, -50}, 1},   // corners 1 and 4 tie
      {{-50, 0, -50}, 2},  // corners 2 and 3 tie
      {{40, 40, -50}, 1},  {{-40, 40, -50}, 2},  {{-40, -40, -50}, 3},
      {{40, -40, -50}, 4}, {{-43, -43, -43}, 3}, {{1, -70, 20}, 4},
  };
  for (const Case& c : cases) {
    LookAlong(c.v);
    EXPECT_EQ(NearCorner(94), c.k) << c.v.x << " " << c.v.y << " " << c.v.z;
  }
}

// A grid of a x b points at distinct positions, flat at height z.
model::SurfaceGrid FlatGrid(int a, int b, model::ScaledPointArray& points, int spacing = 30) {
  model::SurfaceGrid grid;
  grid.CX = a;
  grid.CY = b;
  for (int i = 1; i <= a; ++i) {
    for (int j = 1; j <= b; ++j) {
      // Indices start at 1. Three points at the default spacing land on -30, 0 and 30, centred on
      // the origin. The distinct positions let the FillPoly lines tell one cell from another.
      points(i, j) = rtest::Valid(spacing * (i - 1) - spacing, spacing * (j - 1) - spacing, 0);
    }
  }
  return grid;
}

// The expected trace line for one polygon, with coordinates taken from the table. The comparison
// is by text, so the starting corner and the direction count too. A triangle is passed as four
// corners with one repeated.
std::string Poly(const ScreenPointTable& t, std::array<std::array<int, 2>, 4> corners) {
  std::string line = "FillPoly 4";
  for (const auto& [i, j] : corners) {
    line += ' ' + std::to_string(t(i, j).x) + ' ' + std::to_string(t(i, j).y);
  }
  return line;
}

// Far cells go first so that nearer ones paint over them. With k = 1 the viewer is at low i and
// low j, so the order starts at (2, 2) and ends at (1, 1). In each of the four orders j changes
// faster than i.
TEST(FilledSurface, CellsAreVisitedFromTheCornerOppositeTheViewer) {
  struct Case {
    Vector3 v;
    // In drawing order, each cell named by its lowest i and j; 3 x 3 points make 2 x 2 cells.
    std::vector<std::array<int, 2>> cells;
  };
  const Case cases[] = {
      {{0, 0, -75}, {{2, 2}, {2, 1}, {1, 2}, {1, 1}}},      // k = 1
      {{-40, 40, -50}, {{1, 2}, {1, 1}, {2, 2}, {2, 1}}},   // k = 2
      {{-40, -40, -50}, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},  // k = 3
      {{40, -40, -50}, {{2, 1}, {2, 2}, {1, 1}, {1, 2}}},   // k = 4
  };
  for (const Case& c : cases) {
    rtest::TestPc pc(pc::Adapter::EgaVga);
    LookAlong(c.v);
    model::ScaledPointArray points;
    const model::SurfaceGrid grid = FlatGrid(3, 3, points);
    ScreenPointTable table;
    BuildScreenPointTable(3, 3, points, table);
    DrawFilledSurface(grid, 30, points, Options());
    std::vector<std::string> polys;
    for (const std::string& line : pc.TakeTrace()) {
      // Keeps the lines that start with FillPoly; colours and fill styles are checked by the
      // shading test.
      if (line.rfind("FillPoly", 0) == 0) polys.push_back(line);
    }
    std::vector<std::string> expected;
    for (const auto& [i, j] : c.cells) {
      expected.push_back(Poly(table, {{{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}}}));
    }
    EXPECT_EQ(polys, expected) << c.v.x << " " << c.v.y << " " << c.v.z;
  }
}

// The styles expected on EgaVga. Hercules has its own pair, spelled out in its cases.
constexpr const char* Upper = "SetFillStyle 1 3";
constexpr const char* Under = "SetFillStyle 1 1";

// One cell: its four corners (a corner may be invalid with stale coordinates), the view,
// the mode, and the expected calls after "SetColor 15" ("S1" .. "S4" name the corners).
struct CellCase {
  const char* name;
  pc::Adapter adapter;
  Vector3 v;
  // Corners 1 to 4 in order round the cell: grid points (1, 1), (2, 1), (2, 2), (1, 2).
  std::array<model::ScaledPoint, 4> r;
  bool triangles;
  // An empty list means that the cell is skipped and only the SetColor remains.
  std::vector<std::string> calls;
};

// An invalid point that still carries coordinates, so that a test can show they are ignored.
model::ScaledPoint Stale(int x, int y, int z) {
  return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(z),
          false};
}

// The sign of V.N picks the style: positive is the underside, zero or negative the upper side. The
// flat cell's normal points to +z, so V = (0, 0, -75) gives a negative product and the upper
// style.
TEST(FilledSurface, ShadingByTheSideFacingTheViewer) {
  using rtest::Valid;
  const std::array<model::ScaledPoint, 4> flat{Valid(-10, -10, 0), Valid(10, -10, 0),
                                               Valid(10, 10, 0), Valid(-10, 10, 0)};
  // y is constant and z grows with j: a wall whose vertex order gives the normal -y.
  const std::array<model::ScaledPoint, 4> wall{Valid(-10, 0, -10), Valid(10, 0, -10),
                                               Valid(10, 0, 10), Valid(-10, 0, 10)};
  // Corner 4 is raised by 200. Seen along (40, 0, -63), triangle 1-2-3 has normal (0, 0, 400) and
  // V.N = -25200, the upper side; triangle 1-3-4 has (4000, -4000, 400) and V.N = 134800, the
  // underside. The whole cell's (4000, -4000, 800) also gives the underside.
  const std::array<model::ScaledPoint, 4> fold{Valid(-10, -10, 0), Valid(10, -10, 0),
                                               Valid(10, 10, 0), Valid(-10, 10, 200)};
  // The cross product of the diagonals is twice the area: 2 * 128 * 128 = 32768, one more than a
  // signed 16-bit number holds. Wrapped to -32768 it would turn the cell over.
  const std::array<model::ScaledPoint, 4> coarse64{Valid(-64, -64, 0), Valid(64, -64, 0),
                                                   Valid(64, 64, 0), Valid(-64, 64, 0)};
  // 2 * 300 * 300 = 180000 would wrap to -16608 in 16 bits, again the wrong side.
  const std::array<model::ScaledPoint, 4> coarse150{Valid(-150, -150, 0), Valid(150, -150, 0),
                                                    Valid(150, 150, 0), Valid(-150, 150, 0)};
  // Corner 2 is invalid and its stale coordinates lie high above: shaded from them, the
  // triangle would show its underside to this viewer.
  const std::array<model::ScaledPoint, 4> no_corner2{Valid(-10, -10, 0), Stale(10, -10, 500),
                                                     Valid(10, 10, 0), Valid(-10, 10, 0)};
  const std::array<model::ScaledPoint, 4> two_valid{Valid(-10, -10, 0), Valid(10, -10, 0),
                                                    Stale(10, 10, 0), Stale(-10, 10, 0)};
  const pc::Adapter ega = pc::Adapter::EgaVga, herc = pc::Adapter::Hercules;

  // clang-format off
  const CellCase cases[] = {
      {"flat from above", ega, {0, 0, -75}, flat, false, {Upper, "S1 S2 S3 S4"}},
      {"flat from below", ega, {0, 0, 75}, flat, false, {Under, "S1 S2 S3 S4"}},
      {"flat seen edge-on: V.N = 0 is the upper side", ega, {0, 75, 0}, flat, false, {Upper, "S1 S2 S3 S4"}},
      {"wall seen from its normal's side", ega, {0, 53, -53}, wall, false, {Upper, "S1 S2 S3 S4"}},
      {"wall seen from the other side", ega, {0, -53, -53}, wall, false, {Under, "S1 S2 S3 S4"}},
      {"normal beyond 16 bits (Nz = 32768)", ega, {0, 0, -75}, coarse64, false, {Upper, "S1 S2 S3 S4"}},
      {"normal beyond 16 bits (Nz = 180000)", ega, {0, 0, -75}, coarse150, false, {Upper, "S1 S2 S3 S4"}},
      {"two valid corners: skipped", ega, {0, 0, -75}, two_valid, false, {}},
      {"two valid corners in triangle mode: skipped", ega, {0, 0, -75}, two_valid, true, {}},
      {"corner 2 missing: shaded from 1, 4, 3", ega, {-40, 0, -63}, no_corner2, false, {Upper, "S1 S3 S4 S1"}},
      {"corner 2 missing in triangle mode: the same", ega, {-40, 0, -63}, no_corner2, true, {Upper, "S1 S3 S4 S1"}},
      {"folded cell as one quadrilateral", ega, {40, 0, -63}, fold, false, {Under, "S1 S2 S3 S4"}},
      {"folded cell as two triangles with their own styles", ega, {40, 0, -63}, fold, true, {Upper, "S1 S2 S3 S1", Under, "S1 S1 S3 S4"}},
      {"Hercules upper side", herc, {0, 0, -75}, flat, false, {"SetFillStyle 10 7", "S1 S2 S3 S4"}},
      {"Hercules underside", herc, {0, 0, 75}, flat, false, {"SetFillStyle 1 0", "S1 S2 S3 S4"}},
  };
  // clang-format on
  for (const CellCase& c : cases) {
    rtest::TestPc pc(c.adapter);
    LookAlong(c.v);
    model::SurfaceGrid grid;
    grid.CX = 2;
    grid.CY = 2;
    model::ScaledPointArray points;
    points(1, 1) = c.r[0];
    points(2, 1) = c.r[1];
    points(2, 2) = c.r[2];
    points(1, 2) = c.r[3];
    ScreenPointTable table;
    BuildScreenPointTable(2, 2, points, table);
    // Entry 0 is a filler, so that a corner's number is its index.
    const std::array<std::array<int, 2>, 5> grid_of{{{0, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}}};

    std::vector<std::string> expected{"SetColor 15"};
    for (const std::string& call : c.calls) {
      // Style calls and corner lists both begin with S; the second character, an e or a digit,
      // tells them apart.
      if (call[0] != 'S' || call[1] == 'e') {
        expected.push_back(call);
        continue;
      }
      std::array<std::array<int, 2>, 4> corners;
      // Names are three characters apart, so the digits sit at 1, 4, 7 and 10.
      for (int n = 0; n < 4; ++n) corners[n] = grid_of[call[3 * n + 1] - '0'];
      expected.push_back(Poly(table, corners));
    }
    DrawFilledSurface(grid, 10, points, Options(c.triangles));
    EXPECT_EQ(pc.TakeTrace(), expected) << c.name;
    EXPECT_EQ(pc.gfx().GetColor(), 15) << c.name;
  }
}

TEST(FilledSurface, FrameHalvesGoBeforeAndAfterTheCells) {
  for (const bool frame : {false, true}) {
    rtest::TestPc pc(pc::Adapter::EgaVga);
    LookAlong({-43, -43, -43});
    // All frame corners at zero: this test looks at the order of the calls, not at where the frame
    // lies.
    model::FrameCorners = {};
    model::ScaledPointArray points;
    const model::SurfaceGrid grid = FlatGrid(3, 3, points);
    // A colour other than 15, so that the 15 checked below must come from the drawing. Taking the
    // trace then drops this call, which would otherwise be its first line.
    pc.gfx().SetColor(4);
    pc.TakeTrace();
    DrawFilledSurface(grid, 30, points, Options(false, frame));
    const std::vector<std::string> trace = pc.TakeTrace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "SetColor 15");
    std::vector<std::string> kinds;  // the frame's style changes and the cells, in order
    for (const std::string& line : trace) {
      if (line.rfind("SetLineStyle", 0) == 0) kinds.push_back(line);
      if (line.rfind("FillPoly", 0) == 0) kinds.push_back("FillPoly");
    }
    // Each half of the frame shows as a pair, its own line style and then the plain one again. The
    // four cells must lie between the two pairs.
    const std::vector<std::string> with_frame{
        "SetLineStyle 3 0 3", "SetLineStyle 0 0 1", "FillPoly",           "FillPoly",
        "FillPoly",           "FillPoly",           "SetLineStyle 3 0 3", "SetLineStyle 0 0 1"};
    const std::vector<std::string> without{"FillPoly", "FillPoly", "FillPoly", "FillPoly"};
    EXPECT_EQ(kinds, frame ? with_frame : without);
    EXPECT_EQ(pc.gfx().GetColor(), 15);
  }
}

}  // namespace

}  // namespace render
