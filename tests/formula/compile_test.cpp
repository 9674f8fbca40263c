// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/formula.h"

namespace formula {

namespace {
// Pins down both stages of the formula compiler: the bracketed token string, then the postfix code
// run by EvaluateFormula. Numerals leave the text and go into slots lettered from 'a' in order of
// appearance, and a repeated number gets a new slot each time, as in 2X^2, where a and b both hold
// 2.
struct Case {
  const char* formula;
  const char* tokens;
  const char* code;
  std::vector<double> literals;  // slots "a", "b", ...
};

// Some rows differ from usual algebra. "-2^2" takes the sign into the literal, giving (-2)^2 = 4,
// whereas "-X^2" becomes -1 times X^2. Powers group from the left, so "X^2^3" is (X^2)^3, and
// "SIN(X)^2" squares the argument unless the call is bracketed. A minus before Y or a bracket
// brings in a literal 1 as factor, which uses up a slot.
TEST(CompileFormula, Table) {
  const Case cases[] = {
      {"2X^2+SIN(Y)", "(a*X(^b)+(Y)S)", "aXb^*YS+", {2, 2}},
      {"X-Y-1", "(X-a*Y-b)", "XaY*-b-", {1, 1}},
      {"-X^2", "(a*X(^b))", "aXb^*", {-1, 2}},
      {"-2^2", "(a(^b))", "ab^", {-2, 2}},
      {"X^2^3", "(X(^a)(^b))", "Xa^b^", {2, 3}},
      {"SIN(X)^2", "((X)S(^a))", "Xa^S", {2}},
      {"(SIN(X))^2", "(((X)S)(^a))", "XSa^", {2}},
      {"-(X+1)", "(a*(X+b))", "aXb+*", {-1, 1}},
      {"2*SIN(X)+1", "(a*(X)S+b)", "aXS*b+", {2, 1}},
      {"EXP(-X^2-Y^2)", "((a*X(^b)-c*Y(^d))E)", "aXb^*cYd^*-E", {-1, 2, 1, 2}},
      {"COTG(X)", "((X)O)", "XO", {}},
      {"COTGH(X)", "((X)V)", "XV", {}},
      {"TG(X)", "((X)T)", "XT", {}},
      {"ARCCOTG(X)", "((X)I)", "XI", {}},
      {"X-(Y+1)", "(X-a*(Y+b))", "XaYb+*-", {1, 1}},
      {"-(-X)", "(a*(b*X))", "abX**", {-1, -1}},
      {"X2", "(X*a)", "Xa*", {2}},
      {"5.*X", "(a*X)", "aX*", {5}},
      // Letters as typed, and the other calls taken whole.
      {"sin(cos(x))", "(((X)C)S)", "XCS", {}},
      {"argsinh(x)+argcotgh(y)", "((X)J+(Y)N)", "XJYN+", {}},
      {"x^sin(y)", "(X(^(Y)S))", "XYS^", {}},
      {"x^(y+1)", "(X(^(Y+a)))", "XYa+^", {1}},
      {"-pi", "(a*P)", "aP*", {-1}},
      {"0.25x-007", "(a*X-b)", "aX*b-", {0.25, 7}},
  };
  for (const Case& c : cases) {
    CompiledFormula compiled;
    EXPECT_EQ(TokenizeFormula(c.formula, compiled), c.tokens) << c.formula;
    CompileFormula(c.formula, compiled);
    EXPECT_EQ(compiled.Code, c.code) << c.formula;
    for (std::size_t i = 0; i < c.literals.size(); ++i) {
      // The expected number passes through Real as well, so both sides have had the same rounding.
      EXPECT_EQ(compiled.Slots['a' + i].Value(), Real(c.literals[i]).Value())
          << c.formula << " slot " << static_cast<char>('a' + i);
    }
    // Slot P must hold pi after each compilation, even when the formula never mentions it.
    EXPECT_EQ(compiled.Slots['P'].Value(), Real(ExtendedPi()).Value());
  }
}

TEST(CompileFormula, LiteralsBeyondZUseTheFollowingCharacters) {
  // Builds 1+2+...+31. The slots run from 'a' (97) to 97 + 30 = 127, so the 27th literal already
  // lies past 'z', at '{'.
  std::string formula = "1";
  for (int i = 2; i <= 31; ++i) formula += '+' + std::to_string(i);
  ASSERT_TRUE(CheckFormulaSyntax(formula));
  CompiledFormula compiled;
  CompileFormula(formula, compiled);
  std::string expected = "ab+";
  for (int slot = 'c'; slot < 'a' + 31; ++slot) (expected += static_cast<char>(slot)) += '+';
  EXPECT_EQ(compiled.Code, expected);
  for (int i = 0; i < 31; ++i) EXPECT_EQ(compiled.Slots['a' + i].Value(), i + 1) << i;
  // The code ends in '+', so the character before it is the last literal's slot.
  EXPECT_EQ(static_cast<unsigned char>(compiled.Code.back() == '+' ? compiled.Code.end()[-2] : 0),
            127);
  EXPECT_EQ(EvaluateFormula(0, 0, compiled).Value(), 31 * 32 / 2);
}

// The tiny numeral still takes a slot and a place in the code; only its value becomes zero.
TEST(CompileFormula, LiteralBelowTheSmallestRealIsZero) {
  CompiledFormula compiled;
  CompileFormula("0.00000000000000000000000000000000000000001+x", compiled);
  EXPECT_EQ(compiled.Code, "aX+");
  EXPECT_EQ(compiled.Slots['a'].Value(), Extended());
}

// One object serves twice: the second code replaces the first instead of being appended, and slot
// a changes from 1 to 7.
TEST(CompileFormula, RecompilingReplacesTheCode) {
  CompiledFormula compiled;
  CompileFormula("x+y+1", compiled);
  CompileFormula("7", compiled);
  EXPECT_EQ(compiled.Code, "a");
  EXPECT_EQ(compiled.Slots['a'].Value(), 7);
}
}  // namespace

}  // namespace formula
