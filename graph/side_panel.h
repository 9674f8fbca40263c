// The panel around the graph area, the axis triad and the step legend.
#pragma once

#include <string_view>

void DrawSidePanel(std::string_view formula);  // viewport = full screen
void DrawHotLabel(std::string_view hot, std::string_view rest);
void DrawCaron(int x, int y, int colour);
void DrawAcute(int x, int y, int colour);
void DrawAxisTriad();   // viewport = graph area
void DrawStepLegend();  // viewport = graph area
