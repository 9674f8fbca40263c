// SPDX-License-Identifier: MIT
// Decimal conversion shared by the number fields, the syntax check and compilation.
#pragma once

#include <string_view>

#include "formula/real.h"

namespace formula {

constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// `text` is a well-formed decimal number (optional sign, digits and at most one point with
// at least one digit, optional exponent with optional sign). Gives the value correctly
// rounded, once, to `significant_bits` (1 to 64) significant bits, infinite beyond the
// extended range and 0 (with the sign) below it; only the full 64 bits round denormals
// correctly too.
Extended DecimalToExtended(std::string_view text, int significant_bits = 64);

// The same text correctly rounded to the real type; false when its magnitude is beyond it.
bool DecimalToReal(std::string_view text, Real& value);

}  // namespace formula
