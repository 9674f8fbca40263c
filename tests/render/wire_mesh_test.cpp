// SPDX-License-Identifier: MIT
#include "render/wire_mesh.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "render/projection.h"
#include "tests/render/render_fixture.h"

namespace render {

namespace {

// The expected calls, written as "M12" (MoveTo grid point (1, 2)) and "L23" (LineTo (2, 3)),
// turned into trace lines with the pixels the projection gives those points.
std::vector<std::string> Calls(const std::vector<std::string>& ops, const ScreenPointTable& t) {
  std::vector<std::string> lines;
  for (const std::string& op : ops) {
    // Each index is one digit, so a grid here can have at most 9 points a side. "L23" looks up
    // t(2, 3) and becomes LineTo with that point's pixels.
    const ScreenPoint& p = t(op[1] - '0', op[2] - '0');
    lines.push_back(std::string(op[0] == 'M' ? "MoveTo " : "LineTo ") + std::to_string(p.x) + " " +
                    std::to_string(p.y));
  }
  return lines;
}

struct PenCase {
  const char* name;
  int a, b;
  std::vector<std::pair<int, int>> invalid;
  std::vector<std::string> ops;
};

// A point is drawn to only when it and the point before it on the same line are valid; a valid
// point after an invalid one, or at the start of a line, is moved to. With (1, 2) invalid the line
// x = 1 gives M11 M13, and the line y = 2 gives just M22.
TEST(WireMesh, PenRule) {
  // clang-format off
  const PenCase cases[] = {
      {"all valid: A lines of constant x, then B of constant y", 2, 3, {}, {"M11", "L12", "L13", "M21", "L22", "L23", "M11", "L21", "M12", "L22", "M13", "L23"}},
      {"an invalid point inside a line breaks it", 2, 3, {{1, 2}}, {"M11", "M13", "M21", "L22", "L23", "M11", "L21", "M22", "M13", "L23"}},
      {"an invalid first point: the line starts at the next valid one", 2, 3, {{1, 1}}, {"M12", "L13", "M21", "L22", "L23", "M21", "M12", "L22", "M13", "L23"}},
      {"an invalid last point does not break the next line", 2, 3, {{2, 3}}, {"M11", "L12", "L13", "M21", "L22", "M11", "L21", "M12", "L22", "M13"}},
      {"a valid point with invalid neighbours is only moved to", 3, 3, {{1, 2}, {3, 2}, {2, 1}, {2, 3}}, {"M11", "M13", "M22", "M31", "M33", "M11", "M31", "M22", "M13", "M33"}},
  };
  // clang-format on
  for (const PenCase& c : cases) {
    rtest::TestPc pc(pc::Adapter::EgaVga);
    rtest::ViewFromAbove();
    model::SurfaceGrid grid;
    grid.CX = c.a;
    grid.CY = c.b;
    model::ScaledPointArray points;
    // The steps of 30 and 20 differ so that swapped indices show: (1, 2) lies at (30, 40) but (2,
    // 1) at (60, 20).
    for (int i = 1; i <= c.a; ++i) {
      for (int j = 1; j <= c.b; ++j) points(i, j) = rtest::Valid(30 * i, 20 * j, i * j);
    }
    // Done after the fill, which sets each flag to true. The coordinates stay ordinary, so the
    // flag alone tells the renderer to leave the point out.
    for (const auto& [i, j] : c.invalid) points(i, j).valid = false;
    ScreenPointTable table;
    BuildScreenPointTable(c.a, c.b, points, table);

    DrawWireMesh(grid, points);
    EXPECT_EQ(pc.TakeTrace(), Calls(c.ops, table)) << c.name;
  }
}

TEST(WireMesh, DrawsInTheCallersColourAndClipsToTheViewport) {
  rtest::TestPc pc(pc::Adapter::EgaVga);
  rtest::ViewFromAbove();
  pc.gfx().SetViewPort(1, 1, 500, 338, true);
  pc.gfx().SetColor(7);
  model::SurfaceGrid grid;
  grid.CX = 2;
  grid.CY = 2;
  model::ScaledPointArray points;
  // A line of constant y that runs far to the right of the graph area.
  points(1, 1) = rtest::Valid(0, 0, 0);
  points(2, 1) = rtest::Valid(400, 0, 0);
  // With both points of y = 2 invalid, the one segment left to draw runs from (1, 1) to (2, 1).
  points(1, 2) = {0, 0, 0, false};
  points(2, 2) = {0, 0, 0, false};
  DrawWireMesh(grid, points);
  // GetPixel counts from the viewport's corner, so the full screen is restored before reading. The
  // 1 added to MapX and MapY below is the corner of the viewport used for drawing.
  pc.gfx().SetViewPort(0, 0, 639, 349, true);
  const int row = 1 + MapY(0);
  EXPECT_EQ(pc.gfx().GetPixel(1 + MapX(0), row), 7);
  EXPECT_EQ(pc.gfx().GetPixel(500, row), 7);
  EXPECT_EQ(pc.gfx().GetPixel(501, row), 0);  // clipped at the viewport's edge
  EXPECT_EQ(pc.gfx().GetPixel(600, row), 0);
}

}  // namespace

}  // namespace render
