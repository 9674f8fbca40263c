// SPDX-License-Identifier: MIT
// The formula engine against its floor: the same formulas written directly in long double
// with the same operations (a power as exp(e * ln b)), the C library's long double
// functions and no rounding to the real type. BM_EngineOverFloor prints the ratio of the
// two from one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "formula/engine_state.h"
#include "formula/formula.h"

namespace {
constexpr int Side = 61;  // the largest grid: 60 lines each way
constexpr long double Low = -3, High = 3;

long double GridValue(int i) {
  return Low + (High - Low) * i / (Side - 1);
}

long double Power(long double base, long double exponent) {
  if (base == 0) return 0;
  const long double magnitude = std::exp(exponent * std::log(std::fabs(base)));
  return base < 0 && std::fmod(exponent, 2.0L) != 0 ? -magnitude : magnitude;
}

long double Wave(long double x, long double y) {
  return std::sin(x) * std::cos(y);
}
long double Saddle(long double x, long double y) {
  return Power(x, 2) - Power(y, 2);
}
long double Bell(long double x, long double y) {
  return std::exp(-1 * Power(x, 2) - 1 * Power(y, 2));
}
long double Mixed(long double x, long double y) {
  return std::sin(x) * std::cos(y) +
         std::exp(-1 * (Power(x, 2) + Power(y, 2))) / (1 + std::fabs(x * y));
}

const char* const Formulas[] = {"sin(x)*cos(y)", "x^2-y^2", "exp(-x^2-y^2)",
                                "sin(x)*cos(y)+exp(-(x^2+y^2))/(1+abs(x*y))"};
long double (*const Floors[])(long double, long double) = {Wave, Saddle, Bell, Mixed};

void PerPoint(benchmark::State& state) {
  state.counters["ns_per_point"] = benchmark::Counter(
      Side * Side, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(Formulas[state.range(0)]);
}

void BM_CompileFormula(benchmark::State& state) {
  formula::CompiledFormula compiled;
  for (auto _ : state) {
    formula::CompileFormula(Formulas[state.range(0)], compiled);
    benchmark::DoNotOptimize(compiled.Code.data());
  }
  state.SetLabel(Formulas[state.range(0)]);
}

// One pass of the engine over the grid, as the grid computation makes it: flag cleared and
// faults trapped around every point.
formula::Extended EngineGrid(formula::CompiledFormula& compiled) {
  formula::Extended sum = 0;
  for (int i = 0; i < Side; ++i) {
    for (int j = 0; j < Side; ++j) {
      formula::ClearErrorFlag();
      try {
        const formula::Real x = formula::FromLongDouble(GridValue(i));
        const formula::Real y = formula::FromLongDouble(GridValue(j));
        sum = sum + formula::EvaluateFormula(x, y, compiled);
      } catch (const formula::ArithmeticFault&) {
        formula::SetErrorFlag();
      }
    }
  }
  return sum;
}

long double FloorGrid(long double (*floor)(long double, long double)) {
  long double sum = 0;
  for (int i = 0; i < Side; ++i) {
    for (int j = 0; j < Side; ++j) {
      long double x = GridValue(i), y = GridValue(j);
      // Opaque to the optimiser, so that it cannot take sin(x) out of the inner loop,
      // which the engine cannot do either.
      benchmark::DoNotOptimize(x);
      benchmark::DoNotOptimize(y);
      sum += floor(x, y);
    }
  }
  return sum;
}

void BM_EvaluateGrid(benchmark::State& state) {
  formula::CompiledFormula compiled;
  formula::CompileFormula(Formulas[state.range(0)], compiled);
  formula::InitFormulaEngine();
  for (auto _ : state) benchmark::DoNotOptimize(EngineGrid(compiled));
  PerPoint(state);
}

void BM_FloorGrid(benchmark::State& state) {
  const auto floor = Floors[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(FloorGrid(floor));
  PerPoint(state);
}

// The engine against its floor in one run: both passes in turn in every iteration, so that
// both meet the same clock speed and cache, and the ratio engine / floor as a counter.
void BM_EngineOverFloor(benchmark::State& state) {
  formula::CompiledFormula compiled;
  formula::CompileFormula(Formulas[state.range(0)], compiled);
  formula::InitFormulaEngine();
  const auto floor = Floors[state.range(0)];
  using Clock = std::chrono::steady_clock;
  Clock::duration engine{}, direct{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(EngineGrid(compiled));
    const Clock::time_point middle = Clock::now();
    benchmark::DoNotOptimize(FloorGrid(floor));
    const Clock::time_point end = Clock::now();
    engine += middle - start;
    direct += end - middle;
  }
  const double points = static_cast<double>(state.iterations()) * Side * Side;
  const double engine_ns = std::chrono::duration<double, std::nano>(engine).count();
  const double floor_ns = std::chrono::duration<double, std::nano>(direct).count();
  state.counters["engine_ns_per_point"] = engine_ns / points;
  state.counters["floor_ns_per_point"] = floor_ns / points;
  state.counters["engine_over_floor"] = floor_ns > 0 ? engine_ns / floor_ns : 0;
  state.SetLabel(Formulas[state.range(0)]);
}

void BM_RealRound(benchmark::State& state) {
  formula::Extended value = formula::FromLongDouble(1.2345678901234567L);
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    formula::Extended rounded = formula::Real::Round(value);
    benchmark::DoNotOptimize(rounded);
  }
}
}  // namespace

BENCHMARK(BM_CompileFormula)->DenseRange(0, 3);
BENCHMARK(BM_EvaluateGrid)->DenseRange(0, 3);
BENCHMARK(BM_FloorGrid)->DenseRange(0, 3);
BENCHMARK(BM_EngineOverFloor)->DenseRange(0, 3);
BENCHMARK(BM_RealRound);
