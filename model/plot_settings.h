// Everything the user sets on the input form, as typed values. Validation writes them
// field by field; the graph screen and the drawing it calls only read them after a
// validation that succeeded. The view vector goes straight into V of ViewAxes.
#pragma once

#include <cstdint>
#include <string>

#include "formula/real.h"

namespace model {

struct PlotSettingsRecord {
  std::string Formula;  // field 0, blanks removed, letters as typed (at most 65 characters)
  formula::Real X1, X2, Y1, Y2;
  std::int32_t NX = 0, NY = 0;  // mesh lines along x and y, 1..60
  bool Zoom = false;            // each axis scaled to its own range
};

inline PlotSettingsRecord PlotSettings;

}  // namespace model
