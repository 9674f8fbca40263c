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
