// SPDX-License-Identifier: MIT
// The elementary functions of the engine, computed with the operations of the extended type
// only, so that every machine gets the same bits. Each result is within one unit in the last
// place of the 64-bit significand (almost always the correctly rounded value) for every
// finite argument; sin and cos reduce arguments of any size exactly.
//
// Special arguments follow IEEE practice, which the real type's store turns into its
// faults: a NaN gives a NaN; sin and cos of an infinity are NaN; exp overflows to +infinity
// and vanishes to 0; ln of 0 is -infinity and of a negative number NaN; arctan of ±infinity
// is ±π/2.
#pragma once

#include "formula/extended.h"

namespace formula::elementary {

Extended Sin(Extended x);
Extended Cos(Extended x);
Extended ArcTan(Extended x);
Extended Exp(Extended x);
Extended Ln(Extended x);

// A reduced argument of sin and cos: x = quadrant · π/2 + (hi + lo) modulo 2π, with
// |hi + lo| at most a little above π/4 and lo below half an ulp of hi. For tests.
struct ReducedArgument {
  Extended hi, lo;
  int quadrant;  // 0 to 3
};
// Anything but a finite x gives a NaN in hi.
ReducedArgument ReduceQuarterTurns(Extended x);

}  // namespace formula::elementary
