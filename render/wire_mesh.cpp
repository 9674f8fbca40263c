// SPDX-License-Identifier: MIT
#include "render/wire_mesh.h"

#include <algorithm>
#include <array>

#include "platform/graphics.h"
#include "platform/machine.h"
#include "render/projection.h"

namespace render {

namespace {

// The pen of one drawing: the valid points of a line in a row form one polyline; an invalid
// point ends it, and the next valid point starts a new one. A polyline of one point is a
// move that draws nothing.
class Pen {
 public:
  void Visit(const ScreenPoint& e) {
    if (!e.valid) {
      Lift();
      return;
    }
    path_[count_++] = {e.x, e.y};
  }
  void Lift() {
    if (count_ > 0) pc::Gfx().DrawPolyline(count_, path_.data());
    count_ = 0;
  }

 private:
  std::array<pc::PointType, model::MaxGridSide> path_;
  int count_ = 0;
};

}  // namespace

void DrawWireMesh(const model::SurfaceGrid& grid, const model::ScaledPointArray& points) {
  // The counts come from a grid of at most 61 x 61 points; anything else is kept inside the
  // tables rather than read past them.
  const int count_x = std::clamp<int>(model::GridCountX(grid), 0, model::MaxGridSide);
  const int count_y = std::clamp<int>(model::GridCountY(grid), 0, model::MaxGridSide);
  ScreenPointTable table;
  BuildScreenPointTable(count_x, count_y, points, table);

  Pen pen;
  for (int i = 1; i <= count_x; ++i) {
    for (int j = 1; j <= count_y; ++j) pen.Visit(table(i, j));
    pen.Lift();
  }
  for (int j = 1; j <= count_y; ++j) {
    for (int i = 1; i <= count_x; ++i) pen.Visit(table(i, j));
    pen.Lift();
  }
}

}  // namespace render
