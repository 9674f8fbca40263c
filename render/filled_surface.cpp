// SPDX-License-Identifier: MIT
#include "render/filled_surface.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "formula/real.h"
#include "model/view_axes.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "render/frame.h"
#include "render/projection.h"

namespace render {

namespace {

struct FillStyle {
  int pattern;
  int colour;
};

// The two sides of the surface: the underside in a dark style, the upper side in a light
// one. Hercules has only black and one grey, so the upper side gets a dot pattern.
struct FillStyles {
  FillStyle underside;
  FillStyle upper;
};
constexpr FillStyles HerculesStyles{{pc::SolidFill, 0}, {pc::WideDotFill, 7}};
constexpr FillStyles ColourStyles{{pc::SolidFill, 1}, {pc::SolidFill, 3}};

constexpr int OutlineColour = 15;

// Painter's order: the cells are visited from the corner diagonally opposite the nearest
// one, so nearer cells cover farther ones. i is always the outer loop.
struct CellOrder {
  bool i_down;
  bool j_down;
};
constexpr std::array<CellOrder, 5> CellOrders{{
    {false, false},  // unused
    {true, true},    // nearest (-h, -h)
    {false, true},   // nearest (h, -h)
    {false, false},  // nearest (h, h)
    {true, false},   // nearest (-h, h)
}};

// Differences of 16-bit coordinates and their cross products need more than 16 bits; the
// products are formed in 64 bits so that no grid, however coarse, can wrap them.
struct Vec {
  std::int64_t x, y, z;
};

Vec Minus(const model::ScaledPoint& lhs, const model::ScaledPoint& rhs) {
  return {std::int64_t{lhs.x} - rhs.x, std::int64_t{lhs.y} - rhs.y, std::int64_t{lhs.z} - rhs.z};
}

// The style for the facet spanned by d1 and d2, by the side of it that faces the viewer.
const FillStyle& ShadeStyle(const Vec& d1, const Vec& d2, const FillStyles& styles) {
  Vec n{d1.y * d2.z - d1.z * d2.y, d1.z * d2.x - d1.x * d2.z, d1.x * d2.y - d1.y * d2.x};
  if (n.z < 0) n = {-n.x, -n.y, -n.z};  // the normal points upwards; a vertical one stays
  const model::ViewAxis& v = model::ViewAxes.V;
  const std::int64_t s = v.ix * n.x + v.iy * n.y + v.iz * n.z;
  return s > 0 ? styles.underside : styles.upper;
}

struct Cell {
  std::array<const model::ScaledPoint*, 4> corners;  // model corners 1..4
  std::array<pc::PointType, 4> pixels;               // the valid screen corners in corner order
  int count = 0;                                     // how many of them
};

Cell CollectCell(int i, int j, const model::ScaledPointArray& points,
                 const ScreenPointTable& table) {
  static constexpr int di[4] = {0, 1, 1, 0};
  static constexpr int dj[4] = {0, 0, 1, 1};
  Cell cell;
  for (int c = 0; c < 4; ++c) {
    cell.corners[c] = &points(i + di[c], j + dj[c]);
    const ScreenPoint& s = table(i + di[c], j + dj[c]);
    if (s.valid) cell.pixels[cell.count++] = {s.x, s.y};
  }
  return cell;
}

// For shading only: a missing corner borrows corner 4, so that a cell with three valid
// corners still has a facet. The polygon itself keeps only the valid corners.
void Substitute(Cell& cell) {
  if (!cell.corners[3]->valid) return;
  for (int c = 0; c < 3; ++c) {
    if (!cell.corners[c]->valid) cell.corners[c] = cell.corners[3];
  }
}

// The polygons of one row of cells, two for each cell at most, given to the device in one
// call: it takes its drawing state once for all of them.
class PolygonRow {
 public:
  void Fill(const FillStyle& style, const pc::PointType& p1, const pc::PointType& p2,
            const pc::PointType& p3, const pc::PointType& p4) {
    polygons_[static_cast<std::size_t>(count_++)] = {
        style.pattern, style.colour, 4, {p1, p2, p3, p4}};
  }
  void Draw(pc::GraphicsDevice& g) {
    g.FillPolygons(count_, polygons_.data());
    count_ = 0;
  }

 private:
  std::array<pc::StyledPolygon, 2 * (model::MaxGridSide - 1)> polygons_;
  int count_ = 0;
};

void FillCellAsQuad(PolygonRow& row, Cell& cell, const FillStyles& styles) {
  const auto& r = cell.corners;
  const auto& p = cell.pixels;
  if (cell.count == 4) {
    // The two diagonals give the cell's mean orientation.
    row.Fill(ShadeStyle(Minus(*r[0], *r[2]), Minus(*r[1], *r[3]), styles), p[0], p[1], p[2], p[3]);
    return;
  }
  Substitute(cell);
  row.Fill(ShadeStyle(Minus(*r[0], *r[1]), Minus(*r[2], *r[1]), styles), p[0], p[1], p[2], p[0]);
}

void FillCellAsTriangles(PolygonRow& row, Cell& cell, const FillStyles& styles) {
  Substitute(cell);
  const auto& r = cell.corners;
  const auto& p = cell.pixels;
  row.Fill(ShadeStyle(Minus(*r[0], *r[1]), Minus(*r[2], *r[1]), styles), p[0], p[1], p[2], p[0]);
  if (cell.count == 4) {
    row.Fill(ShadeStyle(Minus(*r[0], *r[3]), Minus(*r[2], *r[3]), styles), p[0], p[0], p[2], p[3]);
  }
}

}  // namespace

int NearCorner(int half_span) {
  const model::ViewAxis& v = model::ViewAxes.V;
  // Without a direction (or without a length) no corner is nearer than another.
  if ((v.x == 0 && v.y == 0 && v.z == 0) || v.len == 0) return 1;
  try {
    // E: the point 800 units along the view direction; the plane through it perpendicular
    // to V lies in front of the whole scene, so the smallest distance from it is nearest.
    model::ViewAxis e = v;
    model::ScaleAxis(e, 800);
    const formula::Real d = -(v.x * e.x + v.y * e.y + v.z * e.z);
    const int h = half_span;
    const std::array<std::array<int, 2>, 4> corners{{{-h, -h}, {h, -h}, {h, h}, {-h, h}}};
    std::array<formula::Real, 4> value;
    for (int c = 0; c < 4; ++c) {
      value[c] = (v.x * corners[c][0] + v.y * corners[c][1] + d) / v.len;
    }
    int k = 0;
    for (int m = 1; m < 4; ++m) {
      if (value[m] < value[k]) k = m;  // on equal values the lower number stays
    }
    return k + 1;
  } catch (const formula::ArithmeticFault&) {
    return 1;  // a view vector too extreme for the reals: draw in the default order
  }
}

void DrawFilledSurface(const model::SurfaceGrid& grid, int half_span,
                       const model::ScaledPointArray& points, const FillOptions& options) {
  const int count_x = std::clamp<int>(model::GridCountX(grid), 0, model::MaxGridSide);
  const int count_y = std::clamp<int>(model::GridCountY(grid), 0, model::MaxGridSide);
  ScreenPointTable table;
  BuildScreenPointTable(count_x, count_y, points, table);

  pc::Gfx().SetColor(OutlineColour);
  const FillStyles& styles = options.monochrome ? HerculesStyles : ColourStyles;
  const int near = NearCorner(half_span);  // the base corner nearest the viewer

  if (options.frame) DrawFrameFaces(near, false);

  pc::GraphicsDevice& g = pc::Gfx();
  const CellOrder order = CellOrders[near];
  PolygonRow row;
  for (int step_i = 1; step_i <= count_x - 1; ++step_i) {
    const int i = order.i_down ? count_x - step_i : step_i;
    for (int step_j = 1; step_j <= count_y - 1; ++step_j) {
      const int j = order.j_down ? count_y - step_j : step_j;
      Cell cell = CollectCell(i, j, points, table);
      if (cell.count < 3) continue;  // nothing to fill; what lies behind stays visible
      if (options.triangles) {
        FillCellAsTriangles(row, cell, styles);
      } else {
        FillCellAsQuad(row, cell, styles);
      }
    }
    row.Draw(g);
  }

  if (options.frame) DrawFrameFaces(near, true);
}

}  // namespace render
