// SPDX-License-Identifier: MIT
#include "render/projection.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/render/render_fixture.h"

namespace render {

namespace {

// One window coordinate and the pixel expected for it on each adapter; the same type serves
// columns and rows.
struct MapCase {
  double value;
  int ega;
  int herc;
};

// The window is 466 units wide. On 640 pixels, 0 lies at 192 * 640 / 466 = 263.7, so 264; on 720
// it lies at 296.7, so 297. The right edge falls one past GetMaxX. SetScreenWindow is not called,
// since the mapping in force after TestPc is made is the one tested.
TEST(ScreenMap, StartUpWindowOnBothScreens) {
  const MapCase columns[] = {{-192, 0, 0}, {0, 264, 297}, {274, 640, 720}};
  // Window y grows upward and screen y downward. The 349 units cover 340 rows on EGA, less one
  // pixel: 173 * 340 / 349 - 1 = 167.5, just above the half, so 168. The top edge gives -1, a row
  // above the screen.
  const MapCase rows[] = {{173, -1, -1}, {0, 168, 167}, {-176, 339, 337}};
  for (const pc::Adapter adapter : {pc::Adapter::EgaVga, pc::Adapter::Hercules}) {
    rtest::TestPc pc(adapter);
    const bool ega = adapter == pc::Adapter::EgaVga;
    EXPECT_EQ(pc.gfx().GetMaxX(), ega ? 639 : 719);
    for (const MapCase& c : columns) {
      EXPECT_EQ(MapX(c.value), ega ? c.ega : c.herc) << "MapX(" << c.value << ") ega=" << ega;
    }
    for (const MapCase& c : rows) {
      EXPECT_EQ(MapY(c.value), ega ? c.ega : c.herc) << "MapY(" << c.value << ") ega=" << ega;
    }
  }
}

// An ascending axis starts at pixel 0, a descending one at -1. Reversing both edges therefore
// moves x from 0..640 to -1..639 and y from -1..339 to 0..340.
TEST(ScreenMap, ReversedWindowsMapFromTheOtherEdge) {
  rtest::TestPc pc(pc::Adapter::EgaVga);
  // left > right and bottom > top.
  SetScreenWindow(274, -176, -192, 173);
  EXPECT_FALSE(ScreenMap.xAscending);
  EXPECT_TRUE(ScreenMap.yAscending);
  EXPECT_EQ(MapX(274), -1);    // left
  EXPECT_EQ(MapX(-192), 639);  // right: GetMaxX
  EXPECT_EQ(MapY(-176), 0);    // top
  EXPECT_EQ(MapY(173), 340);   // bottom: GetMaxY - 9
}

TEST(ScreenMap, HalvesRoundToEven) {
  rtest::TestPc pc(pc::Adapter::EgaVga);
  // ScreenMap is global state that MapX and MapY read. These values make both plain rounding, so
  // the ties below are exact.
  ScreenMap = {1, 0, 1, true, 1, 0, 1, true};
  EXPECT_EQ(MapX(2.5), 2);
  EXPECT_EQ(MapX(3.5), 4);
  EXPECT_EQ(MapX(-2.5), -2);
  EXPECT_EQ(MapY(2.5), 2);
  EXPECT_EQ(MapY(3.5), 4);
  // Only an exact half goes to the even neighbour; anything above it rounds up.
  EXPECT_EQ(MapX(2.5000001), 3);
}

// 30000 * 1000 is far outside 16 bits. The result has to stop at the limits, because a wrapped
// value could fall back onto the screen. The descending y axis turns the sign around.
TEST(ScreenMap, FarValuesStayFarOffTheScreen) {
  rtest::TestPc pc(pc::Adapter::EgaVga);
  ScreenMap = {1, 0, 1000, true, 1, 0, 1000, false};
  EXPECT_EQ(MapX(30000), 32767);
  EXPECT_EQ(MapX(-30000), -32768);
  EXPECT_EQ(MapY(-30000), 32767);
}

// From 2 to the power 52 upward a double has no fraction bits left, so there is nothing to round.
// 1e20 does not even fit a 64-bit integer, so converting it before limiting it would be undefined.
TEST(ScreenMap, WholeNumbersBeyondTheFractionBitsStayAsTheyAre) {
  rtest::TestPc pc(pc::Adapter::EgaVga);
  ScreenMap = {1, 0, 1, true, 1, 0, 1, true};
  EXPECT_EQ(MapX(0x1p52 - 0.5), 32767);  // the largest value that still has a half
  EXPECT_EQ(MapX(1e20), 32767);
  EXPECT_EQ(MapX(-1e20), -32768);
  EXPECT_EQ(MapY(-0x1p53), -32768);
  EXPECT_EQ(MapX(-0.4), 0);
  ScreenMap.scaleX = 0x1p-60;  // tiny products round to zero from both sides
  EXPECT_EQ(MapX(1), 0);
  EXPECT_EQ(MapX(-1), 0);
}

// Equal edges leave a span of 0 as the divisor. The results must still be ordinary pixels, here
// GetMaxX and the row that the start-up window gives its lower edge.
TEST(ScreenMap, EmptyWindowDoesNotDivideByZero) {
  rtest::TestPc pc(pc::Adapter::EgaVga);
  SetScreenWindow(5, 5, 5, 5);
  EXPECT_EQ(MapX(100), 639);
  EXPECT_EQ(MapY(100), 339);
}

// The casts are needed because braces do not accept an int variable for a 16-bit member.
model::IntPoint Point(int x, int y, int z) {
  return {false, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
          static_cast<std::int16_t>(z)};
}

// With d the dot product of the point and V, t is -d / 5625 cut toward zero and the point moves by
// t * V. For d = 5624 the quotient is just below 1, so the point stays; rounding would have moved
// it. The divisor comes from the stored length, not from the components, whose squares add up to
// 5626.
TEST(Projection, MovesAlongTheViewVectorByTruncatedSteps) {
  rtest::TestPc pc(pc::Adapter::EgaVga);
  rtest::SetAxis(model::ViewAxes.V, 75, 1, 0);  // integer length 75: the divisor is 5625
  struct Case {
    model::IntPoint p;
    model::IntPoint expected;
  };
  const Case cases[] = {
      {Point(0, 0, 0), Point(0, 0, 0)},      // the origin stays
      {Point(75, 1, 0), Point(0, 0, 0)},     // d = 5626: t = -1
      {Point(-75, -1, 0), Point(0, 0, 0)},   // d = -5626: t = 1
      {Point(75, -1, 0), Point(75, -1, 0)},  // d = 5624: t = 0
      {Point(-75, 1, 7), Point(-75, 1, 7)},  // d = -5624: t = 0
      {Point(150, 2, 3), Point(0, 0, 3)},    // d = 11252: t = -2
  };
  for (const Case& c : cases) {
    const model::IntPoint q = ProjectToViewPlane(c.p);
    EXPECT_EQ(q.x, c.expected.x) << c.p.x << " " << c.p.y << " " << c.p.z;
    EXPECT_EQ(q.y, c.expected.y) << c.p.x << " " << c.p.y << " " << c.p.z;
    EXPECT_EQ(q.z, c.expected.z) << c.p.x << " " << c.p.y << " " << c.p.z;
  }
  // The ScaledPoint form gives the same result.
  const model::IntPoint q = ProjectToViewPlane(rtest::Valid(75, 1, 0));
  EXPECT_EQ(q.x, 0);
  EXPECT_EQ(q.y, 0);
}

// ProjectH uses axis H and ProjectV axis U. The length is stored apart from the components, so H
// may be 50 long and still divide by 75. Division toward zero makes -100 / 75 give -1, not -2, and
// sends everything between -74 and 74 to 0.
TEST(Projection, ScreenAxesDivideByTheirLengthTowardZero) {
  rtest::TestPc pc(pc::Adapter::EgaVga);
  rtest::SetAxis(model::ViewAxes.H, 50, 0, 0);  // length 75
  rtest::SetAxis(model::ViewAxes.U, 0, 25, 50);
  EXPECT_EQ(ProjectH(Point(-2, 9, 9)), -1);  // -100 / 75
  EXPECT_EQ(ProjectH(Point(2, 0, 0)), 1);
  EXPECT_EQ(ProjectV(Point(0, 3, 3)), 3);     // 225 / 75
  EXPECT_EQ(ProjectV(Point(0, -1, -1)), -1);  // -75 / 75
  EXPECT_EQ(ProjectV(Point(0, -1, 0)), 0);    // -25 / 75
}

TEST(Projection, TableFillsOnlyTheGridAndKeepsPixelsOfInvalidPoints) {
  rtest::TestPc pc(pc::Adapter::EgaVga);
  rtest::ViewFromAbove();
  model::ScaledPointArray points;
  points(1, 1) = rtest::Valid(0, 0, 0);
  points(2, 1) = rtest::Valid(-192, 173, 40);
  points(1, 2) = {5, 5, 5, false};
  points(2, 2) = rtest::Valid(274, -176, 0);
  ScreenPointTable table;
  // Marker values that no expected pixel shares, so an entry the build leaves alone can be told
  // from one it writes.
  for (auto& row : table.entries) row.fill({111, 222, true});
  BuildScreenPointTable(2, 2, points, table);

  EXPECT_TRUE(table(1, 1).valid);
  EXPECT_EQ(table(1, 1).x, 264);
  EXPECT_EQ(table(1, 1).y, 168);
  EXPECT_EQ(table(2, 1).x, 0);
  EXPECT_EQ(table(2, 1).y, -1);
  EXPECT_EQ(table(2, 2).x, 640);
  EXPECT_EQ(table(2, 2).y, 339);
  // Only the flag changes for an invalid point; its old pixel stays, so valid must be checked
  // before x and y are used.
  EXPECT_FALSE(table(1, 2).valid);
  EXPECT_EQ(table(1, 2).x, 111);
  EXPECT_EQ(table(1, 2).y, 222);
  // Outside the 2 x 2 grid nothing is touched.
  EXPECT_TRUE(table(3, 1).valid);
  EXPECT_EQ(table(3, 1).x, 111);
  EXPECT_EQ(table(1, 3).y, 222);
}

}  // namespace

}  // namespace render

namespace render {
namespace {

// The table projects many points at once and may look their pixels up; every entry must be
// what the single operations give for its point.
TEST(Projection, TableAgreesWithTheSingleOperationsForEveryView) {
  struct View {
    const char* name;
    std::array<int, 4> v, h, u;  // x, y, z, integer length
    int spread;                  // grid units between neighbouring points
    bool reversed;               // the screen window from right to left, bottom to top
  };
  // The third view gives each axis its own length, so a divisor fixed at 75 would show. The last
  // spreads the points from -15000 upward instead of -90, for the path without a lookup.
  const View views[] = {
      {"the default view", {-43, -43, -43, 75}, {-53, 53, 0, 75}, {-31, -31, 61, 75}, 3, false},
      {"from above", {0, 0, -75, 75}, {75, 0, 0, 75}, {0, 75, 0, 75}, 3, false},
      {"axes not of length 75",
       {-40, -40, -40, 69},
       {-50, 50, 0, 71},
       {-29, -29, 58, 70},
       3,
       false},
      {"a reversed window", {-43, -43, -43, 75}, {-53, 53, 0, 75}, {-31, -31, 61, 75}, 3, true},
      {"values too many to look up",
       {-43, -43, -43, 75},
       {-53, 53, 0, 75},
       {-31, -31, 61, 75},
       500,
       false},
  };
  for (const View& view : views) {
    SCOPED_TRACE(view.name);
    rtest::TestPc pc(pc::Adapter::EgaVga);
    // After TestPc, since making one puts the start-up window in force.
    if (view.reversed) SetScreenWindow(274, -176, -192, 173);
    rtest::SetAxis(model::ViewAxes.V, view.v[0], view.v[1], view.v[2], view.v[3]);
    rtest::SetAxis(model::ViewAxes.H, view.h[0], view.h[1], view.h[2], view.h[3]);
    rtest::SetAxis(model::ViewAxes.U, view.u[0], view.u[1], view.u[2], view.u[3]);
    // Static keeps these large tables off the stack. They last from view to view, but the loops
    // below set every grid point again.
    static model::ScaledPointArray points;
    for (int i = 1; i <= model::MaxGridSide; ++i) {
      for (int j = 1; j <= model::MaxGridSide; ++j) {
        const int x = (i - 31) * view.spread, y = (j - 31) * view.spread;
        // The remainder keeps z between -96 and 96 while it still varies from point to point.
        points(i, j) = rtest::Valid(x, y, (x * y) % 97);
        // One point in eleven along each grid line is a gap, for example (1, 5): 7 + 15 = 22.
        points(i, j).valid = (i * 7 + j * 3) % 11 != 0;  // some gaps
      }
    }
    static ScreenPointTable table;
    BuildScreenPointTable(model::MaxGridSide, model::MaxGridSide, points, table);
    // The lines' tables hold the same pixels in both orders.
    static PixelLines lines;
    BuildPixelLines(model::MaxGridSide, model::MaxGridSide, points, lines);
    int wrong = 0;
    for (int i = 1; i <= model::MaxGridSide; ++i) {
      for (int j = 1; j <= model::MaxGridSide; ++j) {
        const model::ScaledPoint& p = points(i, j);
        const ScreenPoint& e = table(i, j);
        ASSERT_EQ(e.valid, p.valid);
        ASSERT_EQ(lines.valid_along_y[i][j], p.valid);
        ASSERT_EQ(lines.valid_along_x[j][i], p.valid);
        // The pixel of an invalid point may be left from the view before, so only its flags are
        // compared.
        if (!p.valid) continue;
        // The reference result, one point at a time: onto the view plane, then along the screen
        // axes, then to pixels.
        const model::IntPoint q = ProjectToViewPlane(p);
        const int x = MapX(ProjectH(q)), y = MapY(ProjectV(q));
        const pc::PointType along_y = lines.along_y[i][j], along_x = lines.along_x[j][i];
        if (e.x != x || e.y != y || along_y.x != x || along_y.y != y || along_x.x != x ||
            along_x.y != y) {
          // Names the first five wrong points only; the check after the loops gives the full
          // count.
          if (++wrong <= 5) ADD_FAILURE() << "point (" << i << ", " << j << ")";
        }
      }
    }
    EXPECT_EQ(wrong, 0);

    // Single points projected together, the frame's corners among them.
    const std::vector<model::IntPoint> corners = {{false, -94, -94, -94}, {false, 94, -94, 94},
                                                  {false, 94, 94, -94},   {false, -94, 94, 94},
                                                  {false, 0, 0, 0},       {false, -1, 2, -3}};
    // PointPixels takes pointers to the points, so corners must stay in place while they are used;
    // it is const and cannot grow.
    std::vector<const model::IntPoint*> of;
    for (const model::IntPoint& c : corners) of.push_back(&c);
    // Sized beforehand, because PointPixels writes through a bare pointer and needs room for one
    // pixel per point.
    std::vector<pc::PointType> pixels(corners.size());
    PointPixels(of.data(), static_cast<int>(of.size()), pixels.data());
    for (std::size_t k = 0; k < corners.size(); ++k) {
      const model::IntPoint q = ProjectToViewPlane(corners[k]);
      EXPECT_EQ(pixels[k].x, MapX(ProjectH(q))) << "corner " << k;
      EXPECT_EQ(pixels[k].y, MapY(ProjectV(q))) << "corner " << k;
    }
  }
}

}  // namespace
}  // namespace render
