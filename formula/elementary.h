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

// ln of a positive finite x in two ways, for tests: by the software type's kernel on 64-bit
// words, which the software type's Ln takes wherever it answers (true; false where it
// leaves x to the other way), and by the type's operations alone. Both give the same bits
// on every machine.
bool LnByWords(Extended x, Extended& result);
Extended LnByOperations(Extended x);
// The same for exp, of a finite x from -11400 to 11357, and for sin and cos of any x.
bool ExpByWords(Extended x, Extended& result);
Extended ExpByOperations(Extended x);
bool SinByWords(Extended x, Extended& result);
Extended SinByOperations(Extended x);
bool CosByWords(Extended x, Extended& result);
Extended CosByOperations(Extended x);

}  // namespace formula::elementary
