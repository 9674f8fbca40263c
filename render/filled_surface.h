#pragma once

#include "graph/surface_grid.h"

// The surface as shaded cells in painter's order from the corner opposite the viewer,
// with the bounding frame's back and front halves when FrameSwitch is on.
void DrawFilledSurface(const SurfaceGrid& grid, int h, const ScaledPointArray& points,
                       bool triangle_mode);
// The base corner (1..4) nearest to the viewer.
int NearCorner(int h);
