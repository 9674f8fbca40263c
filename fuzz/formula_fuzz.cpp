// SPDX-License-Identifier: MIT
// Random formula text through the syntax check; whatever passes must compile to code that
// the evaluation can run, and every evaluation must end with one value or a clean fault,
// the same bits, error flag and fault from the compiled program as from the code token by
// token.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formula/engine_state.h"
#include "formula/formula.h"

namespace {
constexpr std::size_t MaxFieldLength = 65;

void Require(bool condition) {
  if (!condition) std::abort();
}

struct Outcome {
  formula::ExtendedBits bits;
  bool error = false;
  int fault = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome Evaluate(const long double (&point)[2], formula::CompiledFormula& compiled) {
  Outcome out;
  formula::ClearErrorFlag();
  try {
    const formula::Real value = formula::EvaluateFormula(point[0], point[1], compiled);
    // A stored value is always a real: finite, inside the range or 0.
    const long double v = value;
    Require(v == 0 || (std::abs(v) >= 0x1p-128L && std::abs(v) < 0x1p127L));
    out.bits = formula::ToBits(value.Value());
  } catch (const formula::ArithmeticFault& fault) {
    Require(fault.code == formula::FaultOverflow || fault.code == formula::FaultInvalidOperation ||
            fault.code == formula::FaultDivisionByZero);
    out.fault = fault.code;
  }
  out.error = formula::ErrorFlag;
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > MaxFieldLength + 1) return 0;
  // The first byte picks the angle unit, the rest is the field text.
  const bool degrees = size > 0 && (data[0] & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + (size > 0),
                              size > 0 ? size - 1 : 0);
  formula::ClearErrorFlag();
  if (!formula::CheckFormulaSyntax(text)) {
    Require(!formula::ErrorFlag);
    return 0;
  }
  static formula::CompiledFormula compiled;
  formula::CompileFormula(formula::RemoveBlanks(text), compiled);
  Require(compiled.Code.size() <= 255);
  Require(formula::CodeLeavesOneValue(compiled.Code));

  // The same code without its hints, and so without its program.
  static formula::CompiledFormula by_token;
  by_token = compiled;
  by_token.Hints.clear();

  formula::SetDegreeMode(degrees);
  const long double points[][2] = {
      {0, 0}, {1, -1}, {-2.5L, 0.5L}, {1e10L, -1e-10L}, {-1.7e38L, 3e-39L}};
  for (const auto& point : points) Require(Evaluate(point, compiled) == Evaluate(point, by_token));
  formula::SetDegreeMode(false);
  formula::ClearErrorFlag();
  return 0;
}
