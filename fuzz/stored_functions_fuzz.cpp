// SPDX-License-Identifier: MIT
// Arguments of the fuzzer's choosing through every function stored as a real: the path
// through the estimate and the store of the elementary function must give the same bits or
// the same fault, for the bits as given (a power's product) and for them stored as a real
// first (every other argument); any difference aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "formula/elementary.h"
#include "formula/real.h"
#include "formula/stored_functions.h"

namespace {
namespace f = formula;

struct Outcome {
  f::ExtendedBits bits;
  int fault = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

template <typename Store>
Outcome Capture(Store store) {
  try {
    return {f::ToBits(store()), 0};
  } catch (const f::ArithmeticFault& fault) {
    return {{}, fault.code};
  }
}

struct Function {
  f::Extended (*stored)(f::Extended);
  f::Extended (*elementary)(f::Extended);
};
constexpr Function Functions[] = {
    {f::stored::Exp, f::elementary::Exp},       {f::stored::Ln, f::elementary::Ln},
    {f::stored::Sin, f::elementary::Sin},       {f::stored::Cos, f::elementary::Cos},
    {f::stored::ArcTan, f::elementary::ArcTan},
};

void Same(const Function& function, f::Extended x) {
  const Outcome quick = Capture([&] { return function.stored(x); });
  const Outcome store = Capture([&] { return f::Real::Round(function.elementary(x)); });
  if (!(quick == store)) std::abort();
}
}  // namespace

// 10 bytes of an extended number, then the function's number.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 11) return 0;
  f::ExtendedBits bits;
  std::memcpy(&bits.significand, data, 8);
  std::memcpy(&bits.sign_exponent, data + 8, 2);
  const Function& function = Functions[data[10] % 5];
  const f::Extended x = f::FromBits(bits.significand, bits.sign_exponent);
  Same(function, x);
  const Outcome real = Capture([&] { return f::Real::Round(x); });
  if (real.fault == 0) Same(function, f::FromBits(real.bits.significand, real.bits.sign_exponent));
  return 0;
}
