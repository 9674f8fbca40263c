// SPDX-License-Identifier: MIT
#pragma once

namespace render {

// The two faces of the bounding frame that meet at the edge opposite `corner` (front =
// false) or at `corner` itself (front = true), dashed and thick in light red.
void DrawFrameFaces(int corner, bool front);

}  // namespace render
