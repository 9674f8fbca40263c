// SPDX-License-Identifier: MIT
// The software type's operations on words against its operators and exact sums and
// products, bit for bit: at every distance of exponents, with carries, ties, cancellations
// and zeros, where each word operation takes its operands.
#include "formula/soft_words.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/formula/soft_values.h"

namespace formula::soft_words {

namespace {

using test_support::Make;
using test_support::Show;

SoftExtended Soft(Word w) {
  return SoftExtended::FromBits(ToBits(w));
}
Word Of(SoftExtended x) {
  return FromBits(x.Bits());
}
// The order AddOrdered and ExactSumOrdered assume.
bool Ordered(SoftExtended a, SoftExtended b) {
  const ExtendedBits x = a.Bits(), y = b.Bits();
  const int ex = x.sign_exponent & 0x7FFF, ey = y.sign_exponent & 0x7FFF;
  return ex > ey || (ex == ey && x.significand >= y.significand);
}

class Checker {
 public:
  void Pair(SoftExtended a, SoftExtended b) {
    Expect("sum", a, b, Soft(AddAny(Of(a), Of(b))), a + b);
    const bool zero = a.Bits().significand == 0 || b.Bits().significand == 0;
    if (zero) return;
    Expect("product", a, b, Soft(Multiply(Of(a), Of(b))), a * b);
    SoftExtended want_product, want_product_error;
    if (SoftExactProduct(a, b, want_product, want_product_error)) {
      Word product, product_error;
      ExactProduct(Of(a), Of(b), product, product_error);
      Expect("exact product", a, b, Soft(product), want_product);
      Expect("exact product's error", a, b, Soft(product_error), want_product_error);
    }
    if (!Ordered(a, b)) return;
    Expect("ordered sum", a, b, Soft(AddOrdered(Of(a), Of(b))), a + b);
    Word sum, error;
    ExactSumOrdered(Of(a), Of(b), sum, error);
    SoftExtended want_sum, want_error;
    if (!SoftExactSum(a, b, want_sum, want_error)) {
      // Knuth's two-sum in the type's operations, where the exact sum declines (65 apart).
      want_sum = a + b;
      const SoftExtended bb = want_sum - a;
      want_error = (a - (want_sum - bb)) + (b - bb);
    }
    Expect("exact sum", a, b, Soft(sum), want_sum);
    Expect("exact sum's error", a, b, Soft(error), want_error);
    ++exact_sums_;
  }
  int failures() const { return failures_; }
  long exact_sums() const { return exact_sums_; }

 private:
  void Expect(const char* what, SoftExtended a, SoftExtended b, SoftExtended got,
              SoftExtended want) {
    if (got.Bits() == want.Bits()) return;
    if (++failures_ <= 10) {
      ADD_FAILURE() << what << " of " << Show(a) << " and " << Show(b) << ": " << Show(got)
                    << ", the operators " << Show(want);
    }
  }
  int failures_ = 0;
  long exact_sums_ = 0;
};

TEST(SoftWords, TheOperatorsBits) {
  Checker check;
  // Significands that carry (all ones), tie (a lone low bit), stand alone (a power of two,
  // where a difference borrows from below the last place) and cancel (equal), at every
  // distance up to well beyond the significand, in both orders and with both signs.
  const std::uint64_t significands[] = {
      0, 1, ~std::uint64_t{0}, Top >> 1, 0x5555555555555555, 0xFFFFFFFF00000000, 3};
  for (int distance = 0; distance <= 140; ++distance) {
    for (const std::uint64_t s : significands) {
      for (const std::uint64_t t : significands) {
        for (const bool negative : {false, true}) {
          const SoftExtended a = Make(s, ExtendedBias + 3, false);
          const SoftExtended b = Make(t, ExtendedBias + 3 - distance, negative);
          check.Pair(a, b);
          check.Pair(b, a);
          check.Pair(-a, -b);
        }
      }
    }
  }
  // Zeros of either sign, beside each other and beside normal values.
  for (const SoftExtended zero : {SoftExtended(), -SoftExtended()}) {
    for (const SoftExtended other :
         {SoftExtended(), -SoftExtended(), SoftExtended(3), SoftExtended(-0.25)}) {
      check.Pair(zero, other);
      check.Pair(other, zero);
    }
  }
  // Random operands at nearby exponents, with random and with few significant bits.
  std::mt19937_64 random(2027);
  for (int i = 0; i < 300000; ++i) {
    const int e = ExtendedBias + static_cast<int>(random() % 8001) - 4000;
    const int f = e + static_cast<int>(random() % 141) - 70;
    const std::uint64_t s = (i & 1) != 0 ? random() : random() << (random() % 64);
    const std::uint64_t t = (i & 2) != 0 ? random() : random() << (random() % 64);
    check.Pair(Make(s, e, (random() & 1) != 0), Make(t, f, (random() & 1) != 0));
  }
  EXPECT_EQ(check.failures(), 0);
  EXPECT_GT(check.exact_sums(), 100000);
}

}  // namespace

}  // namespace formula::soft_words
