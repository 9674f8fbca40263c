// Decimal conversion shared by the number fields, the syntax check and compilation.
#pragma once

#include <string_view>

#include "formula/real.h"

namespace formula {

constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// `text` is a well-formed decimal number (optional sign, digits and at most one point with
// at least one digit, optional exponent). Stores the value correctly rounded to the real
// type; false when its magnitude is beyond the real type.
bool DecimalToReal(std::string_view text, Real& value);

}  // namespace formula
