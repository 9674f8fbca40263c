// SPDX-License-Identifier: MIT
// The computed surface: grid points in heap blocks of at most 1000, the fault trap around
// one point's evaluation, and the scaling of every point to 16-bit model coordinates.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "formula/formula.h"
#include "formula/real.h"

namespace model {

struct GridPoint {
  bool valid = false;
  formula::Real x, y, z;
};

// The integer form of a point: flag byte, then x, y, z in model units.
struct IntPoint {
  bool flag = false;
  std::int16_t x = 0, y = 0, z = 0;
};

inline constexpr int GridPointSize = 19;  // bytes of one point: flag and three 6-byte reals
inline constexpr int GridBlockPoints = 1000;
inline constexpr int MaxGridBlocks = 100;
inline constexpr int MaxGridSide = 61;

struct SurfaceGrid {
  std::array<std::unique_ptr<GridPoint[]>, MaxGridBlocks> blocks;
  std::uint8_t block_count = 0;
  std::int32_t CX = 0;  // points along x, NX + 1
  std::int32_t CY = 0;  // points along y, NY + 1
};

struct ScaledPoint {
  std::int16_t x = 0, y = 0, z = 0;
  bool valid = false;
};

// [1..61, 1..61], first index along x; index 0 is unused.
struct ScaledPointArray {
  std::array<std::array<ScaledPoint, MaxGridSide + 1>, MaxGridSide + 1> entries{};
  ScaledPoint& operator()(int i, int j) { return entries[i][j]; }
  const ScaledPoint& operator()(int i, int j) const { return entries[i][j]; }
};

// Program-wide results; they outlive one graph.
inline formula::Real Z1, Z2;                    // z range over the valid points
inline std::uint8_t HalfSpan = 0;               // largest range maps onto 2 * HalfSpan + 1 units
inline std::array<IntPoint, 8> FrameCorners{};  // edges 1..4, each bottom then top corner

void ClearGrid(SurfaceGrid& grid);
void AllocateGrid(std::int32_t cx, std::int32_t cy, SurfaceGrid& grid);  // may end the program
GridPoint GetGridPoint(std::int32_t i, std::int32_t j, const SurfaceGrid& grid);
void PutGridPoint(std::int32_t i, std::int32_t j, const GridPoint& point, SurfaceGrid& grid);
void FreeGrid(SurfaceGrid& grid);
inline std::int32_t GridCountX(const SurfaceGrid& grid) {
  return grid.CX;
}
inline std::int32_t GridCountY(const SurfaceGrid& grid) {
  return grid.CY;
}

void ComputeGrid(formula::CompiledFormula& compiled, SurfaceGrid& grid);
// How many fault reports the last ComputeGrid wrote on the text screen.
inline int GridFaults = 0;
// One sample with the fault trap: an arithmetic fault of the evaluation makes the point
// invalid and reports itself on the text screen instead of ending the program.
void EvaluatePoint(formula::Real x, formula::Real y, GridPoint& point,
                   formula::CompiledFormula& compiled);
// The trap's report: the fault number and "mimo vypocetni rozsah" as two lines in the
// current text window; ErrorFlag set and the point invalid.
void PointFaultHandler(int fault_code, GridPoint& point);
// Scales for the graphics mode in use (its GetMaxY) and sets HalfSpan and FrameCorners.
// Invalid points get only their flag. A range that one common scale cannot handle (its
// length beyond the real type) is scaled as with Zoom; an axis whose factor cannot be
// held as a real is drawn flat; a coordinate beyond 16 bits is held at the nearest end.
std::uint8_t ScaleGrid(const SurfaceGrid& grid, ScaledPointArray& points);
// The same for a mode whose largest pixel row is `max_y`; returns HalfSpan without
// storing it.
std::uint8_t ScaleGridFor(int max_y, const SurfaceGrid& grid, ScaledPointArray& points);
void SetFrameCorners(std::uint8_t a, std::uint8_t b, std::uint8_t c);

}  // namespace model
