// SPDX-License-Identifier: MIT
// The panel around the graph area, the axis triad and the step legend.
#pragma once

#include <string_view>

namespace graph {

void DrawSidePanel(std::string_view formula);  // viewport = full screen
void DrawAxisTriad();                          // viewport = graph area
void DrawStepLegend();                         // viewport = graph area

}  // namespace graph
