// SPDX-License-Identifier: MIT
// The compilation's hints let the evaluation skip work whose outcome is known; with or
// without them every point must give the same bits, error flag and fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/engine_state.h"
#include "formula/formula.h"

namespace formula {

namespace {
// Results are compared as bit patterns, so +0 and -0 count as different, which a comparison of
// values would miss. A fault of 0 means nothing was thrown.
struct Outcome {
  ExtendedBits bits;
  bool error = false;
  int fault = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome EvaluatePoint(const Real& x, const Real& y, CompiledFormula& compiled) {
  Outcome out;
  ClearErrorFlag();
  try {
    out.bits = ToBits(EvaluateFormula(x, y, compiled).Value());
  } catch (const ArithmeticFault& fault) {
    out.fault = fault.code;
  }
  out.error = ErrorFlag;
  ClearErrorFlag();
  return out;
}

TEST(CodeHints, MarkUnitProductsAndWholeLiteralExponents) {
  struct Case {
    const char* formula;
    const char* code;
    const char* hints;
  };
  const Case cases[] = {
      {"-X^2", "aXb^*", "...el"},
      {"X*1", "Xa*", "..r"},
      {"X^3-Y^0.5", "Xa^bYc^*-", "..o...fl."},
      {"X^(-1.5)", "Xa^", "..f"},
      {"X^2147483647.5", "Xa^", "..f"},
      {"X^(-2)", "Xa^", "..e"},
      {"X^(2+1)", "Xab+^", "....."},   // not a literal
      {"X^2147483648", "Xa^", "..."},  // beyond the truncation
      {"X^2147483648.5", "Xa^", "..."},
      {"2*X", "aX*", "..."},
  };
  for (const Case& c : cases) {
    CompiledFormula compiled;
    CompileFormula(c.formula, compiled);
    EXPECT_EQ(compiled.Code, c.code) << c.formula;
    EXPECT_EQ(compiled.Hints, c.hints) << c.formula;
  }
}

// Whatever makes the code makes one hint a token: a checked formula, a text that never
// passed the check (its code leaves no single value), and a code converted on its own
// after a longer one.
TEST(CodeHints, OneForEveryTokenWhereverTheCodeIsMade) {
  struct Case {
    const char* text;
    const char* hints;
  };
  const Case compiled_cases[] = {
      {"-X^2", "...el"}, {"x+", ".."}, {"*", "."}, {"x1*", "...."}, {"", ""},
  };
  for (const Case& c : compiled_cases) {
    CompiledFormula compiled;
    CompileFormula("x^2*1-y^3", compiled);
    CompileFormula(c.text, compiled);
    EXPECT_EQ(compiled.Hints.size(), compiled.Code.size()) << c.text << " " << compiled.Code;
    EXPECT_EQ(compiled.Hints, c.hints) << c.text << " " << compiled.Code;
  }
  const Case converted_cases[] = {
      {"(a)", "."},
      {"(X*a)", "..."},
      {"(X+Y)S", "...."},
  };
  for (const Case& c : converted_cases) {
    CompiledFormula compiled;
    CompileFormula("x^2*1-y^3", compiled);
    ConvertToPostfix(c.text, compiled);
    EXPECT_EQ(compiled.Hints, c.hints) << c.text << " " << compiled.Code;
  }
}

// Each operand that an operation can take as its slot goes into that operation, and a unit
// on the left of a product is not pushed at all.
TEST(CodeHints, ProgramTakesOperandsIntoTheirOperations) {
  using enum StepOp;
  struct Case {
    const char* formula;
    std::vector<StepOp> steps;
  };
  const Case cases[] = {
      // A minus before an operand name is a product by -1, one after an operand a
      // difference with a product by 1.
      {"x^2-y^2", {PushX, EvenPower, PushY, EvenPower, TimesUnitSlot, Subtract}},
      {"-x^3*y^0.5", {PushX, OddPower, TimesUnitSlot, PushY, FractionPower, Multiply}},
      {"-(x+y)", {PushX, AddSlot, TimesUnitSlot}},
      {"2*x/y+x^y", {Push, MultiplySlot, DivideSlot, PushX, PowerSlot, Add}},
      {"(x+1)^(y+1)", {PushX, AddSlot, PushY, AddSlot, Power}},
      {"exp(ln(abs(x)))", {PushX, Absolute, Logarithm, Exponential}},
      {"sin(x)*cos(y)+arctg(x)*sinh(y)",
       {PushX, Sine, PushY, Cosine, Multiply, PushX, ArcTangent, PushY, Function, Multiply, Add}},
  };
  for (const Case& c : cases) {
    CompiledFormula compiled;
    CompileFormula(c.formula, compiled);
    std::vector<StepOp> steps;
    for (std::size_t i = 0; i < compiled.ProgramLength; ++i)
      steps.push_back(compiled.Program[i].op);
    EXPECT_EQ(steps, c.steps) << c.formula << " " << compiled.Code;
  }
}

// The program that the evaluation runs is made with the code; a code made on its own leaves
// none, so that the evaluation follows that code and not the program of an earlier one.
TEST(CodeHints, ProgramFollowsTheCode) {
  CompiledFormula compiled;
  CompileFormula("x^2-y^3", compiled);
  ClearErrorFlag();
  EXPECT_EQ(EvaluateFormula(Real(2), Real(3), compiled).Value(), Extended(-23));
  compiled.Slots['a'] = Real(5);
  ConvertToPostfix("(X+a)", compiled);
  EXPECT_EQ(EvaluateFormula(Real(2), Real(3), compiled).Value(), Extended(7));
  CompileFormula("x/y", compiled);
  EXPECT_EQ(EvaluateFormula(Real(1), Real(4), compiled).Value(), Extended(0.25));
  EXPECT_FALSE(ErrorFlag);
}

// The program, which the hints shape, and the code token by token give the same bits, error
// flag and fault at every point, in both angle units.
TEST(CodeHints, ChangeNoResult) {
  const char* const formulas[] = {
      "-X^2",
      "-x",
      "x*1",
      "1*x",
      "-1*x*y",
      "x^2",
      "x^3",
      "x^(-3)",
      "x^0",
      "y^(-2)",
      "-(x^2+y^2)",
      "x^2147483647",
      "x^(-2147483647)",
      "(x-y)^4",
      "-x^5*(-1)",
      "x^0.5",
      "y^(-1.5)",
      "(x*y)^1.5",
      "x^2147483647.5",
      "x^y",
      "(x+y)^(x-y)",
      "x^(y+1)",
      "x+y-x*y/x",
      "1-x+2*y",
      "x/0",
      "(x+1)/(y-y)",
      "1/(x*y)",
      "pi*x-y*pi",
      "sin(x)*1-cos(y)*(-1)",
      "exp(-x^2-y^2)",
      "sin(cos(x^3)+y)*exp(-(abs(x*y))^1.5)/(1+ln(1+x^2+y^2))+arctg(y/3)",
      "ln(x)-exp(y)+abs(x-y)",
      "sin(x)+cos(y)-arctg(x*y)+tg(x)"};
  const Real values[] = {Real(),    Real(1),     Real(-1),    Real(2.5),   Real(-3),
                         Real(0.5), Real(1e-30), Real(-1e30), Real(1.7e38)};
  for (const char* formula : formulas) {
    CompiledFormula hinted;
    CompileFormula(formula, hinted);
    ASSERT_EQ(hinted.Hints.size(), hinted.Code.size()) << formula << " " << hinted.Code;
    CompiledFormula plain = hinted;
    plain.Hints.clear();
    for (const bool degrees : {false, true}) {
      SetDegreeMode(degrees);
      for (const Real& x : values) {
        for (const Real& y : values) {
          EXPECT_TRUE(EvaluatePoint(x, y, hinted) == EvaluatePoint(x, y, plain))
              << formula << " at " << ToLongDouble(x) << ", " << ToLongDouble(y)
              << (degrees ? " (deg)" : "");
        }
      }
    }
    SetDegreeMode(false);
  }
}
}  // namespace

}  // namespace formula
