// SPDX-License-Identifier: MIT
// sin, cos, exp and ln of the software type on 64-bit words in registers (formula/
// soft_words.h), with the same rounding steps as formula/elementary.cpp's, the same bits:
// its Sin, Cos, Exp and Ln take these first, and that file's functions of the same names
// with "ByOperations" for what they leave. They have their own unit, so that their size
// leaves the compiler's inlining of the other functions as it was.
#include <bit>
#include <cstdint>

#include "formula/elementary.h"
#include "formula/elementary_tables.h"
#include "formula/soft_words.h"

namespace formula::elementary {

namespace {
namespace tables = elementary_tables;
using tables::Pair;

// LnPositive's k, j and m's significand (m halved from 1.5 on), from the bits of a positive
// finite x.
struct LnReduction {
  int k;
  std::uint64_t significand;
  int j;
};
LnReduction ReduceLn(ExtendedBits b) {
  std::uint64_t significand = b.significand;
  int k = (b.sign_exponent & 0x7FFF) - ExtendedBias;
  if ((b.sign_exponent & 0x7FFF) == 0) {  // a denormal
    const int shift = std::countl_zero(significand);
    significand <<= shift;
    k = 1 - ExtendedBias - shift;
  }
  if (significand >= std::uint64_t{3} << 62) {
    return {k + 1, significand,
            -static_cast<int>(((0 - significand) + (std::uint64_t{1} << 56)) >> 57)};
  }
  return {k, significand,
          static_cast<int>(((significand - (std::uint64_t{1} << 63)) + (std::uint64_t{1} << 55)) >>
                           56)};
}

namespace w = soft_words;
using w::Word;

Word WordOf(Extended v) {
  return w::FromBits(ToBits(v));
}

// NearestWhole's n for |v| below 2^30: the whole number nearest to v, ties to even, as
// the sum with RoundingShifter gives it.
std::int64_t NearestWholeOf(Word v) {
  if (v.significand == 0 || v.exponent < -1) return 0;
  const int shift = 63 - v.exponent;  // 34 to 64
  const std::uint64_t whole = (v.significand >> 1) >> (shift - 1);
  const std::uint64_t rest = v.significand << (64 - shift);
  const std::uint64_t up = (rest >> 63) & (((rest << 1) != 0 ? 1 : 0) | (whole & 1));
  const auto magnitude = static_cast<std::int64_t>(whole + up);
  return v.negative != 0 ? -magnitude : magnitude;
}

// A whole number below 2^62 in magnitude as a word; 0 as +0.
Word WordOfWhole(std::int64_t n) {
  if (n == 0) return w::Zero(0);
  const auto magnitude = static_cast<std::uint64_t>(n < 0 ? -n : n);
  const int shift = std::countl_zero(magnitude);
  return {magnitude << shift, 63 - shift, n < 0 ? 1u : 0u};
}

Word Negated(Word v) {
  v.negative ^= 1;
  return v;
}

// The same steps as ExpFinite in the software type's operations on words (formula/
// soft_words.h), rounded where ExpFinite rounds, for normal x from 2^-64 on in magnitude
// whose result is normal (which keeps |x| below 11357); false for the others, and in the
// rare steps where a sum would cancel to zero, which ExpFinite takes. Why each word
// operation's assumptions hold:
// - |x · 64/ln 2| < 2^20, so n has at most 20 bits; every nonzero value below lies between
//   2^-1000 and 2^21 in magnitude (x - n · Ln2Over64High is a multiple of 2^-71 for
//   |x| >= ln 2/128, the rest of r a multiple of 2^-115, and for n = 0, r = x >= 2^-64),
//   so every product and sum is normal or zero.
// - |r| < 0.0055, and the coefficients are 1/k! for k = 2..7: in each c[i] + c[i+1] · r,
//   and in the polynomial's sums, the first term is the larger by a factor of 2^8 or more;
//   r against r.lo + q (below r²/1.9 + |r| · 2^-64) too.
// - The table's 2^(j/64) lies in [1, 2), above the sum of the rest (below 2^-6).
bool ExpWords(ExtendedBits bits, ExtendedBits& result) {
  const Word x = w::FromBits(bits);
  // Zeros, denormals and encodings without the leading bit have none of these exponents.
  if ((bits.significand >> 63) == 0 || x.exponent < -64 || x.exponent > 15) return false;
  const std::int64_t n = NearestWholeOf(w::Multiply(x, WordOf(tables::SixtyFourOverLn2)));
  Word rh = x, rl = w::Zero(0);  // n = 0: r = x + -0, exactly x with the error +0
  if (n != 0) {
    const Word nf = WordOfWhole(n);
    Word high = w::Multiply(nf, WordOf(tables::Ln2Over64High));
    high.negative ^= 1;
    const Word difference = w::Add(x, high);  // exact
    Word low = w::Multiply(nf, WordOf(tables::Ln2Over64Low));
    low.negative ^= 1;
    if (difference.significand == 0) return false;
    w::ExactSum(difference, low, rh, rl);
    if (rh.significand == 0) return false;
  }
  const Extended* c = tables::ExpCoefficients;
  // Polynomial6 of rh, times rh².
  const Word z2 = w::Multiply(rh, rh);
  const Word t0 = w::AddOrdered(WordOf(c[0]), w::Multiply(WordOf(c[1]), rh));
  const Word t1 = w::AddOrdered(WordOf(c[2]), w::Multiply(WordOf(c[3]), rh));
  const Word t2 = w::AddOrdered(WordOf(c[4]), w::Multiply(WordOf(c[5]), rh));
  const Word polynomial =
      w::AddOrdered(t0, w::Multiply(z2, w::AddOrdered(t1, w::Multiply(z2, t2))));
  const Word q = w::Multiply(z2, polynomial);
  const Word tail = w::AddAny(rl, q);
  Word p_hi, p_lo;  // exp(r) - 1
  if (tail.significand == 0) return false;
  w::ExactSumOrdered(rh, tail, p_hi, p_lo);
  const int j = static_cast<int>(n & 63);
  const int m = static_cast<int>((n - j) / 64);
  const Pair& t = tables::ExpTable[j];
  const Word t_hi = WordOf(t.hi), t_lo = WordOf(t.lo);  // t.lo is +0 for j = 0
  const Word sum =
      w::AddAny(w::Multiply(t_hi, p_hi),
                w::AddAny(t_lo, w::AddAny(w::MultiplyAny(t_hi, p_lo), w::MultiplyAny(t_lo, p_hi))));
  if (sum.significand == 0 || m <= 1 - ExtendedBias || m >= ExtendedBias) return false;
  Word y = w::AddOrdered(t_hi, sum);
  // y lies within [0.99, 2.01]: the product by 2^m is exact and normal.
  y.exponent += m;
  result = w::ToBits(y);
  return true;
}

// The same steps as LnPositive in the software type's operations on words (formula/
// soft_words.h), rounded where LnPositive rounds, for the arguments whose table point is
// not 1 (j != 0) and whose r is not below 2^-63; false for the others, which LnPositive
// takes. Why each word operation's assumptions hold:
// - Every nonzero value below lies between 2^-2200 and 2^14 in magnitude (k ln 2 < 11400,
//   r >= 2^-63, the polynomial's terms no smaller than r^8, and every sum's exact value a
//   multiple of its operands' last units), so every product and sum is normal or zero.
// - |r| <= (1/256)/0.75 + 2^-32 < 0.0055: m is within 1/256 of F and c within 2^-32 of 1/F.
//   The coefficients are (-1)^(k+1)/k for k = 3..9, so in each c[i] + c[i+1] · r, and in
//   the sums of the polynomial's parts, the first term is the larger by a factor of 2^5
//   or more, and so is -0.5 against r · polynomial and r² · (…) against r · r.lo (at
//   most r² · 2^-64).
// - For j != 0 the table holds nonzero values, 0.0077 <= |ln c| <= 0.288, and for k != 0,
//   |k · Ln2High| >= 0.69: the first sum starts from the larger, and so does the second,
//   from at least 0.40 (k != 0) or 0.0077 (k = 0) against |r| < 0.0055. The last sum
//   starts from that part, 0.0022 or more, against the low part, below 2^-15.
// The low part's sums may meet zeros (errors of exact sums) and cancel: they take AddAny.
bool LnWords(ExtendedBits x, ExtendedBits& result) {
  // Only positive finite nonzero x, in the encodings the coprocessor takes.
  const int field = x.sign_exponent & 0x7FFF;
  if ((x.sign_exponent & 0x8000) != 0 || field == 0x7FFF || x.significand == 0 ||
      (field != 0 && (x.significand >> 63) == 0)) {
    return false;
  }
  const LnReduction reduction = ReduceLn(x);
  const int k = reduction.k;
  const int j = reduction.j;
  if (j == 0) return false;
  const int index = j - tables::LnTableFirst;
  // m · c exactly, as a 128-bit integer in units of 2^-127: m is the significand in units of
  // 2^-63 (2^-64 halved), and c in units of 2^-63 where c >= 1 (j < 0, m halved) or 2^-64
  // where c < 1 (j > 0, m not halved), so both products have the unit 2^-127.
  std::uint64_t high, low;
  extended_detail::WideProduct(reduction.significand, ToBits(tables::LnInverse[index]).significand,
                               high, low);
  // D = m · c - 1 = (high:low - 2^127) · 2^-127 as a sign and a magnitude; r is D rounded to
  // 64 bits and r.lo what that drops, exactly as the exact product and sum give them.
  const std::uint32_t negative = high < w::Top ? 1 : 0;
  std::uint64_t d_high = high - w::Top, d_low = low;
  if (negative != 0) {
    d_high = w::Top - high - (low != 0 ? 1 : 0);
    d_low = 0 - low;
  }
  if (d_high == 0) return false;               // |r| below 2^-63
  const int shift = std::countl_zero(d_high);  // 7 or more
  const std::uint64_t kept = (d_high << shift) | ((d_low >> 1) >> (63 - shift));
  const std::uint64_t dropped = d_low << shift;
  const Word rh = w::Rounded(negative, -shift, kept, dropped);
  const Word rl = w::RoundingError(negative, -shift, kept, dropped);
  const Extended* c = tables::LnCoefficients;
  // Polynomial7 of rh.
  const Word z2 = w::Multiply(rh, rh);
  const Word z4 = w::Multiply(z2, z2);
  const Word t0 = w::AddOrdered(WordOf(c[0]), w::Multiply(WordOf(c[1]), rh));
  const Word t1 = w::AddOrdered(WordOf(c[2]), w::Multiply(WordOf(c[3]), rh));
  const Word t2 = w::AddOrdered(WordOf(c[4]), w::Multiply(WordOf(c[5]), rh));
  const Word u0 = w::AddOrdered(t0, w::Multiply(z2, t1));
  const Word u1 = w::AddOrdered(t2, w::Multiply(z2, WordOf(c[6])));
  const Word polynomial = w::AddOrdered(u0, w::Multiply(z4, u1));
  const Word v = w::AddOrdered(WordOf(-0.5), w::Multiply(rh, polynomial));
  Word series = w::Multiply(z2, v);
  if (rl.significand != 0) {  // less a zero is the same value
    Word e = w::Multiply(rh, rl);
    e.negative ^= 1;
    series = w::AddOrdered(series, e);
  }
  const Pair& table = tables::LnOfInverse[index];
  const Word table_hi = WordOf(table.hi);
  Word s1_hi = table_hi, s1_lo = w::Zero(0);
  Word k_low = w::Zero(1);  // +0 · Ln2Low, which is negative
  if (k != 0) {
    const Word kf = WordOfWhole(k);
    w::ExactSumOrdered(w::Multiply(kf, WordOf(tables::Ln2High)), table_hi, s1_hi, s1_lo);
    k_low = w::Multiply(kf, WordOf(tables::Ln2Low));
  }
  Word s2_hi, s2_lo;
  w::ExactSumOrdered(s1_hi, rh, s2_hi, s2_lo);
  const Word low_part =
      w::AddAny(w::AddAny(s1_lo, s2_lo),
                w::AddAny(w::AddAny(w::AddAny(WordOf(table.lo), k_low), rl), series));
  result = w::ToBits(low_part.significand == 0 ? s2_hi : w::AddOrdered(s2_hi, low_part));
  return true;
}

// ---- sin and cos ------------------------------------------------------------------------

// Polynomial9 of elementary.cpp on words, for the coefficients of sin and cos and
// 0 < z <= 0.64: each coefficient is below the one before by a factor of 42 or more, so in
// every sum the first term is the larger.
Word Polynomial9Words(Word z, const Extended* c) {
  const Word z2 = w::Multiply(z, z);
  const Word z4 = w::Multiply(z2, z2);
  const auto linear = [z, c](int i) {
    return w::AddOrdered(WordOf(c[i]), w::Multiply(WordOf(c[i + 1]), z));
  };
  const Word left = w::AddOrdered(linear(0), w::Multiply(z2, linear(2)));
  const Word right = w::AddOrdered(w::AddOrdered(linear(4), w::Multiply(z2, linear(6))),
                                   w::Multiply(z4, WordOf(c[8])));
  return w::AddOrdered(left, w::Multiply(z4, right));
}

// The sum that ends each kernel: `high` + `low`, where low may be a zero.
Word Finished(Word high, Word low) {
  return low.significand == 0 ? high : w::Add(high, low);
}

// SinKernel and CosKernel of elementary.cpp on words, for 2^-120 <= |rh| <= 0.8 and rl a
// zero or below half a unit of rh. Every nonzero value then lies between 2^-2000 and 2;
// r³/6 is below r/9, r⁴/24 and r²/2 below a third of 1, and the slopes' inner terms below
// a third of theirs, so those sums start from the larger. The others take AddAny.
bool SinKernelWords(Word rh, Word rl, Word& out) {
  Word z_hi, z_lo, cube_hi, cube_lo, third_hi, third_lo;
  w::ExactProduct(rh, rh, z_hi, z_lo);
  w::ExactProduct(rh, z_hi, cube_hi, cube_lo);
  cube_lo = w::AddAny(cube_lo, w::MultiplyAny(rh, z_lo));
  const Word sixth_hi = WordOf(tables::MinusOneSixth.hi);
  w::ExactProduct(cube_hi, sixth_hi, third_hi, third_lo);  // -r³/6
  third_lo = w::AddAny(third_lo, w::AddAny(w::MultiplyAny(cube_lo, sixth_hi),
                                           w::Multiply(cube_hi, WordOf(tables::MinusOneSixth.lo))));
  const Word zz = z_hi;
  const Word rest =
      w::Multiply(w::Multiply(cube_hi, zz), Polynomial9Words(zz, tables::SinCoefficients));
  Word s_hi, s_lo;
  w::ExactSumOrdered(rh, third_hi, s_hi, s_lo);
  const Word inner =
      w::AddOrdered(WordOf(0.5), Negated(w::Multiply(zz, WordOf(tables::OneTwentyFourth.hi))));
  const Word slope = w::AddOrdered(WordOf(1), Negated(w::Multiply(zz, inner)));
  out = Finished(s_hi,
                 w::AddAny(s_lo, w::AddAny(w::AddAny(third_lo, rest), w::MultiplyAny(rl, slope))));
  return true;
}

bool CosKernelWords(Word rh, Word rl, Word& out) {
  Word z_hi, z_lo, h_hi, h_lo, z4_hi, z4_lo, fourth_hi, fourth_lo, s_hi, s_lo;
  w::ExactProduct(rh, rh, z_hi, z_lo);
  const Word half = WordOf(0.5);
  w::ExactSumOrdered(WordOf(1), Negated(w::Multiply(z_hi, half)), h_hi, h_lo);
  const Word zz = z_hi;
  w::ExactProduct(zz, zz, z4_hi, z4_lo);
  z4_lo = w::AddAny(z4_lo, w::MultiplyAny(w::Multiply(WordOf(2), zz), z_lo));
  const Word c4_hi = WordOf(tables::OneTwentyFourth.hi);
  w::ExactProduct(z4_hi, c4_hi, fourth_hi, fourth_lo);
  fourth_lo =
      w::AddAny(fourth_lo, w::AddAny(w::MultiplyAny(z4_lo, c4_hi),
                                     w::Multiply(z4_hi, WordOf(tables::OneTwentyFourth.lo))));
  const Word rest =
      w::Multiply(w::Multiply(z4_hi, zz), Polynomial9Words(zz, tables::CosCoefficients + 1));
  w::ExactSumOrdered(h_hi, fourth_hi, s_hi, s_lo);
  const Word slope =
      w::Multiply(rh, w::AddOrdered(WordOf(1), w::Multiply(zz, WordOf(tables::MinusOneSixth.hi))));
  const Word taken = w::AddAny(w::MultiplyAny(z_lo, half), w::MultiplyAny(rl, slope));
  out = Finished(s_hi, w::AddAny(w::AddAny(s_lo, h_lo),
                                 w::AddAny(w::AddAny(fourth_lo, rest), Negated(taken))));
  return true;
}

// ReduceSmall of elementary.cpp on words, for 0.78 < |x| < 2^18; false where k = 0 or a
// step cancels to zero. k has at most 18 bits, so k times each part of π/2 but the last is
// exact; every nonzero value lies between 2^-400 and 2^18.
bool ReduceSmallWords(Word x, Word& rh, Word& rl, int& quadrant) {
  const std::int64_t k = NearestWholeOf(w::Multiply(x, WordOf(tables::TwoOverPi)));
  if (k == 0) return false;
  const Word kf = WordOfWhole(k);
  const Extended* p = tables::HalfPiParts;
  const Word a = w::Add(x, Negated(w::Multiply(kf, WordOf(p[0]))));
  Word s1_hi, s1_lo, s2_hi, s2_lo;
  if (a.significand == 0) return false;
  w::ExactSum(a, Negated(w::Multiply(kf, WordOf(p[1]))), s1_hi, s1_lo);
  if (s1_hi.significand == 0) return false;
  w::ExactSum(s1_hi, Negated(w::Multiply(kf, WordOf(p[2]))), s2_hi, s2_lo);
  if (s2_hi.significand == 0) return false;
  const Word tail = w::AddAny(w::AddAny(s1_lo, s2_lo), Negated(w::Multiply(kf, WordOf(p[3]))));
  if (tail.significand == 0) {
    rh = s2_hi;  // the exact sum with a zero: the other operand, and the error +0
    rl = w::Zero(0);
  } else {
    w::ExactSum(s2_hi, tail, rh, rl);
  }
  quadrant = static_cast<int>(k & 3);
  return rh.significand != 0 && rh.exponent >= -120;
}

// Sin and Cos of elementary.cpp on words, for 2^-33 <= |x| < 2^18 (below, both are left
// to the other way, which gives x and 1).
bool SinCosWords(ExtendedBits bits, bool cosine, ExtendedBits& result) {
  const Word x = w::FromBits(bits);
  if ((bits.significand >> 63) == 0 || x.exponent < -33 || x.exponent > 17) return false;
  Word rh = x, rl = w::Zero(0);
  int quadrant = 0;
  const Word limit = WordOf(0.78);  // NoReduction
  if ((x.exponent > limit.exponent ||
       (x.exponent == limit.exponent && x.significand > limit.significand)) &&
      !ReduceSmallWords(x, rh, rl, quadrant)) {
    return false;
  }
  if (cosine) quadrant = (quadrant + 1) & 3;  // cos x = sin(x + π/2)
  Word out;
  if ((quadrant & 1) == 0 ? !SinKernelWords(rh, rl, out) : !CosKernelWords(rh, rl, out)) {
    return false;
  }
  if (quadrant >= 2) out.negative ^= 1;
  result = w::ToBits(out);
  return true;
}

}  // namespace

namespace {
// A kernel's answer as a value of the type in use, for the tests that hold it to the
// operations.
template <bool (*Kernel)(ExtendedBits, ExtendedBits&)>
bool ByWords(Extended x, Extended& result) {
  ExtendedBits bits;
  if (!Kernel(ToBits(x), bits)) return false;
  result = FromBits(bits.significand, bits.sign_exponent);
  return true;
}
bool SinWords(ExtendedBits bits, ExtendedBits& result) {
  return SinCosWords(bits, false, result);
}
bool CosWords(ExtendedBits bits, ExtendedBits& result) {
  return SinCosWords(bits, true, result);
}
}  // namespace

bool ExpByWords(Extended x, Extended& result) {
  return ByWords<ExpWords>(x, result);
}
bool LnByWords(Extended x, Extended& result) {
  return ByWords<LnWords>(x, result);
}
bool SinByWords(Extended x, Extended& result) {
  return ByWords<SinWords>(x, result);
}
bool CosByWords(Extended x, Extended& result) {
  return ByWords<CosWords>(x, result);
}

#if VEKTARIS_HARDWARE_EXTENDED
Extended SinByOperations(Extended x) {
  return Sin(x);
}
Extended CosByOperations(Extended x) {
  return Cos(x);
}
Extended ExpByOperations(Extended x) {
  return Exp(x);
}
Extended LnByOperations(Extended x) {
  return Ln(x);
}
#else
Extended Sin(Extended x) {
  ExtendedBits bits;
  if (SinCosWords(x.Bits(), false, bits)) return SoftExtended::FromBits(bits);
  return SinByOperations(x);
}
Extended Cos(Extended x) {
  ExtendedBits bits;
  if (SinCosWords(x.Bits(), true, bits)) return SoftExtended::FromBits(bits);
  return CosByOperations(x);
}
Extended Exp(Extended x) {
  ExtendedBits bits;
  if (ExpWords(x.Bits(), bits)) return SoftExtended::FromBits(bits);
  return ExpByOperations(x);
}
Extended Ln(Extended x) {
  ExtendedBits bits;
  if (LnWords(x.Bits(), bits)) return SoftExtended::FromBits(bits);
  return LnByOperations(x);
}
#endif

}  // namespace formula::elementary
