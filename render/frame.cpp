// SPDX-License-Identifier: MIT
#include "render/frame.h"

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

  // One path: the face towards prev and the face towards next, sharing the edge e0, from
  // the bottom of e0 round to its top. Each of the six corners is projected once.
  const model::IntPoint* corners[] = {&Bottom(e0),   &Top(e0),      &Top(prev),
                                      &Bottom(prev), &Bottom(next), &Top(next)};
  pc::PointType at[std::size(corners)];
  PointPixels(corners, static_cast<int>(std::size(corners)), at);
  const pc::PointType pixels[] = {at[0], at[1], at[2], at[3], at[0], at[4], at[5], at[1]};
  g.DrawPolyline(static_cast<int>(std::size(pixels)), pixels);

  g.SetColor(colour);
  g.SetLineStyle(pc::SolidLn, 0, pc::NormWidth);
}

}  // namespace render
