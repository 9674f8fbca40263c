#include "formula/number_text.h"

#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formula/real.h"

namespace formula {

namespace {
long double ReadInMode(const std::string& text, int mode) {
  const int saved = std::fegetround();
  std::fesetround(mode);
  const long double value = std::strtold(text.c_str(), nullptr);
  std::fesetround(saved);
  return value;
}

// True when the extended value lies exactly halfway between two reals.
bool IsRealTie(long double value) {
  std::uint64_t significand;
  std::memcpy(&significand, &value, sizeof significand);
  return (significand & 0xFFFFFF) == 0x800000;
}
}  // namespace

bool DecimalToReal(std::string_view text, Real& value) {
  const std::string copy(text);
  // strtold rounds correctly to 64 bits; rounding that again to 40 bits could land on a
  // tie that the decimal value is not, so the two directed readings decide such a case.
  long double nearest = std::strtold(copy.c_str(), nullptr);
  if (IsRealTie(nearest)) {
    const long double down = ReadInMode(copy, FE_DOWNWARD);
    const long double up = ReadInMode(copy, FE_UPWARD);
    if (down != up) nearest = nearest == up ? down : up;
  }
  try {
    value = Real(nearest);
  } catch (const ArithmeticFault&) {
    return false;
  }
  return true;
}

bool ParseReal(std::string_view text, Real& value) {
  value = Real();
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t mantissa_start = i;
  bool has_digits = false;
  while (i < n && IsDigit(text[i])) ++i, has_digits = true;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) ++i, has_digits = true;
  }
  if (i == mantissa_start) return false;  // neither digits nor a point
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == n || !IsDigit(text[i])) return false;
    int exponent = 0;
    for (; i < n && IsDigit(text[i]); ++i) {
      exponent = exponent * 10 + (text[i] - '0');
      if (exponent > 4998) return false;
    }
  }
  if (i != n) return false;
  if (!has_digits) return true;  // a lone point, with or without sign and exponent, is 0
  return DecimalToReal(text, value);
}

bool ParseInteger(std::string_view text, std::int32_t& value) {
  value = 0;
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > 2147483648LL) return false;
  }
  const std::int64_t result = negative ? -magnitude : magnitude;
  if (result > 2147483647LL) return false;
  value = static_cast<std::int32_t>(result);
  return true;
}

// printf gives the exact decimal expansion of the binary value, rounded at the last
// printed digit to nearest with ties to even, so 0.125 with two decimals is 0.12.
std::string FormatReal(Real value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 60) decimals = 60;
  if (width > 255) width = 255;
  char digits[128];
  std::snprintf(digits, sizeof digits, "%.*Lf", decimals, value.Value());
  std::string text(digits);
  // A value that rounds to zero shows as zero, without a sign.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace formula
