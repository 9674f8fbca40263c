// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "formula/elementary.h"
#include "formula/engine_state.h"
#include "formula/formula.h"

namespace formula {

namespace {
constexpr long double Pi = 3.141592653589793238462643383279502884L;
constexpr int NoFault = 0;

struct Outcome {
  long double value = 0;
  bool error = false;
  int fault = NoFault;
};

// One grid point as the grid computes it: flag cleared, faults caught around the call. The
// references are long double, which holds every extended value.
Outcome Evaluate(const char* formula, long double x, long double y, bool degrees = false) {
  EXPECT_TRUE(CheckFormulaSyntax(formula)) << formula;
  CompiledFormula compiled;
  CompileFormula(RemoveBlanks(formula), compiled);
  EXPECT_TRUE(CodeLeavesOneValue(compiled.Code)) << formula;
  SetDegreeMode(degrees);
  ClearErrorFlag();
  Outcome outcome;
  try {
    outcome.value = ToLongDouble(EvaluateFormula(FromLongDouble(x), FromLongDouble(y), compiled));
  } catch (const ArithmeticFault& fault) {
    outcome.fault = fault.code;
  }
  outcome.error = ErrorFlag;
  SetDegreeMode(false);
  ClearErrorFlag();
  return outcome;
}

struct Case {
  const char* formula;
  long double x, y;
  long double value;  // compared to 1E-11 relative (exactly when 0)
  bool error = false;
  int fault = NoFault;
  bool degrees = false;
};

void RunTable(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    const Outcome got = Evaluate(c->formula, c->x, c->y, c->degrees);
    const std::string where = std::string(c->formula) + " at " + std::to_string(double(c->x)) +
                              ", " + std::to_string(double(c->y)) + (c->degrees ? " (deg)" : "");
    EXPECT_EQ(got.fault, c->fault) << where;
    if (c->fault != NoFault) continue;
    EXPECT_EQ(got.error, c->error) << where;
    if (c->error) continue;  // the value of a dropped point does not matter
    if (c->value == 0) {
      EXPECT_EQ(got.value, 0.0L) << where;
    } else {
      EXPECT_NEAR(double(got.value / c->value), 1.0, 1e-11)
          << where << " gave " << double(got.value);
    }
  }
}

TEST(EvaluateFormula, OperatorsPrioritiesAndPowers) {
  const Case cases[] = {
      {"X-Y-1", 5, 2, 2},
      {"2x^2+sin(y)", 3, 0.5, 18 + std::sin(0.5L)},
      {"-X^2", 3, 0, -9},
      {"-2^2", 0, 0, 4},  // a negative literal binds tighter than the power
      {"X^2^3", 2, 0, 64},
      {"SIN(X)^2", 0.5, 0, std::sin(0.25L)},  // the power goes to the argument
      {"(SIN(X))^2", 0.5, 0, std::sin(0.5L) * std::sin(0.5L)},
      {"-(X+1)", 2, 0, -3},
      {"-(-X)", 2, 0, 2},
      {"X-(Y+1)", 5, 2, 2},
      {"x2", 3, 0, 6},
      {"xy/2", 3, 4, 6},
      {"1/x/y", 2, 4, 0.125},
      {"5", 1, 2, 5},
      {"5", -7, 9, 5},
      {"x^y", 2, 10, 1024},
      {"x^(-2)", 4, 0, 0.0625},
      {"0^2", 0, 0, 0},
      {"0^0.5", 0, 0, 0},
      {"(-2)^3", 0, 0, -8},
      {"(-2)^2", 0, 0, 4},
      {"(-2)^(-1)", 0, 0, -0.5},
      {"2^0.5", 0, 0, std::sqrt(2.0L)},
      {"pi", 0, 0, Pi},
      {"x*y", 1e19, 1e19, 1e38},
      // Domain errors: the point is dropped, evaluation still completes.
      {"X/0", 1, 0, 0, true},
      {"X/(X-X)", 3, 0, 0, true},
      {"0/0", 0, 0, 0, true},
      {"0^0", 0, 0, 0, true},
      {"0^(-1)", 0, 0, 0, true},
      {"(-8)^(1/3)", 0, 0, 0, true},
      {"x^0.5", -4, 0, 0, true},
      {"LN(X-X)+1", 2, 0, 0, true},
      // Arithmetic faults end the evaluation.
      {"X^(10^10)", 2, 0, 0, false, FaultInvalidOperation},
      {"X^(10^10)", -0.5, 0, 0, false, FaultInvalidOperation},
      {"X^(10^10)", 0, 0, 0},  // 0 to a positive power needs no truncation
      {"x^(-2147483648)", 2, 0, 0, false, FaultInvalidOperation},  // magnitude 2^31
      {"x^(-2147483647)", 1, 0, 1},
      // exp far beyond either end of the extended range: infinite, or 0 without a fault.
      {"x^2147483647", 2, 0, 0, false, FaultOverflow},
      {"x^2147483647", 0.5, 0, 0},
      {"10^39", 0, 0, 0, false, FaultOverflow},
      {"x/y", 1e38, 1e-38, 0, false, FaultOverflow},
      {"x*y", 1e20, 1e19, 0, false, FaultOverflow},
      {"x+y", 1.7e38, 1.7e38, 0, false, FaultOverflow},
      {"x*y", 1e-20, 1e-19, 0},  // below the smallest real: 0, no fault
  };
  RunTable(std::begin(cases), std::end(cases));
}

TEST(EvaluateFormula, PowerIsTheExponentialOfTheStoredLogarithm) {
  // exp(e * ln b) with ln b stored first and the product kept in extended precision. The
  // expected bits were worked out apart from the engine, with 80-digit decimal arithmetic:
  // ln b rounded to the real's 40 bits, the product and its exponential rounded to 64 bits,
  // the result to 40. For 1.1^3 that is one unit above 1.331 itself, because 1.1 is not a
  // real.
  EXPECT_EQ(Evaluate("2^0.5", 0, 0).value, 0x5a827999fdp-38L);
  EXPECT_EQ(Evaluate("x^3", -1.1L, 0).value, -0x552f1a9fbfp-38L);
}

TEST(EvaluateFormula, ErrorFlagIsNeverCleared) {
  CompiledFormula compiled;
  CompileFormula("x+1", compiled);
  SetErrorFlag();
  EXPECT_EQ(EvaluateFormula(1, 0, compiled).Value(), 2);
  EXPECT_TRUE(ErrorFlag);
  ClearErrorFlag();
}

TEST(ApplyFunction, ValuesAndDomainRules) {
  const Case cases[] = {
      {"ln(x)", 0, 0, 0, true},
      {"ln(x)", -1, 0, 0, true},
      {"ln(x)", 10, 0, std::log(10.0L)},
      {"exp(x)", 88, 0, std::exp(88.0L)},
      {"exp(x)", 89, 0, 0, false, FaultOverflow},
      {"exp(x)", 12000, 0, 0, false, FaultOverflow},  // infinite in extended too
      {"exp(x)", -12000, 0, 0},
      {"arcsin(x)", 1.0000001L, 0, 0, true},
      {"arccos(x)", -2, 0, 0, true},
      {"arcsin(x)", 1, 0, Pi / 2},
      {"arcsin(x)", 1, 0, 90, false, NoFault, true},
      {"arcsin(x)", -1, 0, -Pi / 2},
      {"arcsin(x)", 0.5, 0, Pi / 6},
      {"arccos(x)", -1, 0, Pi},
      {"arccos(x)", -1, 0, 180, false, NoFault, true},
      {"arccos(x)", 0, 0, Pi / 2},
      {"arccos(x)", 1, 0, 0},
      {"arccos(x)", -0.5, 0, 2 * Pi / 3},
      {"arccotg(x)", 0, 0, Pi / 2},
      {"arccotg(x)", 1, 0, Pi / 4},
      {"arccotg(x)", -1, 0, 3 * Pi / 4},
      {"arccotg(x)", -1, 0, 135, false, NoFault, true},
      {"arctg(x)", 1, 0, Pi / 4},
      {"arctg(x)", 1, 0, 45, false, NoFault, true},
      {"argcosh(x)", 1, 0, 0},
      {"argcosh(x)", 2, 0, std::acosh(2.0L)},
      {"argcosh(x)", 0.5, 0, 0, true},
      {"argtgh(x)", 0, 0, 0},
      {"argtgh(x)", 0.5, 0, std::atanh(0.5L)},
      {"argtgh(x)", 1, 0, 0, true},
      {"argtgh(x)", -1, 0, 0, true},
      {"argcotgh(x)", 2, 0, std::log(3.0L) / 2},
      {"argcotgh(x)", -2, 0, -std::log(3.0L) / 2},
      {"argcotgh(x)", 1, 0, 0, true},
      {"argcotgh(x)", 0.5, 0, 0, true},
      {"argcotgh(x)", -1, 0, 0, true},
      {"argsinh(x)", 1, 0, std::asinh(1.0L)},
      {"argsinh(x)", -1e10L, 0, 0, true},  // the sum cancels to exactly 0
      {"sinh(x)", 1, 0, std::sinh(1.0L)},
      {"cosh(x)", 1, 0, std::cosh(1.0L)},
      {"sinh(x)", 88.5L, 0, std::sinh(88.5L)},  // beyond EXP's limit, inside the range
      {"sinh(x)", 89, 0, 0, false, FaultOverflow},
      {"cosh(x)", -89, 0, 0, false, FaultOverflow},
      {"tgh(x)", 0, 0, 0},
      {"tgh(x)", 1, 0, std::tanh(1.0L)},
      {"tgh(x)", 100, 0, 0, false, FaultOverflow},
      {"cotgh(x)", 0, 0, 0, true},
      {"cotgh(x)", 1, 0, 1 / std::tanh(1.0L)},
      // exp(v) and exp(-v) are both 1 in extended precision: SINH is 0 and the quotient a
      // division by zero, although v itself is not 0.
      {"cotgh(x)", 1e-30L, 0, 0, false, FaultDivisionByZero},
      // A little further out the difference of the exponentials is no longer 0: a value.
      // In extended precision exp(x) is 1 + 9223 units of 2^-63 and exp(-x) is 1 less 18447
      // units of 2^-64, so the difference is 36893 units of 2^-64.
      {"cotgh(x)", 1e-15L, 0, 0x1p65L / 36893},
      {"cotg(x)", 0, 0, 0, true},
      {"cotg(x)", 1, 0, 1 / std::tan(1.0L)},
      {"tg(x)", 1, 0, std::tan(1.0L)},
      {"tg(x)", 45, 0, 1, false, NoFault, true},
      {"sin(x)", 30, 0, 0.5, false, NoFault, true},
      {"cos(x)", 60, 0, 0.5, false, NoFault, true},
      {"sin(pi)", 0, 0, 0.054803665148789524L, false, NoFault, true},  // π degrees
      {"sgn(x)", 0, 0, 0},
      {"sgn(x)", -3, 0, -1},
      {"sgn(x)", 0.001L, 0, 1},
      {"abs(x)", -3, 0, 3},
  };
  RunTable(std::begin(cases), std::end(cases));
}

TEST(ApplyFunction, NearZeroSinesAndCosinesAreNotZero) {
  // The real nearest π/2 has a cosine of about 7.4E-13, not 0: a large value, no error.
  for (bool degrees : {false, true}) {
    const Outcome tangent = Evaluate(degrees ? "tg(x)" : "tg(pi/2)", 90, 0, degrees);
    EXPECT_FALSE(tangent.error);
    EXPECT_EQ(tangent.fault, NoFault);
    EXPECT_GT(tangent.value, 1.3e12L) << degrees;
    EXPECT_LT(tangent.value, 1.4e12L) << degrees;
  }
  const Outcome sine = Evaluate("sin(pi)", 0, 0);
  EXPECT_GT(sine.value, 1.4e-12L);
  EXPECT_LT(sine.value, 1.6e-12L);
}

TEST(ApplyFunction, NonAngularFunctionsIgnoreTheAngleUnit) {
  const char* formulas[] = {"sinh(x)", "cosh(x)", "exp(x)", "ln(x)",
                            "sgn(x)",  "abs(x)",  "tgh(x)", "argsinh(x)"};
  for (const char* formula : formulas) {
    EXPECT_EQ(Evaluate(formula, 0.7L, 0, false).value, Evaluate(formula, 0.7L, 0, true).value)
        << formula;
  }
}

TEST(SharedOperations, AngleConversionsAndSign) {
  const Extended pi = FromLongDouble(Pi);
  EXPECT_EQ(DegToRad(180).Value(), Real(pi).Value());
  EXPECT_EQ(RadToDeg(Real(pi)).Value(), Real(Real(pi) / pi * 180).Value());
  EXPECT_EQ(SignOf(-0.0).Value(), 0);
  ClearErrorFlag();
  EXPECT_EQ(GuardedLn(0).Value(), 0);
  EXPECT_TRUE(ErrorFlag);
  ClearErrorFlag();
}
}  // namespace

}  // namespace formula
