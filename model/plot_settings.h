// SPDX-License-Identifier: MIT
// Everything the user sets on the input form, as typed values. Validation writes the
// numbers and the form the formula and the zoom, each through the functions below; the
// graph screen and the drawing it calls only read them after a validation that succeeded.
// The view vector goes straight into V of ViewAxes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "formula/real.h"

namespace model {

struct PlotSettingsRecord {
  std::string Formula;  // field 0, blanks removed, letters as typed (at most 65 characters)
  formula::Real X1, X2, Y1, Y2;
  std::int32_t NX = 0, NY = 0;  // mesh lines along x and y, 1..60
  bool Zoom = false;            // each axis scaled to its own range
};

namespace plot_settings_store {
inline PlotSettingsRecord record;
}  // namespace plot_settings_store

// Read by anyone; written only by the functions below.
inline const PlotSettingsRecord& PlotSettings = plot_settings_store::record;

inline void SetPlotSettings(PlotSettingsRecord settings) {
  plot_settings_store::record = std::move(settings);
}
inline void SetPlotFormula(std::string formula) {
  plot_settings_store::record.Formula = std::move(formula);
}
inline void SetPlotZoom(bool zoom) {
  plot_settings_store::record.Zoom = zoom;
}

}  // namespace model
