// SPDX-License-Identifier: MIT
// The view: three perpendicular vectors of equal length. V looks into the scene, H points
// right on the screen and U up. Turning rotates one pair in its plane by the step angle.
#pragma once

#include <cstdint>

#include "formula/real.h"

namespace model {

struct ViewAxis {
  formula::Real x, y, z;
  formula::Real len;                              // length as last set; turns do not recompute it
  std::int16_t ix = 0, iy = 0, iz = 0, ilen = 0;  // rounded, ties to even
};

struct ViewAxesRecord {
  ViewAxis V;  // view direction; validation writes x, y, z from the form
  ViewAxis H;  // screen right
  ViewAxis U;  // screen up
};
inline ViewAxesRecord ViewAxes;

// Rotation state set by SetRotationStep.
inline formula::Real TurnBlend;  // t / (1 + t), t = tan(step)
inline formula::Real TurnScale;  // sqrt(1 + t^2) / (1 + t)

void InitViewAxes();
formula::Real VectorLength(formula::Real x, formula::Real y, formula::Real z);
void ScaleAxis(ViewAxis& axis, formula::Real length);
void RoundAxis(ViewAxis& axis);
void SetRotationStep(int step_deg);
void RotateAxisPair(ViewAxis& a, ViewAxis& b);  // turns a towards b

// The graph screen's start: InitViewAxes, then V, H and U scaled to `length` and rounded.
// A view vector so large or so small that a derived value leaves the range of the real
// type gives the default view (-1, -1, -1) instead; the result then is false.
bool SetUpViewAxes(formula::Real length);

}  // namespace model
