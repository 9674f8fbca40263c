// SPDX-License-Identifier: MIT
#include "model/view_axes.h"

#include <cmath>

#include "formula/elementary.h"
#include "model/int_rounding.h"

namespace model {

void InitViewAxes() {
  ViewAxis& V = ViewAxes.V;
  ViewAxis& H = ViewAxes.H;
  ViewAxis& U = ViewAxes.U;
  // A zero vector has no direction, and ScaleAxis would divide by its zero length.
  if (V.x == 0 && V.y == 0 && V.z == 0) {
    V.x = -1;
    V.y = -1;
    V.z = -1;
  }
  H.x = V.y;
  H.y = -V.x;
  H.z = 0;
  if (V.z == 0) {
    U.x = 0;
    U.y = 0;
    U.z = 1;
  } else {
    // With V's x and y kept, this z makes the dot products with V and H zero: V = (-1, -1, -1)
    // gives H = (-1, 1, 0) and U = (-1, -1, 2).
    U.x = V.x;
    U.y = V.y;
    U.z = -(V.x * V.x + V.y * V.y) / V.z;
  }
  // Looking straight along z: H and U above would both vanish.
  if (V.x == 0 && V.y == 0) {
    H.x = -V.z;
    U.y = 1;
  }
  V.len = VectorLength(V.x, V.y, V.z);
  H.len = VectorLength(H.x, H.y, H.z);
  U.len = VectorLength(U.x, U.y, U.z);
}

formula::Real VectorLength(formula::Real x, formula::Real y, formula::Real z) {
  return formula::Sqrt(x * x + y * y + z * z);
}

void ScaleAxis(ViewAxis& axis, formula::Real length) {
  const formula::Real f =
      formula::Sqrt(length * length / (axis.x * axis.x + axis.y * axis.y + axis.z * axis.z));
  axis.len = length;
  axis.x = axis.x * f;
  axis.y = axis.y * f;
  axis.z = axis.z * f;
}

void RoundAxis(ViewAxis& axis) {
  axis.ix = RoundToInt16(axis.x);
  axis.iy = RoundToInt16(axis.y);
  axis.iz = RoundToInt16(axis.z);
  axis.ilen = RoundToInt16(axis.len);
}

void SetRotationStep(int step_deg) {
  // Steps 0 to 45 stay as they are and 46 becomes 0; 45 gives t = 1, TurnBlend 0.5 and TurnScale
  // about 0.707.
  const int s = step_deg % 46;
  const formula::Real a = formula::Extended(s) / 180 * formula::ExtendedPi();
  const formula::Real t = formula::elementary::Sin(a) / formula::elementary::Cos(a);
  TurnBlend = t / (t + 1);
  TurnScale = formula::Sqrt((t * t + 1) / ((t + 1) * (t + 1)));
}

// The blend divided by TurnScale equals a cos + b sin, and b cos - a sin for the other, which
// keeps the lengths only while the pair is perpendicular and equally long. Both need the old
// vectors, hence the copies.
void RotateAxisPair(ViewAxis& a, ViewAxis& b) {
  const formula::Extended k = TurnBlend;
  const formula::Extended c = TurnScale;
  ViewAxis na = a;
  ViewAxis nb = b;
  na.x = (a.x + (b.x - a.x) * k) / c;
  na.y = (a.y + (b.y - a.y) * k) / c;
  na.z = (a.z + (b.z - a.z) * k) / c;
  nb.x = (b.x + (-a.x - b.x) * k) / c;
  nb.y = (b.y + (-a.y - b.y) * k) / c;
  nb.z = (b.z + (-a.z - b.z) * k) / c;
  a = na;
  RoundAxis(a);
  b = nb;
  RoundAxis(b);
}

bool SetUpViewAxes(formula::Real length) {
  ViewAxis& V = ViewAxes.V;
  ViewAxis& H = ViewAxes.H;
  ViewAxis& U = ViewAxes.U;
  const auto derive = [length] {
    InitViewAxes();
    for (ViewAxis* axis : {&V, &H, &U}) {
      ScaleAxis(*axis, length);
      RoundAxis(*axis);
    }
  };
  try {
    derive();
    return true;
  } catch (const formula::ArithmeticFault&) {
    // Resetting V is enough, since derive rebuilds H and U from it; a fault in this second run
    // reaches the caller.
    V.x = -1;
    V.y = -1;
    V.z = -1;
    derive();
    return false;
  }
}

}  // namespace model
