// SPDX-License-Identifier: MIT
// Making and showing software extended values by their bits, for the tests of its
// operations.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "formula/extended.h"

namespace formula::test_support {

inline constexpr std::uint64_t Top = std::uint64_t{1} << 63;

// The bits as the sign and exponent field, then the significand, in hexadecimal.
inline std::string Show(SoftExtended x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016llx", x.Bits().sign_exponent,
                static_cast<unsigned long long>(x.Bits().significand));
  return text;
}

// A value with the leading significand bit set and the biased exponent given.
inline SoftExtended Make(std::uint64_t significand, int exponent, bool negative) {
  return SoftExtended::FromBits(
      {significand | Top, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent)});
}

}  // namespace formula::test_support
