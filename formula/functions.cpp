// SPDX-License-Identifier: MIT
#include "formula/elementary.h"
#include "formula/engine_state.h"
#include "formula/formula.h"
#include "formula/function_steps.h"

namespace formula {

namespace {
// π to the full 64-bit significand; the functions compute with it in extended precision.
constexpr Extended Pi = ExtendedPi();

Real DomainError() {
  SetErrorFlag();
  return Real();
}

const Real& HalfPi() {
  static const Real half_pi = Pi / 2;  // rounded once to the real type
  return half_pi;
}

Real Sine(Real radians) {
  return Real::FromRounded(function_steps::RadianSine(radians));
}
Real Cosine(Real radians) {
  return Real::FromRounded(function_steps::RadianCosine(radians));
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
  return Real::FromRounded(function_steps::Logarithm(value));
}

namespace {
// The inverse hyperbolic functions, through the logarithm.
Real ArgSinh(Extended v) {
  // Far below zero the sum cancels to 0, which the logarithm rejects.
  const Real sum = v + Sqrt(v * v + 1);
  return GuardedLn(sum);
}
Real ArgCosh(Extended v) {
  if (v < 1) return DomainError();
  return GuardedLn(v + Sqrt(v * v - 1));
}
Real ArgTgh(Extended v) {
  if (v <= -1) return DomainError();
  if (v >= 1) return DomainError();
  return GuardedLn(Sqrt(1 - v * v) / (1 - v));
}
Real ArgCotgh(Extended v) {
  if (v < -1 || v > 1) return GuardedLn(Sqrt(v * v - 1) / Abs(v - 1));
  return DomainError();
}

// Both parts are stored first, so large arguments overflow.
Real Tgh(Real v) {
  const Real sinh = Sinh(v);
  const Real cosh = Cosh(v);
  return sinh / cosh;
}
Real Cotgh(Real v) {
  if (v == 0) return DomainError();
  const Real cosh = Cosh(v);
  const Real sinh = Sinh(v);
  // Near zero exp(v) and exp(-v) agree to the last bit, so the stored SINH can be 0 for an
  // argument that is not: that is the coprocessor's division by zero, not the overflow that
  // the infinite quotient would otherwise report.
  if (sinh == 0) throw ArithmeticFault{FaultDivisionByZero};
  return cosh / sinh;
}

// The inverse trigonometric functions, through the arctangent.
Real ArcSin(Extended v) {
  if (v < -1) return DomainError();
  if (v > 1) return DomainError();
  const Real angle = Abs(v) == 1 ? v * Pi / 2 : elementary::ArcTan(v / Sqrt(1 - v * v));
  return Angle(angle);
}
Real ArcCos(Real value) {
  const Extended v = value;
  if (v < -1) return DomainError();
  if (v > 1) return DomainError();
  if (v == 0) return Angle(HalfPi());
  const Real angle = elementary::ArcTan(Sqrt(1 - v * v) / v) + UpperHalfOffset(value);
  return Angle(angle);
}
Real ArcTg(Extended v) {
  return Angle(Real::FromRounded(function_steps::RadianArcTangent(v)));
}
Real ArcCotg(Real value) {
  const Extended v = value;
  if (v == 0) return Angle(HalfPi());
  const Real angle = elementary::ArcTan(1 / v) + UpperHalfOffset(value);
  return Angle(angle);
}

// Only an exact zero denominator is an error, not a tiny one.
Real Tg(Real v) {
  const Real cosine = Cos(v);
  if (cosine == 0) return DomainError();
  return Sin(v) / cosine;
}
Real Cotg(Real v) {
  const Real sine = Sin(v);
  if (sine == 0) return DomainError();
  return Cos(v) / sine;
}
}  // namespace

Real ApplyFunction(char letter, Real value) {
  // clang-format off
  switch (letter) {
    case 'J': return ArgSinh(value);
    case 'K': return ArgCosh(value);
    case 'M': return ArgTgh(value);
    case 'N': return ArgCotgh(value);
    case 'Q': return Sinh(value);
    case 'R': return Cosh(value);
    case 'U': return Tgh(value);
    case 'V': return Cotgh(value);
    case 'B': return ArcSin(value);
    case 'D': return ArcCos(value);
    case 'H': return ArcTg(value);
    case 'I': return ArcCotg(value);
    case 'S': return Sin(value);
    case 'C': return Cos(value);
    case 'T': return Tg(value);
    case 'O': return Cotg(value);
    case 'E': return Real::FromRounded(function_steps::Exponential(value));
    case 'L': return GuardedLn(value);
    case 'G': return SignOf(value);
    case 'A': return Abs(value.Value());
    default:  return DomainError();  // never produced by compilation
  }
  // clang-format on
}

}  // namespace formula
