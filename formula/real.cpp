#include "formula/real.h"

#include <cmath>

namespace {
// Both conversions give a result in the 32-bit range or fault, as an integer store of the
// coprocessor does; NaN never compares inside the range.
std::int32_t CheckedInt32(long double whole) {
  if (!(whole >= -2147483648.0L && whole <= 2147483647.0L)) {
    throw ArithmeticFault{FaultInvalidOperation};
  }
  return static_cast<std::int32_t>(whole);
}
}  // namespace

std::int32_t Trunc32(long double value) {
  return CheckedInt32(std::trunc(value));
}

// nearbyint follows the current rounding mode, which the program never leaves: nearest,
// ties to even.
std::int32_t Round32(long double value) {
  return CheckedInt32(std::nearbyint(value));
}
