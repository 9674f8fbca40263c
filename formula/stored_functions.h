// SPDX-License-Identifier: MIT
// The elementary functions as the engine uses them: each value is stored as a real at once,
// so only its rounding to the real's 40 bits matters. Each function here gives exactly
// Real::Round(elementary::F(x)), the same bits and the same faults, and mostly gets them
// from an estimate in double with a proven error bound: where the estimate lies far enough
// from every midpoint between neighbouring reals, the exact value and the 64-bit one lie on
// the same side, so the estimate rounds to what the 64-bit value would. Elsewhere (two to
// four values in a thousand, and every argument the estimates do not take) the 64-bit
// function decides.
// Whichever way a value goes, it is the same real, so every machine still gets the same bits.
#pragma once

#include <cstdint>

#include "formula/extended.h"

namespace formula::stored {

// Real::Round(elementary::F(x)); each throws ArithmeticFault where that store does.
Extended Exp(Extended x);  // any x, also the unrounded product of a power
Extended Ln(Extended x);   // x > 0
Extended Sin(Extended radians);
Extended Cos(Extended radians);
Extended ArcTan(Extended x);

// How many values the elementary function has decided since the start, each estimate
// unable to: for the bench, which reports their share. Counted on that path alone, which is
// rare and long, so that the estimate's path pays nothing for it.
std::uint64_t Fallbacks();

// The path through the estimate alone: true and the stored value, or false where the value
// is left to the elementary function. For tests and the bench's count of those values.
bool QuickExp(Extended x, Extended& stored);
bool QuickLn(Extended x, Extended& stored);
bool QuickSin(Extended radians, Extended& stored);
bool QuickCos(Extended radians, Extended& stored);
bool QuickArcTan(Extended x, Extended& stored);

// The estimates themselves, each within a relative 2^-EstimateBits (2^-ArcTanEstimateBits
// for the arctangent) of the exact value where it returns true; for tests, which measure
// them.
inline constexpr int EstimateBits = 50;
inline constexpr int ArcTanEstimateBits = 49;
bool EstimateExp(double hi, double lo, double& estimate);  // of exp(hi + lo)
bool EstimateLn(double x, double& estimate);  // x positive, normal, 40 significant bits
bool EstimateSin(double radians, double& estimate);
bool EstimateCos(double radians, double& estimate);
bool EstimateArcTan(double x, double& estimate);

}  // namespace formula::stored
