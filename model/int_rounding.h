// Conversions of extended values to the 16-bit integers of the model space.
#pragma once

#include <cmath>
#include <cstdint>

namespace model {

// Nearest integer, an exact half to the even neighbour. A value beyond the 16-bit range is
// held at the nearest end of it (a NaN becomes 0), so that no later integer arithmetic sees
// a wrapped coordinate.
//
// rint rounds in the current rounding mode, which is to nearest whenever this runs, exactly
// as nearbyint would; it only raises the inexact flag, which nothing reads. nearbyint saves
// and restores the whole floating-point environment to keep that flag clear, and that costs
// more than all the rest of scaling a grid.
inline std::int16_t RoundToInt16(long double value) {
  if (std::isnan(value)) return 0;
  const long double rounded = std::rint(value);
  if (rounded < -32768.0L) return -32768;
  if (rounded > 32767.0L) return 32767;
  return static_cast<std::int16_t>(rounded);
}

}  // namespace model
