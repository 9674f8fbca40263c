// SPDX-License-Identifier: MIT
// Internal to the engine: the functions of the library that are one function of the
// elementary library and the store of its result, written here once and inline, so that
// the evaluation makes them without a call of its own and the argument stays in a
// register. ApplyFunction makes its letters with them too.
#pragma once

#include "formula/elementary.h"
#include "formula/engine_state.h"
#include "formula/real.h"

namespace formula::function_steps {

inline Extended Exponential(Extended value) {
  return Real::Round(elementary::Exp(value));
}

// GuardedLn: a logarithm of no positive number is a domain error, whose value is 0.
inline Extended Logarithm(Extended value) {
  if (value <= 0) {
    SetErrorFlag();
    return Extended();
  }
  return Real::Round(elementary::Ln(value));
}

// The angle functions in radians; in degrees they convert their argument or their angle.
inline Extended RadianSine(Extended radians) {
  return Real::Round(elementary::Sin(radians));
}
inline Extended RadianCosine(Extended radians) {
  return Real::Round(elementary::Cos(radians));
}
inline Extended RadianArcTangent(Extended value) {
  return Real::Round(elementary::ArcTan(value));
}

}  // namespace formula::function_steps
