// Conversions of extended values to the 16-bit integers of the model space.
#pragma once

#include <cmath>
#include <cstdint>

namespace model {

// Nearest integer, an exact half to the even neighbour. A value beyond the 16-bit range is
// held at the nearest end of it (a NaN becomes 0), so that no later integer arithmetic sees
// a wrapped coordinate.
inline std::int16_t RoundToInt16(long double value) {
  if (std::isnan(value)) return 0;
  const long double rounded = std::nearbyint(value);
  if (rounded < -32768.0L) return -32768;
  if (rounded > 32767.0L) return 32767;
  return static_cast<std::int16_t>(rounded);
}

}  // namespace model
