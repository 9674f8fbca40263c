// The program's real number: the 6-byte real of a classic PC compiler. One exponent byte
// (bias 129, 0 for the value 0) and a 40-bit significand with an implicit leading 1, so
// about 11-12 significant digits and magnitudes from 2^-128 (about 2.9E-39) to just under
// 2^127 (about 1.7E38).
//
// Arithmetic happens in the 80-bit extended type, exactly as the original's coprocessor
// did: a Real converts to long double implicitly, expressions of Reals are long double,
// and storing a long double into a Real rounds it to the format (to nearest, ties to
// even). A magnitude below 2^-128 becomes 0; one that the format cannot hold is an
// arithmetic fault (205), and a NaN an invalid operation (207).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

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
  Real(long double value) : value_(Round(value)) {}  // NOLINT: stores round implicitly

  constexpr operator long double() const { return value_; }  // NOLINT: loads are exact
  constexpr long double Value() const { return value_; }

  // The rounding of a store, on its own.
  static long double Round(long double value);

 private:
  long double value_ = 0.0L;
};

// Conversions to integers. Both throw ArithmeticFault{207} when the result does not fit a
// signed 32-bit integer.
std::int32_t Trunc32(long double value);  // drops the fraction
std::int32_t Round32(long double value);  // nearest, ties to even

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
