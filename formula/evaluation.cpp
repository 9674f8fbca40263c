// SPDX-License-Identifier: MIT
#include <cstdint>
#include <string>
#include <string_view>

#include "formula/elementary.h"
#include "formula/engine_state.h"
#include "formula/formula.h"
#include "formula/tables.h"

namespace formula {

namespace {
Real DomainError() {
  SetErrorFlag();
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

namespace {
enum class ExponentKind { Fraction, Even, Odd };

// The power once the zero base is dealt with and the exponent is known to be below 2^31
// in magnitude, whole (even or odd) or not.
Real PowerOf(Real base, Real exponent, ExponentKind kind) {
  if (kind != ExponentKind::Fraction) {
    if (base >= 0) return elementary::Exp(exponent * GuardedLn(Loaded(base)));
    const Real magnitude = elementary::Exp(exponent * GuardedLn(Real::FromRounded(Abs(base))));
    // A whole exponent is its own rounding, so its parity decides the sign.
    if (kind == ExponentKind::Odd) return -magnitude;
    return magnitude;
  }
  if (base > 0) return elementary::Exp(exponent * GuardedLn(Loaded(base)));
  return DomainError();
}

// The zero base: 0 to a positive power is 0, 0^0 and 0^-n are domain errors whose value
// still comes out of the power. True when the power is decided.
bool ZeroBase(const Real& base, const Real& exponent) {
  if (base != 0) return false;
  if (exponent > 0) return true;
  SetErrorFlag();
  return false;
}
}  // namespace

Real RealPower(Real base, Real exponent) {
  if (ZeroBase(base, exponent)) return Real();
  // A magnitude of 2^31 or more cannot be truncated: fault 207 here, as for any power.
  if (!(Abs(exponent) < Extended(2147483648.0))) throw ArithmeticFault{FaultInvalidOperation};
  // Whole-number and parity tests in registers: cheaper than truncating to an integer. A
  // whole exponent is odd when its half is not whole.
  ExponentKind kind = ExponentKind::Fraction;
  if (RoundToIntegral(exponent) == exponent) {
    const Extended half = exponent * Extended(0.5);
    kind = RoundToIntegral(half) == half ? ExponentKind::Even : ExponentKind::Odd;
  }
  return PowerOf(base, exponent, kind);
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
  // Stored from a register: the slots are read back at once, by whole 10-byte loads.
  compiled.Slots['X'] = Loaded(x.Value());
  compiled.Slots['Y'] = Loaded(y.Value());
  // The code comes from CompileFormula: at most 255 tokens, every operator and function
  // finds its operands, and one value is left at the end. The top of the stack is kept in
  // `top`, out of memory: most tokens then work in registers, and no operand is read back
  // just after it was stored (which stalls the load). Every value is a rounded real.
  // Left uninitialised on purpose: it is written before it is read, and clearing 4 KB at
  // every point would cost more than many formulas.
  Extended below[256];
  int depth = 0;  // entries in `below`; the first push stores the initial top too
  Extended top = Extended();
  const std::string& code = compiled.Code;
  const bool hinted = compiled.Hints.size() == code.size();
  for (std::size_t i = 0; i < code.size(); ++i) {
    const auto c = static_cast<unsigned char>(code[i]);
    const char hint = hinted ? compiled.Hints[i] : HintNone;
    switch (c) {
      case '+':
        top = Real::Round(below[--depth] + top);
        break;
      case '-':
        top = Real::Round(below[--depth] - top);
        break;
      case '*': {
        const Extended left = below[--depth];
        if (hint == HintUnitLeft || hint == HintUnitRight) {
          // A product by the literal 1 or -1 is exact; only a zero needs the store's +0.
          const Extended unit = hint == HintUnitLeft ? left : top;
          const Extended other = hint == HintUnitLeft ? top : left;
          top = other == 0 ? Extended() : unit < 0 ? -other : other;
        } else {
          top = Real::Round(left * top);
        }
        break;
      }
      case '/': {
        const Extended left = below[--depth];
        // Only an exact zero is a domain error; a tiny divisor overflows instead.
        if (top == 0) {
          SetErrorFlag();
          top = Extended();
        } else {
          top = Real::Round(left / top);
        }
        break;
      }
      case '^': {
        const Real base = Loaded(below[--depth]);
        const Real exponent = Real::FromRounded(top);
        if (hint == HintEvenExponent || hint == HintOddExponent) {
          // A literal whole exponent: its tests were made by the compilation.
          top = ZeroBase(base, exponent)
                    ? Extended()
                    : Extended(PowerOf(
                          base, exponent,
                          hint == HintOddExponent ? ExponentKind::Odd : ExponentKind::Even));
        } else {
          top = RealPower(base, exponent);
        }
        break;
      }
      default:
        if (IsSlotCharacter(c)) {
          below[depth++] = top;
          top = compiled.Slots[c];
        } else {
          top = ApplyFunction(code[i], Real::FromRounded(top));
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
