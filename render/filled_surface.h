// SPDX-License-Identifier: MIT
#pragma once

#include "model/surface_grid.h"

namespace render {

// How the graph screen wants the surface filled.
struct FillOptions {
  bool triangles = false;   // each cell as two triangles rather than one quadrilateral
  bool frame = false;       // the bounding frame's back half first, its front half last
  bool monochrome = false;  // the Hercules styles: black and a dot pattern
};

// The surface as shaded cells in painter's order from the corner opposite the viewer.
// `half_span` is the model's HalfSpan: the base corners lie at (±half_span, ±half_span).
void DrawFilledSurface(const model::SurfaceGrid& grid, int half_span,
                       const model::ScaledPointArray& points, const FillOptions& options);
// The base corner (1..4) nearest to the viewer.
int NearCorner(int half_span);

}  // namespace render
