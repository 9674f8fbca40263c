// SPDX-License-Identifier: MIT
// An MPFR number that frees itself, for the tests that hold results to exact values.
#pragma once

#include <mpfr.h>

namespace formula::test_support {

// 192 bits: enough that a value's own rounding error is far below any bound tested.
inline constexpr mpfr_prec_t ExactPrecision = 192;

class MpfrNumber {
 public:
  explicit MpfrNumber(mpfr_prec_t precision = ExactPrecision) { mpfr_init2(value_, precision); }
  ~MpfrNumber() { mpfr_clear(value_); }
  MpfrNumber(const MpfrNumber&) = delete;
  MpfrNumber& operator=(const MpfrNumber&) = delete;
  mpfr_ptr get() { return value_; }

 private:
  mpfr_t value_;
};

}  // namespace formula::test_support
