// SPDX-License-Identifier: MIT
// From integer model points to pixels: an integer parallel projection along the view
// vector onto the screen axes H and U, then the fixed ScreenMap from the world window to
// pixel columns and rows (relative to the current viewport).
#pragma once

#include <array>
#include <cstdint>

#include "model/surface_grid.h"
#include "platform/graphics.h"

namespace render {

struct ScreenMapRecord {
  double worldWidth = 0, offsetX = 0, scaleX = 0;
  bool xAscending = true;
  double worldHeight = 0, offsetY = 0, scaleY = 0;
  bool yAscending = false;
};
inline ScreenMapRecord ScreenMap;

struct ScreenPoint {
  std::int16_t x = 0, y = 0;
  bool valid = false;
};

// [1..61][1..61] like the ScaledPointArray; built by each drawing for itself.
struct ScreenPointTable {
  std::array<std::array<ScreenPoint, model::MaxGridSide + 1>, model::MaxGridSide + 1> entries;
  ScreenPoint& operator()(int i, int j) { return entries[i][j]; }
  const ScreenPoint& operator()(int i, int j) const { return entries[i][j]; }
};

// The pixels of a grid's points for drawing the lines of the grid through them: each point
// in both orders, so that the valid points of a line in either direction follow one another
// and a run of them is a path the device can draw as it stands. [1..61][1..61]: along_y[i]
// is the line of constant x, along_x[j] that of constant y; the pixel of an invalid point is
// never set.
struct PixelLines {
  template <class T>
  using Table = std::array<std::array<T, model::MaxGridSide + 1>, model::MaxGridSide + 1>;
  Table<pc::PointType> along_y, along_x;
  Table<bool> valid_along_y, valid_along_x;
};

// Called once at start-up with the graphics mode active (reads GetMaxX, GetMaxY).
void SetScreenWindow(double left, double top, double right, double bottom);
std::int16_t MapX(double v);
std::int16_t MapY(double v);

// The pixels of `count` points: MapX(ProjectH(q)) and MapY(ProjectV(q)) of each one's
// projection q, with the axes and the map read once for all of them.
void PointPixels(const model::IntPoint* const* points, int count, pc::PointType* pixels);

model::IntPoint ProjectToViewPlane(const model::IntPoint& p);
model::IntPoint ProjectToViewPlane(const model::ScaledPoint& p);
std::int16_t ProjectH(const model::IntPoint& p);
std::int16_t ProjectV(const model::IntPoint& p);

// Entries i <= count_x, j <= count_y; invalid points get valid = false and keep their pixel fields.
void BuildScreenPointTable(int count_x, int count_y, const model::ScaledPointArray& points,
                           ScreenPointTable& table);
// The same pixels as the table's, for lines.
void BuildPixelLines(int count_x, int count_y, const model::ScaledPointArray& points,
                     PixelLines& lines);

}  // namespace render
