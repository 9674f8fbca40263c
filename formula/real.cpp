#include "formula/real.h"

#include <cmath>

namespace formula {

namespace {
// A rounded result in the 32-bit range or a fault, as an integer store of the coprocessor
// does; NaN never compares inside the range.
std::int32_t CheckedInt32(long double whole) {
  if (!(whole >= -2147483648.0L && whole <= 2147483647.0L)) {
    throw ArithmeticFault{FaultInvalidOperation};
  }
  return static_cast<std::int32_t>(whole);
}
}  // namespace

// Truncation takes a magnitude below 2^31 only, so -2^31 itself faults although rounding
// may reach it; NaN fails the test too. The cast truncates on its own and is much cheaper
// than std::trunc, which matters because every power of a formula truncates its exponent.
std::int32_t Trunc32(long double value) {
  if (!(std::fabs(value) < 0x1p31L)) throw ArithmeticFault{FaultInvalidOperation};
  return static_cast<std::int32_t>(value);
}

// nearbyint follows the current rounding mode, which the program never leaves: nearest,
// ties to even.
std::int32_t Round32(long double value) {
  return CheckedInt32(std::nearbyint(value));
}

}  // namespace formula
