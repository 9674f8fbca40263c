// SPDX-License-Identifier: MIT
// The software type's exact sums and products, which the elementary functions take in place
// of the classic error-free transformations: where they answer, they must give the bits
// those give with the type's own operations (which the coprocessor tests hold to the
// hardware), on operands at every exponent distance, with carries, ties and cancellations.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "formula/extended.h"
#include "tests/formula/soft_values.h"

namespace formula {

namespace {

using test_support::Make;
using test_support::Show;
using test_support::Top;

// Knuth's two-sum and Dekker's product with Veltkamp's split, in the type's operations.
void TwoSum(SoftExtended a, SoftExtended b, SoftExtended& s, SoftExtended& e) {
  s = a + b;
  const SoftExtended bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}
void FastTwoSum(SoftExtended a, SoftExtended b, SoftExtended& s, SoftExtended& e) {
  s = a + b;
  e = b - (s - a);
}
void TwoProduct(SoftExtended a, SoftExtended b, SoftExtended& p, SoftExtended& e) {
  const SoftExtended factor = 4294967297.0;  // 2^32 + 1
  const auto split = [&factor](SoftExtended v, SoftExtended& hi, SoftExtended& lo) {
    const SoftExtended c = factor * v;
    hi = c - (c - v);
    lo = v - hi;
  };
  SoftExtended ah, al, bh, bl;
  split(a, ah, al);
  split(b, bh, bl);
  p = a * b;
  e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

class Checker {
 public:
  void Pair(SoftExtended a, SoftExtended b) {
    SoftExtended s, e, want_s, want_e;
    if (SoftExactSum(a, b, s, e)) {
      TwoSum(a, b, want_s, want_e);
      Compare("sum", a, b, s, want_s, e, want_e);
      ++sums_;
    }
    if (SoftExactFastSum(a, b, s, e)) {
      FastTwoSum(a, b, want_s, want_e);
      Compare("fast sum", a, b, s, want_s, e, want_e);
      ++fast_sums_;
    }
    if (SoftExactProduct(a, b, s, e)) {
      TwoProduct(a, b, want_s, want_e);
      Compare("product", a, b, s, want_s, e, want_e);
      ++products_;
    }
  }
  long fast_sums() const { return fast_sums_; }
  int failures() const { return failures_; }
  long sums() const { return sums_; }
  long products() const { return products_; }

 private:
  void Compare(const char* what, SoftExtended a, SoftExtended b, SoftExtended got,
               SoftExtended want, SoftExtended got_error, SoftExtended want_error) {
    if (got.Bits() == want.Bits() && got_error.Bits() == want_error.Bits()) return;
    if (++failures_ <= 10) {
      ADD_FAILURE() << what << " of " << Show(a) << " and " << Show(b) << ": " << Show(got) << " + "
                    << Show(got_error) << ", the classic way " << Show(want) << " + "
                    << Show(want_error);
    }
  }
  int failures_ = 0;
  long sums_ = 0, fast_sums_ = 0, products_ = 0;
};

TEST(SoftExact, SumsAndProductsAreTheClassicOnes) {
  Checker check;
  // Every distance of exponents up to well beyond the significand, both orders and signs,
  // with significands that carry (all ones), tie (a lone low bit) and cancel (equal).
  const std::uint64_t significands[] = {
      0, 1, ~std::uint64_t{0}, Top >> 1, 0x5555555555555555, 0xFFFFFFFF00000000};
  for (int distance = 0; distance <= 140; ++distance) {
    for (const std::uint64_t s : significands) {
      for (const std::uint64_t t : significands) {
        for (const bool negative : {false, true}) {
          const SoftExtended a = Make(s, ExtendedBias + 3, false);
          const SoftExtended b = Make(t, ExtendedBias + 3 - distance, negative);
          check.Pair(a, b);
          check.Pair(b, a);
        }
      }
    }
  }
  // A zero of either sign beside a normal value, within the exact forms' range and out of
  // it, and two zeros, which they leave to the classic forms.
  for (const SoftExtended zero : {SoftExtended(), -SoftExtended()}) {
    for (const int e : {ExtendedBias, ExtendedBias - 7999, ExtendedBias + 9000, 1}) {
      for (const bool negative : {false, true}) {
        const SoftExtended a = Make(0x5555555555555555, e, negative);
        check.Pair(a, zero);
        check.Pair(zero, a);
      }
    }
    check.Pair(zero, SoftExtended());
    check.Pair(zero, -SoftExtended());
  }
  // Random operands of nearby exponents, and at the limits the fast forms accept.
  std::mt19937_64 random(65);
  for (int i = 0; i < 200000; ++i) {
    const int e = ExtendedBias + static_cast<int>(random() % 16001) - 8000;
    const int f = e + static_cast<int>(random() % 141) - 70;
    check.Pair(Make(random(), e, (random() & 1) != 0), Make(random(), f, (random() & 1) != 0));
    const int g = ExtendedBias + static_cast<int>(random() % 8001) - 4000;
    const int h = ExtendedBias + static_cast<int>(random() % 8001) - 4000;
    check.Pair(Make(random(), g, (random() & 1) != 0), Make(random(), h, (random() & 1) != 0));
  }
  EXPECT_EQ(check.failures(), 0);
  EXPECT_GT(check.sums(), 100000);
  EXPECT_GT(check.fast_sums(), 100000);
  EXPECT_GT(check.products(), 100000);
}

TEST(SoftExact, DeclinesWhatItDoesNotTake) {
  struct Case {
    const char* what;
    SoftExtended a, b;
    bool sum, fast_sum, product;
  };
  const SoftExtended one = 1;
  const Case cases[] = {
      {"a zero first", SoftExtended(), one, true, true, false},
      {"a zero second", one, -SoftExtended(), true, true, false},
      {"two zeros", SoftExtended(), -SoftExtended(), false, false, false},
      {"a denormal", SoftExtended::FromBits({1, 0}), one, false, false, false},
      {"an infinity", SoftExtended::FromBits({Top, 0x7FFF}), one, false, false, false},
      {"a NaN", SoftExtended::FromBits({Top | 1, 0x7FFF}), one, false, false, false},
      {"an unnormal", SoftExtended::FromBits({1, ExtendedBias}), one, false, false, false},
      {"65 apart", one, Make(0, ExtendedBias - 65, false), false, false, true},
      {"the smaller first", Make(0, ExtendedBias - 3, false), one, true, false, true},
      {"far out of the product's range", Make(0, ExtendedBias + 5000, false), one, true, true,
       false},
      {"out of the sum's range", Make(0, ExtendedBias - 9000, false), one, false, false, false},
  };
  for (const Case& c : cases) {
    SoftExtended s, e;
    EXPECT_EQ(SoftExactSum(c.a, c.b, s, e), c.sum) << c.what;
    EXPECT_EQ(SoftExactFastSum(c.a, c.b, s, e), c.fast_sum) << c.what;
    EXPECT_EQ(SoftExactProduct(c.a, c.b, s, e), c.product) << c.what;
  }
}

// The 128-bit steps that machines without 64-bit multiply-high or 128-by-64 division take
// (WebAssembly), held here to the compiler's 128-bit arithmetic: the carries between the
// 32-bit parts, and the quotient estimates that must be corrected, at the extremes and on
// random words.
TEST(SoftWide, ProductByHalvesAndDivisionBySteps) {
  using u128 = unsigned __int128;
  std::vector<std::uint64_t> words = {0,
                                      1,
                                      2,
                                      0xFFFFFFFF,
                                      1ull << 32,
                                      Top,
                                      Top | 1,
                                      Top - 1,
                                      ~0ull,
                                      ~0ull - 1,
                                      0xFFFFFFFF00000000,
                                      0x80000000FFFFFFFF,
                                      0xFFFFFFFF80000000};
  std::mt19937_64 random(128);
  for (int i = 0; i < 2000; ++i) {
    words.push_back(random());
    words.push_back(random() >> (random() % 64));
  }
  int failures = 0;
  for (const std::uint64_t a : words) {
    for (const std::uint64_t b : {words[static_cast<std::size_t>(a % words.size())], a, ~a}) {
      std::uint64_t high = 0, low = 0;
      extended_detail::WideProductByHalves(a, b, high, low);
      const u128 exact = static_cast<u128>(a) * b;
      if (high != static_cast<std::uint64_t>(exact >> 64) ||
          low != static_cast<std::uint64_t>(exact)) {
        ++failures;
      }
      // A divisor with its top bit set and a numerator whose high word is below it.
      const std::uint64_t divisor = b | Top;
      for (const std::uint64_t numerator_high : {a % divisor, divisor - 1, std::uint64_t{0}}) {
        const std::uint64_t numerator_low = a ^ b;
        std::uint64_t rest = 0;
        const std::uint64_t quotient =
            extended_detail::DivideWideBySteps(numerator_high, numerator_low, divisor, rest);
        const u128 numerator = (static_cast<u128>(numerator_high) << 64) | numerator_low;
        if (quotient != static_cast<std::uint64_t>(numerator / divisor) ||
            rest != static_cast<std::uint64_t>(numerator % divisor)) {
          ++failures;
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace

}  // namespace formula
