#include <cstdint>
#include <string_view>

#include "formula/elementary.h"
#include "formula/engine_state.h"
#include "formula/formula.h"
#include "formula/tables.h"

namespace formula {

namespace {
Real DomainError() {
  ErrorFlag = true;
  return Real();
}
}  // namespace

Real RealPower(Real base, Real exponent) {
  if (base == 0 && exponent > 0) return Real();
  if (base == 0) ErrorFlag = true;  // 0^0 and 0^-n; the value still comes out below
  // A magnitude of 2^31 or more cannot be truncated: fault 207 here.
  const std::int32_t truncated = Trunc32(exponent);
  if (FromInt32(truncated) == exponent) {
    if (base >= 0) return elementary::Exp(exponent * GuardedLn(base));
    const Real magnitude = elementary::Exp(exponent * GuardedLn(Abs(base)));
    // A whole exponent is its own rounding, so its parity is that of the truncation.
    if ((truncated & 1) != 0) return -magnitude;
    return magnitude;
  }
  if (base > 0) return elementary::Exp(exponent * GuardedLn(base));
  return DomainError();
}

Real ApplyOperator(char op, Real left, Real right) {
  switch (op) {
    case '+':
      return left + right;
    case '-':
      return left - right;
    case '*':
      return left * right;
    case '/':
      // Only an exact zero is a domain error; a tiny divisor overflows instead.
      if (right == 0) return DomainError();
      return left / right;
    case '^':
      return RealPower(left, right);
    default:
      return DomainError();  // never produced by compilation
  }
}

Real EvaluateFormula(Real x, Real y, CompiledFormula& compiled) {
  compiled.Slots['X'] = x;
  compiled.Slots['Y'] = y;
  // The code comes from CompileFormula: at most 255 tokens, every operator and function
  // finds its operands, and one value is left at the end.
  // Left uninitialised on purpose: it is written before it is read, and clearing 4 KB at
  // every point would cost more than many formulas. Every entry holds a rounded real.
  Extended stack[256];
  int top = -1;
  for (const char token : compiled.Code) {
    const auto c = static_cast<unsigned char>(token);
    switch (c) {
      case '+':
        --top;
        stack[top] = Real::Round(stack[top] + stack[top + 1]);
        break;
      case '-':
        --top;
        stack[top] = Real::Round(stack[top] - stack[top + 1]);
        break;
      case '*':
        --top;
        stack[top] = Real::Round(stack[top] * stack[top + 1]);
        break;
      case '/':
      case '^':
        --top;
        stack[top] = ApplyOperator(token, Real(stack[top]), Real(stack[top + 1]));
        break;
      default:
        if (IsSlotCharacter(c)) {
          stack[++top] = compiled.Slots[c];
        } else {
          stack[top] = ApplyFunction(token, Real(stack[top]));
        }
        break;
    }
  }
  return top >= 0 ? stack[top] : Extended();
}

bool CodeLeavesOneValue(std::string_view code) {
  int depth = 0;
  for (const char token : code) {
    const auto c = static_cast<unsigned char>(token);
    if (IsSlotCharacter(c)) {
      ++depth;
    } else if (IsFunctionLetter(token)) {
      if (depth < 1) return false;
    } else if (std::string_view("+-*/^").find(token) != std::string_view::npos) {
      if (depth < 2) return false;
      --depth;
    } else {
      return false;
    }
  }
  return depth == 1 && code.size() <= 255;
}

}  // namespace formula
