// SPDX-License-Identifier: MIT
// Operands of the fuzzer's choosing through every operation of the software extended type
// and of the coprocessor; any difference in the bits aborts.
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "formula/extended.h"

#if !((defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64)
#error "the comparison needs the x87 extended long double"
#endif

namespace {
using formula::ExtendedBits;
using formula::SoftExtended;

ExtendedBits Read(const std::uint8_t* data) {
  ExtendedBits b;
  std::memcpy(&b.significand, data, 8);
  std::memcpy(&b.sign_exponent, data + 8, 2);
  return b;
}

long double Hard(ExtendedBits b) {
  long double x = 0;
  std::memcpy(&x, &b.significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &b.sign_exponent, 2);
  return x;
}

void Same(long double hard, SoftExtended soft) {
  ExtendedBits h;
  std::memcpy(&h.significand, &hard, 8);
  std::memcpy(&h.sign_exponent, reinterpret_cast<const unsigned char*>(&hard) + 8, 2);
  if (!(h == soft.Bits())) std::abort();
}
}  // namespace

// 10 bytes for each operand, then 2 for the power of two of ScaleB.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 22) return 0;
  const ExtendedBits a = Read(data), b = Read(data + 10);
  std::int16_t n = 0;
  std::memcpy(&n, data + 20, 2);
  volatile long double ha = Hard(a), hb = Hard(b);
  const SoftExtended sa = SoftExtended::FromBits(a), sb = SoftExtended::FromBits(b);
  Same(ha + hb, sa + sb);
  Same(ha - hb, sa - sb);
  Same(ha * hb, sa * sb);
  Same(ha / hb, sa / sb);
  Same(__builtin_sqrtl(ha), formula::SoftSqrt(sa));
  Same(__builtin_scalbnl(ha, n), formula::SoftScaleB(sa, n));
  Same(__builtin_nearbyintl(ha), formula::SoftRoundToIntegral(sa, false));
  Same(__builtin_truncl(ha), formula::SoftRoundToIntegral(sa, true));
  const int order = ha < hb ? -1 : ha == hb ? 0 : ha > hb ? 1 : 2;
  if (order != formula::SoftCompare(sa, sb)) std::abort();
  return 0;
}
