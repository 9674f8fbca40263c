// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "formula/formula.h"

namespace formula {

namespace {
TEST(TextOperations, RemoveBlanksAndUpperCase) {
  // Only spaces go: the tab survives, both here and in the expected result.
  EXPECT_EQ(RemoveBlanks("  s in( x )\t "), "sin(x)\t");
  EXPECT_EQ(RemoveBlanks(""), "");
  // Signs and the byte 0xE1, which lies outside ASCII, must come through unchanged.
  EXPECT_EQ(UpperCase("sin(x)+Abz_{}\xE1"), "SIN(X)+ABZ_{}\xE1");
}

TEST(InsertImplicitProducts, Table) {
  struct Case {
    const char* text;
    const char* normal;
  };
  // The texts are already in upper case, without blanks and enclosed in parentheses.
  const Case cases[] = {
      {"(2X)", "(2*X)"},
      {"(X2)", "(X*2)"},
      {"(XY)", "(X*Y)"},
      {"(XXYX)", "(X*X*Y*X)"},
      {"(2(X+1))", "(2*(X+1))"},
      {"((X)(Y))", "((X)*(Y))"},
      {"(XSIN(Y))", "(X*SIN(Y))"},
      {"(2SIN(X)COS(Y))", "(2*SIN(X)*COS(Y))"},
      {"(XPI)", "(X*PI)"},
      {"(PIX)", "(PI*X)"},
      {"(YPIY)", "(Y*PI*Y)"},
      {"(SIN(X)2)", "(SIN(X)*2)"},
      {"(12X3)", "(12*X*3)"},
      {"(YEXP(X))", "(Y*EXP(X))"},
      // No rule covers these: they stay as they are and fail the check.
      {"(2PI)", "(2PI)"},
      {"(PI2)", "(PI2)"},
      {"((X)PI)", "((X)PI)"},
      {"(PIPI)", "(PIPI)"},
  };
  for (const Case& c : cases) EXPECT_EQ(InsertImplicitProducts(c.text), c.normal) << c.text;
}

TEST(CheckFormulaSyntax, Table) {
  struct Case {
    const char* text;
    bool valid;
  };
  // A text like "x)+(y" is valid because it balances once an outer pair encloses it: (x)+(y).
  const Case cases[] = {
      {"x^2+y^2", true},
      {"sinh(x)", true},
      {"ARCSIN (X)", true},
      {"sin(x)/cos(y)", true},
      {"  2x^2 - sin(x y)  ", true},
      {"2x", true},
      {"x2", true},
      {"xy", true},
      {"2(x+1)", true},
      {"(x+1)(y-1)", true},
      {"2sin(x)cos(y)", true},
      {"xpi", true},
      {"pix", true},
      {"sin(x)2", true},
      {"2*pi", true},
      {"-x", true},
      {"-x^2", true},
      {"(-2)^x", true},
      {"x^(-2)", true},
      {"x+(-y)", true},
      {"5.", true},
      {"0.5", true},
      {"007", true},
      {"x)+(y", true},
      {"1+x)*(y+1", true},
      {"cotg(x)", true},
      {"cotgh(x)", true},
      {"argcotgh(x)+arccotg(y)+tgh(x)+sgn(y)+abs(x)+ln(y)", true},
      {"exp(-x^2-y^2)", true},
      {"sin(cos(x))", true},
      {"123456789012345678901234567890123456789", true},  // 1.2E38 still fits
      {"", false},
      {"     ", false},
      {"2pi", false},
      {"pi2", false},
      {"(x)pi", false},
      {"pi(x)", false},
      {"pipi", false},
      {"x^-2", false},
      {"--x", false},
      {"x+-1", false},
      {"x*-y", false},
      {".5", false},
      {"1.2.3", false},
      {"1e5", false},
      {"2,5", false},
      {"sin x", false},
      {"sinx", false},
      {"abs x", false},
      {"z", false},
      {"sqrt(x)", false},
      {"((x)", false},
      {"()", false},
      {"x+", false},
      {"*x", false},
      {"x\ty", false},
      {"x+\xE1", false},
      {"p", false},
      {"sin()", false},
      // A literal beyond the largest real cannot be stored: rejected here rather than
      // left to fail at compilation.
      {"999999999999999999999999999999999999999", false},
      {"x+200000000000000000000000000000000000000", false},
  };
  // The quotes keep empty and blank texts visible in a failure message.
  for (const Case& c : cases)
    EXPECT_EQ(CheckFormulaSyntax(c.text), c.valid) << '"' << c.text << '"';
}

TEST(CheckFormulaSyntax, TextBeyondTheFieldIsCheckedAgainstTheCodeLimit) {
  // The field never holds this much, but a text from elsewhere must not compile to more
  // than the 255 characters of the code: 128 ones joined by "+" need exactly 255.
  std::string ones = "1";
  // Starts at 1 because the first one is already there: 127 passes give 128 operands and 127
  // operators, and 128 + 127 = 255.
  for (int i = 1; i < 128; ++i) ones += "+1";
  ASSERT_TRUE(CheckFormulaSyntax(ones));
  CompiledFormula compiled;
  CompileFormula(ones, compiled);
  EXPECT_EQ(compiled.Code.size(), 255u);
  // The formula uses neither variable, so the zeros don't affect the sum.
  EXPECT_EQ(EvaluateFormula(0, 0, compiled).Value(), 128);
  // One more term adds an operand and an operator, 257 characters in all, the shortest such sum
  // over the limit.
  EXPECT_FALSE(CheckFormulaSyntax(ones + "+1"));
}
}  // namespace

}  // namespace formula
