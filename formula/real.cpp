// SPDX-License-Identifier: MIT
#include "formula/real.h"

namespace formula {

// Truncation takes a magnitude below 2^31 only, so -2^31 itself faults although rounding
// may reach it; NaN fails the test too. Every power of a formula truncates its exponent.
std::int32_t Trunc32(Extended value) {
  std::int32_t whole = 0;
  if (!TruncToInt32(value, whole)) throw ArithmeticFault{FaultInvalidOperation};
  return whole;
}

// A rounded result in the 32-bit range or a fault, as an integer store of the coprocessor
// does: nearest, ties to even; NaN never compares inside the range.
std::int32_t Round32(Extended value) {
  std::int32_t whole = 0;
  if (!RoundToInt32(value, whole)) throw ArithmeticFault{FaultInvalidOperation};
  return whole;
}

}  // namespace formula
