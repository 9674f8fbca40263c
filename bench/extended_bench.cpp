// SPDX-License-Identifier: MIT
// The software extended type against the coprocessor's in one binary: the engine's whole
// evaluation of the bench formulas, and each elementary function, on both types in turn in
// every iteration, with the ratio software / hardware as a counter. A type whose results
// differ from the other's on the bench's points is not timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "bench/extended_side.h"

namespace {
using extended_bench::Bits;
using extended_bench::Side;

const char* const Formulas[] = {
    "sin(x)*cos(y)", "x^2-y^2", "exp(-x^2-y^2)", "sin(x)*cos(y)+exp(-(x^2+y^2))/(1+abs(x*y))",
    "sin(cos(x^3)+y)*exp(-(abs(x*y))^1.5)/(1+ln(1+x^2+y^2))+arctg(y/3)"};
constexpr int FormulaCount = 5;

const char* const FunctionNames[extended_bench::FunctionCount] = {"sin", "cos", "arctan", "exp",
                                                                  "ln"};

// Arguments over the ranges a plot meets: sin, cos and arctan within ±10, exp within ±20,
// ln within (0, 20]; a fixed sequence, the same in every run.
std::vector<Bits> Arguments(int function) {
  const long double low = function == 4 ? 1e-3L : function == 3 ? -20 : -10;
  const long double high = function == 4 || function == 3 ? 20 : 10;
  std::vector<Bits> out;
  std::uint64_t state = 88172645463325252u;
  for (int i = 0; i < 1024; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    const long double x = low + (high - low) * static_cast<long double>(state >> 11) * 0x1p-53L;
    Bits b;
    std::memcpy(&b.significand, &x, 8);
    std::memcpy(&b.sign_exponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
    out.push_back(b);
  }
  return out;
}

// Both sides in turn in every iteration, so that both meet the same clock speed and cache.
template <typename Pass>
void Interleaved(benchmark::State& state, Pass pass, double items) {
  using Clock = std::chrono::steady_clock;
  Clock::duration hard{}, soft{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(pass(extended_bench::Hardware));
    const Clock::time_point middle = Clock::now();
    benchmark::DoNotOptimize(pass(extended_bench::Software));
    const Clock::time_point end = Clock::now();
    hard += middle - start;
    soft += end - middle;
  }
  const double count = static_cast<double>(state.iterations()) * items;
  const double hard_ns = std::chrono::duration<double, std::nano>(hard).count();
  const double soft_ns = std::chrono::duration<double, std::nano>(soft).count();
  state.counters["hard_ns"] = hard_ns / count;
  state.counters["soft_ns"] = soft_ns / count;
  state.counters["soft_over_hard"] = hard_ns > 0 ? soft_ns / hard_ns : 0;
}

void BM_EngineSoftOverHard(benchmark::State& state) {
  const char* formula = Formulas[state.range(0)];
  state.SetLabel(formula);
  std::vector<Bits> hard, soft;
  std::uint64_t fallbacks[2] = {};
  for (const Side* side : {&extended_bench::Hardware, &extended_bench::Software}) {
    side->Compile(formula);
    const std::uint64_t before = side->Fallbacks();
    const bool hardware = side == &extended_bench::Hardware;
    side->EngineGrid(hardware ? &hard : &soft);
    fallbacks[hardware ? 0 : 1] = side->Fallbacks() - before;
  }
  if (hard != soft) {
    state.SkipWithError("the software type's results differ from the hardware's");
    return;
  }
  // Both sides make the same estimates, so they leave the same values to the elementary
  // functions: per grid, the same count.
  if (fallbacks[0] != fallbacks[1]) {
    state.SkipWithError("the two sides' estimates decided different values");
    return;
  }
  state.counters["fallbacks_per_grid"] = static_cast<double>(fallbacks[0]);
  Interleaved(
      state, [](const Side& side) { return side.EngineGrid(nullptr); },
      extended_bench::GridSide * extended_bench::GridSide);
}

void BM_ElementarySoftOverHard(benchmark::State& state) {
  const auto function = static_cast<int>(state.range(0));
  state.SetLabel(FunctionNames[function]);
  const std::vector<Bits> arguments = Arguments(function);
  std::vector<Bits> hard, soft;
  extended_bench::Hardware.Elementary(function, arguments, &hard);
  extended_bench::Software.Elementary(function, arguments, &soft);
  if (hard != soft) {
    state.SkipWithError("the software type's results differ from the hardware's");
    return;
  }
  Interleaved(
      state,
      [function, &arguments](const Side& side) {
        return side.Elementary(function, arguments, nullptr);
      },
      static_cast<double>(arguments.size()));
}
}  // namespace

BENCHMARK(BM_EngineSoftOverHard)->DenseRange(0, FormulaCount - 1);
BENCHMARK(BM_ElementarySoftOverHard)->DenseRange(0, extended_bench::FunctionCount - 1);
