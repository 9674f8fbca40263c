// SPDX-License-Identifier: MIT
// The formula engine against its floor: the same formulas written directly with the C
// library's functions, doing only what the engine must do at run time. A power whose
// exponent is a literal is exp(e * ln |b|) with its sign settled beforehand, as the
// compilation settles it; a quotient and a logarithm keep the engine's tests of their
// argument; nothing is rounded to the real type. The floor in long double is the one the
// engine is held to; the one in double is printed for information. Both take the grid's
// coordinates ready made, the engine as reals. BM_EngineOverFloor runs all three in turn
// and prints their ratios from one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <type_traits>

#include "formula/engine_state.h"
#include "formula/formula.h"

namespace {
constexpr int Side = 61;  // the largest grid: 60 lines each way
constexpr long double Low = -3, High = 3;

long double GridValue(int i) {
  return Low + (High - Low) * i / (Side - 1);
}

// The grid's coordinates, made once: as the reals the engine takes and as the same values
// in each floor's type. Making and storing a coordinate is the grid computation's work,
// not the engine's, so neither pass times it, and both compute on the same inputs.
struct Coordinates {
  formula::Real real[Side];
  long double extended[Side];
  double binary64[Side];
  explicit Coordinates(long double shift) {
    for (int i = 0; i < Side; ++i) {
      real[i] = formula::FromLongDouble(GridValue(i) + shift);
      extended[i] = formula::ToLongDouble(real[i]);
      binary64[i] = static_cast<double>(extended[i]);
    }
  }

  template <typename T>
  const T* In() const {
    if constexpr (std::is_same_v<T, double>) {
      return binary64;
    } else {
      return extended;
    }
  }
};
const Coordinates& Grid() {
  static const Coordinates grid(0);
  return grid;
}
// The same grid moved off the origin, where no symmetry of a formula can hide a pass that
// lost a coordinate: every sum over it is far from 0.
const Coordinates& ShiftedGrid() {
  static const Coordinates grid(0.5L);
  return grid;
}

// The powers by a literal exponent, as the engine evaluates them once the compilation has
// told it whether the exponent is even, odd or a fraction: 0 for a zero base, and a
// fraction's negative base is a domain error whose value is 0.
template <typename T>
T EvenPower(T base, T exponent) {
  if (base == 0) return 0;
  return std::exp(exponent * std::log(std::fabs(base)));
}
template <typename T>
T OddPower(T base, T exponent) {
  if (base == 0) return 0;
  const T magnitude = std::exp(exponent * std::log(std::fabs(base)));
  return base < 0 ? -magnitude : magnitude;
}
template <typename T>
T FractionPower(T base, T exponent) {
  if (base > 0) return std::exp(exponent * std::log(base));
  return 0;
}
// Only an exact zero divisor and a logarithm of no positive number are domain errors.
template <typename T>
T Quotient(T dividend, T divisor) {
  return divisor == 0 ? 0 : dividend / divisor;
}
template <typename T>
T Logarithm(T value) {
  return value <= 0 ? 0 : std::log(value);
}

template <typename T>
T Wave(T x, T y) {
  return std::sin(x) * std::cos(y);
}
template <typename T>
T Saddle(T x, T y) {
  return EvenPower(x, T(2)) - EvenPower(y, T(2));
}
template <typename T>
T Bell(T x, T y) {
  return std::exp(-EvenPower(x, T(2)) - EvenPower(y, T(2)));
}
template <typename T>
T Mixed(T x, T y) {
  return std::sin(x) * std::cos(y) +
         Quotient(std::exp(-(EvenPower(x, T(2)) + EvenPower(y, T(2)))), 1 + std::fabs(x * y));
}
template <typename T>
T Long(T x, T y) {
  const T damping = std::exp(-FractionPower(std::fabs(x * y), T(1.5)));
  const T numerator = std::sin(std::cos(OddPower(x, T(3))) + y) * damping;
  const T denominator = 1 + Logarithm(1 + EvenPower(x, T(2)) + EvenPower(y, T(2)));
  return Quotient(numerator, denominator) + std::atan(Quotient(y, T(3)));
}

const char* const Formulas[] = {
    "sin(x)*cos(y)", "x^2-y^2", "exp(-x^2-y^2)", "sin(x)*cos(y)+exp(-(x^2+y^2))/(1+abs(x*y))",
    "sin(cos(x^3)+y)*exp(-(abs(x*y))^1.5)/(1+ln(1+x^2+y^2))+arctg(y/3)"};
constexpr int FormulaCount = 5;
long double (*const Floors[])(long double, long double) = {Wave<long double>, Saddle<long double>,
                                                           Bell<long double>, Mixed<long double>,
                                                           Long<long double>};
double (*const DoubleFloors[])(double, double) = {Wave<double>, Saddle<double>, Bell<double>,
                                                  Mixed<double>, Long<double>};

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
formula::Extended EngineGrid(formula::CompiledFormula& compiled, const Coordinates& grid = Grid()) {
  const formula::Real* const values = grid.real;
  formula::Extended sum = 0;
  for (int i = 0; i < Side; ++i) {
    for (int j = 0; j < Side; ++j) {
      formula::ClearErrorFlag();
      try {
        sum = sum + formula::EvaluateFormula(values[i], values[j], compiled);
      } catch (const formula::ArithmeticFault&) {
        formula::SetErrorFlag();
      }
    }
  }
  return sum;
}

template <typename T>
T FloorGrid(T (*floor)(T, T), const Coordinates& grid = Grid()) {
  const T* const values = grid.In<T>();
  T sum = 0;
  for (int i = 0; i < Side; ++i) {
    for (int j = 0; j < Side; ++j) {
      // Opaque to the optimiser, so that it cannot take sin(x) out of the inner loop,
      // which the engine cannot do either. Both coordinates go in one record: GCC's form
      // for a value that fits a register loses a double's value on the way (x read as 0
      // or garbage), while a larger one always goes through memory.
      struct {
        T x, y;
      } point = {values[i], values[j]};
      benchmark::DoNotOptimize(point);
      sum += floor(point.x, point.y);
    }
  }
  return sum;
}

// Both floors compute what the engine computes, on the grid and on the shifted grid: every
// point within a relative 1e-9 (the engine rounds each step to the real type, the floors
// do not). So do the timed passes, whose sums must agree within that bound of the sum of
// the magnitudes: a pass that lost its coordinates on the way would be timed otherwise.
bool FloorsMatchEngine(int formula_index) {
  formula::CompiledFormula compiled;
  formula::CompileFormula(Formulas[formula_index], compiled);
  for (const Coordinates* grid : {&Grid(), &ShiftedGrid()}) {
    long double sum = 0, magnitudes = 0;
    for (int i = 0; i < Side; ++i) {
      for (int j = 0; j < Side; ++j) {
        formula::ClearErrorFlag();
        const long double engine =
            formula::ToLongDouble(formula::EvaluateFormula(grid->real[i], grid->real[j], compiled));
        const long double floor = Floors[formula_index](grid->extended[i], grid->extended[j]);
        const long double in_double =
            DoubleFloors[formula_index](grid->binary64[i], grid->binary64[j]);
        const long double bound = 1e-9L * (1 + std::fabs(floor));
        if (std::fabs(engine - floor) > bound || std::fabs(engine - in_double) > bound) {
          return false;
        }
        sum += engine;
        magnitudes += std::fabs(engine);
      }
    }
    const long double bound = 1e-9L * (1 + magnitudes);
    if (std::fabs(formula::ToLongDouble(EngineGrid(compiled, *grid)) - sum) > bound ||
        std::fabs(FloorGrid(Floors[formula_index], *grid) - sum) > bound ||
        std::fabs(FloorGrid(DoubleFloors[formula_index], *grid) - sum) > bound) {
      return false;
    }
  }
  return true;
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
  for (auto _ : state) benchmark::DoNotOptimize(FloorGrid<long double>(floor));
  PerPoint(state);
}

// The engine against its floors in one run: the three passes in turn in every iteration,
// so that all meet the same clock speed and cache, and the ratios as counters.
void BM_EngineOverFloor(benchmark::State& state) {
  const auto index = static_cast<int>(state.range(0));
  if (!FloorsMatchEngine(index)) {
    state.SkipWithError("a floor computes another function than the engine");
    return;
  }
  formula::CompiledFormula compiled;
  formula::CompileFormula(Formulas[index], compiled);
  formula::InitFormulaEngine();
  const auto floor = Floors[index];
  const auto double_floor = DoubleFloors[index];
  using Clock = std::chrono::steady_clock;
  Clock::duration engine{}, direct{}, in_double{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(EngineGrid(compiled));
    const Clock::time_point first = Clock::now();
    benchmark::DoNotOptimize(FloorGrid(floor));
    const Clock::time_point second = Clock::now();
    benchmark::DoNotOptimize(FloorGrid(double_floor));
    const Clock::time_point end = Clock::now();
    engine += first - start;
    direct += second - first;
    in_double += end - second;
  }
  const double points = static_cast<double>(state.iterations()) * Side * Side;
  const double engine_ns = std::chrono::duration<double, std::nano>(engine).count();
  const double floor_ns = std::chrono::duration<double, std::nano>(direct).count();
  const double double_ns = std::chrono::duration<double, std::nano>(in_double).count();
  state.counters["engine_ns_per_point"] = engine_ns / points;
  state.counters["floor_ns_per_point"] = floor_ns / points;
  state.counters["double_ns_per_point"] = double_ns / points;
  state.counters["engine_over_floor"] = floor_ns > 0 ? engine_ns / floor_ns : 0;
  state.counters["engine_over_double"] = double_ns > 0 ? engine_ns / double_ns : 0;
  state.SetLabel(Formulas[index]);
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

BENCHMARK(BM_CompileFormula)->DenseRange(0, FormulaCount - 1);
BENCHMARK(BM_EvaluateGrid)->DenseRange(0, FormulaCount - 1);
BENCHMARK(BM_FloorGrid)->DenseRange(0, FormulaCount - 1);
BENCHMARK(BM_EngineOverFloor)->DenseRange(0, FormulaCount - 1);
BENCHMARK(BM_RealRound);
