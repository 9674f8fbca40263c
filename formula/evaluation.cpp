// SPDX-License-Identifier: MIT
#include <cstdint>
#include <string>
#include <string_view>

#include "formula/engine_state.h"
#include "formula/formula.h"
#include "formula/function_steps.h"
#include "formula/stored_functions.h"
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
    if (base >= 0) return Real::FromRounded(stored::Exp(exponent * GuardedLn(Loaded(base))));
    const Real magnitude =
        Real::FromRounded(stored::Exp(exponent * GuardedLn(Real::FromRounded(Abs(base)))));
    // A whole exponent is its own rounding, so its parity decides the sign.
    if (kind == ExponentKind::Odd) return -magnitude;
    return magnitude;
  }
  if (base > 0) return Real::FromRounded(stored::Exp(exponent * GuardedLn(Loaded(base))));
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

namespace {
// Left uninitialised on purpose in both loops below: every entry is written before it is
// read, and clearing 4 KB at every point would cost more than many formulas.
using ValueStack = Extended[256];

// The code token by token, for a record whose program does not match its code. The top of
// the stack is kept in `top`, out of memory, so that most tokens work in registers and no
// operand is read back just after it was stored (which stalls the load).
Extended EvaluateCode(CompiledFormula& compiled) {
  ValueStack below;
  int depth = 0;  // entries in `below`; the first push stores the initial top too
  Extended top = Extended();
  for (const char token : compiled.Code) {
    const auto c = static_cast<unsigned char>(token);
    if (IsSlotCharacter(c)) {
      below[depth++] = top;
      top = compiled.Slots[c];
    } else if (IsFunctionLetter(token)) {
      top = ApplyFunction(token, Real::FromRounded(top));
    } else {
      top = ApplyOperator(token, Loaded(below[--depth]), Real::FromRounded(top));
    }
  }
  return top;
}

// The power by a literal exponent whose tests the compilation made. A base of 0 and a
// negative base under a fraction take the whole rule; any other base needs no guard for
// its logarithm, and no call comes between the value and the functions.
Extended LiteralPower(Extended base, Extended exponent, StepOp kind) {
  if (kind == StepOp::FractionPower ? !(base > 0) : base == 0) {
    return RealPower(Real::FromRounded(base), Real::FromRounded(exponent));
  }
  // A whole exponent is its own rounding, so its parity decides the sign; a power that
  // vanishes is stored as +0 whatever its sign.
  const bool negate = kind == StepOp::OddPower && base < 0;
  const Extended ln = stored::Ln(Abs(base));
  const Extended power = stored::Exp(exponent * ln);
  return negate && power != 0 ? -power : power;
}

Extended Quotient(Extended left, Extended right) {
  // Only an exact zero is a domain error; a tiny divisor overflows instead.
  if (right == 0) {
    SetErrorFlag();
    return Extended();
  }
  return Real::Round(left / right);
}

// A product by the literal 1 or -1 is exact; only a zero needs the store's +0.
Extended UnitProduct(Extended unit, Extended other) {
  return other == 0 ? Extended() : unit < 0 ? -other : other;
}

}  // namespace

Real EvaluateFormula(Real x, Real y, CompiledFormula& compiled) {
  // Stored from a register: a slot may be read back at once, by a whole 10-byte load.
  compiled.Slots['X'] = Loaded(x.Value());
  compiled.Slots['Y'] = Loaded(y.Value());
  // The code comes from CompileFormula: at most 255 tokens, every operator and function
  // finds its operands, and one value is left at the end. Its program is one pass, a step
  // for each operation, with every value a rounded real.
  const std::size_t length = compiled.Code.size();
  if (compiled.ProgramCodeLength != length || compiled.Hints.size() != length) {
    return Real::FromRounded(EvaluateCode(compiled));
  }
  const std::array<Real, 256>& slots = compiled.Slots;
  ValueStack below;
  int depth = 0;
  Extended top = Extended();
  const Step* const end = compiled.Program.data() + compiled.ProgramLength;
  for (const Step* step = compiled.Program.data(); step != end; ++step) {
    switch (step->op) {
      case StepOp::PushX:
        below[depth++] = top;
        top = x.Value();
        break;
      case StepOp::PushY:
        below[depth++] = top;
        top = y.Value();
        break;
      case StepOp::Push:
        below[depth++] = top;
        top = slots[step->operand];
        break;
      case StepOp::Add:
        top = Real::Round(below[--depth] + top);
        break;
      case StepOp::Subtract:
        top = Real::Round(below[--depth] - top);
        break;
      case StepOp::Multiply:
        top = Real::Round(below[--depth] * top);
        break;
      case StepOp::Divide:
        top = Quotient(below[--depth], top);
        break;
      case StepOp::Power:
        top = RealPower(Loaded(below[--depth]), Real::FromRounded(top));
        break;
      case StepOp::AddSlot:
        top = Real::Round(top + slots[step->operand]);
        break;
      case StepOp::SubtractSlot:
        top = Real::Round(top - slots[step->operand]);
        break;
      case StepOp::MultiplySlot:
        top = Real::Round(top * slots[step->operand]);
        break;
      case StepOp::DivideSlot:
        top = Quotient(top, slots[step->operand]);
        break;
      case StepOp::PowerSlot:
        top = RealPower(Real::FromRounded(top), slots[step->operand]);
        break;
      case StepOp::TimesUnitSlot:
        top = UnitProduct(slots[step->operand], top);
        break;
      case StepOp::EvenPower:
      case StepOp::OddPower:
      case StepOp::FractionPower:
        top = LiteralPower(top, slots[step->operand], step->op);
        break;
      case StepOp::Function:
        top = ApplyFunction(static_cast<char>(step->operand), Real::FromRounded(top));
        break;
      case StepOp::Exponential:
        top = function_steps::Exponential(top);
        break;
      case StepOp::Logarithm:
        top = function_steps::Logarithm(top);
        break;
      case StepOp::Absolute:
        top = Abs(top);  // a real's magnitude is a real
        break;
      case StepOp::Sine:
        top = DegreeMode ? ApplyFunction('S', Real::FromRounded(top)).Value()
                         : function_steps::RadianSine(top);
        break;
      case StepOp::Cosine:
        top = DegreeMode ? ApplyFunction('C', Real::FromRounded(top)).Value()
                         : function_steps::RadianCosine(top);
        break;
      case StepOp::ArcTangent:
        top = DegreeMode ? ApplyFunction('H', Real::FromRounded(top)).Value()
                         : function_steps::RadianArcTangent(top);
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
