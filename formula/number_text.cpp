// SPDX-License-Identifier: MIT
#include "formula/number_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "formula/real.h"

namespace formula {

namespace {
// A nonnegative integer of any size, in 32-bit words from the least significant. Decimal
// conversion in both directions is done exactly with it, so neither depends on the C
// library or on the width of long double.
class BigNumber {
 public:
  BigNumber() = default;
  explicit BigNumber(std::uint64_t value) {
    while (value != 0) {
      words_.push_back(static_cast<std::uint32_t>(value));
      value >>= 32;
    }
  }

  bool IsZero() const { return words_.empty(); }

  int BitLength() const {
    if (words_.empty()) return 0;
    return static_cast<int>(words_.size() - 1) * 32 + std::bit_width(words_.back());
  }

  bool Bit(int n) const {
    const auto word = static_cast<std::size_t>(n / 32);
    return word < words_.size() && ((words_[word] >> (n % 32)) & 1) != 0;
  }

  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& w : words_) {
      const std::uint64_t v = std::uint64_t{w} * factor + carry;
      w = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry != 0) words_.push_back(static_cast<std::uint32_t>(carry));
  }

  void MultiplyByPowerOfTen(int n) {
    for (; n >= 9; n -= 9) MultiplyAdd(1000000000, 0);
    static constexpr std::uint32_t Small[] = {1,      10,      100,      1000,     10000,
                                              100000, 1000000, 10000000, 100000000};
    if (n > 0) MultiplyAdd(Small[n], 0);
  }

  // Divides by a small divisor and gives the remainder.
  std::uint32_t DivideSmall(std::uint32_t divisor) {
    std::uint64_t rest = 0;
    for (std::size_t i = words_.size(); i-- > 0;) {
      const std::uint64_t v = (rest << 32) | words_[i];
      words_[i] = static_cast<std::uint32_t>(v / divisor);
      rest = v % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(rest);
  }

  void ShiftLeft(int n) {
    if (words_.empty() || n <= 0) return;
    const int whole = n / 32, bits = n % 32;
    if (bits != 0) {
      std::uint32_t carry = 0;
      for (std::uint32_t& w : words_) {
        const std::uint32_t next = w >> (32 - bits);
        w = (w << bits) | carry;
        carry = next;
      }
      if (carry != 0) words_.push_back(carry);
    }
    words_.insert(words_.begin(), static_cast<std::size_t>(whole), 0);
  }

  void ShiftRight(int n) {
    const auto whole = static_cast<std::size_t>(n / 32);
    const int bits = n % 32;
    if (whole >= words_.size()) {
      words_.clear();
      return;
    }
    words_.erase(words_.begin(), words_.begin() + static_cast<std::ptrdiff_t>(whole));
    if (bits != 0) {
      for (std::size_t i = 0; i < words_.size(); ++i) {
        words_[i] >>= bits;
        if (i + 1 < words_.size()) words_[i] |= words_[i + 1] << (32 - bits);
      }
    }
    Trim();
  }

  // True when the low n bits hold anything.
  bool AnyBelow(int n) const {
    for (int i = 0; i < n && i / 32 < static_cast<int>(words_.size()); i += 32) {
      const std::uint32_t w = words_[static_cast<std::size_t>(i / 32)];
      const int count = std::min(32, n - i);
      if ((count == 32 ? w : (w & ((std::uint32_t{1} << count) - 1))) != 0) return true;
    }
    return false;
  }

  // The bits from position n upward (at most 64 of them).
  std::uint64_t BitsFrom(int n) const {
    std::uint64_t v = 0;
    for (int i = 63; i >= 0; --i) v = (v << 1) | (Bit(n + i) ? 1 : 0);
    return v;
  }

  friend int Compare(const BigNumber& a, const BigNumber& b) {
    if (a.words_.size() != b.words_.size()) return a.words_.size() < b.words_.size() ? -1 : 1;
    for (std::size_t i = a.words_.size(); i-- > 0;) {
      if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
    }
    return 0;
  }

  // this -= other, other not larger.
  void Subtract(const BigNumber& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < words_.size(); ++i) {
      std::int64_t v = std::int64_t{words_[i]} - borrow;
      if (i < other.words_.size()) v -= other.words_[i];
      borrow = v < 0 ? 1 : 0;
      words_[i] = static_cast<std::uint32_t>(v + (borrow << 32));
    }
    Trim();
  }

  std::string Decimal() const {
    if (words_.empty()) return "0";
    BigNumber rest = *this;
    std::string text;
    while (!rest.IsZero()) {
      std::uint32_t chunk = rest.DivideSmall(1000000000);
      for (int i = 0; i < 9; ++i, chunk /= 10) text += static_cast<char>('0' + chunk % 10);
    }
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    std::reverse(text.begin(), text.end());
    return text;
  }

 private:
  void Trim() {
    while (!words_.empty() && words_.back() == 0) words_.pop_back();
  }

  std::vector<std::uint32_t> words_;
};

// floor(numerator / denominator) as a 129-bit quotient at most, given that it is below
// 2^129; `inexact` tells whether a remainder was left. Bit by bit: the numbers are large
// but the quotient is short.
struct WideQuotient {
  std::uint64_t high = 0, low = 0;
  bool top = false;  // bit 128
  bool inexact = false;
};

WideQuotient Divide(BigNumber numerator, BigNumber denominator) {
  WideQuotient q;
  denominator.ShiftLeft(128);
  for (int bit = 128; bit >= 0; --bit) {
    if (Compare(numerator, denominator) >= 0) {
      numerator.Subtract(denominator);
      if (bit == 128) {
        q.top = true;
      } else if (bit >= 64) {
        q.high |= std::uint64_t{1} << (bit - 64);
      } else {
        q.low |= std::uint64_t{1} << bit;
      }
    }
    denominator.ShiftRight(1);
  }
  q.inexact = !numerator.IsZero();
  return q;
}

// Beyond these decimal magnitudes every value overflows the extended format or vanishes
// below its smallest denormal, so the exact arithmetic never grows beyond about 16,600 bits.
constexpr int DecimalOverflow = 4940;    // 10^4939 and above: infinite
constexpr int DecimalUnderflow = -4960;  // below 10^-4960: zero
constexpr int ExponentSaturation = 100000;
}  // namespace

Extended DecimalToExtended(std::string_view text, int significant_bits) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  BigNumber digits;
  int digit_count = 0;  // significant digits taken into `digits`
  int scale = 0;        // the value is digits * 10^(scale + exponent)
  bool after_point = false;
  for (; i < n && (IsDigit(text[i]) || text[i] == '.'); ++i) {
    if (text[i] == '.') {
      after_point = true;
      continue;
    }
    if (after_point) --scale;
    if (digit_count == 0 && text[i] == '0') continue;  // leading zeros
    digits.MultiplyAdd(10, static_cast<std::uint32_t>(text[i] - '0'));
    ++digit_count;
  }
  int exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool exponent_negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) exponent_negative = text[i++] == '-';
    for (; i < n && IsDigit(text[i]); ++i) {
      exponent = std::min(exponent * 10 + (text[i] - '0'), ExponentSaturation);
    }
    if (exponent_negative) exponent = -exponent;
  }
  const Extended zero = negative ? -Extended() : Extended();
  if (digits.IsZero()) return zero;
  const int decimal_exponent = scale + exponent;         // value = digits * 10^decimal_exponent
  const int magnitude = digit_count + decimal_exponent;  // 10^(magnitude-1) <= value < 10^magnitude
  if (magnitude > DecimalOverflow) return negative ? -ExtendedInfinity() : ExtendedInfinity();
  if (magnitude < DecimalUnderflow) return zero;

  BigNumber numerator = digits;
  BigNumber denominator(1);
  if (decimal_exponent >= 0) {
    numerator.MultiplyByPowerOfTen(decimal_exponent);
  } else {
    denominator.MultiplyByPowerOfTen(-decimal_exponent);
  }
  // Scale by 2^shift so that the quotient has 128 or 129 bits: value = q * 2^-shift.
  const int shift = 128 - (numerator.BitLength() - denominator.BitLength());
  if (shift > 0) {
    numerator.ShiftLeft(shift);
  } else {
    denominator.ShiftLeft(-shift);
  }
  WideQuotient q = Divide(numerator, denominator);
  int binary_exponent = 127 - shift;  // of the top bit when the quotient has 128 bits
  if (q.top) {
    // 129 bits: the lowest joins the sticky information.
    q.inexact = q.inexact || (q.low & 1) != 0;
    q.low = (q.low >> 1) | (q.high << 63);
    q.high = (q.high >> 1) | (std::uint64_t{1} << 63);
    ++binary_exponent;
  }
  if (significant_bits < 64) {
    // Round to the shorter significand here, once; the result is then exact in the
    // extended format wherever that has normal numbers.
    const int dropped = 64 - significant_bits;
    const std::uint64_t mask = (std::uint64_t{1} << dropped) - 1;
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    const std::uint64_t rest = q.high & mask;
    const bool beyond = q.low != 0 || q.inexact;
    std::uint64_t kept = q.high >> dropped;
    if (rest > half || (rest == half && (beyond || (kept & 1) != 0))) ++kept;
    if (kept >> significant_bits != 0) {  // carried into the next power of two
      kept >>= 1;
      ++binary_exponent;
    }
    return ComposeRounded(negative, binary_exponent, kept << dropped, 0);
  }
  return ComposeRounded(negative, binary_exponent, q.high, q.low | (q.inexact ? 1 : 0));
}

bool DecimalToReal(std::string_view text, Real& value) {
  try {
    value = Real(DecimalToExtended(text, 40));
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

// The exact decimal expansion of the binary value, rounded at the last printed digit to
// nearest with ties to even, so 0.125 with two decimals is 0.12.
std::string FormatReal(Real value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 60) decimals = 60;
  if (width > 255) width = 255;
  const Extended x = value;
  // |x| = significand * 2^power; the printed digits are |x| * 10^decimals rounded.
  BigNumber scaled(SignificandOf(x));
  scaled.MultiplyByPowerOfTen(decimals);
  const int power = SignificandOf(x) == 0 ? 0 : ExponentOf(x) - 63;
  if (power >= 0) {
    scaled.ShiftLeft(power);
  } else {
    const int dropped = -power;
    const bool half = scaled.Bit(dropped - 1);
    const bool beyond = scaled.AnyBelow(dropped - 1);
    scaled.ShiftRight(dropped);
    if (half && (beyond || scaled.Bit(0))) scaled.MultiplyAdd(1, 1);
  }
  std::string digits = scaled.Decimal();
  const auto fraction_digits = static_cast<std::size_t>(decimals);
  if (digits.size() <= fraction_digits) {
    digits = std::string(fraction_digits + 1 - digits.size(), '0').append(digits);
  }
  // A value that rounds to zero shows as zero, without a sign.
  const bool sign = SignBit(x) && digits.find_first_not_of('0') != std::string::npos;
  const std::size_t length = (sign ? 1 : 0) + digits.size() + (decimals > 0 ? 1 : 0);
  std::string text;
  if (static_cast<int>(length) < width) text.append(static_cast<std::size_t>(width) - length, ' ');
  if (sign) text += '-';
  text.append(digits, 0, digits.size() - fraction_digits);
  if (decimals > 0) text.append(1, '.').append(digits, digits.size() - fraction_digits);
  return text;
}

}  // namespace formula
