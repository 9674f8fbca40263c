#include <cmath>

#include "formula/engine_state.h"
#include "formula/formula.h"

namespace formula {

namespace {
// π to the full 64-bit significand; the functions compute with it in extended precision.
constexpr long double Pi = 3.141592653589793238462643383279502884L;

Real DomainError() {
  ErrorFlag = true;
  return Real();
}

const Real& HalfPi() {
  static const Real half_pi = Pi / 2;  // rounded once to the real type
  return half_pi;
}

Real Sine(Real radians) {
  return std::sin(radians.Value());
}
Real Cosine(Real radians) {
  return std::cos(radians.Value());
}

Real Sin(Real v) {
  return Sine(DegreeMode ? DegToRad(v) : v);
}
Real Cos(Real v) {
  return Cosine(DegreeMode ? DegToRad(v) : v);
}
Real Sinh(Real v) {
  return (std::exp(v.Value()) - std::exp(-v.Value())) / 2;
}
Real Cosh(Real v) {
  return (std::exp(v.Value()) + std::exp(-v.Value())) / 2;
}

// The inverse functions compute their angle in radians, store it, and convert the stored
// angle when angles are in degrees.
Real Angle(Real radians) {
  return DegreeMode ? RadToDeg(radians) : radians;
}

// The quarter-turn offset that moves an arctangent into the range 0 to π for arguments
// below zero; abs(v) - v is stored before its sign is taken.
long double UpperHalfOffset(Real v) {
  return Pi * SignOf(std::fabs(v.Value()) - v);
}
}  // namespace

Real DegToRad(Real value) {
  return value / 180.0L * Pi;
}
Real RadToDeg(Real value) {
  return value / Pi * 180.0L;
}

Real SignOf(Real value) {
  if (value > 0.0L) return 1.0L;
  if (value < 0.0L) return -1.0L;
  return Real();
}

Real GuardedLn(Real value) {
  if (value <= 0.0L) return DomainError();
  return std::log(value.Value());
}

Real ApplyFunction(char letter, Real value) {
  const long double v = value;
  switch (letter) {
    case 'J': {  // ARGSINH: far below zero the sum cancels to 0, which the logarithm rejects
      const Real sum = v + std::sqrt(v * v + 1);
      return GuardedLn(sum);
    }
    case 'K':  // ARGCOSH
      if (v < 1) return DomainError();
      return GuardedLn(v + std::sqrt(v * v - 1));
    case 'M':  // ARGTGH
      if (v <= -1) return DomainError();
      if (v >= 1) return DomainError();
      return GuardedLn(std::sqrt(1 - v * v) / (1 - v));
    case 'N':  // ARGCOTGH
      if (v < -1 || v > 1) return GuardedLn(std::sqrt(v * v - 1) / std::fabs(v - 1));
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
      if (sinh == 0.0L) throw ArithmeticFault{FaultDivisionByZero};
      return cosh / sinh;
    }
    case 'B': {  // ARCSIN
      if (v < -1) return DomainError();
      if (v > 1) return DomainError();
      const Real angle = std::fabs(v) == 1 ? v * Pi / 2 : std::atan(v / std::sqrt(1 - v * v));
      return Angle(angle);
    }
    case 'D': {  // ARCCOS
      if (v < -1) return DomainError();
      if (v > 1) return DomainError();
      if (v == 0) return Angle(HalfPi());
      const Real angle = std::atan(std::sqrt(1 - v * v) / v) + UpperHalfOffset(value);
      return Angle(angle);
    }
    case 'H': {  // ARCTG
      const Real angle = std::atan(v);
      return Angle(angle);
    }
    case 'I': {  // ARCCOTG
      if (v == 0) return Angle(HalfPi());
      const Real angle = std::atan(1 / v) + UpperHalfOffset(value);
      return Angle(angle);
    }
    case 'S':  // SIN
      return Sin(value);
    case 'C':  // COS
      return Cos(value);
    case 'T': {  // TG: only an exact zero cosine is an error, not a tiny one
      const Real cosine = Cos(value);
      if (cosine == 0.0L) return DomainError();
      return Sin(value) / cosine;
    }
    case 'O': {  // COTG
      const Real sine = Sin(value);
      if (sine == 0.0L) return DomainError();
      return Cos(value) / sine;
    }
    case 'E':  // EXP
      return std::exp(v);
    case 'L':  // LN
      return GuardedLn(value);
    case 'G':  // SGN
      return SignOf(value);
    case 'A':  // ABS
      return std::fabs(v);
    default:
      return DomainError();  // never produced by compilation
  }
}

}  // namespace formula
