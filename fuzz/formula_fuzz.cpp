// SPDX-License-Identifier: MIT
// Random formula text through the syntax check; whatever passes must compile to code that
// the evaluation can run, and every evaluation must end with one value or a clean fault.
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

  formula::SetDegreeMode(degrees);
  const long double points[][2] = {
      {0, 0}, {1, -1}, {-2.5L, 0.5L}, {1e10L, -1e-10L}, {-1.7e38L, 3e-39L}};
  for (const auto& point : points) {
    formula::ClearErrorFlag();
    try {
      const formula::Real value = formula::EvaluateFormula(point[0], point[1], compiled);
      // A stored value is always a real: finite, inside the range or 0.
      const long double v = value;
      Require(v == 0 || (std::abs(v) >= 0x1p-128L && std::abs(v) < 0x1p127L));
    } catch (const formula::ArithmeticFault& fault) {
      Require(fault.code == formula::FaultOverflow ||
              fault.code == formula::FaultInvalidOperation ||
              fault.code == formula::FaultDivisionByZero);
    }
  }
  formula::SetDegreeMode(false);
  formula::ClearErrorFlag();
  return 0;
}
