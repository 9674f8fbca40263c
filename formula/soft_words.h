// SPDX-License-Identifier: MIT
// The software extended type's operations on values taken apart, for the kernels of the
// elementary functions: the significand, the exponent and the sign each in a register of
// its own, so that a chain of operations neither packs nor unpacks the 16-bit sign and
// exponent field between steps. Every operation rounds exactly as the type's operators
// (formula/soft_extended.h) do, and gives the same bits.
//
// The operations here skip what the operators test for every operand: zeros, denormals,
// the ends of the range, and which operand is the larger. Each states what it assumes;
// the kernel that calls it says why that holds at every call.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

#include "formula/soft_extended.h"

namespace formula::soft_words {

// (-1)^negative · significand · 2^(exponent - 63): a normal value with the significand's
// top bit set, or a zero of either sign (significand 0, exponent -ExtendedBias, so that
// the field comes back as 0), which only AddAny and MultiplyAny take.
struct Word {
  std::uint64_t significand;
  int exponent;            // unbiased
  std::uint32_t negative;  // 0 or 1
};

inline constexpr std::uint64_t Top = std::uint64_t{1} << 63;

constexpr Word Zero(std::uint32_t negative) {
  return {0, -ExtendedBias, negative};
}

// For normal values and zeros.
constexpr Word FromBits(ExtendedBits b) {
  return {b.significand, (b.sign_exponent & 0x7FFF) - ExtendedBias,
          static_cast<std::uint32_t>(b.sign_exponent >> 15)};
}
constexpr ExtendedBits ToBits(Word w) {
  return {w.significand,
          static_cast<std::uint16_t>((w.negative << 15) |
                                     static_cast<std::uint32_t>(w.exponent + ExtendedBias))};
}

// high:low, high with its top bit set, rounded to nearest with ties to even at high's last
// bit; `exponent` is that of high's top bit, and one more where rounding carries out.
[[gnu::always_inline]] inline Word Rounded(std::uint32_t negative, int exponent, std::uint64_t high,
                                           std::uint64_t low) {
  const std::uint64_t up = (low >> 63) & (((low << 1) != 0 ? 1 : 0) | (high & 1));
  high += up;
  const std::uint64_t carried = high == 0 ? 1 : 0;  // all ones rounded up: 2^64
  high |= carried << 63;
  return {high, exponent + static_cast<int>(carried), negative};
}

// What Rounded drops from high:low, or the negative of what it adds: exact, +0 when
// nothing is lost.
[[gnu::always_inline]] inline Word RoundingError(std::uint32_t negative, int exponent,
                                                 std::uint64_t high, std::uint64_t low) {
  const bool up = ((low >> 63) & (((low << 1) != 0 ? 1 : 0) | (high & 1))) != 0;
  const std::uint64_t rest = up ? 0 - low : low;  // at most one half
  if (rest == 0) return Zero(0);
  const int shift = std::countl_zero(rest);
  return {rest << shift, exponent - 64 - shift, up ? negative ^ 1 : negative};
}

// x · y for normal x and y whose product is normal.
[[gnu::always_inline]] inline Word Multiply(Word x, Word y) {
  std::uint64_t high, low;
  extended_detail::WideProduct(x.significand, y.significand, high, low);
  // The product of the significands is 2^126 or more: shifted left once unless its top bit
  // is already at 127 (wide), without a branch.
  const auto wide = static_cast<int>(high >> 63);
  const int narrow = 1 - wide;
  high = (high << narrow) | ((low >> 1) >> (62 + wide));
  low <<= narrow;
  return Rounded(x.negative ^ y.negative, x.exponent + y.exponent + wide, high, low);
}

// x · y as its rounding and the exact error, x · y = product + error, for normal x and y
// whose product is normal and far enough from the bottom of the range that the error is
// normal too (or zero): the bits of the type's exact product (SoftExactProduct) and of
// Dekker's.
[[gnu::always_inline]] inline void ExactProduct(Word x, Word y, Word& product, Word& error) {
  std::uint64_t high, low;
  extended_detail::WideProduct(x.significand, y.significand, high, low);
  const auto wide = static_cast<int>(high >> 63);
  const int narrow = 1 - wide;
  high = (high << narrow) | ((low >> 1) >> (62 + wide));
  low <<= narrow;  // the bits below the kept significand: the whole rest, exact
  const std::uint32_t negative = x.negative ^ y.negative;
  const int exponent = x.exponent + y.exponent + wide;
  product = Rounded(negative, exponent, high, low);
  error = RoundingError(negative, exponent, high, low);
}

// x + y for normal x and y with |x| >= |y| as the operators order them (x's exponent
// above y's, or equal and x's significand at least y's), whose sum is normal or zero.
// The smaller significand in the larger's place is two words, the part level with it and
// the 64 bits below: exact up to 64 apart; at 64 and 65 apart the bit that falls out is
// kept as the low word's last bit, which with 62 bits between it and the rounding place
// decides nothing but that the rest is not zero.
[[gnu::always_inline]] inline Word AddOrdered(Word x, Word y) {
  const int difference = x.exponent - y.exponent;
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
    return x;  // below a quarter of x's last unit, y changes nothing
  }
  if (x.negative == y.negative) {
    const std::uint64_t sum = big + high;
    if (sum >= big) return Rounded(x.negative, x.exponent, sum, low);
    // A 65-bit sum: shifted right once, the bit that falls out joins the low word's last
    // bit, where it still decides nothing but a tie.
    return Rounded(x.negative, x.exponent + 1, Top | (sum >> 1),
                   (sum << 63) | (low >> 1) | (low & 1));
  }
  // big:0 - high:low, exact and not negative.
  std::uint64_t difference_high = big - high - (low != 0 ? 1 : 0);
  std::uint64_t difference_low = 0 - low;
  if (difference_high == 0) {
    // Only from exponents at most one apart: what is left is the low word, exactly.
    if (difference_low == 0) return Zero(0);  // an exact cancellation is +0
    const int shift = std::countl_zero(difference_low);
    return {difference_low << shift, x.exponent - 64 - shift, x.negative};
  }
  const int shift = std::countl_zero(difference_high);
  difference_high = (difference_high << shift) | ((difference_low >> 1) >> (63 - shift));
  difference_low <<= shift;
  return Rounded(x.negative, x.exponent - shift, difference_high, difference_low);
}

// x + y for normal x and y in either order, whose sum is normal or zero.
[[gnu::always_inline]] inline Word Add(Word x, Word y) {
  if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
    std::swap(x, y);
  }
  return AddOrdered(x, y);
}

// x + y for normal values or zeros in either order, whose sum is normal or zero: the
// operator's rules for zeros (a zero adds nothing to a normal value; two zeros give -0 only
// when both are negative).
[[gnu::always_inline]] inline Word AddAny(Word x, Word y) {
  if (y.significand == 0) {
    if (x.significand == 0) return Zero(x.negative & y.negative);
    return x;
  }
  if (x.significand == 0) return y;
  return Add(x, y);
}

// x · y for normal values or zeros whose product is normal or zero.
[[gnu::always_inline]] inline Word MultiplyAny(Word x, Word y) {
  if (x.significand == 0 || y.significand == 0) return Zero(x.negative ^ y.negative);
  return Multiply(x, y);
}

// x + y as its rounding and the exact error, x + y = sum + error, for x and y as AddOrdered
// takes them: the bits of the type's exact sum (SoftExactSum) and of the classic two-sum.
[[gnu::always_inline]] inline void ExactSumOrdered(Word x, Word y, Word& sum, Word& error) {
  const int difference = x.exponent - y.exponent;
  if (difference >= 64) {
    // y is below x's last unit: the sum is x or a neighbour of it. Where it is x the
    // error is y; where not, the step from x to the sum and that step's difference from
    // y are both exact.
    sum = AddOrdered(x, y);
    if (sum.significand == x.significand && sum.exponent == x.exponent) {
      error = y;
    } else {
      Word step = Add(sum, {x.significand, x.exponent, x.negative ^ 1});
      step.negative ^= 1;
      error = Add(y, step);
    }
    return;
  }
  // The smaller significand in the larger's place, exact: the part level with it and the 64
  // bits below, whose last bit is 0.
  const std::uint64_t big = x.significand, small = y.significand;
  const std::uint64_t high = small >> difference;
  const std::uint64_t low = (small << 1) << (63 - difference);
  std::uint64_t kept, dropped;  // the sum's top 64 bits and the 64 below them
  int exponent = x.exponent;
  if (x.negative == y.negative) {
    kept = big + high;
    dropped = low;
    if (kept < big) {
      // Carried: shifted right once, and the bit that falls out of low is 0.
      ++exponent;
      dropped = (kept << 63) | (low >> 1);
      kept = Top | (kept >> 1);
    }
  } else {
    kept = big - high - (low != 0 ? 1 : 0);
    dropped = 0 - low;
    if (kept == 0) {
      if (dropped == 0) {  // an exact cancellation is +0
        sum = Zero(0);
        error = Zero(0);
        return;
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
  sum = Rounded(x.negative, exponent, kept, dropped);
  error = RoundingError(x.negative, exponent, kept, dropped);
}

// The same for normal x and y in either order.
[[gnu::always_inline]] inline void ExactSum(Word x, Word y, Word& sum, Word& error) {
  if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
    std::swap(x, y);
  }
  ExactSumOrdered(x, y, sum, error);
}

}  // namespace formula::soft_words
