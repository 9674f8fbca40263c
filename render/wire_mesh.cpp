// SPDX-License-Identifier: MIT
#include "render/wire_mesh.h"

#include <algorithm>

#include "platform/graphics.h"
#include "platform/machine.h"
#include "render/projection.h"

namespace render {

namespace {

// The mesh's pixels in both orders, about 69 KB: too large for the web page's stack, which is
// 64 KB in all, so it lives here rather than in DrawWireMesh's frame. One is enough: each
// redraw fills it afresh from the grid before it draws, reads it only until it returns, and
// no drawing starts another while it runs.
PixelLines MeshPixels;

// One line of the grid: each run of valid points is one polyline, drawn from the table as
// it stands; an invalid point ends it, and the next valid point starts a new one. A
// polyline of one point is a move that draws nothing.
void DrawLine(pc::GraphicsDevice& g, const pc::PointType* pixels, const bool* valid, int count) {
  int k = 1;
  while (k <= count) {
    if (!valid[k]) {
      ++k;
      continue;
    }
    const int first = k;
    while (k <= count && valid[k]) ++k;
    g.DrawPolyline(k - first, pixels + first);
  }
}

}  // namespace

void DrawWireMesh(const model::SurfaceGrid& grid, const model::ScaledPointArray& points) {
  // The counts come from a grid of at most 61 x 61 points; anything else is kept inside the
  // tables rather than read past them.
  const int count_x = std::clamp<int>(model::GridCountX(grid), 0, model::MaxGridSide);
  const int count_y = std::clamp<int>(model::GridCountY(grid), 0, model::MaxGridSide);
  PixelLines& lines = MeshPixels;
  BuildPixelLines(count_x, count_y, points, lines);

  pc::GraphicsDevice& g = pc::Gfx();
  for (int i = 1; i <= count_x; ++i) {
    DrawLine(g, lines.along_y[i].data(), lines.valid_along_y[i].data(), count_y);
  }
  for (int j = 1; j <= count_y; ++j) {
    DrawLine(g, lines.along_x[j].data(), lines.valid_along_x[j].data(), count_x);
  }
}

}  // namespace render
