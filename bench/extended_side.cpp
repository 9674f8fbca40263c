// SPDX-License-Identifier: MIT
// Compiled twice, see bench/extended_side.h.
#include "bench/extended_side.h"

#include "formula/elementary.h"
#include "formula/engine_state.h"
#include "formula/extended.h"
#include "formula/formula.h"
#include "formula/stored_functions.h"

namespace {
namespace f = formula;

// Compile fills both this and the coordinates, and EngineGrid reads them, so Compile must run
// first. The unnamed namespace gives each of the two builds its own copy.
f::CompiledFormula compiled;
// The grid's coordinates from -3 to 3, worked out before any timing, as the grid
// computation works out each column's x and each row's y once: the engine's time is then
// the engine's alone.
f::Real coordinates[extended_bench::GridSide];

void Compile(const char* text) {
  f::CompileFormula(text, compiled);
  f::InitFormulaEngine();
  constexpr int Side = extended_bench::GridSide;
  // Multiplying before dividing keeps the ends exact: i = 0 gives -3, i = 30 gives -3 + 180/60 =
  // 0, i = 60 gives -3 + 360/60 = 3.
  for (int i = 0; i < Side; ++i) coordinates[i] = f::Extended(-3) + f::Extended(6) * i / (Side - 1);
}

extended_bench::Bits BitsOf(f::Extended x) {
  const f::ExtendedBits b = f::ToBits(x);
  return {b.significand, b.sign_exponent};
}

std::uint64_t EngineGrid(std::vector<extended_bench::Bits>* out) {
  constexpr int Side = extended_bench::GridSide;
  std::uint64_t sum = 0;
  for (int i = 0; i < Side; ++i) {
    for (int j = 0; j < Side; ++j) {
      f::ClearErrorFlag();
      extended_bench::Bits result;
      try {
        result = BitsOf(f::EvaluateFormula(coordinates[i], coordinates[j], compiled));
      } catch (const f::ArithmeticFault& fault) {
        f::SetErrorFlag();
        // Carrying the code lets a comparison of two sides' results tell apart faults of different
        // kinds at the same point.
        result = {~std::uint64_t{0}, static_cast<std::uint16_t>(fault.code)};
      }
      // The sum may wrap, being unsigned; it makes the returned value depend on every point even
      // when out is null.
      sum += result.significand;
      if (out != nullptr) out->push_back(result);
    }
  }
  return sum;
}

std::uint64_t Elementary(int function, const std::vector<extended_bench::Bits>& arguments,
                         std::vector<extended_bench::Bits>* out) {
  using Function = f::Extended (*)(f::Extended);
  // The order is a contract with the callers' index: FunctionNames and the ranges in Arguments
  // count on 3 being exp and 4 ln.
  constexpr Function Functions[extended_bench::FunctionCount] = {
      f::elementary::Sin, f::elementary::Cos, f::elementary::ArcTan, f::elementary::Exp,
      f::elementary::Ln};
  const Function function_of = Functions[function];
  std::uint64_t sum = 0;
  for (const extended_bench::Bits& a : arguments) {
    const extended_bench::Bits r = BitsOf(function_of(f::FromBits(a.significand, a.sign_exponent)));
    sum += r.significand;
    if (out != nullptr) out->push_back(r);
  }
  return sum;
}
}  // namespace

namespace extended_bench {
#if VEKTARIS_HARDWARE_EXTENDED
// The extern declaration in the header gives this const external linkage; without it the table
// would be local to this build.
const Side Hardware = {"hardware", Compile, EngineGrid, f::stored::Fallbacks, Elementary};
#else
const Side Software = {"software", Compile, EngineGrid, f::stored::Fallbacks, Elementary};
#endif
}  // namespace extended_bench
