// SPDX-License-Identifier: MIT
// The software extended type against the coprocessor, bit for bit, where long double is the
// x86 extended format; elsewhere against values worked out by hand.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "formula/extended.h"
#include "formula/number_text.h"
#include "formula/real.h"

namespace formula {

namespace {
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define VEKTARIS_HAVE_X87 1
#else
#define VEKTARIS_HAVE_X87 0
#endif

std::string Show(ExtendedBits b) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016llx", b.sign_exponent,
                static_cast<unsigned long long>(b.significand));
  return text;
}

// Without the coprocessor to compare with, the operand tables go unused.
[[maybe_unused]] SoftExtended Soft(ExtendedBits b) {
  return SoftExtended::FromBits(b);
}

#if VEKTARIS_HAVE_X87
long double Hard(ExtendedBits b) {
  long double x = 0;
  __builtin_memcpy(&x, &b.significand, 8);
  __builtin_memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &b.sign_exponent, 2);
  return x;
}
ExtendedBits BitsOf(long double x) {
  ExtendedBits b;
  __builtin_memcpy(&b.significand, &x, 8);
  __builtin_memcpy(&b.sign_exponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return b;
}

// Runs every operation on both types and counts the differences, reporting the first few.
class Comparison {
 public:
  void Pair(ExtendedBits a, ExtendedBits b, int n) {
    // volatile keeps the compiler from folding or reordering the hardware operations.
    volatile long double ha = Hard(a), hb = Hard(b);
    const SoftExtended sa = Soft(a), sb = Soft(b);
    Same("+", a, b, ha + hb, sa + sb);
    Same("-", a, b, ha - hb, sa - sb);
    Same("*", a, b, ha * hb, sa * sb);
    Same("/", a, b, ha / hb, sa / sb);
    Same("sqrt", a, b, __builtin_sqrtl(ha), SoftSqrt(sa));
    Same("scaleb", a, {0, static_cast<std::uint16_t>(n)}, __builtin_scalbnl(ha, n),
         SoftScaleB(sa, n));
    Same("round", a, b, __builtin_nearbyintl(ha), SoftRoundToIntegral(sa, false));
    Same("trunc", a, b, __builtin_truncl(ha), SoftRoundToIntegral(sa, true));
    const int hard_order = ha < hb ? -1 : ha == hb ? 0 : ha > hb ? 1 : 2;
    Count(hard_order == SoftCompare(sa, sb), "compare", a, b);
    // The engine's integer conversions: truncation below 2^31 in magnitude, rounding
    // within the 32-bit range.
    std::int32_t soft_int = 0;
    const long double h = ha;
    const bool hard_trunc_ok = __builtin_fabsl(h) < 0x1p31L;
    const bool soft_trunc_ok = TruncSoft(sa, soft_int);
    Count(hard_trunc_ok == soft_trunc_ok &&
              (!hard_trunc_ok || static_cast<std::int32_t>(h) == soft_int),
          "trunc32", a, b);
    const long double whole = __builtin_nearbyintl(h);
    const bool hard_round_ok = whole >= -0x1p31L && whole <= 0x1p31L - 1;
    const bool soft_round_ok = RoundSoft(sa, soft_int);
    Count(hard_round_ok == soft_round_ok &&
              (!hard_round_ok || static_cast<std::int32_t>(whole) == soft_int),
          "round32", a, b);
    ++pairs_;
  }

  long pairs() const { return pairs_; }
  int failures() const { return failures_; }

 private:
  // The integer conversions of extended.h on the software type, whichever type Extended is.
  static bool TruncSoft(SoftExtended x, std::int32_t& out) {
    const ExtendedBits b = x.Bits();
    if ((b.sign_exponent & 0x7FFF) >= ExtendedBias + 31) return false;
    if ((b.sign_exponent & 0x7FFF) != 0 && (b.significand >> 63) == 0) return false;
    const int e = (b.sign_exponent & 0x7FFF) - ExtendedBias;
    const auto m = static_cast<std::int64_t>(e < 0 ? 0 : b.significand >> (63 - e));
    out = static_cast<std::int32_t>((b.sign_exponent & 0x8000) != 0 ? -m : m);
    return true;
  }
  static bool RoundSoft(SoftExtended x, std::int32_t& out) {
    const SoftExtended whole = SoftRoundToIntegral(x, false);
    if (!(whole >= SoftExtended(-2147483647 - 1) && whole <= SoftExtended(2147483647))) {
      return false;
    }
    // -2^31 itself rounds to an int32 although it does not truncate to one.
    if (whole == SoftExtended(-2147483647 - 1)) return out = -2147483647 - 1, true;
    return TruncSoft(whole, out);
  }

  void Same(const char* op, ExtendedBits a, ExtendedBits b, long double hard, SoftExtended soft) {
    const ExtendedBits h = BitsOf(hard);
    Count(h == soft.Bits(), op, a, b, Show(h) + " soft " + Show(soft.Bits()));
  }
  void Count(bool same, const char* op, ExtendedBits a, ExtendedBits b,
             const std::string& detail = "") {
    if (same) return;
    if (++failures_ <= 10) {
      ADD_FAILURE() << op << " " << Show(a) << " " << Show(b) << ": hardware " << detail;
    }
  }

  long pairs_ = 0;
  int failures_ = 0;
};
#endif

// Operands the engine and the rounding meet at their edges: the signed zeros, the smallest
// and largest denormals and normal values, the exponent limits of the real type and of the
// extended format, significands that make ties and carries, infinities, quiet and
// signalling NaNs and encodings the coprocessor rejects.
[[maybe_unused]] std::vector<ExtendedBits> HardOperands() {
  const std::uint64_t top = std::uint64_t{1} << 63;
  const std::uint64_t patterns[] = {top,
                                    top | 1,
                                    ~std::uint64_t{0},
                                    ~std::uint64_t{0} - 1,
                                    top | (top >> 1),
                                    top | (std::uint64_t{1} << 23),   // a tie of the real
                                    top | (std::uint64_t{0xFFFFFF}),  // just below one
                                    0xFFFFFFFFFF800000,               // carries at 40 bits
                                    0xAAAAAAAAAAAAAAAA,
                                    0xC90FDAA22168C235};
  const int exponents[] = {1,
                           2,
                           63,
                           64,
                           ExtendedBias - 129,
                           ExtendedBias - 128,
                           ExtendedBias - 1,
                           ExtendedBias,
                           ExtendedBias + 1,
                           ExtendedBias + 30,
                           ExtendedBias + 31,
                           ExtendedBias + 62,
                           ExtendedBias + 126,
                           ExtendedBias + 127,
                           0x7FFD,
                           0x7FFE};
  std::vector<ExtendedBits> out;
  for (const int sign : {0, 0x8000}) {
    for (const std::uint64_t p : patterns) {
      for (const int e : exponents) out.push_back({p, static_cast<std::uint16_t>(sign | e)});
      out.push_back({p >> 1, static_cast<std::uint16_t>(sign)});   // denormals
      out.push_back({p >> 40, static_cast<std::uint16_t>(sign)});  // tiny denormals
    }
    const auto s = static_cast<std::uint16_t>(sign);
    out.push_back({0, s});                                                      // zero
    out.push_back({1, s});                                                      // smallest denormal
    out.push_back({top, static_cast<std::uint16_t>(s | 0x7FFF)});               // infinity
    out.push_back({top | (top >> 1), static_cast<std::uint16_t>(s | 0x7FFF)});  // quiet NaN
    out.push_back({top | 12345, static_cast<std::uint16_t>(s | 0x7FFF)});       // signalling
    out.push_back({~std::uint64_t{0}, static_cast<std::uint16_t>(s | 0x7FFF)});
    out.push_back({top | 1, s});                                              // pseudo-denormal
    out.push_back({top >> 1, static_cast<std::uint16_t>(s | ExtendedBias)});  // unnormal
    out.push_back({0, static_cast<std::uint16_t>(s | 0x7FFF)});               // pseudo-infinity
    out.push_back({top >> 1, static_cast<std::uint16_t>(s | 0x7FFF)});        // pseudo-NaN
    // Whole numbers and halves around the integer conversions.
    for (const int v : {1, 2, 3, 5, 1000, 2147483647, -2147483647 - 1}) {
      const ExtendedBits w = ToBits(FromInt32(v));
      out.push_back({w.significand, static_cast<std::uint16_t>(w.sign_exponent ^ sign)});
      out.push_back({w.significand | (top >> ((w.sign_exponent & 0x7FFF) - ExtendedBias + 1)),
                     static_cast<std::uint16_t>(w.sign_exponent ^ sign)});  // v + 1/2
    }
  }
  return out;
}

TEST(SoftExtended, AgreesWithTheCoprocessorOnHardOperands) {
#if VEKTARIS_HAVE_X87
  const std::vector<ExtendedBits> operands = HardOperands();
  Comparison compare;
  for (const ExtendedBits& a : operands) {
    for (const ExtendedBits& b : operands) compare.Pair(a, b, (b.sign_exponent & 0x3F) - 32);
  }
  // A sum whose smaller term sits at every distance below the larger: exact ties, just
  // above and just below them, and carries into the next power of two.
  const std::uint64_t top = std::uint64_t{1} << 63;
  for (int distance = 0; distance <= 140; ++distance) {
    for (const std::uint64_t big : {top, top | 1, ~std::uint64_t{0}}) {
      for (const std::uint64_t small : {top, top | 1, ~std::uint64_t{0}}) {
        for (const int e : {ExtendedBias, 200, 0x7FFE}) {
          if (e - distance < 1) continue;
          const ExtendedBits a{big, static_cast<std::uint16_t>(e)};
          compare.Pair(a, {small, static_cast<std::uint16_t>(e - distance)}, distance);
          compare.Pair(a, {small, static_cast<std::uint16_t>(0x8000 | (e - distance))}, -distance);
        }
      }
    }
  }
  EXPECT_EQ(compare.failures(), 0) << "of " << compare.pairs() << " pairs";
#else
  GTEST_SKIP() << "no x87 extended long double to compare with";
#endif
}

TEST(SoftExtended, AgreesWithTheCoprocessorOnRandomOperands) {
#if VEKTARIS_HAVE_X87
  // Fixed seeds, so that every run compares the same operands. Four kinds of operands:
  // any bits at all; normal values of nearby exponents, where sums cancel and round; sparse
  // significands, whose products and quotients are often exact or exact ties; and exponents
  // at the ends of the range, where results overflow or become denormal.
  std::mt19937_64 random(20261224);
  Comparison compare;
#ifdef __OPTIMIZE__
  constexpr int PerKind = 400000;  // two million pairs
#else
  // Unoptimised (the sanitizer build) the software arithmetic is ten times slower; a tenth
  // of the operands still finds a wrong case of any kind above.
  constexpr int PerKind = 40000;
#endif
  const std::uint64_t top = std::uint64_t{1} << 63;
  const auto sparse = [&random, top] {
    std::uint64_t s = top;
    for (int k = static_cast<int>(random() % 4); k > 0; --k)
      s |= std::uint64_t{1} << (random() % 63);
    return s;
  };
  for (int i = 0; i < PerKind; ++i) {
    const int n = static_cast<int>(random() % 300) - 150;
    {  // any bits
      const ExtendedBits a{random(), static_cast<std::uint16_t>(random())};
      const ExtendedBits b{random(), static_cast<std::uint16_t>(random())};
      compare.Pair(a, b, n * 120);
    }
    {  // nearby exponents
      const auto e = static_cast<int>(random() % 0x7FFE) + 1;
      const int d = static_cast<int>(random() % 140) - 70;
      const int f = std::clamp(e + d, 1, 0x7FFE);
      const auto sa = static_cast<std::uint16_t>((random() & 1) << 15);
      const auto sb = static_cast<std::uint16_t>((random() & 1) << 15);
      compare.Pair({random() | top, static_cast<std::uint16_t>(sa | e)},
                   {random() | top, static_cast<std::uint16_t>(sb | f)}, n);
    }
    {  // sparse significands
      const auto e = static_cast<int>(random() % 200) + ExtendedBias - 100;
      const auto f = static_cast<int>(random() % 200) + ExtendedBias - 100;
      compare.Pair({sparse(), static_cast<std::uint16_t>(e)},
                   {sparse(), static_cast<std::uint16_t>(((random() & 1) << 15) | f)}, n);
    }
    {  // the ends of the range
      const auto low = static_cast<int>(random() % 64);
      const auto high = 0x7FFE - static_cast<int>(random() % 64);
      const std::uint64_t s = random();
      const bool denormal = (random() & 3) == 0;
      const ExtendedBits a{denormal ? s >> 1 : s | top,
                           static_cast<std::uint16_t>(denormal ? 0 : low)};
      const ExtendedBits b{
          random() | top,
          static_cast<std::uint16_t>(
              (random() & 1) != 0 ? high : ExtendedBias + static_cast<int>(random() % 64) - 32)};
      compare.Pair(a, b, n * 100);
      compare.Pair(b, a, -n * 100);
    }
  }
  EXPECT_EQ(compare.failures(), 0) << "of " << compare.pairs() << " pairs";
  std::printf("[          ] %ld operand pairs compared\n", compare.pairs());
#else
  GTEST_SKIP() << "no x87 extended long double to compare with";
#endif
}

// The same bits on every machine, worked out by hand.
TEST(SoftExtended, KnownResults) {
  struct Case {
    const char* what;
    SoftExtended got;
    ExtendedBits expected;
  };
  const std::uint64_t top = std::uint64_t{1} << 63;
  const SoftExtended one = 1, three = 3, ten = 10;
  const SoftExtended max = SoftExtended::FromBits({~std::uint64_t{0}, 0x7FFE});
  const SoftExtended min_normal = SoftExtended::FromBits({top, 1});
  const Case cases[] = {
      {"1/3", one / three, {0xAAAAAAAAAAAAAAAB, 0x3FFD}},
      {"1/10", one / ten, {0xCCCCCCCCCCCCCCCD, 0x3FFB}},
      {"sqrt 2", SoftSqrt(2), {0xB504F333F9DE6484, 0x3FFF}},
      {"1 + 2^-64 ties to even", one + SoftScaleB(one, -64), {top, 0x3FFF}},
      {"1 + 3*2^-64 ties to even", one + SoftScaleB(three, -64), {top | 2, 0x3FFF}},
      {"max + half an ulp overflows", max + SoftScaleB(one, 16383 - 64), {top, 0x7FFF}},
      {"min normal / 2 is a denormal", min_normal / 2, {top >> 1, 0}},
      {"smallest denormal / 2 ties to 0", SoftExtended::FromBits({1, 0}) / 2, {0, 0}},
      {"3 * smallest denormal / 2 ties to 2", SoftExtended::FromBits({3, 0}) / 2, {2, 0}},
      {"1 - 1 is +0", one - one, {0, 0}},
      {"-0 - 0 is -0", -SoftExtended() - SoftExtended(), {0, 0x8000}},
      {"-0 * 5", -SoftExtended() * 5, {0, 0x8000}},
      {"sqrt -0", SoftSqrt(-SoftExtended()), {0, 0x8000}},
      {"sqrt -1", SoftSqrt(-1), {top | (top >> 1), 0xFFFF}},
      {"inf - inf",
       SoftExtended::FromBits({top, 0x7FFF}) - SoftExtended::FromBits({top, 0x7FFF}),
       {top | (top >> 1), 0xFFFF}},
      {"1 / 0", one / SoftExtended(), {top, 0x7FFF}},
      {"double 0.1", SoftExtended(0.1), {0xCCCCCCCCCCCCD000, 0x3FFB}},
      {"double denormal", SoftExtended(4.9406564584124654e-324), {top, 0x3FFF - 1074}},
      {"round 2.5", SoftRoundToIntegral(2.5, false), {top, 0x4000}},
      {"round -0.5", SoftRoundToIntegral(-0.5, false), {0, 0x8000}},
      {"trunc -2.75", SoftRoundToIntegral(-2.75, true), {top, 0xC000}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(c.got.Bits()), Show(c.expected)) << c.what;
  }
  EXPECT_TRUE(SoftCompare(-SoftExtended(), SoftExtended()) == 0);
  EXPECT_EQ(SoftCompare(SoftSqrt(-1), SoftSqrt(-1)), 2);  // a NaN equals nothing
  EXPECT_FALSE(SoftSqrt(-1) == SoftSqrt(-1));
  EXPECT_FALSE(SoftSqrt(-1) <= one);
  EXPECT_FALSE(SoftSqrt(-1) >= one);
}

TEST(Extended, ExponentSignificandAndIntegers) {
  struct Case {
    Extended value;
    int exponent;
    std::uint64_t significand;
  };
  const std::uint64_t top = std::uint64_t{1} << 63;
  const Case cases[] = {
      {1, 0, top},
      {-3, 1, top | (top >> 1)},
      {0.75, -1, top | (top >> 1)},
      {ExtendedMinNormal(), -16382, top},
      {ExtendedDenormMin(), -16445, top},
      {FromBits(3, 0), -16444, top | (top >> 1)},
      {ExtendedMax(), 16383, ~std::uint64_t{0}},
      {Extended(), ExponentOfZero, 0},
      {ExtendedInfinity(), ExponentOfNonFinite, top},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExponentOf(c.value), c.exponent) << Show(ToBits(c.value));
    EXPECT_EQ(SignificandOf(c.value), c.significand) << Show(ToBits(c.value));
  }
  EXPECT_TRUE(IsNaN(ExtendedNaN()));
  EXPECT_FALSE(IsNaN(ExtendedInfinity()));
  EXPECT_TRUE(IsInf(-ExtendedInfinity()));
  EXPECT_FALSE(IsFinite(ExtendedNaN()));
  EXPECT_TRUE(SignBit(-Extended()));
  EXPECT_EQ(ToBits(Abs(Extended(-2))), ToBits(Extended(2)));
  EXPECT_EQ(ToBits(CopySign(Extended(2), -Extended())), ToBits(Extended(-2)));
  EXPECT_EQ(ToBits(FromUint64(~std::uint64_t{0})), (ExtendedBits{~std::uint64_t{0}, 0x403E}));
  EXPECT_EQ(ToBits(FromInt64(INT64_MIN)), (ExtendedBits{top, 0xC03E}));
  EXPECT_EQ(ToBits(ScaleB(3, -16446)), ToBits(FromBits(2, 0)));  // 1.5 denormal units: even
  EXPECT_EQ(ToBits(ScaleB(1, 20000)), ToBits(ExtendedInfinity()));

  // The engine's integer conversions, with the cases that decide between fault and value.
  struct IntCase {
    Extended value;
    bool trunc_ok;
    std::int32_t trunc;
    bool round_ok;
    std::int32_t round;
  };
  const IntCase ints[] = {
      {2.5, true, 2, true, 2},
      {-3.5, true, -3, true, -4},
      {2147483647.5, true, 2147483647, false, 0},
      {-2147483648.0, false, 0, true, -2147483647 - 1},
      {-2147483648.5, false, 0, true, -2147483647 - 1},
      {-2147483649.0, false, 0, false, 0},
      {FromBits(std::uint64_t{1} << 62, ExtendedBias), false, 0, false, 0},  // unnormal
      {ExtendedNaN(), false, 0, false, 0},
      {ExtendedInfinity(), false, 0, false, 0},
      {ExtendedDenormMin(), true, 0, true, 0},
  };
  for (const IntCase& c : ints) {
    std::int32_t out = 12345;
    EXPECT_EQ(TruncToInt32(c.value, out), c.trunc_ok) << Show(ToBits(c.value));
    if (c.trunc_ok) {
      EXPECT_EQ(out, c.trunc) << Show(ToBits(c.value));
    }
    EXPECT_EQ(RoundToInt32(c.value, out), c.round_ok) << Show(ToBits(c.value));
    if (c.round_ok) {
      EXPECT_EQ(out, c.round) << Show(ToBits(c.value));
    }
  }
}

TEST(Extended, ComposeRoundedRoundsOnceAtEveryRange) {
  const std::uint64_t top = std::uint64_t{1} << 63;
  // Just above a tie: a second rounding after the denormal shift would go wrong.
  EXPECT_EQ(ToBits(ComposeRounded(false, -16445 - 1, top, 1)), (ExtendedBits{1, 0}));
  EXPECT_EQ(ToBits(ComposeRounded(false, -16445 - 1, top, 0)), (ExtendedBits{0, 0}));
  EXPECT_EQ(ToBits(ComposeRounded(true, 0, ~std::uint64_t{0}, top)), (ExtendedBits{top, 0xC000}));
  EXPECT_EQ(ToBits(ComposeRounded(false, 16384, top, 0)), ToBits(ExtendedInfinity()));
  EXPECT_EQ(ToBits(ComposeRounded(false, -100000, top, 0)), (ExtendedBits{0, 0}));
}

TEST(Extended, LongDoubleRoundTrip) {
  // Extended values, a denormal and a huge one among them: long double holds each exactly on
  // every machine (it is the extended format itself, or wider), and each comes back the same.
  const ExtendedBits values[] = {
      {0, 0}, {0xC000000000000000, 0xBFFF}, {0x0123456789ABCDEF, 0}, {0xF123456789ABCDEF, 0x7F00}};
  for (const ExtendedBits& b : values) {
    const long double v = ToLongDouble(FromBits(b.significand, b.sign_exponent));
    EXPECT_EQ(ToBits(FromLongDouble(v)), b) << Show(b);
  }
}

// Decimal text against the C library's correctly rounded reading, where long double is the
// extended format: random digit strings of every length and exponent, and the hardest
// cases, decimals just beside a halfway point.
TEST(DecimalToExtended, MatchesACorrectlyRoundedReading) {
  struct Case {
    const char* text;
    ExtendedBits expected;
  };
  const std::uint64_t top = std::uint64_t{1} << 63;
  const Case cases[] = {
      {"0.1", {0xCCCCCCCCCCCCCCCD, 0x3FFB}},
      {"1", {top, 0x3FFF}},
      {"-2.5E-1", {top, 0xBFFD}},
      {"1.00000000000000000005421010862427522170037264004349708557128906250", {top, 0x3FFF}},
      {"1.000000000000000000054210108624275221700372640043497085571289062501", {top | 1, 0x3FFF}},
      {"1.000000000000000000162630325872825665101117920130491256713867187500", {top | 2, 0x3FFF}},
      {"1.1897314953572317650E4932", {~std::uint64_t{0}, 0x7FFE}},
      {"1.18973149535723176515E4932", {top, 0x7FFF}},  // beyond the tie above max: infinite
      {"3.64519953188247460253E-4951", {1, 0}},
      {"1.8E-4951", {0, 0}},
      {"1.9E-4951", {1, 0}},
      {"-0.000", {0, 0x8000}},
      {"1E99999999999999", {top, 0x7FFF}},
      {"1E-99999999999999", {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(ToBits(DecimalToExtended(c.text))), Show(c.expected)) << c.text;
  }
  EXPECT_EQ(ToBits(DecimalToExtended("00000000000000000000000000000000000123.450000000000000E-2")),
            ToBits(DecimalToExtended("1.2345")));
#if VEKTARIS_HAVE_X87
  std::mt19937_64 random(4998);
  int failures = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text = (random() & 1) != 0 ? "-" : "";
    const int digits = 1 + static_cast<int>(random() % 40);
    const int point = static_cast<int>(random() % (digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    // Exponents across the whole range, most near the real type's.
    const int exponent = (random() & 3) == 0 ? static_cast<int>(random() % 9900) - 4950
                                             : static_cast<int>(random() % 100) - 50;
    text += 'E';
    text += std::to_string(exponent);
    const ExtendedBits expected = BitsOf(std::strtold(text.c_str(), nullptr));
    const ExtendedBits got = ToBits(DecimalToExtended(text));
    if (!(got == expected) && ++failures <= 10) {
      ADD_FAILURE() << text << ": " << Show(got) << " strtold " << Show(expected);
    }
  }
  EXPECT_EQ(failures, 0);
#endif
}

TEST(DecimalToExtended, ShorterSignificandsRoundOnceToo) {
  // 1 + 2^-40 + 2^-70 is just above the halfway point between two reals; 1 + 2^-40 is the
  // tie itself, which goes to the even neighbour 1.
  EXPECT_EQ(
      ToBits(DecimalToExtended("1.00000000000090949470177292823791503906250084703294725430", 40)),
      ToBits(1 + ScaleB(1, -39)));
  EXPECT_EQ(ToBits(DecimalToExtended("1.0000000000009094947017729282379150390625", 40)),
            ToBits(Extended(1)));
  EXPECT_EQ(ToBits(DecimalToExtended("1.9999999999999999", 40)), ToBits(Extended(2)));
}

#if VEKTARIS_HAVE_X87
// The characters of a real against printf's exact expansion of the same binary value, for
// reals of every magnitude and every number of decimals the program asks for.
TEST(FormatReal, MatchesTheExactExpansion) {
  std::mt19937_64 random(1738);
  int failures = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t significand =
        (random() | (std::uint64_t{1} << 63)) & ~std::uint64_t{0xFFFFFF};
    const int exponent = static_cast<int>(random() % 254) - 127;
    const Real value = ScaleB(
        FromBits(significand, static_cast<std::uint16_t>(((random() & 1) << 15) | ExtendedBias)),
        exponent);
    const int decimals = static_cast<int>(random() % 12);
    char expected[512];
    std::snprintf(expected, sizeof expected, "%.*Lf", decimals, ToLongDouble(value));
    std::string want = expected;
    if (want[0] == '-' && want.find_first_not_of("-0.") == std::string::npos) want.erase(0, 1);
    const std::string got = FormatReal(value, 1, decimals);
    if (got != want && ++failures <= 10) ADD_FAILURE() << got << " printf " << want;
  }
  EXPECT_EQ(failures, 0);
}
#endif
}  // namespace

}  // namespace formula
