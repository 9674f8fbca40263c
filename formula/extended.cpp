// SPDX-License-Identifier: MIT
#include "formula/extended.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#if !defined(__SIZEOF_INT128__)
#error "the software extended type needs a 128-bit integer type"
#endif

namespace formula {

namespace {
using extended_detail::Top;
using extended_detail::u128;
constexpr std::uint64_t QuietBit = std::uint64_t{1} << 62;
constexpr int MaxExponentField = 0x7FFF;

// A value taken apart. A finite nonzero value has its significand normalised (top bit set)
// and an exponent field that may be below 1 for denormals, so every operation works on one
// form. Encodings the coprocessor rejects (an exponent without the leading bit, infinity
// or NaN without it) are Invalid: they give the default NaN.
enum class Kind { Zero, Finite, Infinity, NaN, Invalid };

struct Parts {
  Kind kind;
  bool negative;
  int exponent;  // biased
  std::uint64_t significand;
};

Parts Unpack(SoftExtended x) {
  const ExtendedBits b = x.Bits();
  const bool negative = (b.sign_exponent & 0x8000) != 0;
  const int exponent = b.sign_exponent & MaxExponentField;
  const std::uint64_t s = b.significand;
  if (exponent == MaxExponentField) {
    if ((s & Top) == 0) return {Kind::Invalid, negative, exponent, s};
    return {(s << 1) == 0 ? Kind::Infinity : Kind::NaN, negative, exponent, s};
  }
  if (exponent == 0) {
    if (s == 0) return {Kind::Zero, negative, 0, 0};
    // A denormal (or a pseudo-denormal, read the same way): the exponent of the field 1.
    const int shift = std::countl_zero(s);
    return {Kind::Finite, negative, 1 - shift, s << shift};
  }
  if ((s & Top) == 0) return {Kind::Invalid, negative, exponent, s};
  return {Kind::Finite, negative, exponent, s};
}

SoftExtended Pack(bool negative, int exponent, std::uint64_t significand) {
  return SoftExtended::FromBits(
      {significand, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent)});
}

SoftExtended DefaultNaN() {
  return Pack(true, MaxExponentField, Top | QuietBit);
}
SoftExtended Infinity(bool negative) {
  return Pack(negative, MaxExponentField, Top);
}
SoftExtended Zero(bool negative) {
  return Pack(negative, 0, 0);
}

bool IsNaNKind(const Parts& p) {
  return p.kind == Kind::NaN || p.kind == Kind::Invalid;
}

SoftExtended Quieted(const Parts& p) {
  return Pack(p.negative, MaxExponentField, p.significand | QuietBit);
}

// The NaN an operation with a NaN operand gives: a signalling NaN made quiet; of two, a
// quiet one before a signalling one, else the larger significand.
SoftExtended NaNResult(const Parts& a, const Parts& b) {
  if (a.kind == Kind::Invalid || b.kind == Kind::Invalid) return DefaultNaN();
  if (a.kind != Kind::NaN) return Quieted(b);
  if (b.kind != Kind::NaN) return Quieted(a);
  const bool a_quiet = (a.significand & QuietBit) != 0;
  const bool b_quiet = (b.significand & QuietBit) != 0;
  if (a_quiet != b_quiet) return Quieted(a_quiet ? a : b);
  if (a.significand != b.significand) return Quieted(a.significand > b.significand ? a : b);
  // Equal significands: the coprocessor keeps the positive one.
  return Quieted(a.negative ? b : a);
}

// (significand + extra / 2^64) * 2^(exponent - bias - 63), significand with its top bit set,
// rounded once to nearest with ties to even: to a denormal below the normal range (the
// exact value is shifted first, so there is no second rounding), to infinity above it.
SoftExtended RoundPack(bool negative, int exponent, std::uint64_t significand,
                       std::uint64_t extra) {
  if (exponent <= 0) {
    const int shift = 1 - exponent;
    if (shift >= 128) {
      extra = (significand | extra) != 0 ? 1 : 0;
      significand = 0;
    } else if (shift > 64) {
      const bool lost = (significand << (128 - shift)) != 0 || extra != 0;
      extra = (significand >> (shift - 64)) | (lost ? 1 : 0);
      significand = 0;
    } else if (shift == 64) {
      extra = significand | (extra != 0 ? 1 : 0);
      significand = 0;
    } else {
      const bool lost = (extra << (64 - shift)) != 0;
      extra = (significand << (64 - shift)) | (extra >> shift) | (lost ? 1 : 0);
      significand >>= shift;
    }
    if (extra > Top || (extra == Top && (significand & 1) != 0)) ++significand;
    // Rounding up the largest denormal gives the smallest normal value.
    return Pack(negative, (significand & Top) != 0 ? 1 : 0, significand);
  }
  if (extra > Top || (extra == Top && (significand & 1) != 0)) {
    if (++significand == 0) {
      significand = Top;
      ++exponent;
    }
  }
  if (exponent >= MaxExponentField) return Infinity(negative);
  return Pack(negative, exponent, significand);
}

int CountLeadingZeros(u128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  if (high != 0) return std::countl_zero(high);
  return 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

// The 128-bit value v * 2^(exponent - bias - 127), v nonzero, rounded.
SoftExtended RoundWide(bool negative, int exponent, u128 v) {
  const int shift = CountLeadingZeros(v);
  v <<= shift;
  return RoundPack(negative, exponent - shift, static_cast<std::uint64_t>(v >> 64),
                   static_cast<std::uint64_t>(v));
}

// floor(sqrt(v)) for v below 2^128 - 2^64, so that the root fits 64 bits. The double
// root is within about 2^12 of it; one Newton step from its remainder brings it within one,
// and exact integer tests settle the last unit. Double arithmetic is correctly rounded
// everywhere, so the steps are the same on every machine, and the result is exact anyway.
std::uint64_t IntegerSqrt(u128 v) {
  const double estimate = std::sqrt(static_cast<double>(v));
  std::uint64_t q =
      estimate >= 18446744073709551615.0 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(estimate);
  if (q == 0) q = 1;
  const auto rest = static_cast<__int128>(v - static_cast<u128>(q) * q);  // may be negative
  const double step = static_cast<double>(rest) / (2.0 * static_cast<double>(q));
  if (step < 0) {
    q -= static_cast<std::uint64_t>(-step);
  } else if (q <= ~std::uint64_t{0} - static_cast<std::uint64_t>(step)) {
    q += static_cast<std::uint64_t>(step);
  }
  while (static_cast<u128>(q) * q > v) --q;
  while (q != ~std::uint64_t{0} && static_cast<u128>(q + 1) * (q + 1) <= v) ++q;
  return q;
}

// A 128-bit division would be a library call that divides 128 by 128 bits; the x86-64
// instruction divides 128 by 64 at once.
std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                         std::uint64_t& rest) {
#if defined(__x86_64__) && defined(__GNUC__)
  std::uint64_t quotient;
  asm("divq %4" : "=a"(quotient), "=d"(rest) : "a"(low), "d"(high), "rm"(divisor) : "cc");
  return quotient;
#else
  return extended_detail::DivideWideBySteps(high, low, divisor, rest);
#endif
}

SoftExtended Add(SoftExtended a, SoftExtended b, bool subtract) {
  Parts x = Unpack(a);
  Parts y = Unpack(b);
  if (IsNaNKind(x) || IsNaNKind(y)) return NaNResult(x, y);
  y.negative = y.negative != subtract;
  if (x.kind == Kind::Infinity) {
    if (y.kind == Kind::Infinity && x.negative != y.negative) return DefaultNaN();
    return Infinity(x.negative);
  }
  if (y.kind == Kind::Infinity) return Infinity(y.negative);
  if (x.kind == Kind::Zero && y.kind == Kind::Zero) return Zero(x.negative && y.negative);
  if (x.kind == Kind::Zero) return RoundPack(y.negative, y.exponent, y.significand, 0);
  if (y.kind == Kind::Zero) return RoundPack(x.negative, x.exponent, x.significand, 0);
  if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
    std::swap(x, y);
  }
  // Both significands with their top bit at 126, leaving a bit for the carry and 63 below
  // the last bit for the aligned smaller operand; what is shifted out beyond those is kept
  // as one sticky bit, enough to round both the sum and the difference correctly.
  const u128 big = static_cast<u128>(x.significand) << 63;
  u128 small = static_cast<u128>(y.significand) << 63;
  const int difference = x.exponent - y.exponent;
  if (difference >= 127) {
    small = 1;
  } else if (difference > 0) {
    const bool lost = (small & ((static_cast<u128>(1) << difference) - 1)) != 0;
    small = (small >> difference) | (lost ? 1 : 0);
  }
  const u128 result = x.negative == y.negative ? big + small : big - small;
  if (result == 0) return Zero(false);  // an exact cancellation is +0 when rounding to nearest
  return RoundWide(x.negative, x.exponent + 1, result);
}
}  // namespace

namespace extended_detail {
// The schoolbook method with 32-bit digits, each estimate corrected at most twice.
std::uint64_t DivideWideBySteps(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                std::uint64_t& rest) {
  constexpr std::uint64_t Base = std::uint64_t{1} << 32;
  const std::uint64_t d1 = divisor >> 32, d0 = divisor & 0xFFFFFFFF;
  const std::uint64_t n1 = low >> 32, n0 = low & 0xFFFFFFFF;
  std::uint64_t q1 = high / d1;
  std::uint64_t r = high - q1 * d1;
  while (q1 >= Base || q1 * d0 > ((r << 32) | n1)) {
    --q1;
    r += d1;
    if (r >= Base) break;
  }
  const std::uint64_t middle = (high << 32) + n1 - q1 * divisor;  // modulo 2^64: exact
  std::uint64_t q0 = middle / d1;
  r = middle - q0 * d1;
  while (q0 >= Base || q0 * d0 > ((r << 32) | n0)) {
    --q0;
    r += d1;
    if (r >= Base) break;
  }
  rest = (middle << 32) + n0 - q0 * divisor;
  return (q1 << 32) | q0;
}
}  // namespace extended_detail

SoftExtended SoftAdd(SoftExtended a, SoftExtended b, bool subtract) {
  return Add(a, b, subtract);
}

SoftExtended SoftAddRest(SoftExtended a, SoftExtended b, bool subtract) {
  ExtendedBits y = b.Bits();
  if (subtract) y.sign_exponent ^= 0x8000;
  SoftExtended out;
  if (extended_detail::AddZero(a.Bits(), y, out)) return out;
  return Add(a, b, subtract);
}

SoftExtended SoftMultiplyRest(SoftExtended a, SoftExtended b) {
  const ExtendedBits x = a.Bits(), y = b.Bits();
  // A zero times a normal value or a zero: a zero of the product's sign.
  if (extended_detail::IsOrdinary(x) && extended_detail::IsOrdinary(y) &&
      (extended_detail::IsZero(x) || extended_detail::IsZero(y))) {
    return SoftExtended::FromBits(
        {0, static_cast<std::uint16_t>((x.sign_exponent ^ y.sign_exponent) & 0x8000)});
  }
  return SoftMultiply(a, b);
}

SoftExtended SoftMultiply(SoftExtended a, SoftExtended b) {
  const Parts x = Unpack(a);
  const Parts y = Unpack(b);
  if (IsNaNKind(x) || IsNaNKind(y)) return NaNResult(x, y);
  const bool negative = x.negative != y.negative;
  if (x.kind == Kind::Infinity || y.kind == Kind::Infinity) {
    if (x.kind == Kind::Zero || y.kind == Kind::Zero) return DefaultNaN();
    return Infinity(negative);
  }
  if (x.kind == Kind::Zero || y.kind == Kind::Zero) return Zero(negative);
  const u128 product = static_cast<u128>(x.significand) * y.significand;
  return RoundWide(negative, x.exponent + y.exponent - ExtendedBias + 1, product);
}

namespace {
// The quotient of two significands with their top bits set, and of their values with the
// biased exponent `exponent` of the first over the second's: 64 bits with the top one set,
// and the part below its last bit as RoundPack and RoundedNormal read it, its top bit the
// half and any bit below for "more than that" (the remainder against the divisor decides
// which, or that it is exact). Shifted for a denormal it still rounds as the exact value
// would, as every bit of it below the half only says that it is not zero.
struct Quotient {
  std::uint64_t significand, extra;
  int exponent;
};
Quotient DivideSignificands(std::uint64_t dividend, std::uint64_t divisor, int exponent) {
  std::uint64_t high, low;
  if (dividend >= divisor) {
    high = dividend >> 1;
    low = dividend << 63;
  } else {
    high = dividend;
    low = 0;
    --exponent;
  }
  std::uint64_t rest;
  const std::uint64_t quotient = DivideWide(high, low, divisor, rest);
  std::uint64_t extra = 0;
  if (rest != 0) {
    // 2 rest against the divisor, without the 65th bit: rest < divisor < 2^64.
    const bool above_half = rest > divisor - rest;
    const bool half = rest == divisor - rest;
    extra = half ? Top : above_half ? (Top | 1) : 1;
  }
  return {quotient, extra, exponent};
}
}  // namespace

SoftExtended SoftDivide(SoftExtended a, SoftExtended b) {
  // Normal operands and a normal result first, without taking them apart.
  const ExtendedBits xb = a.Bits(), yb = b.Bits();
  const int ex = extended_detail::NormalExponent(xb), ey = extended_detail::NormalExponent(yb);
  if (ex != 0 && ey != 0) {
    const Quotient q = DivideSignificands(xb.significand, yb.significand, ex - ey + ExtendedBias);
    if (q.exponent >= 1 && q.exponent <= 0x7FFD) {
      const auto sign = static_cast<std::uint16_t>((xb.sign_exponent ^ yb.sign_exponent) & 0x8000);
      return extended_detail::RoundedNormal(sign, q.exponent, q.significand, q.extra);
    }
  }
  const Parts x = Unpack(a);
  const Parts y = Unpack(b);
  if (IsNaNKind(x) || IsNaNKind(y)) return NaNResult(x, y);
  const bool negative = x.negative != y.negative;
  if (x.kind == Kind::Infinity) {
    if (y.kind == Kind::Infinity) return DefaultNaN();
    return Infinity(negative);
  }
  if (y.kind == Kind::Infinity) return Zero(negative);
  if (y.kind == Kind::Zero) {
    if (x.kind == Kind::Zero) return DefaultNaN();
    return Infinity(negative);
  }
  if (x.kind == Kind::Zero) return Zero(negative);
  const Quotient q =
      DivideSignificands(x.significand, y.significand, x.exponent - y.exponent + ExtendedBias);
  return RoundPack(negative, q.exponent, q.significand, q.extra);
}

SoftExtended SoftSqrt(SoftExtended value) {
  const Parts x = Unpack(value);
  if (IsNaNKind(x)) return NaNResult(x, x);
  if (x.kind == Kind::Zero) return value;  // keeps the sign of -0
  if (x.negative) return DefaultNaN();
  if (x.kind == Kind::Infinity) return value;
  // With k the unbiased exponent, the root of s * 2^(k - 63) is isqrt(s * 2^63) or
  // isqrt(s * 2^64) (for even and odd k) times a power of two: a 64-bit root with its top
  // bit set, and the remainder tells how to round (an exact tie cannot occur).
  const int k = x.exponent - ExtendedBias;
  const u128 op = static_cast<u128>(x.significand) << ((k & 1) != 0 ? 64 : 63);
  const std::uint64_t q = IntegerSqrt(op);
  const u128 rest = op - static_cast<u128>(q) * q;
  std::uint64_t extra = 0;
  if (rest != 0) extra = rest > q ? (Top | 1) : 1;
  return RoundPack(false, (k >> 1) + ExtendedBias, q, extra);
}

SoftExtended SoftScaleB(SoftExtended value, int n) {
  const Parts x = Unpack(value);
  if (IsNaNKind(x)) return NaNResult(x, x);
  if (x.kind != Kind::Finite) return value;
  // Beyond these limits every finite value overflows or vanishes anyway.
  if (n > 40000) n = 40000;
  if (n < -40000) n = -40000;
  return RoundPack(x.negative, x.exponent + n, x.significand, 0);
}

SoftExtended SoftRoundToIntegral(SoftExtended value, bool toward_zero) {
  const Parts x = Unpack(value);
  if (IsNaNKind(x)) return NaNResult(x, x);
  if (x.kind != Kind::Finite) return value;
  const int k = x.exponent - ExtendedBias;
  if (k >= 63) return RoundPack(x.negative, x.exponent, x.significand, 0);
  std::uint64_t whole;
  std::uint64_t fraction;  // the dropped bits, scaled to a 64-bit fraction
  if (k < 0) {
    whole = 0;
    fraction = k == -1 ? x.significand : (x.significand != 0 ? 1 : 0);
  } else {
    whole = x.significand >> (63 - k);
    fraction = x.significand << (k + 1);
  }
  if (!toward_zero && (fraction > Top || (fraction == Top && (whole & 1) != 0))) ++whole;
  return SoftFromUint64(whole, x.negative);
}

SoftExtended SoftFromUint64(std::uint64_t magnitude, bool negative) {
  return SoftExtended::FromBits(extended_detail::FromMagnitude(magnitude, negative));
}

int SoftCompare(SoftExtended a, SoftExtended b) {
  const Parts x = Unpack(a);
  const Parts y = Unpack(b);
  if (IsNaNKind(x) || IsNaNKind(y)) return 2;
  if (x.kind == Kind::Zero && y.kind == Kind::Zero) return 0;
  // The order of magnitudes, then the signs.
  const auto magnitude_order = [](const Parts& p, const Parts& q) {
    const auto rank = [](Kind k) { return k == Kind::Zero ? 0 : k == Kind::Finite ? 1 : 2; };
    if (rank(p.kind) != rank(q.kind)) return rank(p.kind) < rank(q.kind) ? -1 : 1;
    if (p.kind != Kind::Finite) return 0;
    if (p.exponent != q.exponent) return p.exponent < q.exponent ? -1 : 1;
    if (p.significand != q.significand) return p.significand < q.significand ? -1 : 1;
    return 0;
  };
  const bool x_negative = x.kind != Kind::Zero && x.negative;
  const bool y_negative = y.kind != Kind::Zero && y.negative;
  if (x_negative != y_negative) return x_negative ? -1 : 1;
  const int order = magnitude_order(x, y);
  return x_negative ? -order : order;
}

Extended ComposeRounded(bool negative, int exponent, std::uint64_t high, std::uint64_t low) {
  // Far beyond the range the value is infinite or vanishes; the limits keep the exponent
  // arithmetic within int.
  if (exponent > 40000) exponent = 40000;
  if (exponent < -40000) exponent = -40000;
  const SoftExtended x = RoundPack(negative, exponent + ExtendedBias, high, low);
#if VEKTARIS_HARDWARE_EXTENDED
  const ExtendedBits b = x.Bits();
  return FromBits(b.significand, b.sign_exponent);
#else
  return x;
#endif
}

#if VEKTARIS_HARDWARE_EXTENDED
Extended FromLongDouble(long double value) {
  return value;
}
long double ToLongDouble(Extended x) {
  return x;
}
#elif LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
// The software type on a machine whose long double is this format: the bits carry over.
Extended FromLongDouble(long double value) {
  ExtendedBits b;
  std::memcpy(&b.significand, &value, 8);
  std::memcpy(&b.sign_exponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  return SoftExtended::FromBits(b);
}
long double ToLongDouble(Extended x) {
  const ExtendedBits b = x.Bits();
  long double value = 0;
  std::memcpy(&value, &b.significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &b.sign_exponent, 2);
  return value;
}
#else
// Any other long double: by value, exact where it holds every extended value (the 128-bit
// format), rounded to nearest where not.
Extended FromLongDouble(long double value) {
  if (std::isnan(value)) return ExtendedNaN();
  const bool negative = std::signbit(value);
  if (std::isinf(value)) return negative ? -ExtendedInfinity() : ExtendedInfinity();
  if (value == 0) return negative ? -Extended() : Extended();
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
  const long double scaled = std::ldexp(fraction, 64);
  const long double high = std::trunc(scaled);
  const long double rest = std::ldexp(scaled - high, 64);
  const long double low = std::trunc(rest);
  const auto low_bits = static_cast<std::uint64_t>(low) | (rest != low ? 1 : 0);
  return ComposeRounded(negative, exponent - 1, static_cast<std::uint64_t>(high), low_bits);
}
long double ToLongDouble(Extended x) {
  if (IsNaN(x)) return std::numeric_limits<long double>::quiet_NaN();
  const long double sign = SignBit(x) ? -1.0L : 1.0L;
  if (IsInf(x)) return sign * std::numeric_limits<long double>::infinity();
  if (SignificandOf(x) == 0) return sign * 0.0L;
  return sign * std::ldexp(static_cast<long double>(SignificandOf(x)), ExponentOf(x) - 63);
}
#endif

}  // namespace formula
