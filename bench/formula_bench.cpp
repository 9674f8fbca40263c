// The formula engine against its floor: the same formulas written directly in long double
// with the same operations (a power as exp(e * ln b)) and no rounding to the real type.
#include <benchmark/benchmark.h>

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

void BM_EvaluateGrid(benchmark::State& state) {
  formula::CompiledFormula compiled;
  formula::CompileFormula(Formulas[state.range(0)], compiled);
  formula::InitFormulaEngine();
  long double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < Side; ++i) {
      for (int j = 0; j < Side; ++j) {
        // As the grid computes a point: flag cleared, faults trapped around the call.
        formula::ErrorFlag = false;
        try {
          sum += formula::EvaluateFormula(GridValue(i), GridValue(j), compiled);
        } catch (const formula::ArithmeticFault&) {
          formula::ErrorFlag = true;
        }
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  PerPoint(state);
}

void BM_FloorGrid(benchmark::State& state) {
  const auto floor = Floors[state.range(0)];
  long double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < Side; ++i) {
      for (int j = 0; j < Side; ++j) {
        long double x = GridValue(i), y = GridValue(j);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        sum += floor(x, y);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  PerPoint(state);
}

void BM_RealRound(benchmark::State& state) {
  long double value = 1.2345678901234567L;
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    long double rounded = formula::Real::Round(value);
    benchmark::DoNotOptimize(rounded);
  }
}
}  // namespace

BENCHMARK(BM_CompileFormula)->DenseRange(0, 3);
BENCHMARK(BM_EvaluateGrid)->DenseRange(0, 3);
BENCHMARK(BM_FloorGrid)->DenseRange(0, 3);
BENCHMARK(BM_RealRound);
