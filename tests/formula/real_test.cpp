// SPDX-License-Identifier: MIT
#include "formula/real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>

namespace formula {

namespace {
// The tests compute their references in long double, which holds every extended value
// where it is the extended format itself or wider.
long double RoundOf(long double value) {
  // An ArithmeticFault thrown by the rounding passes through to the caller, so a return means the
  // value had a result.
  return ToLongDouble(Real::Round(FromLongDouble(value)));
}
std::int32_t Trunc32Of(long double value) {
  return Trunc32(FromLongDouble(value));
}
std::int32_t Round32Of(long double value) {
  return Round32(FromLongDouble(value));
}

// The straightforward rounding, kept as the reference for the fast one.
std::optional<long double> ReferenceRound(long double value, int& fault) {
  fault = 0;
  // The comma operator stores the fault first, then returns the empty optional.
  if (std::isnan(value)) return fault = FaultInvalidOperation, std::nullopt;
  // Either zero gives plain +0, so a negative zero loses its sign.
  if (value == 0.0L) return 0.0L;
  int exponent = 0;
  const long double fraction = std::frexp(value, &exponent);
  // frexp leaves a fraction of magnitude in [0.5, 1), so scaling by 2^40 puts the 40 kept bits
  // before the point, and nearbyint, in the default rounding mode, sends ties to even. For 1 +
  // 2^-40 the scaled value is 2^39 + 0.5, which rounds to 2^39 and scales back to 1.
  const long double rounded = std::ldexp(std::nearbyint(std::ldexp(fraction, 40)), exponent - 40);
  // The range is checked after rounding, so a value just below 2^127 that rounds up to it also
  // overflows. Infinity fails the comparison too.
  if (!(std::fabs(rounded) < 0x1p127L)) return fault = FaultOverflow, std::nullopt;
  // Anything still below 2^-128 after rounding becomes +0, whatever its sign.
  if (std::fabs(rounded) < 0x1p-128L) return 0.0L;
  return rounded;
}

long double Compose(std::uint64_t significand, int exponent, bool negative) {
  // Setting the top bit normalizes the significand, so the magnitude lies in [2^exponent,
  // 2^(exponent + 1)).
  significand |= std::uint64_t{1} << 63;
  const long double value = std::ldexp(static_cast<long double>(significand), exponent - 63);
  return negative ? -value : value;
}

void ExpectSameAsReference(long double value) {
  int expected_fault = 0;
  const std::optional<long double> expected = ReferenceRound(value, expected_fault);
  try {
    // A fault here jumps to the handler, which requires the reference to have faulted with the
    // same code.
    const long double got = RoundOf(value);
    ASSERT_TRUE(expected.has_value())
        << "expected fault " << expected_fault << " for " << static_cast<double>(value);
    ASSERT_EQ(got, *expected) << std::hexfloat << value;
    // Equality treats +0 and -0 as the same, so the sign is compared separately: a zero result
    // must be positive.
    ASSERT_EQ(std::signbit(got), *expected != 0 && std::signbit(*expected));
  } catch (const ArithmeticFault& fault) {
    ASSERT_FALSE(expected.has_value()) << "unexpected fault for " << std::hexfloat << value;
    ASSERT_EQ(fault.code, expected_fault);
  }
}

// Rounds through the constructor instead of Real::Round and returns 0 when nothing is thrown.
int FaultOf(long double value) {
  try {
    Real stored(FromLongDouble(value));
    return 0;
  } catch (const ArithmeticFault& fault) {
    return fault.code;
  }
}

TEST(RealRound, MatchesReferenceOnRandomValuesTiesAndRangeLimits) {
  // The fixed seed repeats the same values on every run.
  std::mt19937_64 random(20240611);
  // The exponents reach past both ends of the range, so flushes to zero and overflows occur as
  // well.
  std::uniform_int_distribution<int> exponent(-140, 130);
  for (int i = 0; i < 200000; ++i) {
    std::uint64_t bits = random();
    switch (i % 4) {
      case 1:  // exactly halfway between two reals
        // Of the 64 significand bits the low 24 are dropped, and 0x800000 is half of 2^24.
        bits = (bits & ~std::uint64_t{0xFFFFFF}) | 0x800000;
        break;
      case 2:  // one extended unit either side of halfway
        bits = (bits & ~std::uint64_t{0xFFFFFF}) | (i % 8 == 2 ? 0x7FFFFF : 0x800001);
        break;
      case 3:  // all kept bits set: rounding up carries into the exponent
        bits |= ~std::uint64_t{0xFFFFFF};
        break;
    }
    ExpectSameAsReference(Compose(bits, exponent(random), (bits >> 7) & 1));
  }
  // 0x1.fffffffffep-129 already fits 40 bits and becomes 0, while 0x1.ffffffffffp-129 is a tie
  // that rounds up to 2^-128 and is kept.
  for (long double v :
       {0x1p-128L, 0x1p-129L, 0x1.fffffffffep-129L, 0x1.ffffffffffp-129L, 0x1.fffffffffep126L,
        0x1.ffffffffff7fp126L, 0x1.ffffffffff8p126L, std::numeric_limits<long double>::denorm_min(),
        std::numeric_limits<long double>::min(), std::numeric_limits<long double>::max(), 0.0L,
        -0.0L, 1.0L}) {
    ExpectSameAsReference(v);
    ExpectSameAsReference(-v);
  }
}

TEST(RealRound, TiesGoToEvenAtTheFortiethBit) {
  const long double unit = 0x1p-39L;                      // last kept bit of values in [1, 2)
  EXPECT_EQ(RoundOf(1 + unit / 2), 1.0L);                 // tie, even below
  EXPECT_EQ(RoundOf(1 + 3 * unit / 2), 1 + 2 * unit);     // tie, even above
  EXPECT_EQ(RoundOf(1 + unit / 2 + 0x1p-63L), 1 + unit);  // just past the tie
  EXPECT_EQ(RoundOf(-(1 + 3 * unit / 2)), -(1 + 2 * unit));
}

TEST(RealRound, RangeLimits) {
  EXPECT_EQ(RoundOf(0x1p-128L), 0x1p-128L);
  // This is 0.75 of the smallest magnitude, yet it becomes 0 and not the nearer 2^-128.
  EXPECT_EQ(RoundOf(0x1.8p-129L), 0.0L);
  EXPECT_EQ(RoundOf(-0x1p-140L), 0.0L);
  EXPECT_EQ(RoundOf(0x1.fffffffffep126L), 0x1.fffffffffep126L);
  EXPECT_EQ(FaultOf(0x1p127L), FaultOverflow);
  EXPECT_EQ(FaultOf(-0x1p127L), FaultOverflow);
  EXPECT_EQ(FaultOf(0x1.ffffffffffp126L), FaultOverflow);  // rounds up to 2^127
  EXPECT_EQ(FaultOf(std::numeric_limits<long double>::infinity()), FaultOverflow);
  EXPECT_EQ(FaultOf(std::numeric_limits<long double>::quiet_NaN()), FaultInvalidOperation);
  // 2^127 is about 1.7014e38, so this lies just inside the limit.
  EXPECT_EQ(FaultOf(1.7e38L), 0);
}

TEST(RealIntegers, TruncAndRound) {
  struct Case {
    long double value;
    std::int32_t trunc, round;
  };
  // Truncation drops the fraction toward zero, while rounding sends ties to even: 2.5 gives 2 and
  // 3.5 gives 4. In the last row only rounding reaches -2^31, which still fits.
  const Case cases[] = {{2.5L, 2, 2},
                        {3.5L, 3, 4},
                        {-2.5L, -2, -2},
                        {-3.7L, -3, -4},
                        {0.5L, 0, 0},
                        {1.5L, 1, 2},
                        {-0.4L, 0, 0},
                        {2147483647.0L, 2147483647, 2147483647},
                        {-2147483647.9L, -2147483647, -2147483647 - 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Trunc32Of(c.value), c.trunc) << static_cast<double>(c.value);
    EXPECT_EQ(Round32Of(c.value), c.round) << static_cast<double>(c.value);
  }
  for (long double bad : {0x1p31L, -0x1p31L - 1, 1e10L, std::nanl("")}) {
    EXPECT_THROW(Trunc32Of(bad), ArithmeticFault);
    try {
      Round32Of(bad);
      // Reached only if the call did not throw.
      ADD_FAILURE() << static_cast<double>(bad);
    } catch (const ArithmeticFault& fault) {
      EXPECT_EQ(fault.code, FaultInvalidOperation);
    }
  }
  EXPECT_THROW(Round32Of(2147483647.5L), ArithmeticFault);  // rounds to 2^31
  // The magnitude is still below 2^31, so truncation accepts what rounding rejects.
  EXPECT_EQ(Trunc32Of(2147483647.5L), 2147483647);
  // -2^31 fits the integer, but truncation takes magnitudes below 2^31 only.
  EXPECT_EQ(Round32Of(-0x1p31L), -2147483647 - 1);
  try {
    Trunc32Of(-0x1p31L);
    ADD_FAILURE() << "-2^31 truncated";
  } catch (const ArithmeticFault& fault) {
    EXPECT_EQ(fault.code, FaultInvalidOperation);
  }
}
}  // namespace

}  // namespace formula
