// SPDX-License-Identifier: MIT
// exp and ln of the software type on 64-bit words in registers (formula/soft_words.h), with
// the same rounding steps as formula/elementary.cpp's, the same bits: its Exp and Ln take
// these first, and that file's ExpByOperations and LnByOperations for what they leave.
// They have their own unit, so that their size leaves the compiler's inlining of the other
// functions as it was.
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

// The same steps as ExpFinite in the software type's operations on words (formula/
// soft_words.h), rounded where ExpFinite rounds, for normal x from 2^-64 on in magnitude
// whose result is normal (which keeps |x| below 11357); false for the others, and in
// the rare steps where a sum would cancel to zero or its operands lie 64 or 65 apart,
// which ExpFinite takes. Why each word operation's assumptions hold:
// - |x · 64/ln 2| < 2^20, so n has at most 20 bits; every nonzero value below lies between
//   2^-1000 and 2^21 in magnitude (x - n · Ln2Over64High is a multiple of 2^-71 for
//   |x| >= ln 2/128, the rest of r a multiple of 2^-115, and for n = 0, r = x >= 2^-64),
//   so every product and sum is normal or zero.
// - |r| < 0.0055, and the coefficients are 1/k! for k = 2..7: in each c[i] + c[i+1] · r,
//   and in the polynomial's sums, the first term is the larger by a factor of 2^8 or more;
//   r against r.lo + q (below r²/1.9 + |r| · 2^-64) too.
// - The table's 2^(j/64) lies in [1, 2), above the sum of the rest (below 2^-6).
bool ExpWords(ExtendedBits bits, ExtendedBits& result) {
  namespace w = soft_words;
  using w::Word;
  const Word x = w::FromBits(bits);
  // Zeros, denormals and encodings without the leading bit have none of these exponents.
  if ((bits.significand >> 63) == 0 || x.exponent < -64 || x.exponent > 15) return false;
  const auto word = [](Extended v) { return w::FromBits(ToBits(v)); };
  // NearestWhole of x · 64/ln 2, from its bits: the whole number nearest to it, ties to
  // even, as the sum with RoundingShifter gives it.
  const Word scaled = w::Multiply(x, word(tables::SixtyFourOverLn2));
  std::int64_t n = 0;
  if (scaled.exponent >= -1) {
    const int shift = 63 - scaled.exponent;  // 41 to 64
    const std::uint64_t whole = (scaled.significand >> 1) >> (shift - 1);
    const std::uint64_t rest = scaled.significand << (64 - shift);
    const std::uint64_t up = (rest >> 63) & (((rest << 1) != 0 ? 1 : 0) | (whole & 1));
    const auto magnitude = static_cast<std::int64_t>(whole + up);
    n = scaled.negative != 0 ? -magnitude : magnitude;
  }
  Word rh = x, rl = w::Zero(0);  // n = 0: r = x + -0, exactly x with the error +0
  if (n != 0) {
    const auto magnitude = static_cast<std::uint64_t>(n < 0 ? -n : n);
    const int shift = std::countl_zero(magnitude);
    const Word nf = {magnitude << shift, 63 - shift, n < 0 ? 1u : 0u};
    Word high = w::Multiply(nf, word(tables::Ln2Over64High));
    high.negative ^= 1;
    const Word difference = w::Add(x, high);  // exact
    Word low = w::Multiply(nf, word(tables::Ln2Over64Low));
    low.negative ^= 1;
    if (difference.significand == 0 || !w::ExactSum(difference, low, rh, rl) ||
        rh.significand == 0) {
      return false;
    }
  }
  const Extended* c = tables::ExpCoefficients;
  // Polynomial6 of rh, times rh².
  const Word z2 = w::Multiply(rh, rh);
  const Word t0 = w::AddOrdered(word(c[0]), w::Multiply(word(c[1]), rh));
  const Word t1 = w::AddOrdered(word(c[2]), w::Multiply(word(c[3]), rh));
  const Word t2 = w::AddOrdered(word(c[4]), w::Multiply(word(c[5]), rh));
  const Word polynomial =
      w::AddOrdered(t0, w::Multiply(z2, w::AddOrdered(t1, w::Multiply(z2, t2))));
  const Word q = w::Multiply(z2, polynomial);
  const Word tail = w::AddAny(rl, q);
  Word p_hi, p_lo;  // exp(r) - 1
  if (tail.significand == 0 || !w::ExactSumOrdered(rh, tail, p_hi, p_lo)) return false;
  const int j = static_cast<int>(n & 63);
  const int m = static_cast<int>((n - j) / 64);
  const Pair& t = tables::ExpTable[j];
  const Word t_hi = word(t.hi), t_lo = word(t.lo);  // t.lo is +0 for j = 0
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
  namespace w = soft_words;
  using w::Word;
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
  const auto word = [](Extended v) { return w::FromBits(ToBits(v)); };
  const Extended* c = tables::LnCoefficients;
  // Polynomial7 of rh.
  const Word z2 = w::Multiply(rh, rh);
  const Word z4 = w::Multiply(z2, z2);
  const Word t0 = w::AddOrdered(word(c[0]), w::Multiply(word(c[1]), rh));
  const Word t1 = w::AddOrdered(word(c[2]), w::Multiply(word(c[3]), rh));
  const Word t2 = w::AddOrdered(word(c[4]), w::Multiply(word(c[5]), rh));
  const Word u0 = w::AddOrdered(t0, w::Multiply(z2, t1));
  const Word u1 = w::AddOrdered(t2, w::Multiply(z2, word(c[6])));
  const Word polynomial = w::AddOrdered(u0, w::Multiply(z4, u1));
  const Word v = w::AddOrdered(word(-0.5), w::Multiply(rh, polynomial));
  Word series = w::Multiply(z2, v);
  if (rl.significand != 0) {  // less a zero is the same value
    Word e = w::Multiply(rh, rl);
    e.negative ^= 1;
    series = w::AddOrdered(series, e);
  }
  const Pair& table = tables::LnOfInverse[index];
  const Word table_hi = word(table.hi);
  Word s1_hi = table_hi, s1_lo = w::Zero(0);
  Word k_low = w::Zero(1);  // +0 · Ln2Low, which is negative
  if (k != 0) {
    const std::uint64_t magnitude = static_cast<std::uint64_t>(k < 0 ? -k : k);
    const int k_shift = std::countl_zero(magnitude);
    const Word kf = {magnitude << k_shift, 63 - k_shift, k < 0 ? 1u : 0u};
    if (!w::ExactSumOrdered(w::Multiply(kf, word(tables::Ln2High)), table_hi, s1_hi, s1_lo)) {
      return false;
    }
    k_low = w::Multiply(kf, word(tables::Ln2Low));
  }
  Word s2_hi, s2_lo;
  if (!w::ExactSumOrdered(s1_hi, rh, s2_hi, s2_lo)) return false;
  const Word low_part = w::AddAny(
      w::AddAny(s1_lo, s2_lo), w::AddAny(w::AddAny(w::AddAny(word(table.lo), k_low), rl), series));
  result = w::ToBits(low_part.significand == 0 ? s2_hi : w::AddOrdered(s2_hi, low_part));
  return true;
}

}  // namespace

bool ExpByWords(Extended x, Extended& result) {
  ExtendedBits bits;
  if (!ExpWords(ToBits(x), bits)) return false;
  result = FromBits(bits.significand, bits.sign_exponent);
  return true;
}

bool LnByWords(Extended x, Extended& result) {
  ExtendedBits bits;
  if (!LnWords(ToBits(x), bits)) return false;
  result = FromBits(bits.significand, bits.sign_exponent);
  return true;
}

#if VEKTARIS_HARDWARE_EXTENDED
Extended ExpByOperations(Extended x) {
  return Exp(x);
}
Extended LnByOperations(Extended x) {
  return Ln(x);
}
#else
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
