// SPDX-License-Identifier: MIT
// The elementary functions against MPFR: the error of every result in units in the last
// place of the 64-bit significand, measured against the exact value (MPFR at 192 bits), on
// tables of hard arguments and on random arguments over the whole range. (What needs no
// MPFR is in elementary_test.cpp.)
#include "formula/elementary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <mpfr.h>

#include "formula/elementary_tables.h"
#include "tests/formula/mpfr_number.h"

namespace formula::elementary {

namespace {

using test_support::ExactPrecision;
// What the functions promise is one unit; what they reach is barely above half of one.
constexpr double Allowed = 0.52;

using Big = test_support::MpfrNumber;

void SetExact(mpfr_ptr out, Extended x) {
  if (x == 0) {
    mpfr_set_zero(out, SignBit(x) ? -1 : 1);
    return;
  }
  mpfr_set_ui_2exp(out, static_cast<unsigned long>(SignificandOf(x)), ExponentOf(x) - 63,
                   MPFR_RNDN);
  if (SignBit(x)) mpfr_neg(out, out, MPFR_RNDN);
}

// A finite MPFR value rounded to the extended type (normal range).
Extended ToExtended(mpfr_ptr v) {
  if (mpfr_zero_p(v)) return 0;
  Big r(64);
  mpfr_set(r.get(), v, MPFR_RNDN);
  mpz_t m;
  mpz_init(m);
  const mpfr_exp_t e = mpfr_get_z_2exp(m, r.get());
  const bool negative = mpz_sgn(m) < 0;
  mpz_abs(m, m);
  const Extended x = ScaleB(FromUint64(mpz_get_ui(m)), static_cast<int>(e));
  mpz_clear(m);
  return negative ? -x : x;
}

// |got - exact| in units of the last place of the exact value's extended neighbourhood.
double UlpError(Extended got, mpfr_ptr exact) {
  if (!IsFinite(got)) return INFINITY;
  if (mpfr_zero_p(exact)) return got == 0 ? 0 : INFINITY;
  long e = mpfr_get_exp(exact) - 1;  // 2^e <= |exact| < 2^(e+1)
  if (e < -16382) e = -16382;
  Big d;
  SetExact(d.get(), got);
  mpfr_sub(d.get(), d.get(), exact, MPFR_RNDN);
  mpfr_mul_2si(d.get(), d.get(), 63 - e, MPFR_RNDN);
  return std::fabs(mpfr_get_d(d.get(), MPFR_RNDN));
}

using Ours = Extended (*)(Extended);
using Theirs = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

struct Function {
  const char* name;
  Ours ours;
  Theirs theirs;
};
const Function Sine{"sin", Sin, mpfr_sin};
const Function Cosine{"cos", Cos, mpfr_cos};
const Function Arctangent{"arctan", ArcTan, mpfr_atan};
const Function Exponential{"exp", Exp, mpfr_exp};
const Function Logarithm{"ln", Ln, mpfr_log};

// The largest error over a set of arguments, and how many results were not the correctly
// rounded one.
struct Measure {
  double worst = 0;
  Extended worst_argument = 0;
  long not_nearest = 0;
  long count = 0;

  void Add(const Function& f, Extended x) {
    Big in, exact;
    SetExact(in.get(), x);
    f.theirs(exact.get(), in.get(), MPFR_RNDN);
    const Extended got = f.ours(x);
    const double error = UlpError(got, exact.get());
    ++count;
    if (error > 0.5) ++not_nearest;
    if (error > worst) {
      worst = error;
      worst_argument = x;
    }
  }
  void Report(const Function& f, const char* what) const {
    std::printf("%-7s %-28s %8ld arguments: largest error %.4f ulp at %La, %ld not nearest\n",
                f.name, what, count, worst, ToLongDouble(worst_argument), not_nearest);
    EXPECT_GT(count, 0);
    EXPECT_LE(worst, Allowed) << f.name << " " << what << " at " << ToLongDouble(worst_argument);
  }
};

Extended Compose(bool negative, int exponent, std::uint64_t significand) {
  return FromBits(significand | std::uint64_t{1} << 63,
                  static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponent + ExtendedBias)));
}

// Random extended numbers with binary exponents in [low, high]; `real_only` keeps the 40
// significand bits that a stored real has.
class Arguments {
 public:
  explicit Arguments(std::uint64_t seed) : rng_(seed) {}
  Extended Next(int low, int high, bool allow_negative, bool real_only = false) {
    std::uint64_t significand = rng_();
    if (real_only) significand &= ~std::uint64_t{0} << 24;
    const int e = std::uniform_int_distribution<int>(low, high)(rng_);
    const bool negative = allow_negative && (rng_() & 1) != 0;
    if (e < 1 - ExtendedBias) {  // a denormal: the significand shifted right
      const int shift = 1 - ExtendedBias - e;
      return FromBits((significand | std::uint64_t{1} << 63) >> shift, negative ? 0x8000 : 0);
    }
    return Compose(negative, e, significand);
  }
  // Uniform in [low, high), with random bits below the double's precision too. (Each draw
  // its own statement: the order of two draws in one expression is unspecified.)
  Extended Uniform(double low, double high) {
    const Extended coarse = std::uniform_real_distribution<double>(low, high)(rng_);
    const Extended fine = ScaleB(FromUint64(rng_() >> 11), -53 - 52);
    return coarse + fine * Extended(high - low);
  }

 private:
  std::mt19937_64 rng_;
};

// ---- the tables --------------------------------------------------------------------------

void ExpectRounded(Extended got, mpfr_ptr exact, const std::string& what) {
  EXPECT_EQ(ToBits(got), ToBits(ToExtended(exact))) << what;
}

// hi is the value rounded, lo the rest rounded.
void ExpectPair(const elementary_tables::Pair& pair, mpfr_ptr exact, const std::string& what) {
  ExpectRounded(pair.hi, exact, what + " hi");
  Big rest;
  Big hi;
  SetExact(hi.get(), pair.hi);
  mpfr_sub(rest.get(), exact, hi.get(), MPFR_RNDN);
  ExpectRounded(pair.lo, rest.get(), what + " lo");
}

TEST(ElementaryTables, AreTheRoundedValues) {
  namespace t = elementary_tables;
  Big v, w, pi;
  mpfr_const_pi(pi.get(), MPFR_RNDN);
  for (int j = 0; j < 64; ++j) {
    mpfr_set_si(v.get(), j, MPFR_RNDN);
    mpfr_div_ui(v.get(), v.get(), 64, MPFR_RNDN);
    mpfr_exp2(v.get(), v.get(), MPFR_RNDN);
    ExpectPair(t::ExpTable[j], v.get(), "2^(" + std::to_string(j) + "/64)");
  }
  for (int j = 0; j <= 64; ++j) {
    mpfr_set_si(v.get(), j, MPFR_RNDN);
    mpfr_div_ui(v.get(), v.get(), 64, MPFR_RNDN);
    mpfr_atan(v.get(), v.get(), MPFR_RNDN);
    ExpectPair(t::AtanTable[j], v.get(), "arctan(" + std::to_string(j) + "/64)");
  }
  for (int j = t::LnTableFirst; j <= 64; ++j) {
    const Extended inverse = t::LnInverse[j - t::LnTableFirst];
    // Within 2^-33 of 1/(1 + j/128), and a 32-bit number.
    EXPECT_EQ(SignificandOf(inverse) & 0xFFFFFFFF, 0u) << j;
    const Extended f = 1 + ScaleB(Extended(j), -7);
    EXPECT_LT(Abs(inverse * f - 1), 0x1p-32) << j;
    SetExact(v.get(), inverse);
    mpfr_log(v.get(), v.get(), MPFR_RNDN);
    mpfr_neg(v.get(), v.get(), MPFR_RNDN);
    ExpectPair(t::LnOfInverse[j - t::LnTableFirst], v.get(), "-ln inverse " + std::to_string(j));
  }
  mpfr_div_2ui(v.get(), pi.get(), 1, MPFR_RNDN);
  ExpectPair(t::HalfPi, v.get(), "pi/2");
  // The four parts of π/2: short enough for exact products, and together π/2.
  Big sum(512), exact(512);
  mpfr_const_pi(exact.get(), MPFR_RNDN);
  mpfr_div_2ui(exact.get(), exact.get(), 1, MPFR_RNDN);
  mpfr_set_zero(sum.get(), 1);
  for (int i = 0; i < 4; ++i) {
    if (i < 3) {
      EXPECT_EQ(SignificandOf(t::HalfPiParts[i]) & 0x3FFFF, 0u) << i;
    }
    SetExact(w.get(), t::HalfPiParts[i]);
    mpfr_add(sum.get(), sum.get(), w.get(), MPFR_RNDN);
  }
  mpfr_sub(sum.get(), sum.get(), exact.get(), MPFR_RNDN);
  EXPECT_LT(mpfr_get_exp(sum.get()), -190);
  // Every word of 2/π.
  const mpfr_prec_t bits = 32 * t::TwoOverPiWordCount + 64;
  Big two_over_pi(bits), word(bits);
  mpfr_const_pi(two_over_pi.get(), MPFR_RNDN);
  mpfr_ui_div(two_over_pi.get(), 2, two_over_pi.get(), MPFR_RNDN);
  for (int i = 0; i < t::TwoOverPiWordCount; ++i) {
    mpfr_mul_2ui(two_over_pi.get(), two_over_pi.get(), 32, MPFR_RNDN);
    mpfr_floor(word.get(), two_over_pi.get());
    ASSERT_EQ(mpfr_get_ui(word.get(), MPFR_RNDN), t::TwoOverPiBits[i]) << "word " << i;
    mpfr_sub(two_over_pi.get(), two_over_pi.get(), word.get(), MPFR_RNDN);
  }
  mpfr_set(v.get(), pi.get(), MPFR_RNDN);
  ExpectRounded(ExtendedPi(), v.get(), "pi");
  mpfr_ui_div(v.get(), 2, pi.get(), MPFR_RNDN);
  ExpectRounded(t::TwoOverPi, v.get(), "2/pi");
  // ln 2 and ln 2/64 as a short high part and the rest.
  Big ln2;
  mpfr_const_log2(ln2.get(), MPFR_RNDN);
  for (const auto& [high, low, shift, bits] :
       {std::tuple{t::Ln2High, t::Ln2Low, 0, 49}, {t::Ln2Over64High, t::Ln2Over64Low, 6, 43}}) {
    mpfr_div_2ui(v.get(), ln2.get(), shift, MPFR_RNDN);
    Big h(bits);
    mpfr_set(h.get(), v.get(), MPFR_RNDN);
    ExpectRounded(high, h.get(), "ln 2 high part");
    mpfr_sub(v.get(), v.get(), h.get(), MPFR_RNDN);
    ExpectRounded(low, v.get(), "ln 2 low part");
  }
  mpfr_ui_div(v.get(), 64, ln2.get(), MPFR_RNDN);
  ExpectRounded(t::SixtyFourOverLn2, v.get(), "64/ln 2");
  mpfr_set_si(v.get(), -1, MPFR_RNDN);
  mpfr_div_ui(v.get(), v.get(), 6, MPFR_RNDN);
  ExpectPair(t::MinusOneSixth, v.get(), "-1/6");
  mpfr_set_ui(v.get(), 1, MPFR_RNDN);
  mpfr_div_ui(v.get(), v.get(), 24, MPFR_RNDN);
  ExpectPair(t::OneTwentyFourth, v.get(), "1/24");
  // The series: 1/k!, (-1)^(k+1)/k, (-1)^k/(2k+1), (-1)^k/(2k+1)!, (-1)^k/(2k)!.
  const auto series = [&v, &w](const Extended* c, int count, int first, auto numerator,
                               auto denominator, const char* what) {
    for (int i = 0; i < count; ++i) {
      const int k = first + i;
      mpfr_set_si(v.get(), numerator(k), MPFR_RNDN);
      denominator(w.get(), k);
      mpfr_div(v.get(), v.get(), w.get(), MPFR_RNDN);
      ExpectRounded(c[i], v.get(), std::string(what) + " " + std::to_string(k));
    }
  };
  const auto one = [](int) { return 1; };
  const auto alternating = [](int k) { return k % 2 == 0 ? 1 : -1; };
  // n! for n = scale · k + offset
  const auto factorial = [](int scale, int offset) {
    return [scale, offset](mpfr_ptr out, int k) {
      mpfr_fac_ui(out, static_cast<unsigned long>(scale * k + offset), MPFR_RNDN);
    };
  };
  series(t::ExpCoefficients, 6, 2, one, factorial(1, 0), "exp");
  series(
      t::LnCoefficients, 7, 3, [](int k) { return k % 2 == 0 ? -1 : 1; },
      [](mpfr_ptr out, int k) { mpfr_set_si(out, k, MPFR_RNDN); }, "ln");
  series(
      t::AtanCoefficients, 6, 1, alternating,
      [](mpfr_ptr out, int k) { mpfr_set_si(out, 2 * k + 1, MPFR_RNDN); }, "arctan");
  series(t::SinCoefficients, 9, 2, alternating, factorial(2, 1), "sin");
  series(t::CosCoefficients, 10, 2, alternating, factorial(2, 0), "cos");
}

// ---- hard arguments ------------------------------------------------------------------------

// The extended numbers on both sides of k · π/2, and a few units further out.
void AddNearQuarterTurns(Measure& m, const Function& f, mpfr_ptr k) {
  Big x;
  mpfr_const_pi(x.get(), MPFR_RNDN);
  mpfr_mul(x.get(), x.get(), k, MPFR_RNDN);
  mpfr_div_2ui(x.get(), x.get(), 1, MPFR_RNDN);
  const Extended nearest = ToExtended(x.get());
  const int e = ExponentOf(nearest);
  for (int step = -3; step <= 3; ++step) {
    const Extended a = nearest + ScaleB(Extended(step), e - 63);
    m.Add(f, a);
    m.Add(f, -a);
  }
}

// The significand M in [2^(bits-1), 2^bits) that brings M · 2^(e-bits+1) · 2/π closest to a
// whole number, from the continued fraction of the fractional part of 2^(e-bits+1) · 2/π:
// the best approximations are multiples of its convergents and intermediate fractions.
Extended ClosestToQuarterTurn(int e, int bits) {
  const mpfr_prec_t precision = e + 4 * 64 + 64;
  Big alpha(precision), t(precision), best(precision), distance(precision);
  mpfr_const_pi(alpha.get(), MPFR_RNDN);
  mpfr_ui_div(alpha.get(), 2, alpha.get(), MPFR_RNDN);
  mpfr_mul_2si(alpha.get(), alpha.get(), e - bits + 1, MPFR_RNDN);
  mpfr_frac(alpha.get(), alpha.get(), MPFR_RNDN);
  using Wide = unsigned __int128;
  const Wide low = Wide{1} << (bits - 1);
  const Wide high = Wide{1} << bits;
  Wide best_m = 0;
  mpfr_set_ui(best.get(), 1, MPFR_RNDN);
  const auto consider = [&](Wide q) {
    if (q == 0 || q >= high) return;
    const Wide m = (low + q - 1) / q * q;
    if (m >= high) return;
    // distance of m · alpha from the nearest whole number
    mpfr_set_ui(t.get(), static_cast<unsigned long>(m >> 64), MPFR_RNDN);
    mpfr_mul_2ui(t.get(), t.get(), 64, MPFR_RNDN);
    mpfr_add_ui(t.get(), t.get(), static_cast<unsigned long>(m), MPFR_RNDN);
    mpfr_mul(t.get(), t.get(), alpha.get(), MPFR_RNDN);
    mpfr_frac(t.get(), t.get(), MPFR_RNDN);
    mpfr_ui_sub(distance.get(), 1, t.get(), MPFR_RNDN);
    if (mpfr_cmp(distance.get(), t.get()) > 0) mpfr_set(distance.get(), t.get(), MPFR_RNDN);
    if (mpfr_cmp(distance.get(), best.get()) < 0) {
      mpfr_set(best.get(), distance.get(), MPFR_RNDN);
      best_m = m;
    }
  };
  Wide q_prev = 0, q = 1;  // denominators of the convergents
  Big rest(precision);
  mpfr_set(rest.get(), alpha.get(), MPFR_RNDN);
  while (q < high && !mpfr_zero_p(rest.get())) {
    mpfr_ui_div(rest.get(), 1, rest.get(), MPFR_RNDN);
    Big whole(precision);
    mpfr_floor(whole.get(), rest.get());
    mpfr_sub(rest.get(), rest.get(), whole.get(), MPFR_RNDN);
    if (mpfr_cmp_d(whole.get(), 0x1p64) >= 0) break;
    const auto a = static_cast<Wide>(mpfr_get_ui(whole.get(), MPFR_RNDZ));
    // intermediate fractions q_prev + t·q, the last ones being the closest
    for (Wide s = a > 64 ? a - 64 : 1; s < a; ++s) consider(q_prev + s * q);
    const Wide next = a * q + q_prev;
    q_prev = q;
    q = next;
    consider(q_prev);
    consider(q);
  }
  const auto m = static_cast<std::uint64_t>(best_m) << (64 - bits);
  return Compose(false, e, m);
}

TEST(Elementary, SinAndCosNearMultiplesOfHalfPi) {
  for (const Function* f : {&Sine, &Cosine}) {
    Measure m;
    Big k;
    for (long i = 1; i <= 2000; ++i) {
      mpfr_set_si(k.get(), i, MPFR_RNDN);
      AddNearQuarterTurns(m, *f, k.get());
    }
    for (int e = 11; e <= 16380; e += e < 200 ? 1 : 37) {
      mpfr_set_ui_2exp(k.get(), 1, e, MPFR_RNDN);
      mpfr_add_ui(k.get(), k.get(), 1, MPFR_RNDN);
      AddNearQuarterTurns(m, *f, k.get());
    }
    m.Report(*f, "near k*pi/2");
  }
}

// The arguments closest to a multiple of π/2 for each binary exponent, the reductions that
// cancel the most: with the 40 significand bits of a stored real over its whole range, and
// with all 64 bits for sampled exponents up to the largest.
TEST(Elementary, SinAndCosOfTheHardestReductions) {
  std::vector<Extended> hardest;
  for (int e = 1; e <= 127; ++e) hardest.push_back(ClosestToQuarterTurn(e, 40));
  for (int e = 1; e <= 16383; e += e < 300 ? 1 : 173)
    hardest.push_back(ClosestToQuarterTurn(e, 64));
  hardest.push_back(ClosestToQuarterTurn(16383, 64));
  // The double closest to a multiple of π/2, 6381956970095103 · 2^797; the search finds it.
  hardest.push_back(ClosestToQuarterTurn(849, 53));
  EXPECT_EQ(ToBits(hardest.back()), ToBits(ScaleB(FromUint64(6381956970095103), 797)));
  for (const Function* f : {&Sine, &Cosine}) {
    Measure m;
    for (const Extended x : hardest) {
      m.Add(*f, x);
      m.Add(*f, -x);
    }
    m.Report(*f, "hardest reductions");
  }
  // The reduced argument itself keeps its relative accuracy however close it comes to 0.
  int closest = 0;  // the binary exponent of the smallest reduced argument
  Extended closest_at = 0;
  for (const Extended x : hardest) {
    const ReducedArgument r = ReduceQuarterTurns(x);
    if (ExponentOf(r.hi) < closest) {
      closest = ExponentOf(r.hi);
      closest_at = x;
    }
    Big in, exact, half_pi, k;
    SetExact(in.get(), x);
    mpfr_set_prec(in.get(), 20000);
    SetExact(in.get(), x);
    Big exact_wide(20000), pi(20000), q(20000);
    mpfr_const_pi(pi.get(), MPFR_RNDN);
    mpfr_div_2ui(pi.get(), pi.get(), 1, MPFR_RNDN);
    mpfr_div(q.get(), in.get(), pi.get(), MPFR_RNDN);
    mpfr_rint(q.get(), q.get(), MPFR_RNDN);
    mpfr_mul(exact_wide.get(), q.get(), pi.get(), MPFR_RNDN);
    mpfr_sub(exact_wide.get(), in.get(), exact_wide.get(), MPFR_RNDN);
    mpfr_set(exact.get(), exact_wide.get(), MPFR_RNDN);
    Big got, hi;
    SetExact(got.get(), r.hi);
    SetExact(hi.get(), r.lo);
    mpfr_add(got.get(), got.get(), hi.get(), MPFR_RNDN);
    mpfr_sub(got.get(), got.get(), exact.get(), MPFR_RNDN);
    mpfr_div(got.get(), got.get(), exact.get(), MPFR_RNDN);
    EXPECT_LT(std::fabs(mpfr_get_d(got.get(), MPFR_RNDN)), 0x1p-110) << ToLongDouble(x);
    mpfr_fmod_ui(q.get(), q.get(), 4, MPFR_RNDN);
    if (mpfr_sgn(q.get()) < 0) mpfr_add_ui(q.get(), q.get(), 4, MPFR_RNDN);
    EXPECT_EQ(static_cast<long>(mpfr_get_si(q.get(), MPFR_RNDN)), r.quadrant) << ToLongDouble(x);
  }
  std::printf("closest to a multiple of pi/2: 2^%d away, at %La\n", closest,
              ToLongDouble(closest_at));
}

TEST(Elementary, HardArgumentsOfTheOtherFunctions) {
  Measure exp, ln, atan;
  // exp near the limits of the real type and of the extended type, and near 0.
  for (const double x : {88.02969193111305, 88.72283905206835, -88.02969193111305,
                         -88.72283905206835, -87.33654475055310, 11356.523406294143,
                         -11355.137111933024, 0.0, 1e-30, -1e-30, 0.5, -0.5, 1.0, -1.0}) {
    const Extended center = x;
    for (int step = -8; step <= 8; ++step) {
      const Extended a = x == 0 ? ScaleB(Extended(step), -70)
                                : center + ScaleB(Extended(step), ExponentOf(center) - 63);
      exp.Add(Exponential, a);
    }
  }
  for (int i = 1; i <= 1000; ++i) {
    const Extended multiple = Extended(i) * FromBits(0xB17217F7D1CF79AC, 0x3FFE);  // i · ln 2
    exp.Add(Exponential, multiple);
    exp.Add(Exponential, -multiple);
  }
  // ln near 1 on both sides, at powers of two and their neighbours, at the smallest reals.
  for (int step = 1; step <= 2000; ++step) {
    ln.Add(Logarithm, 1 + ScaleB(Extended(step), -63));
    ln.Add(Logarithm, 1 - ScaleB(Extended(step), -64));
    ln.Add(Logarithm, 1 + ScaleB(Extended(step), -20));
    ln.Add(Logarithm, 1 - ScaleB(Extended(step), -21));
  }
  for (int e = -16445; e <= 16383; e += 7) {
    const Extended p = ScaleB(Extended(1), e);
    ln.Add(Logarithm, p);
    if (e > -16382) ln.Add(Logarithm, p - ScaleB(p, -64));
    ln.Add(Logarithm, p + ScaleB(p, -63) * (e > -16382 ? 1 : 0));
  }
  ln.Add(Logarithm, ExtendedMax());
  ln.Add(Logarithm, ExtendedDenormMin());
  // arctan near 0, near ±1, at table points and far out.
  for (int e = -16445; e <= 16383; e += 11) {
    atan.Add(Arctangent, ScaleB(Extended(1), e));
    atan.Add(Arctangent, -ScaleB(Extended(3), e - 1));
  }
  for (int j = 0; j <= 64 * 64; ++j) {
    const Extended c = ScaleB(Extended(j), -12);
    for (int step = -2; step <= 2; ++step) {
      const Extended a = c + ScaleB(Extended(step), -64);
      atan.Add(Arctangent, a);
      atan.Add(Arctangent, a == 0 ? a : 1 / a);
    }
  }
  exp.Report(Exponential, "hard arguments");
  ln.Report(Logarithm, "hard arguments");
  atan.Report(Arctangent, "hard arguments");
}

// ---- random arguments --------------------------------------------------------------------

TEST(Elementary, RandomArgumentsOverTheWholeRange) {
  Arguments args(20261224);
  constexpr int N = 40000;
  for (const Function* f : {&Sine, &Cosine}) {
    Measure small, real, wide;
    for (int i = 0; i < N; ++i) small.Add(*f, args.Uniform(-20, 20));
    for (int i = 0; i < N; ++i) real.Add(*f, args.Next(-128, 126, true, true));
    for (int i = 0; i < N / 4; ++i) wide.Add(*f, args.Next(-200, 16383, true));
    small.Report(*f, "|x| < 20");
    real.Report(*f, "reals, 2^-128 to 2^127");
    wide.Report(*f, "2^-200 to 2^16384");
  }
  Measure atan_real, atan_wide, exp_real, exp_wide, ln_real, ln_wide;
  for (int i = 0; i < N; ++i) atan_real.Add(Arctangent, args.Next(-128, 126, true, true));
  for (int i = 0; i < N; ++i) atan_wide.Add(Arctangent, args.Next(-16445, 16383, true));
  for (int i = 0; i < N; ++i) exp_real.Add(Exponential, args.Uniform(-89, 89));
  for (int i = 0; i < N; ++i) exp_wide.Add(Exponential, args.Uniform(-11355, 11356));
  Measure exp_denormal;  // results below the normal range, in units of the smallest denormal
  for (int i = 0; i < N / 4; ++i) exp_denormal.Add(Exponential, args.Uniform(-11399, -11355));
  for (int i = 0; i < N; ++i) ln_real.Add(Logarithm, args.Next(-128, 126, false, true));
  for (int i = 0; i < N; ++i) ln_wide.Add(Logarithm, args.Next(-16382, 16383, false));
  atan_real.Report(Arctangent, "reals");
  atan_wide.Report(Arctangent, "whole extended range");
  exp_real.Report(Exponential, "-89 to 89");
  exp_wide.Report(Exponential, "-11355 to 11356");
  exp_denormal.Report(Exponential, "denormal results");
  ln_real.Report(Logarithm, "reals");
  ln_wide.Report(Logarithm, "whole extended range");
}

}  // namespace

}  // namespace formula::elementary
