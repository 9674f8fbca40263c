// SPDX-License-Identifier: MIT
// Conversions of extended values to the 16-bit integers of the model space.
#pragma once

#include <cstdint>

#include "formula/extended.h"

namespace model {

// Nearest integer, an exact half to the even neighbour. A value beyond the 16-bit range is
// held at the nearest end of it (a NaN becomes 0), so that no later integer arithmetic sees
// a wrapped coordinate.
inline std::int16_t RoundToInt16(formula::Extended value) {
  std::int32_t rounded = 0;
  if (formula::IsNaN(value)) return 0;
  if (!formula::RoundToInt32(value, rounded)) return value < 0 ? -32768 : 32767;
  if (rounded < -32768) return -32768;
  if (rounded > 32767) return 32767;
  return static_cast<std::int16_t>(rounded);
}

}  // namespace model
