// SPDX-License-Identifier: MIT
// The functions stored as reals at once (formula/stored_functions.h) against what they stand
// for, the store of the elementary function: the same bits and the same faults on random
// arguments over every range, at the edges, and where the 64-bit value lies so near a
// midpoint between two reals that only the elementary function can decide. The estimates'
// own errors are measured against MPFR.
#include "formula/stored_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include <mpfr.h>

#include "formula/elementary.h"
#include "formula/real.h"
#include "formula/stored_tables.h"
#include "tests/formula/mpfr_number.h"

namespace formula::stored {

namespace {

std::string Hex(Extended x) {
  char text[64];
  std::snprintf(text, sizeof text, "%La", ToLongDouble(x));
  return text;
}

// What a store gives: its bits, or the number of its fault.
struct Outcome {
  ExtendedBits bits;
  int fault = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};
template <typename Store>
Outcome Capture(Store store) {
  try {
    return {ToBits(store()), 0};
  } catch (const ArithmeticFault& fault) {
    return {{}, fault.code};
  }
}
std::string Describe(const Outcome& o) {
  if (o.fault != 0) return "fault " + std::to_string(o.fault);
  return Hex(FromBits(o.bits.significand, o.bits.sign_exponent));
}

bool ExpOfDouble(double x, double& estimate) {
  return EstimateExp(x, 0, estimate);
}

struct Function {
  const char* name;
  Extended (*stored)(Extended);
  bool (*quick)(Extended, Extended&);
  Extended (*elementary)(Extended);
  bool (*estimate)(double, double&);
};
const Function Exponential{"exp", Exp, QuickExp, elementary::Exp, ExpOfDouble};
const Function Logarithm{"ln", Ln, QuickLn, elementary::Ln, EstimateLn};
const Function Sine{"sin", Sin, QuickSin, elementary::Sin, EstimateSin};
const Function Cosine{"cos", Cos, QuickCos, elementary::Cos, EstimateCos};
const Function Arctangent{"arctan", ArcTan, QuickArcTan, elementary::ArcTan, EstimateArcTan};
const Function* const AllFunctions[] = {&Exponential, &Logarithm, &Sine, &Cosine, &Arctangent};

// How many arguments took the estimate.
struct Tally {
  long quick = 0;
  long count = 0;
};

// The stored function against the store of the elementary one, and the quick path, where it
// answers, against the same.
void ExpectSame(const Function& f, Extended x, Tally& tally) {
  const Outcome want = Capture([&] { return Real::Round(f.elementary(x)); });
  const Outcome got = Capture([&] { return f.stored(x); });
  EXPECT_EQ(got, want) << f.name << "(" << Hex(x) << ") gives " << Describe(got) << ", the store "
                       << Describe(want);
  Extended quick;
  ++tally.count;
  if (!f.quick(x, quick)) return;
  ++tally.quick;
  EXPECT_EQ((Outcome{ToBits(quick), 0}), want)
      << f.name << "(" << Hex(x) << ") quickly " << Hex(quick) << ", the store " << Describe(want);
}

// Random reals (40 significand bits) with binary exponents in [low, high].
class Reals {
 public:
  explicit Reals(std::uint64_t seed) : rng_(seed) {}
  Extended Next(int low, int high, bool allow_negative) {
    const std::uint64_t significand = (rng_() | std::uint64_t{1} << 63) & ~std::uint64_t{0} << 24;
    const int e = std::uniform_int_distribution<int>(low, high)(rng_);
    const bool negative = allow_negative && (rng_() & 1) != 0;
    return FromBits(significand,
                    static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (e + ExtendedBias)));
  }
  // A real uniform in [low, high).
  Extended Uniform(double low, double high) {
    return Real::Round(Extended(std::uniform_real_distribution<double>(low, high)(rng_)));
  }
  std::uint64_t Bits() { return rng_(); }

 private:
  std::mt19937_64 rng_;
};

// ---- the store of an estimate -------------------------------------------------------------

struct EstimateCase {
  double estimate;
  bool stored;     // or left to the value itself
  double rounded;  // what it is stored as
};
constexpr double Unit = 0x1p-52;  // of the binade [1, 2)
constexpr double Half = 0x1p-40;  // between 1 and the next real
const EstimateCase EstimateCases[] = {
    {1, true, 1},
    {1 + Half, false, 0},             // on the midpoint
    {1 + Half + 8 * Unit, false, 0},  // within the slack of 8
    {1 + Half - 8 * Unit, false, 0},
    {1 + Half + 9 * Unit, true, 1 + 2 * Half},  // just beyond it, either way
    {1 + Half - 9 * Unit, true, 1},
    {-(1 + Half + 9 * Unit), true, -(1 + 2 * Half)},
    {-(1 + Half - 9 * Unit), true, -1},
    {2 - Unit, true, 2},                      // carries into the exponent
    {1 - Unit / 2, true, 1},                  // below a power of two
    {1 - Half / 2 + 5 * Unit / 2, false, 0},  // the midpoint below 1, units half as long
    {1 - Half / 2 - 5 * Unit, true, 1 - Half},
    {0x1p-127, true, 0x1p-127},  // the range the value keeps clear of
    {0x1.fffffffffffffp-128, false, 0},
    {-0x1p-127, true, -0x1p-127},
    {0x1.fffffffffep125, true, 0x1.fffffffffep125},
    {0x1.fffffffffffffp125, true, 0x1p126},
    {0x1p126, false, 0},
    {-0x1p126, false, 0},
    {0, false, 0},
    {-0.0, false, 0},
    {0x1p-1074, false, 0},
    {HUGE_VAL, false, 0},
    {-HUGE_VAL, false, 0},
    {NAN, false, 0},
};

TEST(RealEstimate, StoresWhatTheEstimateCanTell) {
  for (const EstimateCase& c : EstimateCases) {
    Extended rounded = 7;
    const bool stored = Real::RoundEstimate(c.estimate, 8, rounded);
    EXPECT_EQ(stored, c.stored) << std::hexfloat << c.estimate;
    if (stored && c.stored) {
      EXPECT_EQ(ToBits(rounded), ToBits(Extended(c.rounded))) << std::hexfloat << c.estimate;
      // And what the store of the estimate itself gives, which lies on the same side.
      EXPECT_EQ(ToBits(rounded), ToBits(Real::Round(Extended(c.estimate))));
    }
  }
}

// ---- the same reals as the elementary functions' -------------------------------------------

struct Range {
  const Function* f;
  const char* what;
  int low, high;    // binary exponents, or
  double from, to;  // a uniform range where low > high
  bool negative;
  double quick_share;  // of the arguments that must take the estimate
};

const Range Ranges[] = {
    {&Exponential, "every exponent", -128, 126, 0, 0, true, 0},
    {&Exponential, "what a plot meets", 1, 0, -20, 20, true, 0.99},
    {&Exponential, "to the range's ends", 1, 0, -90, 90, true, 0},
    {&Logarithm, "every exponent", -128, 126, 0, 0, false, 0.99},
    {&Logarithm, "what a plot meets", 1, 0, 1e-3, 20, false, 0.99},
    {&Logarithm, "near 1", 1, 0, 0.98, 1.02, false, 0.99},
    {&Sine, "what a plot meets", 1, 0, -10, 10, true, 0.99},
    {&Sine, "up to 2^20", -128, 20, 0, 0, true, 0},
    {&Sine, "every exponent", -128, 126, 0, 0, true, 0},
    {&Cosine, "what a plot meets", 1, 0, -10, 10, true, 0.99},
    {&Cosine, "up to 2^20", -128, 20, 0, 0, true, 0},
    {&Cosine, "every exponent", -128, 126, 0, 0, true, 0},
    {&Arctangent, "what a plot meets", 1, 0, -10, 10, true, 0.99},
    {&Arctangent, "every exponent", -128, 126, 0, 0, true, 0.99},
};

TEST(StoredFunctions, AreTheStoresOfTheElementaryFunctions) {
  Reals reals(20240611);
  for (const Range& range : Ranges) {
    Tally tally;
    for (int i = 0; i < 100000; ++i) {
      const Extended x = range.low <= range.high ? reals.Next(range.low, range.high, range.negative)
                                                 : reals.Uniform(range.from, range.to);
      ExpectSame(*range.f, x, tally);
    }
    std::printf("%-7s %-20s %ld of %ld through the estimate\n", range.f->name, range.what,
                tally.quick, tally.count);
    EXPECT_GE(static_cast<double>(tally.quick), range.quick_share * tally.count)
        << range.f->name << " " << range.what;
  }
}

// The power's exponential takes the unrounded product of the exponent and a logarithm: any
// extended number, all 64 bits of it.
TEST(StoredFunctions, ExpOfEveryExtendedNumberInItsRange) {
  Reals reals(77);
  Tally tally;
  for (int i = 0; i < 200000; ++i) {
    const int e = -70 + static_cast<int>(reals.Bits() % 76);  // up to 64
    const bool negative = (reals.Bits() & 1) != 0;
    const Extended x =
        FromBits(reals.Bits() | std::uint64_t{1} << 63,
                 static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (e + ExtendedBias)));
    ExpectSame(Exponential, x, tally);
  }
  EXPECT_GE(tally.quick, tally.count * 99 / 100);
}

// Reals nearest to multiples of π/2 and their neighbours, where the reduced argument is
// smallest; below 2^-40 it is left to the elementary function.
TEST(StoredFunctions, SinAndCosNearMultiplesOfHalfPi) {
  Tally tally;
  const Extended half_pi = ExtendedPi() / 2;
  for (int k = 1; k < 83000; k += k < 1000 ? 1 : 7) {
    const Extended nearest = Real::Round(half_pi * k);
    const Extended unit = ScaleB(Extended(1), ExponentOf(nearest) - 39);
    for (int step = -2; step <= 2; ++step) {
      const Extended x = nearest + unit * step;
      for (const Extended a : {x, -x}) {
        ExpectSame(Sine, a, tally);
        ExpectSame(Cosine, a, tally);
      }
    }
  }
  std::printf("%ld of %ld through the estimate\n", tally.quick, tally.count);
  EXPECT_GE(tally.quick, tally.count * 99 / 100);
}

// The reals closest to a multiple of π/2 in binades up to 2^16, from the continued
// fractions of 2^(e-39) · 2/π. Where the reduced argument is below 2^-40, the estimate
// leaves the value to the elementary function.
const long double ClosestToQuarterTurns[] = {
    0x1.921fb54442000p+0L,  0x1.921fb54444000p+1L,  0x1.2d97c7f332000p+2L,  0x1.2d97c7f332000p+3L,
    0x1.1475cc9eee000p+4L,  0x1.2106ca4910000p+5L,  0x1.2106ca4910000p+6L,  0x1.2106ca4910000p+7L,
    0x1.2106ca4910000p+8L,  0x1.e172f6863a000p+9L,  0x1.e172f6863a000p+10L, 0x1.721e6f36f4000p+11L,
    0x1.721e6f36f4000p+12L, 0x1.721e6f36f4000p+13L, 0x1.032827562a000p+14L, 0x1.032827562a000p+15L,
    0x1.032827562a000p+16L,
};

TEST(StoredFunctions, SinAndCosOfTheRealsClosestToQuarterTurns) {
  Tally tally;
  int small = 0;
  for (const long double closest : ClosestToQuarterTurns) {
    const Extended x = FromLongDouble(closest);
    ASSERT_EQ(Real::Round(x), x);
    const elementary::ReducedArgument reduced = elementary::ReduceQuarterTurns(x);
    const bool tiny = Abs(reduced.hi) < ScaleB(Extended(1), -41);
    small += tiny;
    for (const Function* f : {&Sine, &Cosine}) {
      ExpectSame(*f, x, tally);
      ExpectSame(*f, -x, tally);
      Extended quick;
      EXPECT_TRUE(!tiny || !f->quick(x, quick)) << f->name << "(" << Hex(x) << ")";
    }
  }
  EXPECT_GE(small, 3);
}

struct Edge {
  const Function* f;
  long double x;
};
const Edge Edges[] = {
    {&Exponential, 0},
    {&Exponential, 0x1p-128L},
    {&Exponential, -0x1p-128L},
    {&Exponential, 0x1p-60L},
    {&Exponential, -0x1p-60L},
    {&Exponential, 87.0L},
    {&Exponential, 88.02969193111305L},  // ln of the largest real
    {&Exponential, 88.7L},               // overflows
    {&Exponential, 1e30L},
    {&Exponential, -87.5L},
    {&Exponential, -88.72283905206835L},  // ln 2^-128
    {&Exponential, -89.0L},               // vanishes
    {&Exponential, -1e30L},
    {&Exponential, 0x1.fffffffffep126L},
    {&Logarithm, 1},
    {&Logarithm, 1 + 0x1p-39L},
    {&Logarithm, 1 - 0x1p-40L},
    {&Logarithm, 2},
    {&Logarithm, 0.5L},
    {&Logarithm, 0x1p-128L},
    {&Logarithm, 0x1.fffffffffep126L},
    {&Logarithm, 0x1.8p0L},
    {&Logarithm, 0x1.7ffffffffep0L},
    {&Sine, 0},
    {&Sine, 0x1p-128L},
    {&Sine, -0x1p-128L},
    {&Sine, 0x1.fffffffffep16L},
    {&Sine, 0x1p17L},
    {&Sine, 1e30L},
    {&Sine, -0x1.fffffffffep126L},
    {&Cosine, 0},
    {&Cosine, 0x1p-128L},
    {&Cosine, 0x1p-20L},
    {&Cosine, 0x1.fffffffffep16L},
    {&Cosine, 0x1p17L},
    {&Cosine, 1e30L},
    {&Cosine, 0x1.fffffffffep126L},
    {&Arctangent, 0},
    {&Arctangent, 0x1p-128L},
    {&Arctangent, 1},
    {&Arctangent, -1},
    {&Arctangent, 0x1.fffffffffep126L},
    {&Arctangent, -0x1.fffffffffep126L},
    {&Arctangent, 0x1p60L},
};

TEST(StoredFunctions, AtTheEdges) {
  Tally tally;
  for (const Edge& edge : Edges) {
    const Extended x = Real::Round(FromLongDouble(edge.x));
    ExpectSame(*edge.f, x, tally);
  }
  // Arguments no real holds, where only the elementary function answers.
  for (const Extended x : {ExtendedInfinity(), -ExtendedInfinity(), ExtendedNaN(),
                           ExtendedDenormMin(), ExtendedMax(), FromBits(1, 0x3FFF)}) {
    for (const Function* f : AllFunctions) {
      if (f == &Logarithm && !(x > 0)) continue;  // the engine's guard takes those
      ExpectSame(*f, x, tally);
      Extended quick;
      EXPECT_FALSE(f->quick(x, quick)) << f->name << "(" << Hex(x) << ")";
    }
  }
  // A power's product may be -0.
  ExpectSame(Exponential, -Extended(), tally);
}

// ---- where only the elementary function can decide -----------------------------------------

// Reals whose 64-bit value lies within 16 units of its last place from a midpoint between
// two reals (NearMidpointSearch below writes the table anew).
struct NearMidpoint {
  const Function* f;
  long double x;
};
const NearMidpoint NearMidpoints[] = {
    {&Exponential, 0x8.03e1feaf4p+2L},  {&Exponential, -0xc.2b1d5ca9ap-1L},
    {&Exponential, 0x9.a15fb2a5cp+2L},  {&Exponential, 0xa.57349eb4p+0L},
    {&Exponential, 0x8.6f37688ffp+2L},  {&Exponential, 0xf.e85d630cbp-3L},
    {&Exponential, -0x8.c985d4f58p-1L}, {&Exponential, 0xe.ac7282ac8p+0L},
    {&Exponential, 0x9.a03f17f38p+2L},  {&Exponential, 0xd.1f7fb057p+1L},
    {&Exponential, -0xf.d53366f59p+1L}, {&Exponential, 0xf.5ed5aea8cp+1L},
    {&Logarithm, 0x9.8d8d60585p+1L},    {&Logarithm, 0x8.5efbf1fadp+2L},
    {&Logarithm, 0x9.2de3c6ae2p+3L},    {&Logarithm, 0xf.4ce1ac72dp+2L},
    {&Logarithm, 0xd.ae5629e9bp+1L},    {&Logarithm, 0xe.4058607b2p-4L},
    {&Logarithm, 0xf.d6c1ae114p+2L},    {&Logarithm, 0x9.0beb817b2p+2L},
    {&Logarithm, 0xe.03e03d00ep+2L},    {&Logarithm, 0x9.613b231c9p+2L},
    {&Logarithm, 0x8.19eba3ab5p+3L},    {&Logarithm, 0xc.547bbccbp+3L},
    {&Sine, 0x9.3bf30b1b7p-1L},         {&Sine, 0x8.0e6617d32p+0L},
    {&Sine, 0x8.9a62988ddp-1L},         {&Sine, -0xa.e49f37734p-2L},
    {&Sine, -0xe.d44f7c5p-1L},          {&Sine, -0x8.3de5fbb55p+0L},
    {&Sine, -0xa.bd6613fa7p-1L},        {&Sine, -0x9.bc486c077p-4L},
    {&Sine, -0x9.a0e00e03dp+0L},        {&Sine, -0xb.e0037c274p-3L},
    {&Sine, -0xe.65b3805c9p-3L},        {&Sine, 0x9.f8213214cp+0L},
    {&Cosine, -0xe.ec466352ep-2L},      {&Cosine, 0xf.34b07d5b4p-2L},
    {&Cosine, 0xe.dd1c13052p-2L},       {&Cosine, -0xa.a70f52f15p-4L},
    {&Cosine, -0xa.ee7c49919p-2L},      {&Cosine, -0xf.c7efc9198p-2L},
    {&Cosine, -0x9.4ea0a7543p+0L},      {&Cosine, -0x8.cb2a26e21p+0L},
    {&Cosine, -0x8.75e3d56a6p+0L},      {&Cosine, 0xf.c8074fd4ep-2L},
    {&Cosine, 0x9.75532352cp-1L},       {&Cosine, -0x9.56ce5d9b4p-3L},
    {&Arctangent, -0xe.e917ced92p-1L},  {&Arctangent, -0xb.9053b7847p-1L},
    {&Arctangent, 0x8.8bb151da7p+0L},   {&Arctangent, 0x8.fe1ba35a4p+0L},
    {&Arctangent, 0x9.ebe16b78cp+0L},   {&Arctangent, 0xf.aa2774f99p-1L},
    {&Arctangent, 0xc.89105982bp-1L},   {&Arctangent, -0x9.98f57006bp+0L},
    {&Arctangent, 0xc.e7c651d12p-2L},   {&Arctangent, -0xe.6d05454f3p-1L},
    {&Arctangent, 0xc.34461d904p-1L},   {&Arctangent, 0xb.ba6ba6942p-4L},
};

// Reals whose estimate lies on the other side of such a midpoint than the 64-bit value, a
// unit of 2^-52 or more from it: a slack too small, or a distance measured the wrong way,
// would round these to the wrong real. The estimate of ln is never that far off; the
// estimate of exp lies two units away from the value in about one argument in 10^9.
const NearMidpoint Misleading[] = {
    // The first four lie two units or more away: a slack of one would take them.
    {&Exponential, -0x8.532267971p+2L}, {&Exponential, -0xf.f572fed5bp+0L},
    {&Exponential, 0x9.b27dd8b97p+2L},  {&Exponential, 0xb.05151f703p+0L},
    {&Exponential, -0x8.7ff5d7e75p+2L}, {&Exponential, 0x8.1fe662384p+2L},
    {&Exponential, 0xf.eeab5418fp+1L},  {&Exponential, -0xe.cfff747p+0L},
    {&Exponential, -0xb.425351039p+0L}, {&Exponential, -0x9.6024bb8e3p+1L},
    {&Exponential, 0xd.583e3ce86p+0L},  {&Exponential, 0x9.b0be3ec4cp+1L},
    {&Sine, 0xd.11a64f80ep-1L},         {&Sine, 0xc.109760baap-1L},
    {&Sine, 0x9.2c34faa31p+0L},         {&Sine, 0xd.bf2957bdep-4L},
    {&Sine, 0xc.1016647cbp-1L},         {&Sine, -0x9.2c6f1847cp+0L},
    {&Sine, 0x8.ec46e52f1p+0L},         {&Sine, 0x9.ad376bf85p+0L},
    {&Cosine, 0x8.86d6787e9p-3L},       {&Cosine, 0x8.79795dddap-3L},
    {&Cosine, -0x8.6a786e38bp-1L},      {&Cosine, 0xc.10f55eaeap-3L},
    {&Cosine, -0x8.6d2eeeff3p-3L},      {&Cosine, -0x8.5b53a8b58p-2L},
    {&Cosine, -0x8.5050eecbfp-2L},      {&Cosine, 0x8.7ccc95f1bp-3L},
    {&Arctangent, -0xa.5096aedc9p-3L},  {&Arctangent, 0xc.3795a9e29p-3L},
    {&Arctangent, -0xa.5b20400ddp-3L},  {&Arctangent, 0xb.b4c87c631p-3L},
    {&Arctangent, 0x9.21248b471p-3L},   {&Arctangent, -0x8.d7ccdff68p-3L},
    {&Arctangent, -0x8.75674a379p-3L},  {&Arctangent, 0xb.1e384b797p-3L},
};

// The estimate's distance from the midpoint between the reals around it, in units of
// 2^-52 of its binade (2^11 units of the 64-bit value's last place), above it positive.
long EstimateFromMidpoint(double estimate) {
  return static_cast<long>(__builtin_bit_cast(std::uint64_t, estimate) & 0x1FFF) - 0x1000;
}
long ValueFromMidpoint(Extended value) {
  return static_cast<long>(ToBits(value).significand & 0xFFFFFF) - 0x800000;
}

bool NearAMidpoint(const Function& f, Extended x) {
  return std::labs(ValueFromMidpoint(f.elementary(x))) <= 16;
}
bool EstimateMisleads(const Function& f, Extended x) {
  double estimate = 0;
  if (!f.estimate(static_cast<double>(ToLongDouble(x)), estimate)) return false;
  const long from_estimate = EstimateFromMidpoint(estimate);
  const long from_value = ValueFromMidpoint(f.elementary(x));
  return std::labs(from_estimate) >= 1 && std::labs(from_value) < 2 * 2048 &&
         (from_estimate < 0) != (from_value < 0);
}

// Each entry still what its table says (after a change to the estimates NearMidpointSearch
// writes the tables anew), left to the elementary function, and stored as its value is.
void ExpectLeftToTheElementaryFunction(const NearMidpoint& near,
                                       bool (*kind)(const Function&, Extended),
                                       int per_function[5]) {
  const Extended x = FromLongDouble(near.x);
  ASSERT_EQ(Real::Round(x), x) << near.f->name << " " << Hex(x) << " is no real";
  EXPECT_TRUE(kind(*near.f, x)) << near.f->name << "(" << Hex(x) << ")";
  Extended quick;
  EXPECT_FALSE(near.f->quick(x, quick)) << near.f->name << "(" << Hex(x) << ")";
  Tally tally;
  ExpectSame(*near.f, x, tally);
  for (int i = 0; i < 5; ++i) per_function[i] += near.f == AllFunctions[i];
}

TEST(StoredFunctions, NearMidpointsTheElementaryFunctionDecides) {
  int per_function[5] = {};
  for (const NearMidpoint& near : NearMidpoints) {
    ExpectLeftToTheElementaryFunction(near, NearAMidpoint, per_function);
  }
  for (const int count : per_function) EXPECT_GE(count, 8);
}

TEST(StoredFunctions, WhereTheEstimateMisleadsTheElementaryFunctionDecides) {
  int per_function[5] = {};
  for (const NearMidpoint& near : Misleading) {
    ExpectLeftToTheElementaryFunction(near, EstimateMisleads, per_function);
  }
  EXPECT_EQ(per_function[1], 0);
  for (const int i : {0, 2, 3, 4}) EXPECT_GE(per_function[i], 8);
}

// Writes the two tables above from random reals over what plots meet. Only the values the
// estimate leaves to the elementary function need it, so the search takes seconds. Run with
// --gtest_also_run_disabled_tests.
TEST(StoredFunctions, DISABLED_NearMidpointSearch) {
  Reals reals(4711);
  const char* const names[] = {"Exponential", "Logarithm", "Sine", "Cosine", "Arctangent"};
  const double from[] = {-40, 1e-3, -10, -10, -10};
  const double to[] = {40, 100, 10, 10, 10};
  for (const auto kind : {NearAMidpoint, EstimateMisleads}) {
    std::printf("%s:\n", kind == NearAMidpoint ? "NearMidpoints" : "Misleading");
    for (int i = 0; i < 5; ++i) {
      int found = 0;
      const int wanted = kind == NearAMidpoint ? 12 : 8;
      for (long tries = 0; found < wanted && tries < 200000000; ++tries) {
        const Extended x = reals.Uniform(from[i], to[i]);
        Extended quick;
        if (AllFunctions[i]->quick(x, quick) || !kind(*AllFunctions[i], x)) continue;
        std::printf("    {&%s, %LaL},\n", names[i], ToLongDouble(x));
        ++found;
      }
    }
  }
}

// ---- the estimates' errors ------------------------------------------------------------------

using Big = test_support::MpfrNumber;

// |estimate - exact| / |exact|.
double RelativeError(double estimate, mpfr_ptr exact) {
  Big d;
  mpfr_set_d(d.get(), estimate, MPFR_RNDN);
  mpfr_sub(d.get(), d.get(), exact, MPFR_RNDN);
  mpfr_div(d.get(), d.get(), exact, MPFR_RNDN);
  return std::fabs(mpfr_get_d(d.get(), MPFR_RNDN));
}

// ---- the tables -----------------------------------------------------------------------------

double Nearest(mpfr_ptr v) {
  return mpfr_get_d(v, MPFR_RNDN);
}
// The significant bits of a nonzero double.
int SignificantBits(double x) {
  int exponent = 0;
  double m = std::frexp(std::fabs(x), &exponent);
  int bits = 0;
  while (m != 0) {
    m = m * 2 - std::floor(m * 2);
    ++bits;
  }
  return bits;
}
bool MultipleOf(double x, int power_of_two) {
  const double scaled = std::ldexp(x, -power_of_two);
  return scaled == std::trunc(scaled);
}
// exact - part, rounded to a double.
double Rest(mpfr_ptr exact, double part) {
  Big rest;
  mpfr_sub_d(rest.get(), exact, part, MPFR_RNDN);
  return Nearest(rest.get());
}

TEST(StoredTables, AreTheRoundedValues) {
  namespace t = stored_tables;
  Big v, w;
  for (int j = 0; j < 64; ++j) {
    mpfr_set_si(v.get(), j, MPFR_RNDN);
    mpfr_div_ui(v.get(), v.get(), 64, MPFR_RNDN);
    mpfr_exp2(w.get(), v.get(), MPFR_RNDN);
    EXPECT_EQ(t::Exp2Steps[j], Nearest(w.get())) << j;
  }
  mpfr_const_log2(v.get(), MPFR_RNDN);
  EXPECT_LE(SignificantBits(t::Ln2Hi), 53);
  EXPECT_TRUE(MultipleOf(t::Ln2Hi, -44));
  EXPECT_LE(std::fabs(Rest(v.get(), t::Ln2Hi)), 0x1p-45);
  EXPECT_EQ(t::Ln2Lo, Rest(v.get(), t::Ln2Hi));
  mpfr_div_ui(v.get(), v.get(), 64, MPFR_RNDN);
  EXPECT_LE(SignificantBits(t::ExpStep1), 39);
  EXPECT_LE(std::fabs(t::ExpStep2), 0x1p-47);
  EXPECT_EQ(t::ExpStep2, Rest(v.get(), t::ExpStep1));

  for (int i = 0; i < 128; ++i) {
    const t::LnRow& row = t::LnRows[i];
    EXPECT_LE(SignificantBits(row.c), 13) << i;
    EXPECT_TRUE((i != 0 && i != 127) || row.c == 1) << i;
    // r = m' · c - 1 over the whole row, m' being m or m/2.
    const double scale = i < 64 ? 1 : 0.5;
    for (const double m : {1 + i / 128.0, 1 + (i + 1) / 128.0}) {
      EXPECT_LE(std::fabs(m * scale * row.c - 1), 0x1p-7) << i;
    }
    mpfr_set_d(v.get(), row.c, MPFR_RNDN);
    mpfr_log(v.get(), v.get(), MPFR_RNDN);
    mpfr_neg(v.get(), v.get(), MPFR_RNDN);
    EXPECT_TRUE(MultipleOf(row.hi, -44)) << i;
    EXPECT_LE(std::fabs(Rest(v.get(), row.hi)), 0x1p-45) << i;
    EXPECT_EQ(row.lo, Rest(v.get(), row.hi)) << i;
  }

  mpfr_const_pi(v.get(), MPFR_RNDN);
  mpfr_div_ui(v.get(), v.get(), 2, MPFR_RNDN);
  EXPECT_EQ(t::HalfPiHi, Nearest(v.get()));
  EXPECT_EQ(t::HalfPiLo, Rest(v.get(), t::HalfPiHi));
  EXPECT_LE(SignificantBits(t::HalfPi1), 36);
  EXPECT_LE(SignificantBits(t::HalfPi2), 36);
  EXPECT_LE(std::fabs(Rest(v.get(), t::HalfPi1)), 0x1p-37);
  mpfr_sub_d(v.get(), v.get(), t::HalfPi1, MPFR_RNDN);
  EXPECT_LE(std::fabs(Rest(v.get(), t::HalfPi2)), 0x1p-74);
  mpfr_sub_d(v.get(), v.get(), t::HalfPi2, MPFR_RNDN);
  EXPECT_EQ(t::HalfPi3, Nearest(v.get()));

  for (int i = 0; i <= 16; ++i) {
    mpfr_set_si(v.get(), i, MPFR_RNDN);
    mpfr_div_ui(v.get(), v.get(), 16, MPFR_RNDN);
    mpfr_atan(v.get(), v.get(), MPFR_RNDN);
    EXPECT_EQ(t::ArcTanRows[i].hi, Nearest(v.get())) << i;
    EXPECT_EQ(t::ArcTanRows[i].lo, Rest(v.get(), t::ArcTanRows[i].hi)) << i;
  }
}

struct Estimate {
  const char* name;
  bool (*estimate)(double, double&);
  int (*exact)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
  int bits;
  double from, to;
};

// Every estimate within half its bound, over the ranges plots meet and every row of the
// tables (reals from 2^-128 for ln cover all its rows in every binade).
TEST(StoredFunctions, EstimatesStayWithinHalfTheirBounds) {
  const Estimate estimates[] = {
      {"exp", ExpOfDouble, mpfr_exp, EstimateBits, -87.4, 86.9},
      {"ln", EstimateLn, mpfr_log, EstimateBits, 0, 0},
      {"ln near 1", EstimateLn, mpfr_log, EstimateBits, 0.7, 1.5},
      {"sin", EstimateSin, mpfr_sin, EstimateBits, -10, 10},
      {"sin far", EstimateSin, mpfr_sin, EstimateBits, -131000, 131000},
      {"cos", EstimateCos, mpfr_cos, EstimateBits, -10, 10},
      {"cos far", EstimateCos, mpfr_cos, EstimateBits, -131000, 131000},
      {"arctan", EstimateArcTan, mpfr_atan, ArcTanEstimateBits, -3, 3},
      {"arctan far", EstimateArcTan, mpfr_atan, ArcTanEstimateBits, 0, 0},
  };
  Reals reals(99);
  Big in, exact;
  for (const Estimate& e : estimates) {
    double worst = 0, worst_at = 0;
    long made = 0;
    for (int i = 0; i < 200000; ++i) {
      const Extended real = e.from < e.to ? reals.Uniform(e.from, e.to)
                                          : reals.Next(-128, 126, e.estimate != EstimateLn);
      const double x = static_cast<double>(ToLongDouble(real));
      double estimate = 0;
      if (!e.estimate(x, estimate)) continue;
      ++made;
      mpfr_set_d(in.get(), x, MPFR_RNDN);
      e.exact(exact.get(), in.get(), MPFR_RNDN);
      const double error = RelativeError(estimate, exact.get());
      if (error > worst) {
        worst = error;
        worst_at = x;
      }
    }
    std::printf("%-11s %6ld estimates, largest relative error 2^%.2f at %a\n", e.name, made,
                std::log2(worst), worst_at);
    EXPECT_GT(made, 190000) << e.name;
    EXPECT_LE(worst, std::ldexp(1.0, -e.bits - 1)) << e.name << " at " << worst_at;
  }
}

// The power's exponential of hi + lo, lo anywhere below half a unit of hi.
TEST(StoredFunctions, ExpEstimateOfTwoDoublesStaysWithinHalfItsBound) {
  std::mt19937_64 rng(5);
  Big in, lo_exact, exact;
  double worst = 0;
  for (int i = 0; i < 200000; ++i) {
    const double hi = std::uniform_real_distribution<double>(-87.4, 86.9)(rng);
    const double lo =
        std::ldexp(std::uniform_real_distribution<double>(-0.5, 0.5)(rng), std::ilogb(hi) - 52);
    double estimate = 0;
    ASSERT_TRUE(EstimateExp(hi, lo, estimate));
    mpfr_set_d(in.get(), hi, MPFR_RNDN);
    mpfr_set_d(lo_exact.get(), lo, MPFR_RNDN);
    mpfr_add(in.get(), in.get(), lo_exact.get(), MPFR_RNDN);
    mpfr_exp(exact.get(), in.get(), MPFR_RNDN);
    worst = std::fmax(worst, RelativeError(estimate, exact.get()));
  }
  std::printf("exp(hi + lo): largest relative error 2^%.2f\n", std::log2(worst));
  EXPECT_LE(worst, std::ldexp(1.0, -EstimateBits - 1));
}

}  // namespace

}  // namespace formula::stored
