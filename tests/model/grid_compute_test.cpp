// SPDX-License-Identifier: MIT
// Computing the grid with its fault trap, and scaling it to model units.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "formula/formula.h"
#include "model/surface_grid.h"
#include "tests/model/model_rig.h"

namespace model {

namespace {

struct Computed {
  SurfaceGrid grid;
  ScaledPointArray points;
  formula::CompiledFormula compiled;
};

// Compiles and computes `formula` over the settings already set.
void Compute(Computed& c, const std::string& formula) {
  formula::CompileFormula(formula, c.compiled);
  ClearGrid(c.grid);
  AllocateGrid(PlotSettings.NX + 1, PlotSettings.NY + 1, c.grid);
  ComputeGrid(c.compiled, c.grid);
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(ComputeGrid, SamplesSpanTheRangesAlongXThenY) {
  modeltest::Rig rig;
  modeltest::Settings("x*y+x", -1, 2, 10, 20, 3, 1);
  Computed c;
  Compute(c, "x*y+x");
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 2; ++j) {
      const GridPoint p = GetGridPoint(i, j, c.grid);
      const formula::Real x = -1 + (formula::Extended(2) - -1) / 3 * (i - 1);
      const formula::Real y = 10 + (formula::Extended(20) - 10) / 1 * (j - 1);
      EXPECT_EQ(p.x, x);
      EXPECT_EQ(p.y, y);
      EXPECT_TRUE(p.valid);
      EXPECT_NEAR(formula::ToLongDouble(p.z), formula::ToLongDouble(x * y + x), 1e-9);
    }
  }
  EXPECT_EQ(GetGridPoint(4, 2, c.grid).x, 2.0);  // the last samples are X2 and Y2
  EXPECT_EQ(Z1, -1 * 20 + -1.0);
  EXPECT_EQ(Z2, 2 * 20 + 2.0);
  EXPECT_EQ(rig.host.console_text, "");
}

// Ranges that are not exact in binary: each sample is the quotient times the index,
// rounded once at the end (neither a stored step nor the product first gives these), and
// the scaled x lie so near a half that only the factor rounded to the real type before use
// gives these integers.
TEST(ComputeGrid, InexactRangesFollowTheStatedArithmetic) {
  modeltest::Rig rig;
  modeltest::Settings("x", -3.8L, 0, 0, 1, 7, 1, true);
  Computed c;
  Compute(c, "x");
  const formula::Real x1 = PlotSettings.X1, x2 = PlotSettings.X2;
  for (int i = 1; i <= 8; ++i) {
    SCOPED_TRACE(i);
    const GridPoint p = GetGridPoint(i, 1, c.grid);
    EXPECT_EQ(p.x.Value(), formula::Real(x1 + (x2 - x1) / 7 * (i - 1)).Value());
  }
  EXPECT_NE(GetGridPoint(8, 1, c.grid).x, 0.0);  // X2 only up to rounding
  ScaleGridFor(349, c.grid, c.points);
  const int expected[8] = {-95, -68, -41, -14, 13, 40, 67, 95};
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(c.points(i, 1).x, expected[i - 1]) << i;
}

// An arithmetic fault at every point: two report lines each, nothing valid, and the z
// range of the previous graph stays.
TEST(ComputeGrid, FaultsAreReportedPointByPoint) {
  modeltest::Rig rig;
  modeltest::Settings("exp(89)", -1, 1, -1, 1, 2, 1);
  Z1 = 3.0;
  Z2 = 7.0;
  Computed c;
  Compute(c, "exp(89)");
  EXPECT_EQ(Count(rig.host.console_text, "205\r\nmimo vypocetni rozsah\r\n"), 6);
  EXPECT_EQ(Count(rig.host.console_text, "\r\n"), 12);
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 2; ++j) EXPECT_FALSE(GetGridPoint(i, j, c.grid).valid);
  }
  EXPECT_EQ(Z1, 3.0);
  EXPECT_EQ(Z2, 7.0);
  EXPECT_TRUE(formula::ErrorFlag);
  // Written in the form window, in its attribute, one report line under the other.
  EXPECT_EQ(rig.machine.screen.At(5, 5).character, '2');
  EXPECT_EQ(rig.machine.screen.At(5, 6).character, 'm');
  EXPECT_EQ(rig.machine.screen.At(5, 6).attribute.value, 0x70);
}

TEST(ComputeGrid, DomainErrorsInvalidateWithoutReport) {
  modeltest::Rig rig;
  modeltest::Settings("1/(x-x)", -1, 1, -1, 1, 1, 1);
  Z1 = 3.0;
  Computed c;
  Compute(c, "1/(x-x)");
  EXPECT_EQ(rig.host.console_text, "");
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 2; ++j) EXPECT_FALSE(GetGridPoint(i, j, c.grid).valid);
  }
  EXPECT_EQ(Z1, 3.0);
}

// exp(y) over y in 0..100 with one line: (1, 1) is valid with z = 1, and the next point,
// (1, 2), overflows. It must come out invalid and leave the z range alone.
TEST(ComputeGrid, FaultRightAfterAValidPointIsInvalid) {
  modeltest::Rig rig;
  modeltest::Settings("exp(y)", 0, 1, 0, 100, 1, 1);
  Computed c;
  Compute(c, "exp(y)");
  EXPECT_TRUE(GetGridPoint(1, 1, c.grid).valid);
  EXPECT_FALSE(GetGridPoint(1, 2, c.grid).valid);
  EXPECT_TRUE(GetGridPoint(2, 1, c.grid).valid);
  EXPECT_FALSE(GetGridPoint(2, 2, c.grid).valid);
  EXPECT_EQ(Z1, 1.0);
  EXPECT_EQ(Z2, 1.0);
  EXPECT_EQ(Count(rig.host.console_text, "205\r\n"), 2);
  ScaleGridFor(349, c.grid, c.points);
  EXPECT_FALSE(c.points(1, 2).valid);
  EXPECT_TRUE(c.points(2, 1).valid);
}

struct HalfSpanCase {
  std::string formula;
  int max_y;
  bool zoom;
  int half_span;
  int a, b, c;  // half extents of the frame
};

TEST(ScaleGrid, HalfSpanAndFrameFitTheGraphArea) {
  const HalfSpanCase cases[] = {
      {"x", 349, true, 94, 94, 94, 94},
      {"x", 349, false, 96, 98, 98, 98},  // three equal ranges; 97.5 rounds to even
      {"x", 347, true, 93, 93, 93, 93},
      {"x*0", 349, false, 118, 120, 120, 1},  // flat: the z range adds nothing
      {"2*x", 349, false, 136, 69, 69, 138},  // z range twice the others
  };
  for (const HalfSpanCase& t : cases) {
    SCOPED_TRACE(testing::Message() << t.formula << " " << t.max_y << " " << t.zoom);
    modeltest::Rig rig;
    modeltest::Settings(t.formula, -1, 1, -1, 1, 4, 4, t.zoom);
    Computed c;
    Compute(c, t.formula);
    EXPECT_EQ(ScaleGridFor(t.max_y, c.grid, c.points), t.half_span);
    EXPECT_EQ(FrameCorners[0].x, -t.a);
    EXPECT_EQ(FrameCorners[0].y, -t.b);
    EXPECT_EQ(FrameCorners[0].z, -t.c);
    EXPECT_EQ(FrameCorners[5].x, t.a);
    EXPECT_EQ(FrameCorners[5].y, t.b);
    EXPECT_EQ(FrameCorners[5].z, t.c);
    EXPECT_EQ(FrameCorners[6].x, -t.a);
    EXPECT_EQ(FrameCorners[6].z, -t.c);
  }
}

// x*y over -1..1: the corners and the middle of the mesh in model units.
TEST(ScaleGrid, PointsAreCentredAndRoundedHalfToEven) {
  modeltest::Rig rig;
  for (const bool zoom : {false, true}) {
    SCOPED_TRACE(zoom);
    modeltest::Settings("x*y", -1, 1, -1, 1, 2, 2, zoom);
    Computed c;
    Compute(c, "x*y");
    ScaleGridFor(349, c.grid, c.points);
    // Without zoom the scale is 193 / 2 = 96.5, and -96.5 rounds to -96; with zoom it is
    // 189 / 2 and -94.5 rounds to -94.
    const int e = zoom ? 94 : 96;
    const ScaledPoint& corner = c.points(1, 1);
    EXPECT_EQ(corner.x, -e);
    EXPECT_EQ(corner.y, -e);
    EXPECT_EQ(corner.z, e);
    EXPECT_EQ(c.points(3, 1).x, e);
    EXPECT_EQ(c.points(3, 1).z, -e);
    EXPECT_EQ(c.points(2, 2).x, 0);
    EXPECT_EQ(c.points(2, 2).z, 0);
    EXPECT_TRUE(c.points(3, 3).valid);
  }
}

TEST(ScaleGrid, ConstantSurfaceIsFlatInBothModes) {
  modeltest::Rig rig;
  for (const bool zoom : {false, true}) {
    modeltest::Settings("7", -3, 5, 2, 4, 3, 3, zoom);
    Computed c;
    Compute(c, "7");
    EXPECT_EQ(Z1, Z2);
    ScaleGridFor(349, c.grid, c.points);
    for (int i = 1; i <= 4; ++i) {
      for (int j = 1; j <= 4; ++j) EXPECT_EQ(c.points(i, j).z, 0) << zoom;
    }
  }
}

// Ranges beyond what the scaling can hold: a defined picture, never a fault.
TEST(ScaleGrid, ExtremeRangesDoNotFault) {
  struct Case {
    std::string formula;
    long double x1, x2;
    bool zoom;
    int half_span;
    int z_last;  // scaled z of the last point
  };
  const Case cases[] = {
      // Z2 - Z1 beyond the real type: one common scale is impossible, every axis on its own.
      {"x*exp(87.8)", -1, 1, false, 94, 94},
      // x range beyond the real type.
      {"x", -1e38L, 1.5e38L, false, 94, 94},
      // a z range so narrow that its factor overflows: drawn flat.
      {"x*exp(-86)", -1, 1, true, 94, 0},
      {"x*exp(-86)", -1, 1, false, 118, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.formula);
    modeltest::Rig rig;
    modeltest::Settings(t.formula, t.x1, t.x2, -1, 1, 2, 2, t.zoom);
    Computed c;
    Compute(c, t.formula);
    ASSERT_TRUE(GetGridPoint(3, 3, c.grid).valid);
    EXPECT_EQ(ScaleGridFor(349, c.grid, c.points), t.half_span);
    EXPECT_NEAR(c.points(3, 3).z, t.z_last, 1);  // 94.5 up to the rounding of the factor
    EXPECT_LE(std::abs(c.points(3, 3).x), t.half_span + 1);
  }
}

}  // namespace

}  // namespace model
