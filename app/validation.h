// SPDX-License-Identifier: MIT
// Checking the form before a graph: the fields in their fixed order, converted into the
// typed settings, and the first bad one answered with an error box.
#pragma once

#include <cstdint>
#include <string_view>

namespace app {

// Largest heap block needed for a grid of nx x ny mesh lines: 19 bytes a grid point and a
// reserve of 1024 bytes, in signed 32-bit arithmetic as the memory test computes it.
constexpr std::int32_t GridMemoryNeeded(std::int32_t nx, std::int32_t ny) {
  return (nx + 1) * 19 * (ny + 1) + 1024;
}

// Reads the form's fields into X1, X2, Y1, Y2, NX, NY of PlotSettings and V of ViewAxes
// one after another, until the first bad one (a failed conversion stores 0; the fields
// after it keep their values). ErrorFlag is false after a success and true after the
// error box.
void ValidateInputs();
// Shows the error box in the form window, waits for one key and sets ErrorFlag.
void ShowInputError(std::string_view message);

}  // namespace app
