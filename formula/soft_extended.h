// SPDX-License-Identifier: MIT
// The software implementation of the 80-bit extended format (formula/extended.h tells the
// format and the operations), the same bits as the coprocessor's for every operation.
//
// The common case, normal operands and a normal result, is inline and works in 64-bit
// words; everything else (zeros, denormals, infinities, NaN, the ends of the range) goes to
// the general code in formula/extended.cpp, which takes every operand apart.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

namespace formula {

// The bit pattern of an extended value: the 64-bit significand, then the sign (bit 15) and
// the biased exponent (bits 0 to 14).
struct ExtendedBits {
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;
  friend constexpr bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

inline constexpr int ExtendedBias = 16383;

class SoftExtended {
 public:
  constexpr SoftExtended() = default;    // +0
  constexpr SoftExtended(int value);     // NOLINT: exact, as for the hardware type
  constexpr SoftExtended(double value);  // NOLINT: exact, as for the hardware type
  // A long double would pass through double and lose bits without a word; code that has
  // one says FromLongDouble.
  SoftExtended(long double value) = delete;

  static constexpr SoftExtended FromBits(ExtendedBits bits) {
    SoftExtended x;
    x.significand_ = bits.significand;
    x.sign_exponent_ = bits.sign_exponent;
    return x;
  }
  constexpr ExtendedBits Bits() const { return {significand_, sign_exponent_}; }

  SoftExtended& operator+=(SoftExtended other);
  SoftExtended& operator-=(SoftExtended other);
  SoftExtended& operator*=(SoftExtended other);
  SoftExtended& operator/=(SoftExtended other);

 private:
  std::uint64_t significand_;
  std::uint16_t sign_exponent_;
};

// The arithmetic of the software type (formula/extended.cpp) for every operand; the
// operators below take the common case, normal operands and a normal result, inline.
SoftExtended SoftAdd(SoftExtended a, SoftExtended b, bool subtract);
SoftExtended SoftMultiply(SoftExtended a, SoftExtended b);
SoftExtended SoftDivide(SoftExtended a, SoftExtended b);
SoftExtended SoftSqrt(SoftExtended x);
SoftExtended SoftScaleB(SoftExtended x, int n);
SoftExtended SoftRoundToIntegral(SoftExtended x, bool toward_zero);
SoftExtended SoftFromUint64(std::uint64_t magnitude, bool negative);
// -1, 0 or 1 for less, equal and greater; 2 when unordered (a NaN).
int SoftCompare(SoftExtended a, SoftExtended b);

constexpr SoftExtended operator-(SoftExtended x) {
  ExtendedBits bits = x.Bits();
  bits.sign_exponent ^= 0x8000;
  return SoftExtended::FromBits(bits);
}
constexpr SoftExtended operator+(SoftExtended x) {
  return x;
}
namespace extended_detail {
using u128 = unsigned __int128;
inline constexpr std::uint64_t Top = std::uint64_t{1} << 63;

// The exponent field of a normal value with its leading bit, 0 for anything else.
constexpr int NormalExponent(ExtendedBits b) {
  const int e = b.sign_exponent & 0x7FFF;
  return (b.significand & Top) != 0 && e != 0 && e != 0x7FFF ? e : 0;
}
constexpr bool IsZero(ExtendedBits b) {
  return b.significand == 0 && (b.sign_exponent & 0x7FFF) == 0;
}

// The 128-bit product of two 64-bit numbers as two words, from four 32-bit products:
// for machines without a 64-bit multiply giving the high word (WebAssembly, where a
// 128-bit product is a call that multiplies 128 by 128 bits).
constexpr void WideProductByHalves(std::uint64_t a, std::uint64_t b, std::uint64_t& high,
                                   std::uint64_t& low) {
  constexpr std::uint64_t Half = 0xFFFFFFFF;
  const std::uint64_t a0 = a & Half, a1 = a >> 32, b0 = b & Half, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0;
  const std::uint64_t middle = (p00 >> 32) + (p01 & Half) + (p10 & Half);  // below 3 * 2^32
  high = a1 * b1 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
  low = (middle << 32) | (p00 & Half);
}
[[gnu::always_inline]] inline void WideProduct(std::uint64_t a, std::uint64_t b,
                                               std::uint64_t& high, std::uint64_t& low) {
#if defined(__x86_64__) || defined(__aarch64__)
  const u128 p = static_cast<u128>(a) * b;
  high = static_cast<std::uint64_t>(p >> 64);
  low = static_cast<std::uint64_t>(p);
#else
  WideProductByHalves(a, b, high, low);
#endif
}
// The quotient of high:low by a divisor with its top bit set, for high below the divisor
// (so that it fits 64 bits), and the remainder, in two steps of 32 bits with 64-bit
// divisions: for machines without an instruction dividing 128 by 64 bits, where a 128-bit
// division is a library call that divides 128 by 128 bits.
std::uint64_t DivideWideBySteps(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                std::uint64_t& rest);

// high:low as a product's or sum's top 64 bits (top bit set) and the 64 below them,
// rounded to nearest with ties to even at the last bit of high. The result's exponent is
// `exponent` or one more where rounding carries out of the top.
[[gnu::always_inline]] inline SoftExtended RoundedNormal(std::uint16_t sign, int exponent,
                                                         std::uint64_t high, std::uint64_t low) {
  // Up when the dropped part is above one half, or is one half and high is odd.
  const std::uint64_t up = (low >> 63) & (((low << 1) != 0 ? 1 : 0) | (high & 1));
  high += up;
  const std::uint64_t carried = high == 0 ? 1 : 0;  // all ones rounded up: 2^64
  high |= carried << 63;
  return SoftExtended::FromBits(
      {high, static_cast<std::uint16_t>(sign | (exponent + static_cast<int>(carried)))});
}

// The error of RoundedNormal's rounding of high:low, as an extended value: what it dropped
// or (rounding up) the negative of what it added, in units of 2^-64 of high's last bit.
[[gnu::always_inline]] inline void RoundingError(std::uint16_t sign, int exponent,
                                                 std::uint64_t high, std::uint64_t low,
                                                 SoftExtended& error) {
  const bool up = ((low >> 63) & (((low << 1) != 0 ? 1 : 0) | (high & 1))) != 0;
  const std::uint64_t rest = up ? 0 - low : low;  // at most one half
  if (rest == 0) {
    error = SoftExtended();
    return;
  }
  const int shift = std::countl_zero(rest);
  error = SoftExtended::FromBits(
      {rest << shift,
       static_cast<std::uint16_t>((up ? sign ^ 0x8000 : sign) | (exponent - 64 - shift))});
}

// The sum of two normal values, rounded once, when the result is surely normal; false, with
// nothing done, otherwise (the general code takes it then). The smaller significand
// shifted into the larger's place is two words, the part level with it and the 64 bits
// below: the exact value up to 64 apart, so the rounding is the correct one. At 65 apart
// the bit that falls out is kept as the low word's last bit, which then stands for
// "something below": with 62 bits between it and the rounding place, every rounding
// decision comes out as from the exact value.
[[gnu::always_inline]] inline bool AddNear(ExtendedBits x, ExtendedBits y, SoftExtended& out) {
  int ex = x.sign_exponent & 0x7FFF, ey = y.sign_exponent & 0x7FFF;
  if (((x.significand & y.significand) >> 63) == 0) return false;  // also zeros
  if (ex < ey || (ex == ey && x.significand < y.significand)) {
    std::swap(x, y);
    std::swap(ex, ey);
  }
  // With the larger from 2^-16254 to below 2^16382 the result, at most one binade above it
  // and 127 below, stays normal; the smaller is normal when its exponent is not 0.
  if (ex < 129 || ex > 0x7FFC || ey == 0) return false;
  const int difference = ex - ey;
  const std::uint64_t big = x.significand, small = y.significand;
  std::uint64_t high, low;
  if (difference < 64) {
    high = small >> difference;
    low = (small << 1) << (63 - difference);  // 0 when level
  } else if (difference < 66) {
    const int beyond = difference - 64;  // 0 or 1
    high = 0;
    low = (small >> beyond) | (small & static_cast<std::uint64_t>(beyond));
  } else {
    // Below a quarter of the larger's last unit, the smaller changes nothing.
    out = SoftExtended::FromBits(x);
    return true;
  }
  const auto sign = static_cast<std::uint16_t>(x.sign_exponent & 0x8000);
  if (((x.sign_exponent ^ y.sign_exponent) & 0x8000) == 0) {
    const std::uint64_t sum = big + high;
    if (sum >= big) {
      out = RoundedNormal(sign, ex, sum, low);
    } else {
      // A 65-bit sum: shifted right once, the bit that falls out joins the low word's last
      // bit, where it still decides nothing but a tie.
      out = RoundedNormal(sign, ex + 1, Top | (sum >> 1), (sum << 63) | (low >> 1) | (low & 1));
    }
    return true;
  }
  // big:0 - high:low, exact and positive.
  std::uint64_t difference_high = big - high - (low != 0 ? 1 : 0);
  std::uint64_t difference_low = 0 - low;
  if (difference_high == 0) {
    // Only from exponents at most one apart: what is left is the low word, exactly.
    if (difference_low == 0) {
      out = SoftExtended();  // an exact cancellation is +0 when rounding to nearest
    } else {
      const int shift = std::countl_zero(difference_low);
      out = SoftExtended::FromBits(
          {difference_low << shift, static_cast<std::uint16_t>(sign | (ex - 64 - shift))});
    }
    return true;
  }
  const int shift = std::countl_zero(difference_high);
  difference_high = (difference_high << shift) | ((difference_low >> 1) >> (63 - shift));
  difference_low <<= shift;
  out = RoundedNormal(sign, ex - shift, difference_high, difference_low);
  return true;
}

// The product of two normal values, rounded once, when the result is surely normal.
[[gnu::always_inline]] inline bool MultiplyNear(ExtendedBits x, ExtendedBits y, SoftExtended& out) {
  const int ex = NormalExponent(x), ey = NormalExponent(y);
  const int exponent = ex + ey - ExtendedBias;
  if (ex == 0 || ey == 0 || exponent < 1 || exponent > 0x7FFC) return false;
  std::uint64_t high, low;
  WideProduct(x.significand, y.significand, high, low);
  // The product of the significands is 2^126 or more: shifted left once unless its top bit
  // is already at 127 (wide), without a branch.
  const auto wide = static_cast<int>(high >> 63);
  const int narrow = 1 - wide;
  high = (high << narrow) | ((low >> 1) >> (62 + wide));
  low <<= narrow;
  const auto sign = static_cast<std::uint16_t>((x.sign_exponent ^ y.sign_exponent) & 0x8000);
  out = RoundedNormal(sign, exponent + wide, high, low);
  return true;
}

// -1, 0 or 1 for two values that are normal or +-0, as sign and magnitude.
constexpr int CompareOrdinary(ExtendedBits x, ExtendedBits y) {
  const bool x_zero = x.significand == 0;
  const bool y_zero = y.significand == 0;
  if (x_zero && y_zero) return 0;
  const bool x_negative = !x_zero && (x.sign_exponent & 0x8000) != 0;
  const bool y_negative = !y_zero && (y.sign_exponent & 0x8000) != 0;
  if (x_negative != y_negative) return x_negative ? -1 : 1;
  const int ex = x_zero ? 0 : x.sign_exponent & 0x7FFF;
  const int ey = y_zero ? 0 : y.sign_exponent & 0x7FFF;
  int order = 0;
  if (ex != ey) {
    order = ex < ey ? -1 : 1;
  } else if (x.significand != y.significand) {
    order = x.significand < y.significand ? -1 : 1;
  }
  return x_negative ? -order : order;
}
constexpr bool IsOrdinary(ExtendedBits b) {
  return NormalExponent(b) != 0 || IsZero(b);
}

// A sum with a zero: a zero adds nothing to a normal value, and two zeros give -0 only
// when both are negative. False for anything else.
[[gnu::always_inline]] inline bool AddZero(ExtendedBits x, ExtendedBits y, SoftExtended& out) {
  if (IsZero(x)) {
    if (NormalExponent(y) != 0) {
      out = SoftExtended::FromBits(y);
      return true;
    }
    if (!IsZero(y)) return false;
    out = SoftExtended::FromBits(
        {0, static_cast<std::uint16_t>(x.sign_exponent & y.sign_exponent & 0x8000)});
    return true;
  }
  if (IsZero(y) && NormalExponent(x) != 0) {
    out = SoftExtended::FromBits(x);
    return true;
  }
  return false;
}
}  // namespace extended_detail

// Rare operands out of line, so that the inline code stays small. Zeros are common (the
// exact error of an exact step is one) and stay inline.
SoftExtended SoftAddRest(SoftExtended a, SoftExtended b, bool subtract);
SoftExtended SoftMultiplyRest(SoftExtended a, SoftExtended b);

inline SoftExtended operator+(SoftExtended a, SoftExtended b) {
  SoftExtended out;
  if (extended_detail::AddNear(a.Bits(), b.Bits(), out)) return out;
  if (extended_detail::AddZero(a.Bits(), b.Bits(), out)) return out;
  return SoftAddRest(a, b, false);
}
inline SoftExtended operator-(SoftExtended a, SoftExtended b) {
  ExtendedBits y = b.Bits();
  y.sign_exponent ^= 0x8000;
  SoftExtended out;
  if (extended_detail::AddNear(a.Bits(), y, out)) return out;
  if (extended_detail::AddZero(a.Bits(), y, out)) return out;
  return SoftAddRest(a, b, true);
}
inline SoftExtended operator*(SoftExtended a, SoftExtended b) {
  const ExtendedBits x = a.Bits(), y = b.Bits();
  SoftExtended out;
  if (extended_detail::MultiplyNear(x, y, out)) return out;
  // A zero times a normal value or a zero: a zero of the product's sign.
  if ((extended_detail::IsZero(x) && extended_detail::IsOrdinary(y)) ||
      (extended_detail::IsZero(y) && extended_detail::IsOrdinary(x))) {
    return SoftExtended::FromBits(
        {0, static_cast<std::uint16_t>((x.sign_exponent ^ y.sign_exponent) & 0x8000)});
  }
  return SoftMultiplyRest(a, b);
}

// The product of two values well inside the range (exponents within ±4000) as its
// rounding and the exact error, a * b = product + error; false for other operands. The
// error is read off the exact integer product, and is the value Dekker's algorithm forms
// from the same operands, so both ways give the same bits.
[[gnu::always_inline]] inline bool SoftExactProduct(SoftExtended a, SoftExtended b,
                                                    SoftExtended& product, SoftExtended& error) {
  const ExtendedBits x = a.Bits(), y = b.Bits();
  const int ex = extended_detail::NormalExponent(x), ey = extended_detail::NormalExponent(y);
  constexpr int Limit = 4000;
  if (ex == 0 || ey == 0 || ex < ExtendedBias - Limit || ex > ExtendedBias + Limit ||
      ey < ExtendedBias - Limit || ey > ExtendedBias + Limit) {
    return false;
  }
  std::uint64_t high, low;
  extended_detail::WideProduct(x.significand, y.significand, high, low);
  const auto wide = static_cast<int>(high >> 63);
  const int narrow = 1 - wide;
  high = (high << narrow) | ((low >> 1) >> (62 + wide));
  low <<= narrow;  // the bits below the kept significand: the whole rest, exact
  const auto sign = static_cast<std::uint16_t>((x.sign_exponent ^ y.sign_exponent) & 0x8000);
  const int exponent = ex + ey - ExtendedBias + wide;
  product = extended_detail::RoundedNormal(sign, exponent, high, low);
  extended_detail::RoundingError(sign, exponent, high, low, error);
  return true;
}

// The sum of two values well inside the range (exponents within ±8000), or of one of them
// and a zero, as its rounding and the exact error, a + b = sum + error; false for other
// operands, and when the exponents are 65 apart (rare; the general code then takes it).
// The error of a rounded sum is always representable, and it is the value the classic
// two-sum forms from the same operands, so both ways give the same bits (an error of zero
// is +0 in both, also beside a zero of either sign).
[[gnu::always_inline]] inline bool SoftExactSum(SoftExtended a, SoftExtended b, SoftExtended& sum,
                                                SoftExtended& error) {
  using extended_detail::Top;
  ExtendedBits x = a.Bits(), y = b.Bits();
  int ex = extended_detail::NormalExponent(x), ey = extended_detail::NormalExponent(y);
  constexpr int Low = ExtendedBias - 8000, High = ExtendedBias + 8000;
  if (ex < Low || ex > High || ey < Low || ey > High) {  // also 0: not normal
    const bool x_zero = extended_detail::IsZero(x), y_zero = extended_detail::IsZero(y);
    if (x_zero == y_zero) return false;
    const int other = x_zero ? ey : ex;
    if (other < Low || other > High) return false;
    sum = x_zero ? b : a;
    error = SoftExtended();
    return true;
  }
  if (ex < ey || (ex == ey && x.significand < y.significand)) {
    std::swap(x, y);
    std::swap(ex, ey);
  }
  const int difference = ex - ey;
  if (difference >= 66) {
    // The smaller is below a quarter of the larger's last unit: the sum is the larger,
    // the error the smaller.
    sum = SoftExtended::FromBits(x);
    error = SoftExtended::FromBits(y);
    return true;
  }
  if (difference == 65) return false;
  // The smaller significand in the larger's place, as the part level with it and the 64
  // bits below: exact up to 64 apart.
  const std::uint64_t big = x.significand, small = y.significand;
  std::uint64_t high = 0, low = small;
  if (difference < 64) {
    high = small >> difference;
    low = (small << 1) << (63 - difference);
  }
  const auto sign = static_cast<std::uint16_t>(x.sign_exponent & 0x8000);
  std::uint64_t kept, dropped;  // the sum's top 64 bits and the 64 below them
  int exponent = ex;
  if (((x.sign_exponent ^ y.sign_exponent) & 0x8000) == 0) {
    kept = big + high;
    dropped = low;
    if (kept < big) {
      // Carried: a 65-bit sum, so 65 bits fall below the kept ones. With the lowest of
      // them 0 the other 64 round, and give the error, as without a carry; with it 1 the
      // part below is no tie, and the error, odd, needs all 65 bits.
      const std::uint64_t out_bit = low & 1;
      ++exponent;
      dropped = (kept << 63) | (low >> 1);
      kept = Top | (kept >> 1);
      if (out_bit != 0) {
        // Here dropped is not a tie of 64 bits: above the half it rounds up, below down.
        const bool up = (dropped >> 63) != 0;
        sum = extended_detail::RoundedNormal(sign, exponent, kept, dropped | 1);
        // Up: 2^65 - (2 dropped + 1), odd; down: 2 dropped + 1: both in units of 2^-65.
        const std::uint64_t rest = up ? (0 - dropped) * 2 - 1 : dropped * 2 + 1;
        const int shift = std::countl_zero(rest);
        error = SoftExtended::FromBits(
            {rest << shift,
             static_cast<std::uint16_t>((up ? sign ^ 0x8000 : sign) | (exponent - 65 - shift))});
        return true;
      }
    }
  } else {
    kept = big - high - (low != 0 ? 1 : 0);
    dropped = 0 - low;
    if (kept == 0) {
      if (dropped == 0) {  // an exact cancellation is +0 when rounding to nearest
        sum = SoftExtended();
        error = SoftExtended();
        return true;
      }
      // Only from exponents at most one apart: the low word is all that is left.
      kept = dropped;
      dropped = 0;
      exponent -= 64;
    }
    const int shift = std::countl_zero(kept);
    kept = (kept << shift) | ((dropped >> 1) >> (63 - shift));
    dropped <<= shift;
    exponent -= shift;
  }
  sum = extended_detail::RoundedNormal(sign, exponent, kept, dropped);
  extended_detail::RoundingError(sign, exponent, kept, dropped, error);
  return true;
}

// The sum where the classic fast two-sum (s = a + b, then b - (s - a)) is exact, for a's
// exponent at least b's or a zero, as that form gives it: the exact sum and its error, and
// beside a zero b, a and b themselves (the form keeps the zero's sign, -0 included).
// False where SoftExactSum declines, or a's exponent is below b's.
[[gnu::always_inline]] inline bool SoftExactFastSum(SoftExtended a, SoftExtended b,
                                                    SoftExtended& sum, SoftExtended& error) {
  const ExtendedBits x = a.Bits(), y = b.Bits();
  if (extended_detail::IsZero(y)) {
    if (extended_detail::NormalExponent(x) == 0) return false;
    sum = a;
    error = b;
    return true;
  }
  if (!extended_detail::IsZero(x) && (x.sign_exponent & 0x7FFF) < (y.sign_exponent & 0x7FFF)) {
    return false;
  }
  return SoftExactSum(a, b, sum, error);
}

inline SoftExtended operator/(SoftExtended a, SoftExtended b) {
  return SoftDivide(a, b);
}
inline int SoftCompareInline(SoftExtended a, SoftExtended b) {
  const ExtendedBits x = a.Bits(), y = b.Bits();
  if (extended_detail::IsOrdinary(x) && extended_detail::IsOrdinary(y)) {
    return extended_detail::CompareOrdinary(x, y);
  }
  return SoftCompare(a, b);
}
inline bool operator==(SoftExtended a, SoftExtended b) {
  return SoftCompareInline(a, b) == 0;
}
inline bool operator<(SoftExtended a, SoftExtended b) {
  return SoftCompareInline(a, b) == -1;
}
inline bool operator<=(SoftExtended a, SoftExtended b) {
  const int c = SoftCompareInline(a, b);
  return c == -1 || c == 0;
}
inline bool operator>(SoftExtended a, SoftExtended b) {
  return SoftCompareInline(a, b) == 1;
}
inline bool operator>=(SoftExtended a, SoftExtended b) {
  const int c = SoftCompareInline(a, b);
  return c == 1 || c == 0;
}
inline SoftExtended& SoftExtended::operator+=(SoftExtended other) {
  return *this = *this + other;
}
inline SoftExtended& SoftExtended::operator-=(SoftExtended other) {
  return *this = *this - other;
}
inline SoftExtended& SoftExtended::operator*=(SoftExtended other) {
  return *this = *this * other;
}
inline SoftExtended& SoftExtended::operator/=(SoftExtended other) {
  return *this = *this / other;
}

namespace extended_detail {
// The normalised significand and biased exponent of a nonzero magnitude below 2^64.
constexpr ExtendedBits FromMagnitude(std::uint64_t magnitude, bool negative) {
  if (magnitude == 0) return {0, static_cast<std::uint16_t>(negative ? 0x8000 : 0)};
  const int shift = std::countl_zero(magnitude);
  return {magnitude << shift,
          static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (ExtendedBias + 63 - shift))};
}
}  // namespace extended_detail

constexpr SoftExtended::SoftExtended(int value)
    : SoftExtended(FromBits(extended_detail::FromMagnitude(
          value < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(value))
                    : static_cast<std::uint64_t>(value),
          value < 0))) {}

constexpr SoftExtended::SoftExtended(double value) : significand_(0), sign_exponent_(0) {
  // The builtin rather than std::bit_cast, which some standard libraries still lack.
  const auto raw = __builtin_bit_cast(std::uint64_t, value);
  const bool negative = (raw >> 63) != 0;
  const int exponent = static_cast<int>((raw >> 52) & 0x7FF);
  const std::uint64_t fraction = raw & ((std::uint64_t{1} << 52) - 1);
  const auto sign = static_cast<std::uint16_t>(negative ? 0x8000 : 0);
  ExtendedBits bits;
  if (exponent == 0x7FF) {
    // Infinity, or a NaN with its payload moved to the top of the significand, made quiet
    // as the coprocessor's load makes it.
    const std::uint64_t quiet = fraction != 0 ? std::uint64_t{1} << 62 : 0;
    bits = {(std::uint64_t{1} << 63) | quiet | (fraction << 11),
            static_cast<std::uint16_t>(sign | 0x7FFF)};
  } else if (exponent == 0) {
    bits = extended_detail::FromMagnitude(fraction, negative);
    if (fraction != 0) {
      // A double denormal is fraction * 2^-1074; FromMagnitude gave it the exponent of
      // fraction * 2^0.
      bits.sign_exponent = static_cast<std::uint16_t>(bits.sign_exponent - 1074);
    }
  } else {
    bits = {(std::uint64_t{1} << 63) | (fraction << 11),
            static_cast<std::uint16_t>(sign | (exponent - 1023 + ExtendedBias))};
  }
  significand_ = bits.significand;
  sign_exponent_ = bits.sign_exponent;
}

}  // namespace formula
