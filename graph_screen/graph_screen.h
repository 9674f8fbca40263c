// SPDX-License-Identifier: MIT
// The interactive graph: compile, compute, draw, and turn the view under the keys.
#pragma once

#include <cstdint>
#include <string_view>

namespace graph {

// Program-wide state of the graph screen; it outlives one graph.
inline std::uint8_t RotationStep = 15;  // degrees, 1..45
inline bool FrameSwitch = false;        // the filled drawing adds the bounding frame

// Precondition: PlotSettings hold validated values and the program is in text mode.
void RunGraphScreen(std::string_view formula);

}  // namespace graph
