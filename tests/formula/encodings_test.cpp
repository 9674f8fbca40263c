// SPDX-License-Identifier: MIT
// Every encoding the extended format has, through every public function of the extended
// type, the real type's store and the elementary functions: the encodings the coprocessor
// rejects (unnormals, pseudo-infinities, pseudo-NaNs) give the default NaN or fail as a
// NaN does, pseudo-denormals the value of the number they stand for, and nothing reads
// out of bounds (the asan preset runs this too).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "formula/elementary.h"
#include "formula/extended.h"
#include "formula/real.h"

namespace formula {

namespace {

constexpr std::uint64_t Top = std::uint64_t{1} << 63;
constexpr std::uint64_t Quiet = std::uint64_t{1} << 62;
constexpr ExtendedBits DefaultNaN{Top | Quiet, 0xFFFF};

std::string Show(ExtendedBits b) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016llx", b.sign_exponent,
                static_cast<unsigned long long>(b.significand));
  return text;
}

enum class Class {
  Zero,
  Denormal,
  PseudoDenormal,
  Normal,
  Infinity,
  QuietNaN,
  SignallingNaN,
  Rejected
};

struct Encoding {
  const char* name;
  ExtendedBits bits;  // positive; the test runs both signs
  Class kind;
};

const Encoding Encodings[] = {
    {"zero", {0, 0}, Class::Zero},
    {"denormal", {0x123456789, 0}, Class::Denormal},
    {"largest denormal", {Top - 1, 0}, Class::Denormal},
    {"pseudo-denormal", {Top | 0x1234, 0}, Class::PseudoDenormal},
    {"smallest pseudo-denormal", {Top, 0}, Class::PseudoDenormal},
    {"one and a half", {Top | Quiet, ExtendedBias}, Class::Normal},
    {"huge", {Top | 77, 0x7FFE}, Class::Normal},
    {"infinity", {Top, 0x7FFF}, Class::Infinity},
    {"quiet NaN", {Top | Quiet | 5, 0x7FFF}, Class::QuietNaN},
    {"signalling NaN", {Top | 5, 0x7FFF}, Class::SignallingNaN},
    {"unnormal", {Quiet, ExtendedBias}, Class::Rejected},
    {"unnormal of a large exponent", {Quiet | 1, ExtendedBias + 5000}, Class::Rejected},
    {"unnormal of the smallest exponent", {1, 1}, Class::Rejected},
    {"pseudo-zero", {0, ExtendedBias}, Class::Rejected},
    {"pseudo-infinity", {0, 0x7FFF}, Class::Rejected},
    {"pseudo-NaN", {Quiet | 5, 0x7FFF}, Class::Rejected},
    {"pseudo-NaN, signalling", {5, 0x7FFF}, Class::Rejected},
};

bool IsNaNClass(Class c) {
  return c == Class::QuietNaN || c == Class::SignallingNaN || c == Class::Rejected;
}

// The NaN an operation on x gives: x made quiet, or the default NaN for a rejected encoding.
ExtendedBits NaNOf(ExtendedBits x, Class c) {
  if (c == Class::Rejected) return DefaultNaN;
  return {x.significand | Quiet, x.sign_exponent};
}

// The same number in its canonical encoding: a pseudo-denormal is read with the exponent 1.
Extended Canonical(ExtendedBits b) {
  if ((b.sign_exponent & 0x7FFF) == 0 && (b.significand & Top) != 0) {
    return FromBits(b.significand, static_cast<std::uint16_t>(b.sign_exponent | 1));
  }
  return FromBits(b.significand, b.sign_exponent);
}

int FaultOfStore(Extended x) {
  try {
    const Real stored = x;
    static_cast<void>(stored);
    return 0;
  } catch (const ArithmeticFault& fault) {
    return fault.code;
  }
}

class EveryEncoding : public ::testing::TestWithParam<Encoding> {};

TEST_P(EveryEncoding, GivesWhatTheCoprocessorGives) {
  const Encoding& e = GetParam();
  for (const std::uint16_t sign : {std::uint16_t{0}, std::uint16_t{0x8000}}) {
    const ExtendedBits bits{e.bits.significand,
                            static_cast<std::uint16_t>(e.bits.sign_exponent | sign)};
    SCOPED_TRACE(std::string(e.name) + " " + Show(bits));
    const Extended x = FromBits(bits.significand, bits.sign_exponent);
    const bool nan = IsNaNClass(e.kind);
    const ExtendedBits nan_result = NaNOf(bits, e.kind);

    // The bits and the sign, which never look at the value.
    EXPECT_EQ(ToBits(x), bits);
    const auto flipped = static_cast<std::uint16_t>(bits.sign_exponent ^ 0x8000);
    EXPECT_EQ(ToBits(-x), (ExtendedBits{bits.significand, flipped}));
    EXPECT_EQ(ToBits(Abs(x)), e.bits);
    EXPECT_EQ(
        ToBits(CopySign(x, -Extended(1))),
        (ExtendedBits{bits.significand, static_cast<std::uint16_t>(bits.sign_exponent | 0x8000)}));
    EXPECT_EQ(ToBits(CopySign(Extended(2), x)), ToBits(sign != 0 ? -Extended(2) : Extended(2)));
    EXPECT_EQ(SignBit(x), sign != 0);

    // Classification.
    EXPECT_EQ(IsNaN(x), nan);
    EXPECT_EQ(IsInf(x), e.kind == Class::Infinity);
    EXPECT_EQ(IsFinite(x), !nan && e.kind != Class::Infinity);
    if (!IsFinite(x)) {
      EXPECT_EQ(ExponentOf(x), ExponentOfNonFinite);
      EXPECT_EQ(SignificandOf(x), bits.significand);
    } else if (e.kind == Class::Zero) {
      EXPECT_EQ(ExponentOf(x), ExponentOfZero);
      EXPECT_EQ(SignificandOf(x), 0U);
    } else {
      EXPECT_EQ(ExponentOf(x), ExponentOf(Canonical(bits)));
      EXPECT_EQ(SignificandOf(x), SignificandOf(Canonical(bits)));
      EXPECT_NE(SignificandOf(x) & Top, 0U);
    }

    // Comparisons: a NaN is unordered, everything else compares as its number.
    const Extended one = 1;
    EXPECT_EQ(x == x, !nan);
    EXPECT_EQ(x != x, nan);
    if (nan) {
      EXPECT_FALSE(x < one || x <= one || x > one || x >= one || x == one);
      EXPECT_FALSE(one < x || one <= x || one > x || one >= x || one == x);
    } else {
      EXPECT_TRUE(x == Canonical(bits));
    }

    // Arithmetic.
    if (nan) {
      // (A product or quotient by 1 would be folded away by the compiler.)
      for (const Extended r : {x + one, one - x, x * 3, 3 / x, x / 3, Sqrt(x), ScaleB(x, 3),
                               ScaleB(x, -100000), TruncToIntegral(x), RoundToIntegral(x)}) {
        EXPECT_EQ(ToBits(r), nan_result);
      }
    } else {
      const Extended c = Canonical(bits);
      EXPECT_EQ(ToBits(x + one), ToBits(c + one));
      EXPECT_EQ(ToBits(x * 3), ToBits(c * 3));
      EXPECT_EQ(ToBits(x / 3), ToBits(c / 3));
      EXPECT_EQ(ToBits(Sqrt(x)), ToBits(Sqrt(c)));
      EXPECT_EQ(ToBits(ScaleB(x, 5)), ToBits(ScaleB(c, 5)));
      EXPECT_EQ(ToBits(TruncToIntegral(x)), ToBits(TruncToIntegral(c)));
      EXPECT_EQ(ToBits(RoundToIntegral(x)), ToBits(RoundToIntegral(c)));
    }

    // Integers: a NaN and an infinity convert to none.
    std::int32_t i32 = 7, c32 = 8;
    std::int64_t i64 = 7, c64 = 8;
    const Extended c = Canonical(bits);
    const bool convertible = IsFinite(x) && ExponentOf(x) < 31;
    EXPECT_EQ(TruncToInt32(x, i32), convertible);
    EXPECT_EQ(TruncToInt64(x, i64), convertible);
    if (convertible) {
      TruncToInt32(c, c32);
      TruncToInt64(c, c64);
      EXPECT_EQ(i32, c32);
      EXPECT_EQ(i64, c64);
    }
    EXPECT_EQ(RoundToInt32(x, i32), convertible);
    if (convertible) {
      RoundToInt32(c, c32);
      EXPECT_EQ(i32, c32);
    }

    // The real type's store: a NaN is an invalid operation, infinity and huge numbers an
    // overflow, what is below the real's range 0.
    const int fault = FaultOfStore(x);
    if (nan) {
      EXPECT_EQ(fault, FaultInvalidOperation);
    } else if (e.kind == Class::Infinity || ExponentOf(x) >= 127) {
      EXPECT_EQ(fault, FaultOverflow);
    } else {
      EXPECT_EQ(fault, 0);
      EXPECT_EQ(ToBits(Real::Round(x)), ToBits(Real::Round(Canonical(bits))));
    }

    // The elementary functions: sin and cos of anything not finite are the default NaN; the
    // others give a NaN argument back made quiet.
    using Function = Extended (*)(Extended);
    const Function functions[] = {elementary::Sin, elementary::Cos, elementary::ArcTan,
                                  elementary::Exp, elementary::Ln};
    for (int f = 0; f < 5; ++f) {
      SCOPED_TRACE(f);
      const Extended r = functions[f](x);
      if (nan) {
        EXPECT_EQ(ToBits(r), f < 2 ? DefaultNaN : nan_result);
      } else {
        const Extended expected = functions[f](Canonical(bits));
        EXPECT_TRUE(r == expected || (IsNaN(r) && IsNaN(expected)))
            << Show(ToBits(r)) << " " << Show(ToBits(expected));
      }
    }
    const elementary::ReducedArgument reduced = elementary::ReduceQuarterTurns(x);
    EXPECT_EQ(IsNaN(reduced.hi), !IsFinite(x));
    EXPECT_GE(reduced.quadrant, 0);
    EXPECT_LE(reduced.quadrant, 3);

    // long double, for tests and tools: a NaN stays a NaN, a number its value.
    const Extended back = FromLongDouble(ToLongDouble(x));
    if (nan) {
      EXPECT_TRUE(IsNaN(back));
    } else {
      EXPECT_TRUE(back == Canonical(bits));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Extended, EveryEncoding, ::testing::ValuesIn(Encodings),
                         [](const ::testing::TestParamInfo<Encoding>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != 0; ++c) {
                             if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z')) name += *c;
                           }
                           return name;
                         });

TEST(SoftExtended, ConvertsADoubleAsTheCoprocessorLoadsIt) {
  struct Case {
    std::uint64_t double_bits;
    ExtendedBits expected;
  };
  const Case cases[] = {
      {0x7FF0000000000001, {Top | Quiet | (std::uint64_t{1} << 11), 0x7FFF}},  // signalling
      {0xFFF4000000000000, {Top | Quiet | (std::uint64_t{1} << 61), 0xFFFF}},  // signalling
      {0x7FF8000000000000, {Top | Quiet, 0x7FFF}},                             // quiet
      {0xFFF0000000000000, {Top, 0xFFFF}},                                     // -infinity
      {0x0000000000000001, {Top, ExtendedBias - 1074}},                        // denormal
  };
  for (const Case& c : cases) {
    double value = 0;
    std::memcpy(&value, &c.double_bits, sizeof value);
    EXPECT_EQ(Show(SoftExtended(value).Bits()), Show(c.expected)) << std::hex << c.double_bits;
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
    volatile double loaded = value;
    const long double hard = loaded;
    ExtendedBits h;
    std::memcpy(&h.significand, &hard, 8);
    std::memcpy(&h.sign_exponent, reinterpret_cast<const unsigned char*>(&hard) + 8, 2);
    EXPECT_EQ(Show(h), Show(c.expected)) << std::hex << c.double_bits;
#endif
  }
}

}  // namespace

}  // namespace formula
