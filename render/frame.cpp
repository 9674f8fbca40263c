// SPDX-License-Identifier: MIT
#include "render/frame.h"

#include <array>
#include <iterator>

#include "model/surface_grid.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "render/projection.h"

namespace render {

namespace {

const model::IntPoint& Bottom(int edge) {
  return model::FrameCorners[2 * (edge - 1)];
}
const model::IntPoint& Top(int edge) {
  return model::FrameCorners[2 * (edge - 1) + 1];
}

int PixelX(const model::IntPoint& p) {
  return MapX(ProjectH(ProjectToViewPlane(p)));
}
int PixelY(const model::IntPoint& p) {
  return MapY(ProjectV(ProjectToViewPlane(p)));
}

}  // namespace

void DrawFrameFaces(int corner, bool front) {
  if (corner < 1 || corner > 4) return;  // not a base corner: nothing sensible to draw
  pc::GraphicsDevice& g = pc::Gfx();
  const int colour = g.GetColor();
  g.SetColor(12);
  g.SetLineStyle(pc::DashedLn, 0, pc::ThickWidth);

  // The back half is drawn around the edge diagonally opposite the nearest one. An edge
  // and its opposite have the same two neighbours.
  const int e0 = front ? corner : (corner <= 2 ? corner + 2 : corner - 2);
  const int prev = corner == 1 ? 4 : corner - 1;
  const int next = corner == 4 ? 1 : corner + 1;

  // One path: the face towards prev and the face towards next, sharing the edge e0.
  const model::IntPoint* path[] = {&Top(e0),      &Top(prev), &Bottom(prev), &Bottom(e0),
                                   &Bottom(next), &Top(next), &Top(e0)};
  std::array<pc::PointType, std::size(path) + 1> pixels;
  pixels[0] = {PixelX(Bottom(e0)), PixelY(Bottom(e0))};
  for (std::size_t k = 0; k < std::size(path); ++k) {
    pixels[k + 1] = {PixelX(*path[k]), PixelY(*path[k])};
  }
  g.DrawPolyline(static_cast<int>(pixels.size()), pixels.data());

  g.SetColor(colour);
  g.SetLineStyle(pc::SolidLn, 0, pc::NormWidth);
}

}  // namespace render
