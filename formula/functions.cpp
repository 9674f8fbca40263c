#include "formula/elementary.h"
#include "formula/engine_state.h"
#include "formula/formula.h"

namespace formula {

namespace {
// π to the full 64-bit significand; the functions compute with it in extended precision.
constexpr Extended Pi = ExtendedPi();

Real DomainError() {
  ErrorFlag = true;
  return Real();
}

const Real& HalfPi() {
  static const Real half_pi = Pi / 2;  // rounded once to the real type
  return half_pi;
}

Real Sine(Real radians) {
  return elementary::Sin(radians.Value());
}
Real Cosine(Real radians) {
  return elementary::Cos(radians.Value());
}

Real Sin(Real v) {
  return Sine(DegreeMode ? DegToRad(v) : v);
}
Real Cos(Real v) {
  return Cosine(DegreeMode ? DegToRad(v) : v);
}
Real Sinh(Real v) {
  return (elementary::Exp(v.Value()) - elementary::Exp(-v.Value())) / 2;
}
Real Cosh(Real v) {
  return (elementary::Exp(v.Value()) + elementary::Exp(-v.Value())) / 2;
}

// The inverse functions compute their angle in radians, store it, and convert the stored
// angle when angles are in degrees.
Real Angle(Real radians) {
  return DegreeMode ? RadToDeg(radians) : radians;
}

// The quarter-turn offset that moves an arctangent into the range 0 to π for arguments
// below zero; abs(v) - v is stored before its sign is taken.
Extended UpperHalfOffset(Real v) {
  return Pi * SignOf(Abs(v.Value()) - v);
}
}  // namespace

Real DegToRad(Real value) {
  return value / 180 * Pi;
}
Real RadToDeg(Real value) {
  return value / Pi * 180;
}

Real SignOf(Real value) {
  if (value > 0) return Extended(1);
  if (value < 0) return Extended(-1);
  return Real();
}

Real GuardedLn(Real value) {
  if (value <= 0) return DomainError();
  return elementary::Ln(value.Value());
}

Real ApplyFunction(char letter, Real value) {
  const Extended v = value;
  switch (letter) {
    case 'J': {  // ARGSINH: far below zero the sum cancels to 0, which the logarithm rejects
      const Real sum = v + Sqrt(v * v + 1);
      return GuardedLn(sum);
    }
    case 'K':  // ARGCOSH
      if (v < 1) return DomainError();
      return GuardedLn(v + Sqrt(v * v - 1));
    case 'M':  // ARGTGH
      if (v <= -1) return DomainError();
      if (v >= 1) return DomainError();
      return GuardedLn(Sqrt(1 - v * v) / (1 - v));
    case 'N':  // ARGCOTGH
      if (v < -1 || v > 1) return GuardedLn(Sqrt(v * v - 1) / Abs(v - 1));
      return DomainError();
    case 'Q':  // SINH
      return Sinh(value);
    case 'R':  // COSH
      return Cosh(value);
    case 'U': {  // TGH: both parts stored first, so large arguments overflow
      const Real sinh = Sinh(value);
      const Real cosh = Cosh(value);
      return sinh / cosh;
    }
    case 'V': {  // COTGH
      if (v == 0) return DomainError();
      const Real cosh = Cosh(value);
      const Real sinh = Sinh(value);
      // Near zero exp(v) and exp(-v) agree to the last bit, so the stored SINH can be 0
      // for an argument that is not: that is the coprocessor's division by zero, not the
      // overflow that the infinite quotient would otherwise report.
      if (sinh == 0) throw ArithmeticFault{FaultDivisionByZero};
      return cosh / sinh;
    }
    case 'B': {  // ARCSIN
      if (v < -1) return DomainError();
      if (v > 1) return DomainError();
      const Real angle = Abs(v) == 1 ? v * Pi / 2 : elementary::ArcTan(v / Sqrt(1 - v * v));
      return Angle(angle);
    }
    case 'D': {  // ARCCOS
      if (v < -1) return DomainError();
      if (v > 1) return DomainError();
      if (v == 0) return Angle(HalfPi());
      const Real angle = elementary::ArcTan(Sqrt(1 - v * v) / v) + UpperHalfOffset(value);
      return Angle(angle);
    }
    case 'H': {  // ARCTG
      const Real angle = elementary::ArcTan(v);
      return Angle(angle);
    }
    case 'I': {  // ARCCOTG
      if (v == 0) return Angle(HalfPi());
      const Real angle = elementary::ArcTan(1 / v) + UpperHalfOffset(value);
      return Angle(angle);
    }
    case 'S':  // SIN
      return Sin(value);
    case 'C':  // COS
      return Cos(value);
    case 'T': {  // TG: only an exact zero cosine is an error, not a tiny one
      const Real cosine = Cos(value);
      if (cosine == 0) return DomainError();
      return Sin(value) / cosine;
    }
    case 'O': {  // COTG
      const Real sine = Sin(value);
      if (sine == 0) return DomainError();
      return Cos(value) / sine;
    }
    case 'E':  // EXP
      return elementary::Exp(v);
    case 'L':  // LN
      return GuardedLn(value);
    case 'G':  // SGN
      return SignOf(value);
    case 'A':  // ABS
      return Abs(v);
    default:
      return DomainError();  // never produced by compilation
  }
}

}  // namespace formula
