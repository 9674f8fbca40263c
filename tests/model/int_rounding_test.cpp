// SPDX-License-Identifier: MIT
#include "model/int_rounding.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Results stay within -32768..32767 even for infinite input, and NaN, which has no nearest
// integer, gives 0.
TEST(RoundToInt16, NearestWithTiesToEvenAndHeldAtTheEnds) {
  constexpr long double Inf = std::numeric_limits<long double>::infinity();
  struct Case {
    long double value;
    int expected;
  };
  // The value 2.50000000000000001 must keep more than double precision: as a double it is exactly
  // 2.5, a tie that would give 2 instead of 3.
  const Case cases[] = {
      {0.0L, 0},
      {-0.0L, 0},
      {0.5L, 0},
      {1.5L, 2},
      {2.5L, 2},
      {-0.5L, 0},
      {-1.5L, -2},
      {-2.5L, -2},
      {0.49999999999999999L, 0},
      {2.50000000000000001L, 3},
      {-74.6L, -75},
      {32766.5L, 32766},
      {32767.4L, 32767},
      {32767.5L, 32767},  // rounds to 32768, held at the end
      {-32768.5L, -32768},
      {-32769.5L, -32768},
      {1e30L, 32767},
      {-1e30L, -32768},
      {Inf, 32767},
      {-Inf, -32768},
      {std::numeric_limits<long double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    // The cast to double affects only the failure message, where near-ties can print as the tie
    // itself.
    EXPECT_EQ(model::RoundToInt16(formula::FromLongDouble(c.value)), c.expected)
        << static_cast<double>(c.value);
  }
}

}  // namespace
