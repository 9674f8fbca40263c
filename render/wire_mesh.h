// SPDX-License-Identifier: MIT
#pragma once

#include "model/surface_grid.h"

namespace render {

// Lines of constant x, then of constant y, through the valid points; an invalid point
// breaks the line. Current colour and line style; one DrawPolyline per unbroken run.
void DrawWireMesh(const model::SurfaceGrid& grid, const model::ScaledPointArray& points);

}  // namespace render
