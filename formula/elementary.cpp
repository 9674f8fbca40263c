// SPDX-License-Identifier: MIT
#include "formula/elementary.h"

#include <bit>
#include <cstdint>

#include "formula/elementary_tables.h"

// Every function reduces its argument to a small interval, evaluates a short polynomial
// there and adds the parts back together in "double-extended" arithmetic: a value carried as
// an unevaluated sum hi + lo of two extended numbers, with the rounding errors of the big
// steps captured exactly by the classic error-free transformations (Knuth's two-sum,
// Dekker's product with Veltkamp's split). Only the last addition rounds significantly,
// which keeps the results within about 0.51 units in the last place. The polynomials are
// plain Taylor series, long enough that their truncation stays below 2^-72 relative.

namespace formula::elementary {

namespace {

namespace tables = elementary_tables;
using tables::Pair;

// Adding this rounds any |v| < 2^62 to a whole number: the sum lies in [2^63, 2^64), where
// the extended type's unit is 1, so its significand is that number plus 3 · 2^62.
constexpr Extended RoundingShifter = 0x1.8p63;

struct Whole {
  Extended value;
  std::int64_t n;
};

// The whole number nearest to v (ties to even), also as an integer, read from the bits of
// the shifted sum: cheaper than a conversion, which on some machines changes the rounding
// mode of the floating-point unit twice.
Whole NearestWhole(Extended v) {
  const Extended shifted = v + RoundingShifter;
  const auto n = static_cast<std::int64_t>(ToBits(shifted).significand - (std::uint64_t{3} << 62));
  return {shifted - RoundingShifter, n};
}

// 2^n for the exponents of normal numbers, exactly.
Extended PowerOfTwo(int n) {
  return FromBits(std::uint64_t{1} << 63, static_cast<std::uint16_t>(n + ExtendedBias));
}

// The classic error-free transformations in the type's own operations: Knuth's two-sum,
// the fast two-sum where |a| >= |b| (or a = 0), and Dekker's product with Veltkamp's split
// of each factor into 32 high and 32 low bits, which a factor of at most 32 significant bits
// (b in the short form) does not need. The products hold for |a|, |b| far enough from the
// limits of the range.
Pair ClassicTwoSum(Extended a, Extended b) {
  const Extended s = a + b;
  const Extended bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}
Pair ClassicFastTwoSum(Extended a, Extended b) {
  const Extended s = a + b;
  return {s, b - (s - a)};
}
Pair Split(Extended a) {
  constexpr Extended SplitFactor = 4294967297.0;  // 2^32 + 1
  const Extended c = SplitFactor * a;
  const Extended hi = c - (c - a);
  return {hi, a - hi};
}
Pair ClassicTwoProduct(Extended a, Extended b) {
  const Extended p = a * b;
  const Pair as = Split(a);
  const Pair bs = Split(b);
  return {p, ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo};
}
Pair ClassicTwoProductShort(Extended a, Extended b) {
  const Extended p = a * b;
  const Pair as = Split(a);
  return {p, (as.hi * b - p) + as.lo * b};
}

#if VEKTARIS_HARDWARE_EXTENDED
Pair TwoSum(Extended a, Extended b) {
  return ClassicTwoSum(a, b);
}
Pair FastTwoSum(Extended a, Extended b) {
  return ClassicFastTwoSum(a, b);
}
Pair TwoProduct(Extended a, Extended b) {
  return ClassicTwoProduct(a, b);
}
Pair TwoProductShort(Extended a, Extended b) {
  return ClassicTwoProductShort(a, b);
}
#else
// The software type has the exact sum and product at hand and reads the error off them:
// the same bits as the classic forms, whose results are exact. Operands it declines (zeros,
// the ends of the range) go the classic way, out of line, so that the common path stays
// short.
[[gnu::noinline]] Pair DeclinedTwoSum(Extended a, Extended b) {
  return ClassicTwoSum(a, b);
}
[[gnu::noinline]] Pair DeclinedFastTwoSum(Extended a, Extended b) {
  return ClassicFastTwoSum(a, b);
}
[[gnu::noinline]] Pair DeclinedTwoProduct(Extended a, Extended b) {
  return ClassicTwoProduct(a, b);
}
[[gnu::noinline]] Pair DeclinedTwoProductShort(Extended a, Extended b) {
  return ClassicTwoProductShort(a, b);
}
Pair TwoSum(Extended a, Extended b) {
  Pair exact;
  if (SoftExactSum(a, b, exact.hi, exact.lo)) return exact;
  return DeclinedTwoSum(a, b);
}
Pair FastTwoSum(Extended a, Extended b) {
  Pair exact;
  if (SoftExactFastSum(a, b, exact.hi, exact.lo)) return exact;
  return DeclinedFastTwoSum(a, b);
}
Pair TwoProduct(Extended a, Extended b) {
  Pair exact;
  if (SoftExactProduct(a, b, exact.hi, exact.lo)) return exact;
  return DeclinedTwoProduct(a, b);
}
Pair TwoProductShort(Extended a, Extended b) {
  Pair exact;
  if (SoftExactProduct(a, b, exact.hi, exact.lo)) return exact;
  return DeclinedTwoProductShort(a, b);
}
#endif

// c[0] + c[1] z + … + c[n-1] z^(n-1) by Estrin's scheme: short independent chains instead
// of one long one, which a pipelined floating-point unit finishes sooner. For the small z
// here the rounding errors are those of Horner's rule.
Extended Polynomial6(Extended z, const Extended* c) {
  const Extended z2 = z * z;
  return (c[0] + c[1] * z) + z2 * ((c[2] + c[3] * z) + z2 * (c[4] + c[5] * z));
}
Extended Polynomial7(Extended z, const Extended* c) {
  const Extended z2 = z * z;
  const Extended z4 = z2 * z2;
  return ((c[0] + c[1] * z) + z2 * (c[2] + c[3] * z)) + z4 * ((c[4] + c[5] * z) + z2 * c[6]);
}
Extended Polynomial9(Extended z, const Extended* c) {
  const Extended z2 = z * z;
  const Extended z4 = z2 * z2;
  return ((c[0] + c[1] * z) + z2 * (c[2] + c[3] * z)) +
         z4 * (((c[4] + c[5] * z) + z2 * (c[6] + c[7] * z)) + z4 * c[8]);
}

// (y.hi + y.lo) · 2^m for a positive y.hi, rounded once: also where the result is a
// denormal, which would otherwise be rounded twice (to 64 bits first, then to fewer).
Extended ScaledOnce(Pair y, int m) {
  int e = ExponentOf(y.hi);
  std::uint64_t high = SignificandOf(y.hi);
  // y.lo in units of 2^-62 of the last place of y.hi: at most 2^61 in magnitude.
  const std::int64_t fraction = NearestWhole(ScaleB(y.lo, 125 - e)).n;
  auto low = static_cast<std::uint64_t>(fraction) << 2;  // two's complement below high
  if (fraction < 0) {
    --high;
    if (high >> 63 == 0) {  // from 2^63 down: one more bit comes in from below
      high = high << 1 | low >> 63;
      low <<= 1;
      --e;
    }
  }
  return ComposeRounded(false, e + m, high, low);
}

// ---- exp -------------------------------------------------------------------------------

// exp(x) = 2^(n/64) · exp(r) with n the nearest whole number to x · 64/ln 2 and
// |r| <= ln 2/128; 2^(n/64) comes from a table of the 64 fractional powers and a scaling.
Extended ExpFinite(Extended x) {
  const Whole w = NearestWhole(x * tables::SixtyFourOverLn2);
  const Extended nf = w.value;
  const int n = static_cast<int>(w.n);
  // n · (ln 2/64) in two parts: the first product is exact (|n| < 2^21, a 43-bit part) and
  // so is the difference, which lies within a factor of two of x.
  const Pair r = TwoSum(x - nf * tables::Ln2Over64High, -(nf * tables::Ln2Over64Low));
  const Extended* c = tables::ExpCoefficients;
  const Extended rh = r.hi;
  const Extended q = rh * rh * Polynomial6(rh, c);
  const Pair p = FastTwoSum(rh, r.lo + q);  // exp(r) - 1
  const int j = n & 63;
  const int m = (n - j) / 64;
  const Pair& t = tables::ExpTable[j];
  const Pair y = FastTwoSum(t.hi, t.hi * p.hi + (t.lo + (t.hi * p.lo + t.lo * p.hi)));
  // y lies within [0.99, 2.01]: for these m the product by 2^m is exact and normal.
  if (m > 1 - ExtendedBias && m < ExtendedBias) return y.hi * PowerOfTwo(m);
  return ScaledOnce(y, m);
}

// ---- ln --------------------------------------------------------------------------------

// ln x = k · ln 2 - ln c + ln(1 + r) with x = 2^k · m, 0.75 <= m < 1.5, c a 32-bit
// approximation of 1/F for the table point F = 1 + j/128 nearest to m, and r = m · c - 1
// exact as a pair, |r| < 2^-7.5. Near x = 1 the table point is 1 itself, so the result is
// r - r²/2 + … with the relative accuracy that needs.
Extended LnPositive(Extended x) {
  // m and j come from the significand's bits: m = significand / 2^63 is in [1, 2), and
  // from 1.5 on it is halved.
  int k = ExponentOf(x);
  const std::uint64_t significand = SignificandOf(x);
  Extended m;
  int j;
  if (significand >= std::uint64_t{3} << 62) {
    m = FromBits(significand, ExtendedBias - 1);
    ++k;
    j = -static_cast<int>(((0 - significand) + (std::uint64_t{1} << 56)) >> 57);
  } else {
    m = FromBits(significand, ExtendedBias);
    j = static_cast<int>(((significand - (std::uint64_t{1} << 63)) + (std::uint64_t{1} << 55)) >>
                         56);
  }
  const int index = j - tables::LnTableFirst;
  const Pair p = TwoProductShort(m, tables::LnInverse[index]);
  // p.hi is within 2^-7 of 1, so p.hi - 1 is exact and p.lo below its last unit.
  const Pair r = FastTwoSum(p.hi - 1, p.lo);
  const Extended rh = r.hi;
  const Extended* c = tables::LnCoefficients;
  const Extended series = rh * rh * (-0.5 + rh * Polynomial7(rh, c)) - rh * r.lo;
  const Extended kf = k;
  const Pair& table = tables::LnOfInverse[index];
  // k · Ln2High is exact. Each sum starts from the larger part: |k ln 2| >= 0.69 > |ln c|
  // unless k = 0, and |ln c| > 0.0077 > |r| unless c = 1.
  const Pair s1 = FastTwoSum(kf * tables::Ln2High, table.hi);
  const Pair s2 = FastTwoSum(s1.hi, rh);
  const Extended low = (s1.lo + s2.lo) + (table.lo + kf * tables::Ln2Low + r.lo + series);
  return s2.hi + low;
}

// ---- arctan ----------------------------------------------------------------------------

// arctan y for 0 <= y <= 1 as a pair: arctan c + arctan t with c = j/64 the table point
// nearest to y and t = (y - c)/(1 + y·c), |t| <= 1/128. With `complement` the result is
// π/2 - arctan y instead, still from the parts, so that nothing cancels before the end.
Extended ArcTanReduced(Pair y, bool complement) {
  const auto j = static_cast<int>(NearestWhole(y.hi * 64).n);
  Extended th = y.hi;
  Extended tl = y.lo;
  if (j != 0) {
    const Extended c = Extended(j) * 0.015625;  // j/64
    // y.hi - c is exact: y.hi lies between c/2 and 2c.
    const Pair num = TwoSum(y.hi - c, y.lo);
    const Pair yc = TwoProductShort(y.hi, c);
    const Pair den = FastTwoSum(Extended(1), yc.hi);
    const Extended den_lo = den.lo + (yc.lo + y.lo * c);
    th = num.hi / den.hi;
    const Pair back = TwoProduct(th, den.hi);
    tl = (((num.hi - back.hi) - back.lo) + num.lo - th * den_lo) / den.hi;
  }
  const Extended z = th * th;
  const Extended* a = tables::AtanCoefficients;
  const Extended series = th * z * Polynomial6(z, a);
  const Pair& base = tables::AtanTable[j];
  // Each sum starts from the larger part: arctan c >= 1/64 > |t| unless c = 0, and
  // π/2 - arctan c >= π/4.
  if (!complement) {
    const Pair s = FastTwoSum(base.hi, th);
    return s.hi + (s.lo + (base.lo + tl + series));
  }
  const Pair s1 = FastTwoSum(tables::HalfPi.hi, -base.hi);
  const Pair s2 = FastTwoSum(s1.hi, -th);
  return s2.hi + ((s1.lo + s2.lo) + (tables::HalfPi.lo - base.lo - tl - series));
}

// ---- sin and cos -----------------------------------------------------------------------

// sin r for |r| <= 0.8 given as the pair rh + rl.
Extended SinKernel(Extended rh, Extended rl) {
  const Pair z = TwoProduct(rh, rh);
  Pair cube = TwoProduct(rh, z.hi);
  cube.lo = cube.lo + rh * z.lo;
  const Pair& sixth = tables::MinusOneSixth;
  Pair third = TwoProduct(cube.hi, sixth.hi);  // -r³/6
  third.lo = third.lo + (cube.lo * sixth.hi + cube.hi * sixth.lo);
  const Extended* c = tables::SinCoefficients;
  const Extended zz = z.hi;
  const Extended rest = cube.hi * zz * Polynomial9(zz, c);
  const Pair s = TwoSum(rh, third.hi);
  // rl, up to half a unit of rh, enters through the derivative: rl · cos rh.
  const Extended slope = 1 - zz * (0.5 - zz * tables::OneTwentyFourth.hi);
  return s.hi + (s.lo + (third.lo + rest + rl * slope));
}

// cos r for |r| <= 0.8 given as the pair rh + rl. Besides 1 - r²/2, the term r⁴/24 is
// still large enough near π/4 that its rounding errors would show; it is formed exactly too.
Extended CosKernel(Extended rh, Extended rl) {
  const Pair z = TwoProduct(rh, rh);
  const Pair h = FastTwoSum(Extended(1), -(z.hi * 0.5));  // 1 - r²/2, r² <= 0.64
  const Extended zz = z.hi;
  Pair z4 = TwoProduct(zz, zz);
  z4.lo = z4.lo + 2 * zz * z.lo;
  const Pair& c4 = tables::OneTwentyFourth;
  Pair fourth = TwoProduct(z4.hi, c4.hi);
  fourth.lo = fourth.lo + (z4.lo * c4.hi + z4.hi * c4.lo);
  const Extended* c = tables::CosCoefficients;
  const Extended rest = z4.hi * zz * Polynomial9(zz, c + 1);
  const Pair s = FastTwoSum(h.hi, fourth.hi);
  // rl enters through the derivative: -rl · sin rh.
  const Extended slope = rh * (1 + zz * tables::MinusOneSixth.hi);
  return s.hi + ((s.lo + h.lo) + (fourth.lo + rest - (z.lo * 0.5 + rl * slope)));
}

// Arguments below 2^18 in magnitude: k = nearest(x · 2/π) has at most 18 bits, so k times
// each 46-bit part of π/2 is exact, and the first difference too (x and k · P1 are within a
// factor of two). Four parts hold π/2 to about 200 bits, enough for the deepest
// cancellation an argument of this size can cause.
ReducedArgument ReduceSmall(Extended x) {
  const Whole k = NearestWhole(x * tables::TwoOverPi);
  const Extended kf = k.value;
  const Extended* p = tables::HalfPiParts;
  const Extended a = x - kf * p[0];
  const Pair s1 = TwoSum(a, -(kf * p[1]));
  const Pair s2 = TwoSum(s1.hi, -(kf * p[2]));
  const Extended tail = (s1.lo + s2.lo) - kf * p[3];
  const Pair r = TwoSum(s2.hi, tail);
  return {r.hi, r.lo, static_cast<int>(k.n & 3)};
}

// The bits [position, position + 64) of a little-endian number of 32-bit limbs, zeros
// beyond its ends.
std::uint64_t BitsAt(const std::uint32_t* limbs, int count, int position) {
  std::uint64_t result = 0;
  for (int bit = 0; bit < 64; bit += 32) {
    const int at = position + bit;
    std::uint64_t word = 0;
    if (at > -32 && at < 32 * count) {
      const int limb = at >= 0 ? at / 32 : -1;
      const int shift = at - 32 * limb;  // 0 to 31
      const std::uint64_t low = limb >= 0 ? limbs[limb] : 0;
      const std::uint64_t high = limb + 1 < count ? limbs[limb + 1] : 0;
      word = ((high << 32 | low) >> shift) & 0xFFFFFFFF;
    }
    result |= word << bit;
  }
  return result;
}

// The extended value nearest to a 64-bit magnitude times 2^exponent: exact here, because the
// magnitude fits the significand.
Extended Scaled(std::uint64_t magnitude, int exponent) {
  return ScaleB(FromUint64(magnitude), exponent);
}

// Larger arguments: x = M · 2^(E-63) with the 64-bit significand M. x · 2/π modulo 4 needs
// only the bits of 2/π from just above the weight that makes M times them a multiple of 4:
// nine 32-bit words of them, multiplied by M as integers, give the quadrant and at least
// 255 bits of the fraction, more than the closest approach of an extended number to a
// multiple of π/2 needs. The fraction times π/2 is the reduced argument.
ReducedArgument ReduceLarge(Extended x) {
  constexpr int Words = 9;
  constexpr int Limbs = Words + 2;
  const int e = ExponentOf(x);
  const std::uint64_t m = SignificandOf(x);
  // Word w (bits 32w+1 to 32w+32 after the point) times M weighs at least 2^(E-95-32w);
  // it is a multiple of 4 when that is 2^2 or more.
  const int first = e >= 97 ? (e - 97) / 32 + 1 : 0;
  std::uint32_t product[Limbs] = {};
  const std::uint64_t m_parts[2] = {m & 0xFFFFFFFF, m >> 32};
  for (int i = 0; i < Words; ++i) {
    const std::uint64_t word = tables::TwoOverPiBits[first + Words - 1 - i];
    std::uint64_t carry = 0;
    for (int h = 0; h < 2; ++h) {
      const std::uint64_t sum = word * m_parts[h] + product[i + h] + carry;
      product[i + h] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    for (int at = i + 2; carry != 0 && at < Limbs; ++at) {
      const std::uint64_t sum = std::uint64_t{product[at]} + carry;
      product[at] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
  }
  // The product weighs 2^(E-63-32(first+Words)): bit `point` has the weight 1.
  const int point = 32 * (first + Words) + 63 - e;
  int quadrant = static_cast<int>(BitsAt(product, Limbs, point) & 3);
  // The fraction, as a number of `point` bits; from one half on it becomes the negative
  // distance to the next whole number.
  bool negative = false;
  if ((BitsAt(product, Limbs, point - 1) & 1) != 0) {
    negative = true;
    quadrant = (quadrant + 1) & 3;
    std::uint64_t borrow = 1;  // two's complement of the fraction bits
    for (int i = 0; i < Limbs; ++i) {
      const std::uint64_t v = std::uint64_t{static_cast<std::uint32_t>(~product[i])} + borrow;
      product[i] = static_cast<std::uint32_t>(v);
      borrow = v >> 32;
    }
  }
  int top = -1;  // the highest set bit of the fraction
  for (int i = point / 32; i >= 0 && top < 0; --i) {
    std::uint32_t limb = product[i];
    if (i == point / 32) limb &= (std::uint32_t{1} << (point % 32)) - 1;
    if (limb != 0) top = 32 * i + 31 - std::countl_zero(limb);
  }
  Extended rh = 0;
  Extended rl = 0;
  if (top >= 0) {
    const std::uint64_t high = BitsAt(product, Limbs, top - 63);
    const std::uint64_t low = BitsAt(product, Limbs, top - 127);
    const Extended fh = Scaled(high, top - 63 - point);
    const Extended fl = Scaled(low, top - 127 - point);
    const Pair prod = TwoProduct(fh, tables::HalfPi.hi);
    const Pair r = FastTwoSum(prod.hi, prod.lo + (fh * tables::HalfPi.lo + fl * tables::HalfPi.hi));
    rh = negative ? -r.hi : r.hi;
    rl = negative ? -r.lo : r.lo;
  }
  if (SignBit(x)) return {-rh, -rl, (4 - quadrant) & 3};
  return {rh, rl, quadrant};
}

// Where neither function needs a reduction: a little below π/4.
constexpr Extended NoReduction = 0.78;
// Below this sin x rounds to x and cos x to 1.
constexpr Extended Tiny = 0x1p-33;

}  // namespace

ReducedArgument ReduceQuarterTurns(Extended x) {
  // Only a finite argument has bits to reduce; anything else would send the large
  // reduction past its table.
  if (!IsFinite(x)) return {ExtendedNaN(), 0, 0};
  const Extended a = Abs(x);
  if (a <= NoReduction) return {x, 0, 0};
  if (a < 0x1p18) return ReduceSmall(x);
  return ReduceLarge(x);
}

// The software type's Sin, Cos, Exp and Ln try its kernels on words first
// (formula/soft_elementary.cpp) and come here, by these names, for what those leave.
#if VEKTARIS_HARDWARE_EXTENDED
Extended Sin(Extended x) {
#else
Extended SinByOperations(Extended x) {
#endif
  if (!IsFinite(x)) return ExtendedNaN();
  if (Abs(x) < Tiny) return x;  // keeps the sign of zero
  const ReducedArgument r = ReduceQuarterTurns(x);
  switch (r.quadrant) {
    case 0:
      return SinKernel(r.hi, r.lo);
    case 1:
      return CosKernel(r.hi, r.lo);
    case 2:
      return -SinKernel(r.hi, r.lo);
    default:
      return -CosKernel(r.hi, r.lo);
  }
}

#if VEKTARIS_HARDWARE_EXTENDED
Extended Cos(Extended x) {
#else
Extended CosByOperations(Extended x) {
#endif
  if (!IsFinite(x)) return ExtendedNaN();
  if (Abs(x) < Tiny) return 1;
  const ReducedArgument r = ReduceQuarterTurns(x);
  switch (r.quadrant) {
    case 0:
      return CosKernel(r.hi, r.lo);
    case 1:
      return -SinKernel(r.hi, r.lo);
    case 2:
      return -CosKernel(r.hi, r.lo);
    default:
      return SinKernel(r.hi, r.lo);
  }
}

// A NaN argument gives it back made quiet (x + x), and a rejected encoding the default NaN,
// as any operation of the coprocessor does.

Extended ArcTan(Extended x) {
  if (IsNaN(x)) return x + x;
  const Extended a = Abs(x);
  Extended result;
  if (a <= 1) {
    result = ArcTanReduced({a, 0}, false);
  } else {
    // 1/a as a pair; beyond 2^64 its rounding error no longer shows in π/2 - arctan.
    const Extended q = 1 / a;
    Extended ql = 0;
    if (a < 0x1p64) {
      const Pair back = TwoProduct(q, a);
      ql = ((1 - back.hi) - back.lo) / a;
    }
    result = ArcTanReduced({q, ql}, true);
  }
  return SignBit(x) ? -result : result;
}

#if VEKTARIS_HARDWARE_EXTENDED
Extended Exp(Extended x) {
#else
Extended ExpByOperations(Extended x) {
#endif
  if (IsNaN(x)) return x + x;
  // e^11357 is beyond the largest extended number, e^-11400 below half the smallest
  // denormal.
  if (x > 11357) return ExtendedInfinity();
  if (x < -11400) return 0;
  return ExpFinite(x);
}

#if VEKTARIS_HARDWARE_EXTENDED
Extended Ln(Extended x) {
#else
Extended LnByOperations(Extended x) {
#endif
  if (IsNaN(x)) return x + x;
  if (x < 0) return ExtendedNaN();
  if (x == 0) return -ExtendedInfinity();
  if (IsInf(x)) return x;
  return LnPositive(x);
}

}  // namespace formula::elementary
