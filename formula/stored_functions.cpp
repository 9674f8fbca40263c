// SPDX-License-Identifier: MIT
// Every estimate below works in IEEE double, rounded to nearest, with no fused operations
// (the build says -ffp-contract=off); u = 2^-53 is half a unit in the last place of a
// double, the largest relative error of one rounded operation. Each bound is derived in
// the comment above its function, as a sum of the worst cases of every rounding and of the
// polynomial's truncation; tests measure the errors against MPFR over the ranges plots
// meet, and find them below half the bound.
#include "formula/stored_functions.h"

#include <atomic>
#include <cfloat>
#include <cstdint>

#include "formula/elementary.h"
#include "formula/real.h"
#include "formula/stored_tables.h"

namespace formula::stored {

// A double that rounds once per operation is what the bounds assume; a machine that keeps
// doubles in wider registers takes the elementary functions alone.
#if FLT_EVAL_METHOD == 0
constexpr bool Estimates = true;
#else
constexpr bool Estimates = false;
#endif

namespace {

constexpr std::uint64_t Slack = Real::EstimateSlack(EstimateBits);
constexpr std::uint64_t ArcTanSlack = Real::EstimateSlack(ArcTanEstimateBits);
static_assert(Slack == 8 && ArcTanSlack == 16, "an estimate's slack must stay far below 2048");

constexpr double BitsToDouble(std::uint64_t bits) {
  return __builtin_bit_cast(double, bits);
}
constexpr std::uint64_t DoubleBits(double x) {
  return __builtin_bit_cast(std::uint64_t, x);
}
// 2^n for a normal double.
constexpr double PowerOfTwo(int n) {
  return BitsToDouble(static_cast<std::uint64_t>(n + 1023) << 52);
}
constexpr double Magnitude(double x) {
  return BitsToDouble(DoubleBits(x) & ~(std::uint64_t{1} << 63));
}

// x = hi + lo exactly, hi being x rounded to a double (to nearest, ties to even) on both
// types alike, so that both make the same estimates. False for magnitudes outside
// [2^-900, 2^900] other than 0, infinities and NaN: no function here takes them.
bool SplitIntoDoubles(Extended x, double& hi, double& lo) {
#if VEKTARIS_HARDWARE_EXTENDED
  const long double magnitude = __builtin_fabsl(x);
  if (!(magnitude <= 0x1p900L) || (magnitude != 0 && magnitude < 0x1p-900L)) return false;
  hi = static_cast<double>(x);
  // x - hi needs at most 12 bits, and Sterbenz's lemma makes the subtraction exact.
  lo = static_cast<double>(x - static_cast<long double>(hi));
  return true;
#else
  const ExtendedBits bits = ToBits(x);
  const std::uint64_t sign = static_cast<std::uint64_t>(bits.sign_exponent >> 15) << 63;
  const int biased = bits.sign_exponent & 0x7FFF;
  if (biased == 0 && bits.significand == 0) {
    hi = lo = BitsToDouble(sign);
    return true;
  }
  const int exponent = biased - ExtendedBias;
  if (exponent < -900 || exponent > 900 || (bits.significand >> 63) == 0) return false;
  std::uint64_t top = bits.significand >> 11;  // the 53 bits a double keeps
  auto rest = static_cast<std::int64_t>(bits.significand & 0x7FF);
  if (rest > 0x400 || (rest == 0x400 && (top & 1) != 0)) {
    ++top;
    rest -= 0x800;
  }
  // Where the top bits carry out to 2^53, the fraction's carry moves into the exponent.
  hi = BitsToDouble(sign | ((static_cast<std::uint64_t>(exponent + 1023) << 52) +
                            (top - (std::uint64_t{1} << 52))));
  lo = static_cast<double>(rest) * PowerOfTwo(exponent - 63);
  if (sign != 0) lo = -lo;
  return true;
#endif
}

// x itself where it is a double.
bool ToDouble(Extended x, double& out) {
  double lo = 0;
  return SplitIntoDoubles(x, out, lo) && lo == 0;
}

std::atomic<std::uint64_t> fallbacks{0};

// The store of the elementary function's value, where the estimate cannot tell; out of
// line, so that the estimate's path stays short.
[[gnu::noinline]] Extended Fallback(Extended (*function)(Extended), Extended x) {
  fallbacks.fetch_add(1, std::memory_order_relaxed);
  return Real::Round(function(x));
}

// ln 1, sin 0 and arctan 0 are 0 exactly, which an estimate cannot tell from a magnitude
// too small for a real; the store of 0 is +0 whatever its sign. They come up on every grid
// through the origin or through ±1.
bool ExactZero(bool zero, Extended& stored) {
  if (zero) stored = Extended();
  return zero;
}

constexpr double Shift = 0x1.8p52;  // adding it rounds a magnitude below 2^51 to a whole number

}  // namespace

std::uint64_t Fallbacks() {
  return fallbacks.load(std::memory_order_relaxed);
}

// ---- exp ---------------------------------------------------------------------------------

// exp(x) = 2^q · 2^(j/64) · exp(r) with n = 64q + j the whole number nearest x · 64/ln 2
// and r = x - n · ln 2/64. ln 2/64 is L1 + L2 to 2^-100; L1 has 39 significant bits, so
// n · L1 is exact for |n| < 2^14 (here |n| <= 8081). The computed r differs from the exact
// one by at most 4u · 0.0055 (three roundings of terms below 0.0055 and |lo| < 2^-46 added
// once) plus 8081 · 2^-100, below 2^-59 in all; since exp'/exp = 1, that is also its
// relative effect. |r| <= 0.00542 (half a step of ln 2/64 and the rounding of n's product),
// where the Taylor polynomial of degree 5 errs by at most r^6/720 · e^0.011 < 2^-54.5
// relatively. Its evaluation: r^2 · (1/2 + ...) is below 1.5e-5 with a relative error of a
// few u, r + that rounds once (below 0.0055 u), and 1 + that once more (u): about 1.01 u.
// The table's value (u) and the product (u) bring the sum to 3.01 u + 2^-54.5 + 2^-59,
// below 3.4 u < 2^-51; the scaling by 2^q is exact within the range allowed.
bool EstimateExp(double hi, double lo, double& estimate) {
  // Beyond, the value lies outside [2^-127, 2^126): exp(-87.5) = 2^-126.2, exp(87) = 2^125.5.
  if (!(hi > -87.5 && hi < 87.0)) return false;
  constexpr double StepsPerUnit = 0x1.71547652b82fep6;  // 64/ln 2; only picks n
  constexpr double L1 = stored_tables::ExpStep1;
  constexpr double L2 = stored_tables::ExpStep2;
  const double n = (hi * StepsPerUnit + Shift) - Shift;
  const double r = ((hi - n * L1) - n * L2) + lo;
  const double r2 = r * r;
  const double tail = r2 * ((0x1p-1 + r * 0x1.5555555555555p-3) +
                            r2 * (0x1.5555555555555p-5 + r * 0x1.1111111111111p-7));
  const double exp_r = 1 + (r + tail);
  const int steps = static_cast<int>(n);
  const int j = steps & 63;
  const int q = (steps - j) / 64;
  estimate = (stored_tables::Exp2Steps[j] * exp_r) * PowerOfTwo(q);
  return true;
}

bool QuickExp(Extended x, Extended& stored) {
  double hi = 0, lo = 0, estimate = 0;
  return Estimates && SplitIntoDoubles(x, hi, lo) && EstimateExp(hi, lo, estimate) &&
         Real::RoundEstimate(estimate, Slack, stored);
}

Extended Exp(Extended x) {
  Extended stored;
  if (QuickExp(x, stored)) return stored;
  return Fallback(elementary::Exp, x);
}

// ---- ln ----------------------------------------------------------------------------------

// ln x = k · ln 2 - ln c + ln(1 + r) with r = m' · c - 1, m' being m (row below 64, k = e)
// or m/2 (k = e + 1). m' has 40 significant bits and c 13, so m' · c is exact, and so is
// the subtraction (Sterbenz): r is exact, |r| < 2^-7 (row 0 up to 2^-7; the others, c
// within 2^-13 of the row's centre, below 2^-8 + 2^-13). ln 2 = L1 + L2 with L1 a multiple
// of 2^-44: |k| <= 129 keeps k · L1 + hi a multiple of 2^-44 below 2^7, exact. The rest,
// r + (r^2 · P(r) + (k · L2 + lo)), has a Taylor polynomial of degree 8, erring by at most
// |r|^8/9 · 1.02 < 2^-59 relatively; r^2 · P(r) (below |r| · 2^-7.9) errs by a few u of
// itself, and the sum of the small terms rounds once (below 2^-7.9 u |r|) and with r once
// (u of itself). Then hi + rest rounds once (u). Where hi = 0 (rows 0 and 127 with k = 0)
// the error is at most 1.03 u + 2^-59. Elsewhere with k = 0, |ln x| >= 0.0039 while
// |rest| <= 1.2 |ln x|, which bounds the error by 2.3 u; with k != 0, |ln x| >= 0.287 and
// |rest| < 0.008: below 1.1 u. All below 2^-51. (P's terms in Estrin's order are below 1/2,
// summing to at least 0.49: a few u of P as in Horner's.)
bool EstimateLn(double x, double& estimate) {
  const std::uint64_t bits = DoubleBits(x);
  const auto biased = static_cast<int>(bits >> 52);  // also the sign: a negative x fails
  // A normal positive x with 40 significant bits: the low 13 bits of its fraction are 0.
  if (biased == 0 || biased >= 0x7FF || (bits & 0x1FFF) != 0) return false;
  constexpr std::uint64_t FractionMask = (std::uint64_t{1} << 52) - 1;
  const auto row = static_cast<int>((bits >> 45) & 127);
  const int k = biased - 1023 + (row >> 6);
  // m' in [1, 1.5) or [0.75, 1), with m's fraction bits.
  const double m =
      BitsToDouble((bits & FractionMask) | (static_cast<std::uint64_t>(1023 - (row >> 6)) << 52));
  const stored_tables::LnRow& entry = stored_tables::LnRows[row];
  constexpr double L1 = stored_tables::Ln2Hi;
  constexpr double L2 = stored_tables::Ln2Lo;
  const double r = m * entry.c - 1;
  // P in Estrin's order, whose chain of dependent operations is half as long as Horner's.
  const double r2 = r * r;
  const double p =
      ((-0x1p-1 + r * 0x1.5555555555555p-2) + r2 * (-0x1p-2 + r * 0x1.999999999999ap-3)) +
      (r2 * r2) * ((-0x1.5555555555555p-3 + r * 0x1.2492492492492p-3) + r2 * -0x1p-3);
  const double rest = r + (r2 * p + (k * L2 + entry.lo));
  estimate = (k * L1 + entry.hi) + rest;
  return true;
}

bool QuickLn(Extended x, Extended& stored) {
  double value = 0, estimate = 0;
  if (!Estimates || !ToDouble(x, value) || !EstimateLn(value, estimate)) return false;
  return ExactZero(value == 1, stored) || Real::RoundEstimate(estimate, Slack, stored);
}

Extended Ln(Extended x) {
  Extended stored;
  if (QuickLn(x, stored)) return stored;
  return Fallback(elementary::Ln, x);
}

// ---- sin and cos -------------------------------------------------------------------------

namespace {
// x = n · π/2 + r, for |x| < 2^17 (so |n| < 2^17). π/2 = P1 + P2 + P3 to 2^-130, P1 and
// P2 with 36 significant bits, so that n · P1 and n · P2 are exact. Where n != 0, |x| >=
// 0.78 is a multiple of 2^-53, and so is n · P1, which makes x - n · P1 (below 1 in
// magnitude) exact. The two subtractions after it round once each, relatively to a value
// within 2^-100 of r, and n · P3 rounds by at most 2^-111: r errs by at most
// 2u |r| + 2^-110, which is 2.001 u |r| where |r| >= 2^-40 (below that, false). |r| <=
// 0.7854, π/4 and the rounding of n's product.
bool ReduceQuarterTurns(double x, double& r, int& quadrant) {
  if (!(Magnitude(x) < 0x1p17)) return false;
  constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;  // only picks n
  constexpr double P1 = stored_tables::HalfPi1;
  constexpr double P2 = stored_tables::HalfPi2;
  constexpr double P3 = stored_tables::HalfPi3;
  const double n = (x * TwoOverPi + Shift) - Shift;
  r = ((x - n * P1) - n * P2) - n * P3;
  if (n != 0 && !(Magnitude(r) >= 0x1p-40)) return false;
  quadrant = static_cast<int>(n) & 3;
  return true;
}

// sin r for |r| <= 0.7854, as r + r^3 · S(r^2) with the Taylor terms up to r^17: the first
// left out, r^19/19!, is below 2^-63 |sin r| (sin r >= 0.9 r), and the coefficients' own
// roundings weigh at most 0.12 u. S, in Estrin's order (a chain half as long as Horner's),
// sums terms below 1/6 to at least 0.16: 3.5 u of itself; r^3 · S (at most 0.103 |r|) errs
// by 6.5 u of itself, 0.67 u |r|, and the sum rounds once: 1.75 u of sin r. r's error of
// 2.001 u moves sin r by no more relatively (r cot r <= 1). In all below 3.9 u < 2^-51.
double SinOfReduced(double r) {
  const double z = r * r;
  const double z2 = z * z;
  const double s = ((-0x1.5555555555555p-3 + z * 0x1.1111111111111p-7) +
                    z2 * (-0x1.a01a01a01a01ap-13 + z * 0x1.71de3a556c734p-19)) +
                   (z2 * z2) * ((-0x1.ae64567f544e4p-26 + z * 0x1.6124613a86d09p-33) +
                                z2 * (-0x1.ae7f3e733b81fp-41 + z * 0x1.952c77030ad4ap-49));
  return r + (r * z) * s;
}

// cos r for |r| <= 0.7854, as 1 + r^2 · C(r^2) with the Taylor terms up to r^16: the first
// left out, r^18/18!, is below 2^-58 |cos r| (cos r >= 0.707), the coefficients' roundings
// weigh 0.44 u. C in Estrin's order sums terms below 1/2 to at least 0.474: 3.5 u of
// itself; r^2 · C (at most 0.309) errs by 5.5 u of itself, 2.4 u of cos r, and the sum
// rounds once (u). r's error of 2.001 u |r| moves cos r by |sin r| times that, at most
// 1.57 u of cos r. In all below 5.5 u < 2^-50.5.
double CosOfReduced(double r) {
  const double z = r * r;
  const double z2 = z * z;
  const double c = ((-0x1p-1 + z * 0x1.5555555555555p-5) +
                    z2 * (-0x1.6c16c16c16c17p-10 + z * 0x1.a01a01a01a01ap-16)) +
                   (z2 * z2) * ((-0x1.27e4fb7789f5cp-22 + z * 0x1.1eed8eff8d898p-29) +
                                z2 * (-0x1.93974a8c07c9dp-37 + z * 0x1.ae7f3e733b81fp-45));
  return 1 + z * c;
}

// sin (turns = 0) or cos (turns = 1) of x, from the quadrant; the signs are exact.
bool EstimateQuarterTurn(double x, int turns, double& estimate) {
  double r = 0;
  int quadrant = 0;
  if (!ReduceQuarterTurns(x, r, quadrant)) return false;
  quadrant = (quadrant + turns) & 3;
  const double value = (quadrant & 1) != 0 ? CosOfReduced(r) : SinOfReduced(r);
  estimate = (quadrant & 2) != 0 ? -value : value;
  return true;
}
}  // namespace

bool EstimateSin(double radians, double& estimate) {
  return EstimateQuarterTurn(radians, 0, estimate);
}
bool EstimateCos(double radians, double& estimate) {
  return EstimateQuarterTurn(radians, 1, estimate);
}

bool QuickSin(Extended radians, Extended& stored) {
  double value = 0, estimate = 0;
  if (!Estimates || !ToDouble(radians, value) || !EstimateSin(value, estimate)) return false;
  return ExactZero(value == 0, stored) || Real::RoundEstimate(estimate, Slack, stored);
}
bool QuickCos(Extended radians, Extended& stored) {
  double value = 0, estimate = 0;
  return Estimates && ToDouble(radians, value) && EstimateCos(value, estimate) &&
         Real::RoundEstimate(estimate, Slack, stored);
}

Extended Sin(Extended radians) {
  Extended stored;
  if (QuickSin(radians, stored)) return stored;
  return Fallback(elementary::Sin, radians);
}
Extended Cos(Extended radians) {
  Extended stored;
  if (QuickCos(radians, stored)) return stored;
  return Fallback(elementary::Cos, radians);
}

// ---- arctan ------------------------------------------------------------------------------

// For |x| <= 1, v = |x|; beyond, v = 1/|x| (relative error u) and arctan |x| = π/2 -
// arctan v. With c = i/16 nearest v, arctan v = arctan c + arctan u, u = (v - c)/(1 + v c),
// |u| <= 1/32. v - c is exact (both multiples of 2^-58 where i > 0, below 2^-5), 1 + v c
// and the quotient round three times: u errs by 3 u of itself. arctan u = u + u^3 · A(u^2)
// with the Taylor terms up to u^11, the first left out below 2^-63 of it; the correction
// (below u/3000) adds little, the sum rounds once: 4.01 u of arctan u. Added to the row's
// value (within 2^-106), with two more roundings: where i = 0 the error is 5 u; elsewhere
// |arctan u| <= |arctan v| (worst at v = 1/32, i = 1), so 4.01 u + 2 u. Beyond 1, v's
// error moves arctan v by at most u/2 absolutely, and π/2 - arctan v >= π/4 takes two more
// roundings: 6 u + u/2 · 4/π + 2 u... below 9 u < 2^-49.8.
bool EstimateArcTan(double x, double& estimate) {
  const double magnitude = Magnitude(x);
  if (!(magnitude <= DBL_MAX)) return false;  // infinity and NaN
  const bool beyond_one = magnitude > 1;
  const double v = beyond_one ? 1 / magnitude : magnitude;
  const auto i = static_cast<int>(v * 16 + 0.5);  // v * 16 is exact
  const double c = i * 0x1p-4;
  const double u = (v - c) / (1 + v * c);
  const double z = u * u;
  const double a =
      -0x1.5555555555555p-2 +
      z * (0x1.999999999999ap-3 +
           z * (-0x1.2492492492492p-3 + z * (0x1.c71c71c71c71cp-4 + z * -0x1.745d1745d1746p-4)));
  const double arctan_u = u + (u * z) * a;
  const stored_tables::ArcTanRow& row = stored_tables::ArcTanRows[i];
  const double arctan_v = row.hi + (row.lo + arctan_u);
  const double angle =
      beyond_one ? (stored_tables::HalfPiHi - arctan_v) + stored_tables::HalfPiLo : arctan_v;
  estimate = x < 0 ? -angle : angle;
  return true;
}

bool QuickArcTan(Extended x, Extended& stored) {
  double value = 0, estimate = 0;
  if (!Estimates || !ToDouble(x, value) || !EstimateArcTan(value, estimate)) return false;
  return ExactZero(value == 0, stored) || Real::RoundEstimate(estimate, ArcTanSlack, stored);
}

Extended ArcTan(Extended x) {
  Extended stored;
  if (QuickArcTan(x, stored)) return stored;
  return Fallback(elementary::ArcTan, x);
}

}  // namespace formula::stored
