#include "formula/real.h"

#include <cmath>

namespace {
constexpr int SignificandBits = 40;  // implicit 1 and 39 fraction bits
}

long double Real::Round(long double value) {
  if (std::isnan(value)) throw ArithmeticFault{FaultInvalidOperation};
  if (value == 0.0L) return 0.0L;
  int exponent = 0;
  const long double fraction = std::frexp(value, &exponent);  // 0.5 <= |fraction| < 1
  long double rounded =
      std::ldexp(std::nearbyint(std::ldexp(fraction, SignificandBits)), exponent - SignificandBits);
  const long double magnitude = std::fabs(rounded);
  if (!(magnitude < 0x1p127L)) throw ArithmeticFault{FaultOverflow};
  if (magnitude < 0x1p-128L) return 0.0L;
  return rounded;
}
