// SPDX-License-Identifier: MIT
// The grid store: point numbering across heap blocks of at most 1000 points, and the end of
// the program when the heap cannot hold the grid.
#include "model/surface_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/os_services.h"
#include "tests/model/model_rig.h"

namespace model {

namespace {

GridPoint Marked(std::int32_t i, std::int32_t j) {
  GridPoint p;
  p.valid = (i + j) % 2 == 0;
  p.x = i;
  p.y = j;
  p.z = i * 100 + j;
  return p;
}

struct LayoutCase {
  int cx, cy;
  int block_count;
  int last_block_points;  // 0: no memory taken for the last block
};

constexpr LayoutCase LayoutCases[] = {
    {2, 2, 1, 4},      // NX = NY = 1: the four corners
    {40, 25, 2, 0},    // exactly 1000 points: a full block and an empty one
    {61, 61, 4, 721},  // 1000, 1000, 1000, 721
    {61, 2, 1, 122},
};

TEST(SurfaceGrid, PointsAreNumberedAlongXAndSplitIntoBlocksOf1000) {
  modeltest::Rig rig;
  for (const LayoutCase& c : LayoutCases) {
    SCOPED_TRACE(testing::Message() << c.cx << " x " << c.cy);
    SurfaceGrid grid;
    ClearGrid(grid);
    AllocateGrid(c.cx, c.cy, grid);
    EXPECT_EQ(GridCountX(grid), c.cx);
    EXPECT_EQ(GridCountY(grid), c.cy);
    ASSERT_EQ(grid.block_count, c.block_count);
    EXPECT_EQ(grid.blocks[c.block_count - 1] != nullptr, c.last_block_points > 0);
    for (int b = c.block_count; b < MaxGridBlocks; ++b) EXPECT_EQ(grid.blocks[b], nullptr);

    for (int j = 1; j <= c.cy; ++j) {
      for (int i = 1; i <= c.cx; ++i) PutGridPoint(i, j, Marked(i, j), grid);
    }
    for (int j = 1; j <= c.cy; ++j) {
      for (int i = 1; i <= c.cx; ++i) {
        const GridPoint p = GetGridPoint(i, j, grid);
        ASSERT_EQ(p.z, Marked(i, j).z) << i << ", " << j;
        ASSERT_EQ(p.valid, Marked(i, j).valid);
      }
    }
    // The last point: number N, in the block and at the position the numbering says.
    const int n = c.cx * c.cy;
    const GridPoint& last = grid.blocks[(n - 1) / 1000][(n - 1) % 1000];
    EXPECT_EQ(last.z, Marked(c.cx, c.cy).z);
    FreeGrid(grid);
    EXPECT_EQ(grid.block_count, 0);
    EXPECT_EQ(GridCountX(grid), 0);
    EXPECT_EQ(grid.blocks[0], nullptr);
    FreeGrid(grid);  // an empty grid: nothing happens
  }
}

TEST(SurfaceGrid, PointOfSecondRowFollowsTheFirstRow) {
  modeltest::Rig rig;
  SurfaceGrid grid;
  ClearGrid(grid);
  AllocateGrid(40, 25, grid);
  PutGridPoint(1, 2, Marked(1, 2), grid);      // number 41
  PutGridPoint(40, 25, Marked(40, 25), grid);  // number 1000
  EXPECT_EQ(grid.blocks[0][40].z, Marked(1, 2).z);
  EXPECT_EQ(grid.blocks[0][999].z, Marked(40, 25).z);
}

// The grid needs more than N x 19 bytes in one block; anything less ends the program with
// "Malo pameti" on a cleared text screen and exit code 0.
int AllocateFourPoints() {
  SurfaceGrid grid;
  ClearGrid(grid);
  AllocateGrid(2, 2, grid);
  return 42;
}

TEST(SurfaceGrid, TooLittleMemoryEndsTheProgramWithMaloPameti) {
  struct Case {
    std::int32_t max_avail;
    int exit_code;
  };
  const Case cases[] = {{4 * 19, 0}, {4 * 19 + 1, 42}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max_avail);
    modeltest::Rig rig;
    rig.machine.os.SetMaxAvail(c.max_avail);
    rig.machine.console.Write("form text");
    EXPECT_EQ(pc::RunProgram(rig.machine, AllocateFourPoints), c.exit_code);
    const pc::TextScreen& screen = rig.machine.screen;
    const std::string row1 = [&] {
      std::string text;
      for (int column = 1; column <= 12; ++column)
        text += static_cast<char>(screen.At(column, 1).character);
      return text;
    }();
    if (c.exit_code == 0) {
      EXPECT_EQ(row1, "Malo pameti ");
      EXPECT_EQ(screen.At(1, 1).attribute.value, 0x07);
      EXPECT_EQ(screen.At(5, 5).character, ' ');  // the form window was cleared with the rest
      EXPECT_EQ(rig.machine.console.CurrentWindow(), (pc::TextWindow{1, 1, 80, 25}));
      EXPECT_EQ(rig.machine.console.WhereY(), 2);
      EXPECT_FALSE(rig.machine.graphics.GraphicsShown());
    } else {
      EXPECT_EQ(screen.At(5, 5).character, 'f');
    }
  }
}

}  // namespace

}  // namespace model
