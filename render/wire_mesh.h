#pragma once

#include "graph/surface_grid.h"

// Lines of constant x, then of constant y, through the valid points; an invalid point
// breaks the line. Current colour and line style; MoveTo and LineTo only.
void DrawWireMesh(const SurfaceGrid& grid, const ScaledPointArray& points);
