#include "render/wire_mesh.h"

#include <algorithm>

#include "platform/machine.h"
#include "render/projection.h"

namespace render {

namespace {

// The pen of one drawing: a valid point after an invalid one, or the first point of a
// line, starts a new polyline instead of joining the previous point.
struct Pen {
  bool broken = false;

  void Visit(const ScreenPoint& e, bool first_of_line) {
    if (!e.valid) {
      broken = true;
      return;
    }
    if (first_of_line || broken) {
      pc::Gfx().MoveTo(e.x, e.y);
    } else {
      pc::Gfx().LineTo(e.x, e.y);
    }
    broken = false;
  }
};

}  // namespace

void DrawWireMesh(const model::SurfaceGrid& grid, const model::ScaledPointArray& points) {
  // The counts come from count_x grid of at most 61 x 61 points; anything else is kept inside the
  // tables rather than read past them.
  const int count_x = std::clamp<int>(model::GridCountX(grid), 0, model::MaxGridSide);
  const int count_y = std::clamp<int>(model::GridCountY(grid), 0, model::MaxGridSide);
  ScreenPointTable table;
  BuildScreenPointTable(count_x, count_y, points, table);

  Pen pen;
  for (int i = 1; i <= count_x; ++i) {
    for (int j = 1; j <= count_y; ++j) pen.Visit(table(i, j), j == 1);
  }
  for (int j = 1; j <= count_y; ++j) {
    for (int i = 1; i <= count_x; ++i) pen.Visit(table(i, j), i == 1);
  }
}

}  // namespace render
