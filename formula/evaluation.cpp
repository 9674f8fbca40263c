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

// A stored real passed on as an argument, loaded into a coprocessor register first. Left
// alone, the compiler copies it with two 8-byte moves, and the callee's 10-byte load of
// those two stores cannot be forwarded from them: it waits until they reach the cache.
Real Loaded(const Extended& stored) {
#if VEKTARIS_HARDWARE_EXTENDED && defined(__GNUC__)
  Extended value = stored;
  asm("" : "+t"(value));
  return Real::FromRounded(value);
#else
  return Real::FromRounded(stored);
#endif
}
}  // namespace

Real RealPower(Real base, Real exponent) {
  if (base == 0 && exponent > 0) return Real();
  if (base == 0) ErrorFlag = true;  // 0^0 and 0^-n; the value still comes out below
  // A magnitude of 2^31 or more cannot be truncated: fault 207 here, as for any power.
  if (!(Abs(exponent) < Extended(2147483648.0))) throw ArithmeticFault{FaultInvalidOperation};
  // Whole-number and parity tests in registers: cheaper than truncating to an integer.
  if (RoundToIntegral(exponent) == exponent) {
    if (base >= 0) return elementary::Exp(exponent * GuardedLn(Loaded(base)));
    const Real magnitude = elementary::Exp(exponent * GuardedLn(Real::FromRounded(Abs(base))));
    // A whole exponent is its own rounding; it is odd when its half is not whole.
    const Extended half = exponent * Extended(0.5);
    if (RoundToIntegral(half) != half) return -magnitude;
    return magnitude;
  }
  if (base > 0) return elementary::Exp(exponent * GuardedLn(Loaded(base)));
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
  // finds its operands, and one value is left at the end. The top of the stack is kept in
  // `top`, out of memory: most tokens then work in registers, and no operand is read back
  // just after it was stored (which stalls the load). Every value is a rounded real.
  // Left uninitialised on purpose: it is written before it is read, and clearing 4 KB at
  // every point would cost more than many formulas.
  Extended below[256];
  int depth = 0;  // entries in `below`; the first push stores the initial top too
  Extended top = Extended();
  for (const char token : compiled.Code) {
    const auto c = static_cast<unsigned char>(token);
    switch (c) {
      case '+':
        top = Real::Round(below[--depth] + top);
        break;
      case '-':
        top = Real::Round(below[--depth] - top);
        break;
      case '*':
        top = Real::Round(below[--depth] * top);
        break;
      case '/': {
        const Extended left = below[--depth];
        // Only an exact zero is a domain error; a tiny divisor overflows instead.
        if (top == 0) {
          ErrorFlag = true;
          top = Extended();
        } else {
          top = Real::Round(left / top);
        }
        break;
      }
      case '^':
        top = RealPower(Loaded(below[--depth]), Real::FromRounded(top));
        break;
      default:
        if (IsSlotCharacter(c)) {
          below[depth++] = top;
          top = compiled.Slots[c];
        } else {
          top = ApplyFunction(token, Real::FromRounded(top));
        }
        break;
    }
  }
  return Real::FromRounded(top);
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
