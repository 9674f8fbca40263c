// SPDX-License-Identifier: MIT
// The extended real of the engine: the 80-bit extended format with a 64-bit significand
// (explicit leading bit), a 15-bit exponent biased by 16383, denormals, signed zeros,
// infinities and NaN, rounding to nearest with ties to even.
//
// `Extended` is the hardware long double where that is this format (x86), and
// `SoftExtended`, our software implementation of it (formula/soft_extended.h), everywhere
// else; both give the same bits for every operation, so every machine computes the same
// results. The CMake option VEKTARIS_SOFT_EXTENDED forces the software type on x86 too.
//
// Operations, the same for both types:
//   + - * /, unary -, == != < <= > >= (a NaN is unordered: only != is true), all rounded
//   once; an Extended is built implicitly from an int or a double (both exact).
//   Sqrt(x)                       square root, rounded once; a negative x gives NaN
//   ScaleB(x, n)                  x * 2^n, exact unless the result leaves the range
//   Abs(x), CopySign(x, s)        sign operations, exact (also on NaN)
//   IsNaN, IsInf, IsFinite, SignBit  (the encodings the coprocessor rejects, an exponent
//                                 without the leading significand bit, count as NaN)
//   ExponentOf(x)                 e with 2^e <= |x| < 2^(e+1) for finite nonzero x
//                                 (denormals included); ExponentOfZero for 0,
//                                 ExponentOfNonFinite for infinities and NaN
//
// Every function is defined for every encoding: where one is given an encoding the
// coprocessor rejects, it gives what the coprocessor gives, which is the default NaN.
//   SignificandOf(x)              for finite nonzero x the 64-bit m with its top bit set
//                                 and |x| = m * 2^(ExponentOf(x) - 63); 0 for 0; the
//                                 stored significand of infinities and NaN
//   FromInt32, FromInt64, FromUint64   exact conversions from integers
//   TruncToIntegral(x), RoundToIntegral(x)   the whole number toward zero / nearest
//                                 (ties to even), as an Extended; exact
//   TruncToInt32(x, out)          true and the truncation when |x| < 2^31 (so -2^31 fails)
//   RoundToInt32(x, out)          true and the nearest (ties to even) when it is an int32
//   TruncToInt64(x, out)          true and the truncation when |x| < 2^63
//   FromBits(significand, sign_exponent), ToBits(x)   the bit pattern (constexpr FromBits)
//   ComposeRounded(negative, exponent, high, low)   (high + low / 2^64) * 2^(exponent - 63)
//                                 rounded once, denormals and overflow included; high
//                                 must have its top bit set (for results computed wider)
//   ExtendedInfinity(), ExtendedNaN() (the default NaN an invalid operation gives),
//   ExtendedMax(), ExtendedMinNormal(), ExtendedDenormMin(), ExtendedPi()
//   FromLongDouble, ToLongDouble  for tests and tools only: exact where long double holds
//                                 every extended value; the engine never uses long double
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "formula/soft_extended.h"

#if !defined(VEKTARIS_SOFT_EXTENDED) && (defined(__x86_64__) || defined(__i386__)) && \
    LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define VEKTARIS_HARDWARE_EXTENDED 1
#else
#define VEKTARIS_HARDWARE_EXTENDED 0
#endif

namespace formula {

inline constexpr int ExponentOfZero = -32768;
inline constexpr int ExponentOfNonFinite = 32767;

#if VEKTARIS_HARDWARE_EXTENDED
using Extended = long double;
#else
using Extended = SoftExtended;
#endif

// ---- The bit pattern -------------------------------------------------------------------

constexpr Extended FromBits(std::uint64_t significand, std::uint16_t sign_exponent) {
#if VEKTARIS_HARDWARE_EXTENDED
  struct Layout {
    std::uint64_t significand;
    std::uint16_t sign_exponent;
    std::uint16_t padding[(sizeof(long double) - 10) / 2];
  };
  static_assert(sizeof(Layout) == sizeof(long double));
  return __builtin_bit_cast(long double, (Layout{significand, sign_exponent, {}}));
#else
  return SoftExtended::FromBits({significand, sign_exponent});
#endif
}

inline ExtendedBits ToBits(Extended x) {
#if VEKTARIS_HARDWARE_EXTENDED
  unsigned char raw[sizeof(long double)];
  __builtin_memcpy(raw, &x, sizeof raw);
  ExtendedBits bits;
  __builtin_memcpy(&bits.significand, raw, 8);
  __builtin_memcpy(&bits.sign_exponent, raw + 8, 2);
  return bits;
#else
  return x.Bits();
#endif
}

constexpr Extended ExtendedInfinity() {
  return FromBits(std::uint64_t{1} << 63, 0x7FFF);
}
constexpr Extended ExtendedNaN() {
  return FromBits(std::uint64_t{3} << 62, 0xFFFF);
}
constexpr Extended ExtendedMax() {
  return FromBits(~std::uint64_t{0}, 0x7FFE);
}
constexpr Extended ExtendedMinNormal() {
  return FromBits(std::uint64_t{1} << 63, 1);
}
constexpr Extended ExtendedDenormMin() {
  return FromBits(1, 0);
}
// π rounded to the 64-bit significand.
constexpr Extended ExtendedPi() {
  return FromBits(0xC90FDAA22168C235, 0x4000);
}

// ---- Classification and sign -----------------------------------------------------------

namespace extended_detail {
// A nonzero exponent field without the leading significand bit (an unnormal, a
// pseudo-infinity, a pseudo-NaN) is an encoding the coprocessor rejects: every operation
// on it is invalid and gives the default NaN, so it is classified as a NaN and converts to
// no integer.
constexpr bool IsUnsupported(ExtendedBits b) {
  return (b.sign_exponent & 0x7FFF) != 0 && (b.significand >> 63) == 0;
}
}  // namespace extended_detail

// A rejected encoding is a NaN too, as the coprocessor's comparison finds it unordered.
inline bool IsNaN(Extended x) {
#if VEKTARIS_HARDWARE_EXTENDED
  return x != x;
#else
  const ExtendedBits b = x.Bits();
  return ((b.sign_exponent & 0x7FFF) == 0x7FFF && (b.significand << 1) != 0) ||
         extended_detail::IsUnsupported(b);
#endif
}
inline bool IsInf(Extended x) {
  const ExtendedBits b = ToBits(x);
  return (b.sign_exponent & 0x7FFF) == 0x7FFF && b.significand == std::uint64_t{1} << 63;
}
inline bool IsFinite(Extended x) {
  const ExtendedBits b = ToBits(x);
  return (b.sign_exponent & 0x7FFF) != 0x7FFF && !extended_detail::IsUnsupported(b);
}
inline bool SignBit(Extended x) {
  return (ToBits(x).sign_exponent & 0x8000) != 0;
}
inline Extended Abs(Extended x) {
#if VEKTARIS_HARDWARE_EXTENDED
  return __builtin_fabsl(x);
#else
  ExtendedBits b = x.Bits();
  b.sign_exponent &= 0x7FFF;
  return SoftExtended::FromBits(b);
#endif
}
inline Extended CopySign(Extended magnitude, Extended sign) {
#if VEKTARIS_HARDWARE_EXTENDED
  return __builtin_copysignl(magnitude, sign);
#else
  ExtendedBits b = magnitude.Bits();
  b.sign_exponent =
      static_cast<std::uint16_t>((b.sign_exponent & 0x7FFF) | (sign.Bits().sign_exponent & 0x8000));
  return SoftExtended::FromBits(b);
#endif
}

// ---- Exponent and significand ----------------------------------------------------------

inline int ExponentOf(Extended x) {
  const ExtendedBits b = ToBits(x);
  const int exponent = b.sign_exponent & 0x7FFF;
  if (exponent == 0x7FFF || extended_detail::IsUnsupported(b)) return ExponentOfNonFinite;
  if (b.significand == 0) return ExponentOfZero;
  if (exponent == 0) return 1 - ExtendedBias - std::countl_zero(b.significand);
  return exponent - ExtendedBias;
}
inline std::uint64_t SignificandOf(Extended x) {
  const ExtendedBits b = ToBits(x);
  const int exponent = b.sign_exponent & 0x7FFF;
  if (exponent == 0 && b.significand != 0) return b.significand << std::countl_zero(b.significand);
  return b.significand;
}

// ---- Arithmetic beyond the operators ---------------------------------------------------

inline Extended Sqrt(Extended x) {
#if VEKTARIS_HARDWARE_EXTENDED
  return __builtin_sqrtl(x);
#else
  return SoftSqrt(x);
#endif
}
inline Extended ScaleB(Extended x, int n) {
#if VEKTARIS_HARDWARE_EXTENDED
  return __builtin_scalbnl(x, n);
#else
  return SoftScaleB(x, n);
#endif
}
inline Extended TruncToIntegral(Extended x) {
#if VEKTARIS_HARDWARE_EXTENDED
  // truncl switches the rounding control (fldcw) twice; rounding to nearest and stepping
  // back towards zero when that went beyond x is exact and stays in the registers.
  // The sign is set again where the step reaches zero (-0.7 gives -0); a NaN, which
  // compares false, keeps the sign the coprocessor gave it.
  long double whole = __builtin_rintl(x);
  if (__builtin_fabsl(whole) > __builtin_fabsl(x)) {
    whole = __builtin_copysignl(whole - __builtin_copysignl(1.0L, x), x);
  }
  return whole;
#else
  return SoftRoundToIntegral(x, true);
#endif
}
inline Extended RoundToIntegral(Extended x) {
#if VEKTARIS_HARDWARE_EXTENDED
  // The program never leaves the default rounding mode: nearest, ties to even. rintl is
  // one instruction; nearbyintl would save and restore the whole floating-point state to
  // keep the inexact flag, which nothing here reads.
  return __builtin_rintl(x);
#else
  return SoftRoundToIntegral(x, false);
#endif
}

// ---- Integers ------------------------------------------------------------------------

inline Extended FromInt32(std::int32_t value) {
  return Extended(value);
}
inline Extended FromUint64(std::uint64_t value) {
#if VEKTARIS_HARDWARE_EXTENDED
  return static_cast<long double>(value);
#else
  return SoftFromUint64(value, false);
#endif
}
inline Extended FromInt64(std::int64_t value) {
#if VEKTARIS_HARDWARE_EXTENDED
  return static_cast<long double>(value);
#else
  return SoftFromUint64(
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value),
      value < 0);
#endif
}

namespace extended_detail {
// The truncation of a finite |x| < 2^63 given by its bits.
inline std::int64_t TruncatedMagnitudeSigned(ExtendedBits b) {
  const int exponent = (b.sign_exponent & 0x7FFF) - ExtendedBias;
  const std::uint64_t magnitude = exponent < 0 ? 0 : b.significand >> (63 - exponent);
  const auto m = static_cast<std::int64_t>(magnitude);
  return (b.sign_exponent & 0x8000) != 0 ? -m : m;
}
}  // namespace extended_detail

// On the bits for the hardware type too: a cast would switch the coprocessor's rounding
// control twice (fldcw), which costs far more than the shift.
inline bool TruncToInt32(Extended x, std::int32_t& out) {
  const ExtendedBits b = ToBits(x);
  if ((b.sign_exponent & 0x7FFF) >= ExtendedBias + 31) return false;  // also NaN and inf
  if (extended_detail::IsUnsupported(b)) return false;
  out = static_cast<std::int32_t>(extended_detail::TruncatedMagnitudeSigned(b));
  return true;
}
inline bool TruncToInt64(Extended x, std::int64_t& out) {
  const ExtendedBits b = ToBits(x);
  if ((b.sign_exponent & 0x7FFF) >= ExtendedBias + 63) return false;  // also NaN and inf
  if (extended_detail::IsUnsupported(b)) return false;
  out = extended_detail::TruncatedMagnitudeSigned(b);
  return true;
}
inline bool RoundToInt32(Extended x, std::int32_t& out) {
  const Extended whole = RoundToIntegral(x);
  // NaN never compares inside the range.
  if (!(whole >= Extended(-2147483647 - 1) && whole <= Extended(2147483647))) return false;
  std::int64_t value = 0;
  TruncToInt64(whole, value);
  out = static_cast<std::int32_t>(value);
  return true;
}

// Software code, the same on every machine; the hardware type gets the same bits.
Extended ComposeRounded(bool negative, int exponent, std::uint64_t high, std::uint64_t low);

// ---- long double, for tests and tools ----------------------------------------------------

Extended FromLongDouble(long double value);
long double ToLongDouble(Extended x);

}  // namespace formula
