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
  // The counts come from a grid of at most 61 x 61 points; anything else is kept inside the
  // tables rather than read past them.
  const int a = std::clamp<int>(model::GridCountX(grid), 0, model::MaxGridSide);
  const int b = std::clamp<int>(model::GridCountY(grid), 0, model::MaxGridSide);
  ScreenPointTable table;
  BuildScreenPointTable(a, b, points, table);

  Pen pen;
  for (int i = 1; i <= a; ++i) {
    for (int j = 1; j <= b; ++j) pen.Visit(table(i, j), j == 1);
  }
  for (int j = 1; j <= b; ++j) {
    for (int i = 1; i <= a; ++i) pen.Visit(table(i, j), i == 1);
  }
}

}  // namespace render
