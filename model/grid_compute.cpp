// SPDX-License-Identifier: MIT
// Computing the surface once per graph, with a fault trap around every point, and scaling
// it to the 16-bit model space that all drawing works in.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <string>
#include <vector>

#include "formula/engine_state.h"
#include "model/int_rounding.h"
#include "model/plot_settings.h"
#include "model/surface_grid.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/machine.h"

namespace model {

void ComputeGrid(formula::CompiledFormula& compiled, SurfaceGrid& grid) {
  const PlotSettingsRecord& s = PlotSettings;
  bool found = false;
  GridFaults = 0;
  // A sample's x depends on i alone and its y on j alone, and each costs four operations of
  // the real type and a store, as much as a short formula where the real is software: each
  // is computed once, when the first point needs it, so that one that cannot be stored
  // still faults where it always did, after the same points.
  std::vector<formula::Real> ys;
  ys.reserve(static_cast<std::size_t>(std::max(s.NY + 1, 0)));
  for (std::int32_t i = 1; i <= s.NX + 1; ++i) {
    const formula::Real x = s.X1 + (s.X2 - s.X1) / s.NX * (i - 1);
    for (std::int32_t j = 1; j <= s.NY + 1; ++j) {
      if (i == 1) ys.push_back(s.Y1 + (s.Y2 - s.Y1) / s.NY * (j - 1));
      const formula::Real y = ys[static_cast<std::size_t>(j - 1)];
      // A fresh record for every sample: nothing of the previous point survives a fault.
      GridPoint point;
      EvaluatePoint(x, y, point, compiled);
      PutGridPoint(i, j, point, grid);
      if (!point.valid) continue;
      if (!found) {
        found = true;
        Z1 = point.z;
        Z2 = point.z;
      }
      if (Z2 < point.z) Z2 = point.z;
      if (Z1 > point.z) Z1 = point.z;
    }
  }
}

void PointFaultHandler(int fault_code, GridPoint& point) {
  pc::Console& crt = pc::Crt();
  crt.WriteLn(std::to_string(fault_code));
  crt.WriteLn("mimo vypocetni rozsah");
  ++GridFaults;
  formula::SetErrorFlag();
  point.valid = false;
}

void EvaluatePoint(formula::Real x, formula::Real y, GridPoint& point,
                   formula::CompiledFormula& compiled) {
  formula::ClearErrorFlag();
  point.x = x;
  point.y = y;
  try {
    const formula::Real z = formula::EvaluateFormula(x, y, compiled);
    point.z = z;
    point.valid = !formula::ErrorFlag;
  } catch (const formula::ArithmeticFault& fault) {
    PointFaultHandler(fault.code, point);
    // The next point starts from a clean arithmetic state.
    std::feclearexcept(FE_ALL_EXCEPT);
  }
}

void SetFrameCorners(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  const std::int16_t ia = a, ib = b, ic = c;
  const std::int16_t xs[4] = {static_cast<std::int16_t>(-ia), ia, ia,
                              static_cast<std::int16_t>(-ia)};
  const std::int16_t ys[4] = {static_cast<std::int16_t>(-ib), static_cast<std::int16_t>(-ib), ib,
                              ib};
  for (int edge = 0; edge < 4; ++edge) {
    FrameCorners[2 * edge] = IntPoint{false, xs[edge], ys[edge], static_cast<std::int16_t>(-ic)};
    FrameCorners[2 * edge + 1] = IntPoint{false, xs[edge], ys[edge], ic};
  }
}

namespace {

// One axis of the scaling: a factor and the middle of the range. A flat axis scales every
// value to 0.
struct AxisScale {
  formula::Real factor;
  formula::Extended middle = 0;
  bool flat = true;

  std::int16_t Apply(formula::Real value) const {
    if (flat) return 0;
    return RoundToInt16(value * factor - middle * factor);
  }
};

AxisScale ScaleOf(formula::Extended low, formula::Extended high, formula::Extended factor) {
  AxisScale scale;
  scale.factor = factor;  // rounds; throws when the real type cannot hold it
  scale.middle = low + (high - low) / 2;
  scale.flat = false;
  return scale;
}

// Every axis on its own range; a range so narrow that its factor cannot be held as a real
// is drawn flat, like a constant z.
struct ZoomScaling {
  AxisScale x, y, z;
};

AxisScale ZoomAxis(std::uint8_t half_span, formula::Extended low, formula::Extended high) {
  if (high == low) return {};
  try {
    return ScaleOf(low, high, (2 * half_span + 1) / (high - low));
  } catch (const formula::ArithmeticFault&) {
    return {};
  }
}

std::uint8_t ZoomHalfSpan(int max_y) {
  return static_cast<std::uint8_t>(
      formula::Trunc32(formula::Extended(max_y - 9) / 2 / formula::Sqrt(3) - 2) - 2);
}

ZoomScaling Zoomed(std::uint8_t half_span) {
  const PlotSettingsRecord& s = PlotSettings;
  return {ZoomAxis(half_span, s.X1, s.X2), ZoomAxis(half_span, s.Y1, s.Y2),
          ZoomAxis(half_span, Z1, Z2)};
}

// One common scale for all three axes. Throws ArithmeticFault when a range or a derived
// value cannot be held as a real.
ZoomScaling Common(int max_y, std::uint8_t& half_span) {
  const PlotSettingsRecord& s = PlotSettings;
  const formula::Real dx = s.X2 - s.X1;
  const formula::Real dy = s.Y2 - s.Y1;
  const formula::Real dz = Z2 - Z1;
  formula::Real d = dx;
  if (d < dy) d = dy;
  if (d < dz) d = dz;
  if (d == 0) throw formula::ArithmeticFault{formula::FaultDivisionByZero};
  const formula::Extended qx = dx / d, qy = dy / d, qz = dz / d;
  const std::int32_t span = formula::Trunc32(
      formula::Extended(max_y - 9) / 2 / formula::Sqrt(qx * qx + qy * qy + qz * qz) - 2);
  if (span < 0 || span > 255) throw formula::ArithmeticFault{formula::FaultOverflow};
  const formula::Real factor = (2 * span + 1) / d;
  const auto corner = [&factor](formula::Extended range) {
    const std::int32_t c = formula::Round32(factor * range / 2 + 1);
    if (c < 0 || c > 255) throw formula::ArithmeticFault{formula::FaultOverflow};
    return static_cast<std::uint8_t>(c);
  };
  const std::uint8_t a = corner(s.X2 - s.X1), b = corner(s.Y2 - s.Y1), c = corner(Z2 - Z1);
  ZoomScaling scaling{ScaleOf(s.X1, s.X2, factor), ScaleOf(s.Y1, s.Y2, factor),
                      ScaleOf(Z1, Z2, factor)};
  half_span = static_cast<std::uint8_t>(span);
  SetFrameCorners(a, b, c);
  return scaling;
}

}  // namespace

std::uint8_t ScaleGridFor(int max_y, const SurfaceGrid& grid, ScaledPointArray& points) {
  std::uint8_t half_span = 0;
  ZoomScaling scaling;
  bool common = !PlotSettings.Zoom;
  if (common) {
    try {
      scaling = Common(max_y, half_span);
    } catch (const formula::ArithmeticFault&) {
      // Ranges too wide for one common scale: every axis on its own range instead.
      common = false;
    }
  }
  if (!common) {
    half_span = ZoomHalfSpan(max_y);
    SetFrameCorners(half_span, half_span, half_span);
    scaling = Zoomed(half_span);
  }
  for (std::int32_t i = 1; i <= GridCountX(grid); ++i) {
    for (std::int32_t j = 1; j <= GridCountY(grid); ++j) {
      const GridPoint p = GetGridPoint(i, j, grid);
      ScaledPoint& q = points(i, j);
      q.valid = p.valid;
      if (!p.valid) continue;  // x, y, z of an invalid point carry no meaning
      q.x = scaling.x.Apply(p.x);
      q.y = scaling.y.Apply(p.y);
      q.z = scaling.z.Apply(p.z);
    }
  }
  return half_span;
}

std::uint8_t ScaleGrid(const SurfaceGrid& grid, ScaledPointArray& points) {
  HalfSpan = ScaleGridFor(pc::Gfx().GetMaxY(), grid, points);
  return HalfSpan;
}

}  // namespace model
