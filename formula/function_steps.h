// SPDX-License-Identifier: MIT
// Internal to the engine: the functions of the library that are one elementary function and
// the store of its result (formula/stored_functions.h), written here once and inline, so
// that the evaluation makes them without a call of its own. ApplyFunction makes its letters
// with them too.
#pragma once

#include "formula/engine_state.h"
#include "formula/real.h"
#include "formula/stored_functions.h"

namespace formula::function_steps {

inline Extended Exponential(Extended value) {
  return stored::Exp(value);
}

// GuardedLn: a logarithm of no positive number is a domain error, whose value is 0.
inline Extended Logarithm(Extended value) {
  if (value <= 0) {
    SetErrorFlag();
    return Extended();
  }
  return stored::Ln(value);
}

// The angle functions in radians; in degrees they convert their argument or their angle.
inline Extended RadianSine(Extended radians) {
  return stored::Sin(radians);
}
inline Extended RadianCosine(Extended radians) {
  return stored::Cos(radians);
}
inline Extended RadianArcTangent(Extended value) {
  return stored::ArcTan(value);
}

}  // namespace formula::function_steps
