// SPDX-License-Identifier: MIT
#include "render/projection.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>

#include "model/view_axes.h"
#include "platform/graphics.h"
#include "platform/machine.h"

namespace render {

namespace {

// Pixel positions are 16-bit. A projected value far outside the window would not fit; it
// is held at the nearest representable position so that the device clips it like any
// other point off the screen instead of wrapping it back onto the screen.
std::int16_t ToPixel(double r) {
  constexpr double lo = std::numeric_limits<std::int16_t>::min();
  constexpr double hi = std::numeric_limits<std::int16_t>::max();
  if (!(r >= lo)) return std::numeric_limits<std::int16_t>::min();  // also NaN
  if (r > hi) return std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(r);
}

// Nearest integer, an exact half to the even neighbour; rint does that in the rounding mode
// the program always runs in, at a fraction of the cost of remainder. A value that is not
// finite has no nearest integer and gives NaN, which ToPixel holds at the lowest position.
// (A sum with 2^52 would round without a call, but where multiply and add may be fused the
// product would not be rounded first, and the pixel could differ.)
double RoundHalfEven(double v) {
  return std::isfinite(v) ? std::rint(v) : std::numeric_limits<double>::quiet_NaN();
}

// The products of the projection are formed in 32 bits: for every point inside the
// bounding frame they equal the 16-bit results exactly, and a point outside it cannot make
// them wrap.
model::IntPoint Project(const model::ViewAxis& v, std::int32_t x, std::int32_t y, std::int32_t z) {
  const std::int32_t d = v.ix * x + v.iy * y + v.iz * z;
  const std::int32_t divisor = static_cast<std::int32_t>(v.ilen) * v.ilen;
  const std::int32_t t = divisor != 0 ? -d / divisor : 0;  // truncates toward zero
  model::IntPoint out;
  out.x = static_cast<std::int16_t>(x + t * v.ix);
  out.y = static_cast<std::int16_t>(y + t * v.iy);
  out.z = static_cast<std::int16_t>(z + t * v.iz);
  return out;
}

std::int16_t AlongAxis(const model::ViewAxis& axis, const model::IntPoint& p) {
  if (axis.ilen == 0) return 0;
  const std::int32_t dot = axis.ix * p.x + axis.iy * p.y + axis.iz * p.z;
  return static_cast<std::int16_t>(dot / axis.ilen);
}

// One direction of the ScreenMap with the screen size it needs, read once.
struct PixelMap {
  double offset, scale;
  bool ascending;
  double last;  // the pixel that a descending map counts back from

  static PixelMap X() {
    return {ScreenMap.offsetX, ScreenMap.scaleX, ScreenMap.xAscending,
            static_cast<double>(pc::Gfx().GetMaxX())};
  }
  static PixelMap Y() {
    return {ScreenMap.offsetY, ScreenMap.scaleY, ScreenMap.yAscending,
            static_cast<double>(pc::Gfx().GetMaxY() - 10)};
  }
  std::int16_t operator()(double v) const {
    const double r = RoundHalfEven((v + offset) * scale);
    return ToPixel(ascending ? r : last - r);
  }
};

}  // namespace

void SetScreenWindow(double left, double top, double right, double bottom) {
  ScreenMapRecord& m = ScreenMap;
  m.worldWidth = std::fabs(left - right);
  m.worldHeight = std::fabs(top - bottom);
  // A window without width or height maps everything onto its first column or row.
  m.scaleX = m.worldWidth > 0 ? (pc::Gfx().GetMaxX() + 1) / m.worldWidth : 0.0;
  m.scaleY = m.worldHeight > 0 ? (pc::Gfx().GetMaxY() + 1 - 10) / m.worldHeight : 0.0;
  m.xAscending = right > left;
  m.offsetX = m.xAscending ? -left : -right;
  m.yAscending = bottom > top;
  m.offsetY = m.yAscending ? -top : -bottom;
}

std::int16_t MapX(double v) {
  return PixelMap::X()(v);
}

std::int16_t MapY(double v) {
  return PixelMap::Y()(v);
}

model::IntPoint ProjectToViewPlane(const model::IntPoint& p) {
  return Project(model::ViewAxes.V, p.x, p.y, p.z);
}
model::IntPoint ProjectToViewPlane(const model::ScaledPoint& p) {
  return Project(model::ViewAxes.V, p.x, p.y, p.z);
}

std::int16_t ProjectH(const model::IntPoint& p) {
  return AlongAxis(model::ViewAxes.H, p);
}
std::int16_t ProjectV(const model::IntPoint& p) {
  return AlongAxis(model::ViewAxes.U, p);
}

namespace {

// The pixels of all the projected values from `low` to `high` along one direction, when
// there are fewer of them than points to map: the points of a grid share a few hundred
// projected values, and looking a pixel up is far cheaper than mapping it again.
class PixelLookup {
 public:
  static constexpr int MaxValues = 2048;

  PixelLookup(const PixelMap& map, int low, int high, int points)
      : map_(map), low_(low), used_(high >= low && high - low < std::min(MaxValues, points)) {
    if (!used_) return;
    for (int v = low; v <= high; ++v) pixels_[static_cast<std::size_t>(v - low)] = map(v);
  }
  std::int16_t operator()(std::int16_t v) const {
    return used_ ? pixels_[static_cast<std::size_t>(v - low_)] : map_(v);
  }

 private:
  PixelMap map_;
  int low_;
  bool used_;
  std::array<std::int16_t, MaxValues> pixels_;
};

// The projected values of the table's points, kept in its pixel fields for the moment, and
// their ranges.
struct ProjectedRanges {
  int low_h = INT_MAX, high_h = INT_MIN, low_v = INT_MAX, high_v = INT_MIN, valid = 0;
};

// Where the projection puts its values and the map its pixels: Project(i, j, valid, h, u)
// for every point, then Map(i, j, map_x, map_y) for every point, which maps the values of
// the valid ones.

// The table: the values in the pixel fields for the moment.
class TableOutput {
 public:
  explicit TableOutput(ScreenPointTable& table) : table_(table) {}
  void Project(int i, int j, bool valid, std::int16_t h, std::int16_t u) {
    ScreenPoint& e = table_(i, j);
    e.valid = valid;
    if (valid) e.x = h, e.y = u;  // the pixel fields of an invalid point are never read
  }
  template <class Lookup>
  void Map(int i, int j, const Lookup& map_x, const Lookup& map_y) {
    ScreenPoint& e = table_(i, j);
    if (!e.valid) return;
    e.x = map_x(e.x);
    e.y = map_y(e.y);
  }

 private:
  ScreenPointTable& table_;
};

// The lines: the values in the first order's points for the moment, and each pixel stored
// in both orders.
class LinesOutput {
 public:
  explicit LinesOutput(PixelLines& lines) : lines_(lines) {}
  void Project(int i, int j, bool valid, std::int16_t h, std::int16_t u) {
    lines_.valid_along_y[i][j] = lines_.valid_along_x[j][i] = valid;
    if (valid) lines_.along_y[i][j] = {h, u};
  }
  template <class Lookup>
  void Map(int i, int j, const Lookup& map_x, const Lookup& map_y) {
    if (!lines_.valid_along_y[i][j]) return;
    pc::PointType& p = lines_.along_y[i][j];
    // Both stores from the values themselves: a copy read back from the one just stored
    // would wait for that store.
    const int x = map_x(static_cast<std::int16_t>(p.x)), y = map_y(static_cast<std::int16_t>(p.y));
    p = {x, y};
    lines_.along_x[j][i] = {x, y};
  }

 private:
  PixelLines& lines_;
};

// The general projection, for axes of any length (0 included).
template <class Output>
ProjectedRanges ProjectPointsAnyLength(int count_x, int count_y,
                                       const model::ScaledPointArray& points, Output& out) {
  // Copies of all that the projection reads: the table's stores could otherwise change the
  // view axes as far as the compiler knows, and every point would read them afresh.
  const model::ViewAxis v = model::ViewAxes.V, h = model::ViewAxes.H, u = model::ViewAxes.U;
  ProjectedRanges r;
  for (int i = 1; i <= count_x; ++i) {
    for (int j = 1; j <= count_y; ++j) {
      const model::ScaledPoint& s = points(i, j);
      if (!s.valid) {
        out.Project(i, j, false, 0, 0);
        continue;
      }
      const model::IntPoint q = Project(v, s.x, s.y, s.z);
      const std::int16_t along_h = AlongAxis(h, q), along_u = AlongAxis(u, q);
      out.Project(i, j, true, along_h, along_u);
      r.low_h = std::min<int>(r.low_h, along_h), r.high_h = std::max<int>(r.high_h, along_h);
      r.low_v = std::min<int>(r.low_v, along_u), r.high_v = std::max<int>(r.high_v, along_u);
      ++r.valid;
    }
  }
  return r;
}

// The same for axes all of length `Length`, known here so that the compiler divides by
// multiplying. A line of the grid at a time: first every point's values, valid or not
// (the arithmetic of any 16-bit point fits 32 bits), in a loop without a branch that the
// compiler can run on several points at once; then the valid ones kept.
template <int Length, class Output>
ProjectedRanges ProjectPoints(int count_x, int count_y, const model::ScaledPointArray& points,
                              Output& out) {
  const model::ViewAxis &v = model::ViewAxes.V, &h = model::ViewAxes.H, &u = model::ViewAxes.U;
  const std::int32_t vx = v.ix, vy = v.iy, vz = v.iz;
  const std::int32_t hx = h.ix, hy = h.iy, hz = h.iz;
  const std::int32_t ux = u.ix, uy = u.iy, uz = u.iz;
  constexpr std::int32_t Divisor = Length * Length;
  ProjectedRanges r;
  std::array<std::int16_t, model::MaxGridSide + 1> along_h, along_u;
  for (int i = 1; i <= count_x; ++i) {
    const model::ScaledPoint* line = &points(i, 0);
    for (int j = 1; j <= count_y; ++j) {
      const std::int32_t x = line[j].x, y = line[j].y, z = line[j].z;
      const std::int32_t t = -(vx * x + vy * y + vz * z) / Divisor;  // truncates toward zero
      const std::int32_t px = static_cast<std::int16_t>(x + t * vx);
      const std::int32_t py = static_cast<std::int16_t>(y + t * vy);
      const std::int32_t pz = static_cast<std::int16_t>(z + t * vz);
      along_h[static_cast<std::size_t>(j)] =
          static_cast<std::int16_t>((hx * px + hy * py + hz * pz) / Length);
      along_u[static_cast<std::size_t>(j)] =
          static_cast<std::int16_t>((ux * px + uy * py + uz * pz) / Length);
    }
    for (int j = 1; j <= count_y; ++j) {
      const bool valid = line[j].valid;
      const std::int16_t h_value = along_h[static_cast<std::size_t>(j)];
      const std::int16_t u_value = along_u[static_cast<std::size_t>(j)];
      out.Project(i, j, valid, h_value, u_value);
      if (!valid) continue;
      r.low_h = std::min<int>(r.low_h, h_value), r.high_h = std::max<int>(r.high_h, h_value);
      r.low_v = std::min<int>(r.low_v, u_value), r.high_v = std::max<int>(r.high_v, u_value);
      ++r.valid;
    }
  }
  return r;
}

// The pixel of one point, the projection's steps of ProjectToViewPlane, ProjectH and
// ProjectV with the axes' length `Length` known, or read from the axes when it is 0.
template <int Length>
pc::PointType PixelOf(const model::ViewAxis& v, const model::ViewAxis& h, const model::ViewAxis& u,
                      const PixelMap& map_x, const PixelMap& map_y, const model::IntPoint& p) {
  if constexpr (Length == 0) {
    const model::IntPoint q = Project(v, p.x, p.y, p.z);
    return {map_x(AlongAxis(h, q)), map_y(AlongAxis(u, q))};
  } else {
    const std::int32_t x = p.x, y = p.y, z = p.z;
    const std::int32_t t = -(v.ix * x + v.iy * y + v.iz * z) / (Length * Length);
    const std::int32_t px = static_cast<std::int16_t>(x + t * v.ix);
    const std::int32_t py = static_cast<std::int16_t>(y + t * v.iy);
    const std::int32_t pz = static_cast<std::int16_t>(z + t * v.iz);
    return {map_x(static_cast<std::int16_t>((h.ix * px + h.iy * py + h.iz * pz) / Length)),
            map_y(static_cast<std::int16_t>((u.ix * px + u.iy * py + u.iz * pz) / Length))};
  }
}

template <class Output>
void BuildPixels(int count_x, int count_y, const model::ScaledPointArray& points, Output out) {
  // The graph screen keeps all three axes at length 75.
  const bool standard =
      model::ViewAxes.V.ilen == 75 && model::ViewAxes.H.ilen == 75 && model::ViewAxes.U.ilen == 75;
  const ProjectedRanges r = standard ? ProjectPoints<75>(count_x, count_y, points, out)
                                     : ProjectPointsAnyLength(count_x, count_y, points, out);
  // Then the pixels of those values.
  const PixelLookup map_x(PixelMap::X(), r.low_h, r.high_h, r.valid);
  const PixelLookup map_y(PixelMap::Y(), r.low_v, r.high_v, r.valid);
  for (int i = 1; i <= count_x; ++i) {
    for (int j = 1; j <= count_y; ++j) out.Map(i, j, map_x, map_y);
  }
}

}  // namespace

void PointPixels(const model::IntPoint* const* points, int count, pc::PointType* pixels) {
  // The axes as they are (only their whole-number fields are read, which no store of a
  // pixel can change), and the map read once.
  const model::ViewAxis &v = model::ViewAxes.V, &h = model::ViewAxes.H, &u = model::ViewAxes.U;
  const PixelMap map_x = PixelMap::X(), map_y = PixelMap::Y();
  if (v.ilen == 75 && h.ilen == 75 && u.ilen == 75) {
    for (int k = 0; k < count; ++k) pixels[k] = PixelOf<75>(v, h, u, map_x, map_y, *points[k]);
  } else {
    for (int k = 0; k < count; ++k) pixels[k] = PixelOf<0>(v, h, u, map_x, map_y, *points[k]);
  }
}

void BuildScreenPointTable(int count_x, int count_y, const model::ScaledPointArray& points,
                           ScreenPointTable& table) {
  BuildPixels(count_x, count_y, points, TableOutput(table));
}

void BuildPixelLines(int count_x, int count_y, const model::ScaledPointArray& points,
                     PixelLines& lines) {
  BuildPixels(count_x, count_y, points, LinesOutput(lines));
}

}  // namespace render
