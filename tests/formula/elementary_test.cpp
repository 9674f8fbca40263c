// SPDX-License-Identifier: MIT
// The elementary functions at special arguments, and the same bits on every machine. (The
// accuracy against MPFR is in elementary_mpfr_test.cpp.)
#include "formula/elementary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace formula::elementary {

namespace {

using Ours = Extended (*)(Extended);

Extended Compose(bool negative, int exponent, std::uint64_t significand) {
  return FromBits(significand | std::uint64_t{1} << 63,
                  static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponent + ExtendedBias)));
}

// ---- special arguments -------------------------------------------------------------------

TEST(Elementary, SpecialArguments) {
  const Extended inf = ExtendedInfinity();
  const Extended nan = ExtendedNaN();
  for (const Ours f : {Sin, Cos, ArcTan, Exp, Ln}) {
    EXPECT_TRUE(IsNaN(f(nan)));
  }
  EXPECT_TRUE(IsNaN(Sin(inf)));
  EXPECT_TRUE(IsNaN(Cos(-inf)));
  EXPECT_EQ(ToBits(ArcTan(inf)), ToBits(FromBits(0xC90FDAA22168C235, 0x3FFF)));
  EXPECT_EQ(ToBits(ArcTan(-inf)), ToBits(-FromBits(0xC90FDAA22168C235, 0x3FFF)));
  EXPECT_EQ(ToBits(Exp(inf)), ToBits(inf));
  EXPECT_EQ(ToBits(Exp(-inf)), ToBits(Extended(0)));
  EXPECT_EQ(ToBits(Exp(Extended(11357))), ToBits(inf));
  EXPECT_EQ(ToBits(Exp(Extended(-11400))), ToBits(Extended(0)));
  EXPECT_EQ(ToBits(Exp(Extended(0))), ToBits(Extended(1)));
  EXPECT_EQ(ToBits(Ln(Extended(1))), ToBits(Extended(0)));
  EXPECT_EQ(ToBits(Ln(Extended(0))), ToBits(-inf));
  EXPECT_EQ(ToBits(Ln(-Extended(0))), ToBits(-inf));
  EXPECT_TRUE(IsNaN(Ln(Extended(-1))));
  EXPECT_TRUE(IsNaN(Ln(-inf)));
  EXPECT_EQ(ToBits(Ln(inf)), ToBits(inf));
  // Signed zeros come through sin and arctan.
  EXPECT_TRUE(SignBit(Sin(-Extended(0))));
  EXPECT_TRUE(SignBit(ArcTan(-Extended(0))));
  EXPECT_EQ(ToBits(Cos(-Extended(0))), ToBits(Extended(1)));
  // The largest finite arguments still reduce.
  for (const Extended x : {ExtendedMax(), -ExtendedMax(), ExtendedDenormMin()}) {
    EXPECT_TRUE(IsFinite(Sin(x)));
    EXPECT_TRUE(IsFinite(Cos(x)));
  }
}

// ---- the same bits everywhere --------------------------------------------------------------

// A hash of the results for fixed arguments drawn straight from the generator's bits (its
// sequence is the same on every machine), over the ranges the engine meets. The expected
// values were made on x86 with the hardware extended type; the software type and every
// other machine must give the same.
std::uint64_t HashOfResults(Ours f, int low_exponent, int high_exponent, bool positive) {
  std::mt19937_64 rng(99);
  std::uint64_t hash = 14695981039346656037u;  // FNV-1a
  const auto mix = [&hash](std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      hash ^= (v >> (8 * i)) & 0xFF;
      hash *= 1099511628211u;
    }
  };
  const auto span = static_cast<std::uint64_t>(high_exponent - low_exponent + 1);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = rng();
    const int e = low_exponent + static_cast<int>((bits >> 1) % span);
    const Extended x = Compose(!positive && (bits & 1) != 0, e, rng());
    const ExtendedBits r = ToBits(f(x));
    mix(r.significand);
    mix(r.sign_exponent);
  }
  return hash;
}

TEST(Elementary, SameBitsOnEveryMachine) {
  struct Case {
    const char* name;
    Ours f;
    int low, high;
    bool positive;
    std::uint64_t hash;
  };
  const Case cases[] = {
      {"sin", Sin, -130, 127, false, 0xd0caaffe121281fe},
      {"sin large", Sin, 18, 16383, false, 0x871d298e94f50284},
      {"cos", Cos, -130, 127, false, 0xd1c3e785e9657c56},
      {"cos large", Cos, 18, 16383, false, 0x541ae1b1e86d73d1},
      {"arctan", ArcTan, -130, 130, false, 0xaabb165235b0b90f},
      {"exp", Exp, -70, 13, false, 0x6ff5c9f10b6f73bb},
      {"ln", Ln, -16382, 16383, true, 0xf02be5e24211d914},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HashOfResults(c.f, c.low, c.high, c.positive), c.hash)
        << c.name << std::hex << " 0x" << HashOfResults(c.f, c.low, c.high, c.positive);
  }
}

}  // namespace

}  // namespace formula::elementary
