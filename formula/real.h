// SPDX-License-Identifier: MIT
// The program's real number, a 6-byte floating-point format. One exponent byte
// (bias 129, 0 for the value 0) and a 40-bit significand with an implicit leading 1, so
// about 11-12 significant digits and magnitudes from 2^-128 (about 2.9E-39) to just under
// 2^127 (about 1.7E38).
//
// Arithmetic happens in the 80-bit extended type, as on a PC's floating-point unit: a Real
// converts to Extended (formula/extended.h) implicitly, expressions of Reals are Extended,
// and storing an Extended into a Real rounds it to the format (to nearest, ties to
// even). A magnitude below 2^-128 becomes 0; one that the format cannot hold is an
// arithmetic fault (205), and a NaN an invalid operation (207).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formula/extended.h"

namespace formula {

// An arithmetic fault of the real type, carrying the run-time error number: 200 division
// by zero, 205 overflow, 206 underflow, 207 invalid operation. The grid computation's
// fault trap catches it around the evaluation of one point.
struct ArithmeticFault {
  int code;
};

inline constexpr int FaultDivisionByZero = 200;
inline constexpr int FaultOverflow = 205;
inline constexpr int FaultUnderflow = 206;
inline constexpr int FaultInvalidOperation = 207;

class Real {
 public:
  constexpr Real() = default;
  // Rounds to the format; throws ArithmeticFault when the value cannot be stored.
  Real(Extended value) : value_(Round(value)) {}  // NOLINT: stores round implicitly
#if !VEKTARIS_HARDWARE_EXTENDED
  // What converts to the hardware type on its own converts to a Real as well.
  Real(int value) : Real(Extended(value)) {}     // NOLINT: as for the hardware type
  Real(double value) : Real(Extended(value)) {}  // NOLINT: as for the hardware type
  Real(long double value) = delete;              // would pass through double
#endif

  constexpr operator Extended() const {
    return value_;
  }  // NOLINT: loads are exact
  constexpr Extended Value() const {
    return value_;
  }

  // The rounding of a store, on its own.
  static Extended Round(Extended value);
  // The store of a value known only by an estimate in double: `slack` (from EstimateSlack)
  // bounds how far the value may lie from the estimate. True and the real the value rounds
  // to, or false where the estimate cannot tell, or where the value might lie outside the
  // range a real holds; then only the value itself can be stored.
  static bool RoundEstimate(double estimate, std::uint64_t slack, Extended& rounded);
  // The slack for an estimate within a relative 2^-error_bits of an exact value, when what
  // is to be stored is that value computed in the extended type, within 2^-56 of it (the
  // elementary functions promise about 2^-63; the margin is for nothing that can slip).
  // In units of 2^-52 of the estimate's binade, rounded down.
  static constexpr std::uint64_t EstimateSlack(int error_bits);
  // A value that is already a real (taken from a Real), kept without rounding it again.
  static constexpr Real FromRounded(Extended rounded) {
    Real real;
    real.value_ = rounded;
    return real;
  }

 private:
  Extended value_ = Extended();
};

// The rounding works on the bits of the extended format: a 64-bit significand with an
// explicit leading 1, then the sign and a 15-bit exponent biased by 16383. Keeping the top
// 40 significand bits with an integer add is exact, ties included, and much cheaper than
// taking the value apart and together again; every operator and function of a formula
// goes through it.
inline Extended Real::Round(Extended value) {
#if VEKTARIS_HARDWARE_EXTENDED
  // On the coprocessor the bits would go through memory, and reading part of a value just
  // stored stalls the load. Veltkamp's split does the rounding in registers instead: with
  // s = (2^24 + 1) * v, s - (s - v) is v rounded to 64 - 24 = 40 bits, to nearest with
  // ties to even, exactly as the integer add below (the real tests hold both to the
  // same reference). Both range tests are made on the value before it is rounded, so that
  // they run beside the split instead of after it: the midpoints between the largest real
  // and 2^127 and between 2^-128 and the 40-bit number below it round away from zero
  // (their lower neighbours are odd), so a magnitude from the upper one on overflows and
  // one below the lower one becomes 0. The product cannot overflow.
  constexpr long double OverflowFrom = 0x1.ffffffffffp126L;  // 2^127 - 2^86
  constexpr long double ZeroBelow = 0x1.ffffffffffp-129L;    // 2^-128 - 2^-169
  const long double magnitude = __builtin_fabsl(value);
  if (!(magnitude < OverflowFrom)) {
    throw ArithmeticFault{value != value ? FaultInvalidOperation : FaultOverflow};
  }
  const long double scaled = value * 0x1.000001p24L;
  const long double kept = scaled - (scaled - value);
  if (magnitude < ZeroBelow) return 0.0L;  // also the extended denormals
  return kept;
#else
  constexpr int Bias = 16383;
  constexpr int SmallestExponent = Bias - 128;  // 2^-128, the smallest magnitude kept
  constexpr int OverflowExponent = Bias + 127;  // 2^127 and above cannot be stored
  constexpr int DroppedBits = 64 - 40;
  constexpr std::uint64_t DroppedMask = (std::uint64_t{1} << DroppedBits) - 1;

  const ExtendedBits bits = ToBits(value);
  const std::uint64_t significand = bits.significand;
  std::uint16_t sign_exponent = bits.sign_exponent;
  int exponent = sign_exponent & 0x7FFF;
  if (exponent == 0x7FFF || (significand >> 63) == 0) {
    if (exponent == 0) return Extended();  // 0 or a denormal
    // Infinity overflows; a NaN, or an encoding the coprocessor rejects (an exponent
    // without the leading significand bit), is an invalid operation.
    throw ArithmeticFault{significand == std::uint64_t{1} << 63 ? FaultOverflow
                                                                : FaultInvalidOperation};
  }
  // Round to nearest, ties to even: add just under half a unit of the last kept bit, plus
  // one more when that bit is odd, then drop the low bits.
  const std::uint64_t half = (DroppedMask >> 1) + ((significand >> DroppedBits) & 1);
  std::uint64_t rounded = significand + half;
  if (rounded < significand) {  // carried out of the top: the next power of two
    rounded = std::uint64_t{1} << 63;
    ++exponent;
  } else {
    rounded &= ~DroppedMask;
  }
  if (exponent >= OverflowExponent) throw ArithmeticFault{FaultOverflow};
  if (exponent < SmallestExponent) return Extended();  // also 0 and the extended denormals
  sign_exponent = static_cast<std::uint16_t>((sign_exponent & 0x8000) | exponent);
  return FromBits(rounded, sign_exponent);
#endif
}

constexpr std::uint64_t Real::EstimateSlack(int error_bits) {
  // |value - estimate| <= (2^-error_bits + 2^-56) |exact|, and |exact| is below
  // |estimate| / (1 - 2^-error_bits) < 2^(e + 1) (1 + 2^-45) for an estimate in
  // [2^e, 2^(e + 1)), which is 2^53 (1 + 2^-45) units of 2^(e - 52).
  double bound = 1;
  for (int i = 0; i < error_bits; ++i) bound /= 2;
  double reference = 1;
  for (int i = 0; i < 56; ++i) reference /= 2;
  const double units = (bound + reference) * 9007199254740992.0 * (1 + 0x1p-45);
  return static_cast<std::uint64_t>(units);
}

// A double holds the real's 40 bits and 13 more: those 13 say how far the estimate lies
// from the midpoint between the two reals around it, 4096 units of 2^(e - 52) above the
// lower one, exactly. When that distance exceeds the slack, the value lies strictly on the
// estimate's side of it, and so does it of the midpoints further out: the next one above
// and below are 4096 units away, and 2048 below a power of two, where the reals lie twice
// as close; a slack below 2048 keeps the value out of them. Rounding the estimate then
// rounds the value, with no tie to break. The estimate within [2^-127, 2^126) keeps the
// value clear of the real's overflow and of its smallest magnitude.
inline bool Real::RoundEstimate(double estimate, std::uint64_t slack, Extended& rounded) {
  constexpr std::uint64_t Lowest = std::uint64_t{1023 - 127} << 52;   // 2^-127
  constexpr std::uint64_t Highest = std::uint64_t{1023 + 126} << 52;  // 2^126
  constexpr std::uint64_t DroppedMask = (std::uint64_t{1} << 13) - 1;
  constexpr std::uint64_t Midpoint = std::uint64_t{1} << 12;
  const auto bits = __builtin_bit_cast(std::uint64_t, estimate);
  const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);
  if (magnitude - Lowest >= Highest - Lowest) return false;  // also 0, infinity and NaN
  const std::uint64_t dropped = bits & DroppedMask;
  const std::uint64_t distance = dropped > Midpoint ? dropped - Midpoint : Midpoint - dropped;
  if (distance <= slack) return false;
  // Adding half a unit carries into the kept bits exactly when the estimate lies above the
  // midpoint, and into the exponent where the kept bits were all ones.
  const std::uint64_t kept = (bits + Midpoint) & ~DroppedMask;
#if VEKTARIS_HARDWARE_EXTENDED
  rounded = static_cast<long double>(__builtin_bit_cast(double, kept));
#else
  const auto exponent = static_cast<std::uint16_t>(((kept >> 52) & 0x7FF) - 1023 + 16383);
  const auto sign = static_cast<std::uint16_t>((kept >> 63) << 15);
  rounded = FromBits((std::uint64_t{1} << 63) | ((kept & ((std::uint64_t{1} << 52) - 1)) << 11),
                     static_cast<std::uint16_t>(sign | exponent));
#endif
  return true;
}

// Conversions to integers; both throw ArithmeticFault{207} when they cannot give one.
std::int32_t Trunc32(Extended value);  // drops the fraction; magnitude 2^31 or more faults
std::int32_t Round32(Extended value);  // nearest, ties to even, within the 32-bit range

// Number conversion of the input form (blanks already removed): an optional sign, digits
// and/or one decimal point, an optional exponent E or e with optional sign and digits
// (-4998..4998). The whole text must be the number. False for anything else, and for a
// value the real type cannot hold.
bool ParseReal(std::string_view text, Real& value);
// An optional sign and decimal digits within the signed 32-bit range.
bool ParseInteger(std::string_view text, std::int32_t& value);

// Fixed notation with `decimals` digits after the point (no point when 0), rounded
// correctly, right-aligned in `width` characters (longer when the number needs more).
std::string FormatReal(Real value, int width, int decimals);

}  // namespace formula
