// SPDX-License-Identifier: MIT
// The floor that the redraw benchmarks are measured against: the same lines and polygons
// drawn as plainly as they can be, into a bare byte page, with a minimal Bresenham line and
// a minimal scan-line fill. No clipping (every point lies inside the page), no device
// state, no trace. What is drawn is read from one traced redraw of the program, as grid
// points, so the floor draws exactly the calls that the program makes; their pixels come
// from a plain projection of the grid points (the same integer steps, rint for the map),
// or, for the drawing alone, are given.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace floor_drawing {

struct Point {
  int x = 0, y = 0;
};

struct Page {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  Page(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
  std::uint8_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
};

// Both end points included; the minor coordinate steps when the error term passes one half.
inline void Line(Page& page, Point a, Point b, std::uint8_t colour) {
  const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  const int sx = b.x < a.x ? -1 : 1, sy = b.y < a.y ? -1 : 1;
  int x = a.x, y = a.y;
  if (dx >= dy) {
    int error = dx;
    for (int i = 0; i <= dx; ++i, x += sx) {
      page.Row(y)[x] = colour;
      error += 2 * dy;
      if (error >= 2 * dx) error -= 2 * dx, y += sy;
    }
  } else {
    int error = dy;
    for (int i = 0; i <= dy; ++i, y += sy) {
      page.Row(y)[x] = colour;
      error += 2 * dx;
      if (error >= 2 * dy) error -= 2 * dy, x += sx;
    }
  }
}

// The interior by the even-odd rule, each edge counted on the rows [top, bottom), pixels
// whose centres lie between two crossings; then the outline over it.
inline void Polygon(Page& page, const Point* p, int n, std::uint8_t fill, std::uint8_t outline) {
  int top = p[0].y, bottom = p[0].y;
  for (int k = 1; k < n; ++k) top = std::min(top, p[k].y), bottom = std::max(bottom, p[k].y);
  std::array<double, 8> crossings{};
  for (int y = top; y < bottom; ++y) {
    int count = 0;
    for (int k = 0; k < n; ++k) {
      const Point a = p[k], b = p[k + 1 == n ? 0 : k + 1];
      if (y < std::min(a.y, b.y) || y >= std::max(a.y, b.y)) continue;
      const double x = a.x + static_cast<double>(y - a.y) * (b.x - a.x) / (b.y - a.y);
      int j = count++;
      for (; j > 0 && crossings[j - 1] > x; --j) crossings[j] = crossings[j - 1];
      crossings[j] = x;
    }
    for (int k = 0; k + 1 < count; k += 2) {
      const int left = static_cast<int>(std::ceil(crossings[k]));
      const int right = static_cast<int>(std::floor(crossings[k + 1]));
      if (left <= right) std::memset(page.Row(y) + left, fill, right - left + 1);
    }
  }
  for (int k = 0; k < n; ++k) Line(page, p[k], p[k + 1 == n ? 0 : k + 1], outline);
}

// A model point of the grid and the view that projects it: the integer projection along
// V onto H and U, then the screen window with x to the right and y upwards.
struct ModelPoint {
  int x = 0, y = 0, z = 0;
};

struct View {
  int vx = 0, vy = 0, vz = 0, v_length = 1;
  int hx = 0, hy = 0, hz = 0, h_length = 1;
  int ux = 0, uy = 0, uz = 0, u_length = 1;
  double offset_x = 0, scale_x = 0, offset_y = 0, scale_y = 0;
  int bottom_row = 0;              // the map's row of the lowest value
  int origin_x = 0, origin_y = 0;  // the viewport's corner on the page
};

inline Point Project(const View& v, ModelPoint p) {
  const int t = -(v.vx * p.x + v.vy * p.y + v.vz * p.z) / (v.v_length * v.v_length);
  const int x = p.x + t * v.vx, y = p.y + t * v.vy, z = p.z + t * v.vz;
  const int h = (v.hx * x + v.hy * y + v.hz * z) / v.h_length;
  const int u = (v.ux * x + v.uy * y + v.uz * z) / v.u_length;
  return {static_cast<int>(std::rint((h + v.offset_x) * v.scale_x)) + v.origin_x,
          v.bottom_row - static_cast<int>(std::rint((u + v.offset_y) * v.scale_y)) + v.origin_y};
}

struct FilledPolygon {
  std::uint8_t fill = 0, outline = 0;
  int count = 0;
  std::array<int, 4> corners{};  // grid point numbers
};

// One redraw as a display list of grid point numbers: the rectangle cleared first, then the
// polylines and the polygons in the order the program drew them.
struct Image {
  int clear_x1 = 0, clear_y1 = 0, clear_x2 = -1, clear_y2 = -1;
  std::uint8_t line_colour = 0;
  std::vector<std::vector<int>> polylines;
  std::vector<FilledPolygon> polygons;
  std::string error;  // what the floor cannot draw; empty when all of it can
};

// Reads the graphics trace of one redraw drawn in the viewport whose top-left corner is
// (origin_x, origin_y), clearing it to (x2, y2). `pixels` are the grid points' positions in
// the viewport as the program drew them; a traced position is taken as any grid point that
// lies there. Only solid thin lines, solid fills and polygons of up to four points are
// expected.
inline Image ImageFromTrace(const std::string& trace, int origin_x, int origin_y, int x2, int y2,
                            const std::vector<Point>& pixels) {
  Image image;
  image.clear_x1 = origin_x;
  image.clear_y1 = origin_y;
  image.clear_x2 = x2;
  image.clear_y2 = y2;
  std::map<std::pair<int, int>, int> number;
  for (int k = 0; k < static_cast<int>(pixels.size()); ++k)
    number.emplace(
        std::pair{pixels[static_cast<std::size_t>(k)].x, pixels[static_cast<std::size_t>(k)].y}, k);
  const auto read_point = [&](std::istringstream& in) {
    Point p;
    in >> p.x >> p.y;
    const auto found = number.find({p.x, p.y});
    if (found == number.end()) {
      image.error = "a position that is no grid point";
      return 0;
    }
    return found->second;
  };
  std::istringstream lines(trace);
  std::uint8_t colour = 15, fill = 15;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string name;
    in >> name;
    if (name == "ClearViewPort") continue;
    if (name == "SetColor") {
      int c = 0;
      in >> c;
      colour = static_cast<std::uint8_t>(c);
    } else if (name == "SetFillStyle") {
      int pattern = 0, c = 0;
      in >> pattern >> c;
      if (pattern != 1) image.error = "a patterned fill";
      fill = static_cast<std::uint8_t>(c);
    } else if (name == "MoveTo" || name == "LineTo") {
      if (name == "MoveTo" || image.polylines.empty()) image.polylines.emplace_back();
      image.polylines.back().push_back(read_point(in));
      image.line_colour = colour;
    } else if (name == "FillPoly") {
      FilledPolygon polygon{fill, colour, 0, {}};
      in >> polygon.count;
      if (polygon.count < 1 || polygon.count > 4) image.error = "a polygon of many points";
      polygon.count = std::clamp(polygon.count, 1, 4);
      for (int k = 0; k < polygon.count; ++k)
        polygon.corners[static_cast<std::size_t>(k)] = read_point(in);
      image.polygons.push_back(polygon);
    } else {
      image.error = "the call " + name;
    }
  }
  // A polyline of a lone point is a move that draws nothing.
  std::erase_if(image.polylines, [](const std::vector<int>& l) { return l.size() < 2; });
  return image;
}

// The image with the given page positions of the grid points.
inline void Draw(Page& page, const Image& image, const std::vector<Point>& at) {
  for (int y = image.clear_y1; y <= image.clear_y2; ++y) {
    std::memset(page.Row(y) + image.clear_x1, 0, image.clear_x2 - image.clear_x1 + 1);
  }
  for (const std::vector<int>& line : image.polylines) {
    for (std::size_t k = 1; k < line.size(); ++k) {
      Line(page, at[static_cast<std::size_t>(line[k - 1])], at[static_cast<std::size_t>(line[k])],
           image.line_colour);
    }
  }
  for (const FilledPolygon& polygon : image.polygons) {
    std::array<Point, 4> p;
    for (int k = 0; k < polygon.count; ++k)
      p[static_cast<std::size_t>(k)] =
          at[static_cast<std::size_t>(polygon.corners[static_cast<std::size_t>(k)])];
    Polygon(page, p.data(), polygon.count, polygon.fill, polygon.outline);
  }
}

// The image with the grid points projected first, into `at`.
inline void ProjectAndDraw(Page& page, const Image& image, const View& view,
                           const std::vector<ModelPoint>& points, std::vector<Point>& at) {
  for (std::size_t k = 0; k < points.size(); ++k) at[k] = Project(view, points[k]);
  Draw(page, image, at);
}

// ---- The strict floor ----
//
// The whole of a redraw done as plainly as it can be, from the grid to the pixels: each
// point projected with the axes' length as a constant, the painter's walk over the cells
// with the validity tests and the shading decision, lines walked with a pointer, and a fill
// with one division per edge. Only the nearest corner, one number for the whole redraw, is
// given.
namespace strict {

struct GridPoint {
  int x = 0, y = 0, z = 0;
  bool valid = false;
};

// The grid as count_x columns of count_y points, numbered along y within x.
struct Grid {
  int count_x = 0, count_y = 0;
  std::vector<GridPoint> points;
  const GridPoint& At(int i, int j) const {  // 0-based
    return points[static_cast<std::size_t>(i) * count_y + j];
  }
};

constexpr int Length = 75;

inline Point Project(const View& v, const GridPoint& p) {
  const int t = -(v.vx * p.x + v.vy * p.y + v.vz * p.z) / (Length * Length);
  const int x = p.x + t * v.vx, y = p.y + t * v.vy, z = p.z + t * v.vz;
  const int h = (v.hx * x + v.hy * y + v.hz * z) / Length;
  const int u = (v.ux * x + v.uy * y + v.uz * z) / Length;
  return {static_cast<int>(std::rint((h + v.offset_x) * v.scale_x)) + v.origin_x,
          v.bottom_row - static_cast<int>(std::rint((u + v.offset_y) * v.scale_y)) + v.origin_y};
}

inline void ProjectAll(const View& view, const Grid& grid, std::vector<Point>& at) {
  for (std::size_t k = 0; k < grid.points.size(); ++k) {
    if (grid.points[k].valid) at[k] = Project(view, grid.points[k]);
  }
}

// The same pixels as Line, the position kept as a pointer into the page.
inline void WalkedLine(Page& page, Point a, Point b, std::uint8_t colour) {
  const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  const std::ptrdiff_t step_x = b.x < a.x ? -1 : 1;
  const std::ptrdiff_t step_y = b.y < a.y ? -page.width : page.width;
  std::uint8_t* p = page.Row(a.y) + a.x;
  const int major = std::max(dx, dy), minor = std::min(dx, dy);
  const std::ptrdiff_t step_major = dx >= dy ? step_x : step_y;
  const std::ptrdiff_t step_minor = dx >= dy ? step_y : step_x;
  int error = major;
  for (int i = 0; i <= major; ++i, p += step_major) {
    *p = colour;
    error += 2 * minor;
    if (error >= 2 * major) error -= 2 * major, p += step_minor;
  }
}

// The pixels from p on, as few stores as they can be: a call to memset costs more than the
// stores for the few pixels of a cell's row, and overlapping stores of four or eight bytes
// cover any count up to 16. The raster has the same stores; the floor keeps its own copy so
// that nothing the program does can make the floor slower or faster.
inline void SetPixels(std::uint8_t* p, std::uint8_t value, int count) {
  if (count > 16) {
    std::memset(p, value, static_cast<std::size_t>(count));
  } else if (count >= 8) {
    const std::uint64_t eight = value * 0x0101010101010101u;
    std::memcpy(p, &eight, 8);
    std::memcpy(p + count - 8, &eight, 8);
  } else if (count >= 4) {
    const std::uint32_t four = value * 0x01010101u;
    std::memcpy(p, &four, 4);
    std::memcpy(p + count - 4, &four, 4);
  } else {
    p[0] = value, p[count / 2] = value, p[count - 1] = value;  // one to three
  }
}

// The fill of Polygon for a polygon of a few rows: each edge's crossing kept as a whole part
// and a remainder of its height, stepped a row at a time after one division, and each row
// asking each edge whether it cuts it.
inline void SteppedPolygonByRows(Page& page, const Point* p, int n, std::uint8_t fill) {
  struct Edge {
    int top, bottom, x, step, rest_step, height, rest;
  };
  std::array<Edge, 4> edges;
  int count = 0, top = p[0].y, bottom = p[0].y;
  for (int k = 0; k < n; ++k) {
    Point a = p[k], b = p[k + 1 == n ? 0 : k + 1];
    top = std::min(top, a.y), bottom = std::max(bottom, a.y);
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    const int dx = b.x - a.x, dy = b.y - a.y;
    int step = dx / dy, rest_step = dx % dy;
    if (rest_step < 0) rest_step += dy, --step;
    edges[static_cast<std::size_t>(count++)] = {a.y, b.y, a.x, step, rest_step, dy, 0};
  }
  for (int y = top; y < bottom; ++y) {
    std::array<const Edge*, 4> crossing;
    int crossings = 0;
    for (int k = 0; k < count; ++k) {
      Edge& e = edges[static_cast<std::size_t>(k)];
      if (y < e.top || y >= e.bottom) continue;
      const Edge* c = &e;
      int j = crossings++;
      // Ordered by x + rest / height, compared exactly.
      for (; j > 0; --j) {
        const Edge* d = crossing[static_cast<std::size_t>(j - 1)];
        if (d->x < c->x || (d->x == c->x && std::int64_t{d->rest} * c->height <=
                                                std::int64_t{c->rest} * d->height)) {
          break;
        }
        crossing[static_cast<std::size_t>(j)] = d;
      }
      crossing[static_cast<std::size_t>(j)] = c;
    }
    for (int k = 0; k + 1 < crossings; k += 2) {
      const Edge& l = *crossing[static_cast<std::size_t>(k)];
      const Edge& r = *crossing[static_cast<std::size_t>(k + 1)];
      const int left = l.x + (l.rest > 0 ? 1 : 0), right = r.x;
      if (left <= right) SetPixels(page.Row(y) + left, fill, right - left + 1);
    }
    for (int k = 0; k < count; ++k) {
      Edge& e = edges[static_cast<std::size_t>(k)];
      if (y < e.top || y >= e.bottom) continue;
      e.x += e.step;
      e.rest += e.rest_step;
      if (e.rest >= e.height) e.rest -= e.height, ++e.x;
    }
  }
}

// The fill of Polygon: the crossings as above, but each edge puts its crossings into the
// rows it cuts in one run of them, so that no row asks every edge whether it cuts it; then
// each row's crossings are ordered and filled between. Below a few rows asking is as
// quick. Then the outline.
inline void SteppedPolygon(Page& page, const Point* p, int n, std::uint8_t fill,
                           std::uint8_t outline) {
  struct Crossing {
    int x, rest, height;  // at x + rest / height
  };
  constexpr int FewRows = 8, MaxRows = 512;
  int top = p[0].y, bottom = p[0].y;
  for (int k = 1; k < n; ++k) top = std::min(top, p[k].y), bottom = std::max(bottom, p[k].y);
  const int rows = bottom - top;
  if (rows <= FewRows) {
    SteppedPolygonByRows(page, p, n, fill);
    for (int k = 0; k < n; ++k) WalkedLine(page, p[k], p[k + 1 == n ? 0 : k + 1], outline);
    return;
  }
  std::array<std::array<Crossing, 4>, MaxRows> crossings;
  std::array<int, MaxRows> counts;
  if (rows > MaxRows) return;  // no cell is so tall; the comparison of pages would tell
  std::fill_n(counts.begin(), rows, 0);
  for (int k = 0; k < n; ++k) {
    Point a = p[k], b = p[k + 1 == n ? 0 : k + 1];
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    const int dx = b.x - a.x, dy = b.y - a.y;
    int step = dx / dy, rest_step = dx % dy;
    if (rest_step < 0) rest_step += dy, --step;
    int x = a.x, rest = 0;
    for (int y = a.y - top; y < b.y - top; ++y) {
      crossings[static_cast<std::size_t>(y)][static_cast<std::size_t>(counts[y]++)] = {x, rest, dy};
      x += step;
      rest += rest_step;
      if (rest >= dy) rest -= dy, ++x;
    }
  }
  // Ordered by x + rest / height, compared exactly.
  const auto before = [](const Crossing& c, const Crossing& d) {
    return c.x < d.x ||
           (c.x == d.x && std::int64_t{c.rest} * d.height < std::int64_t{d.rest} * c.height);
  };
  for (int r = 0; r < rows; ++r) {
    Crossing* const c = crossings[static_cast<std::size_t>(r)].data();
    const int count = counts[static_cast<std::size_t>(r)];
    if (count == 2) {
      if (before(c[1], c[0])) std::swap(c[0], c[1]);
    } else {
      std::sort(c, c + count, before);
    }
    std::uint8_t* const row = page.Row(top + r);
    for (int k = 0; k + 1 < count; k += 2) {
      const int left = c[k].x + (c[k].rest > 0 ? 1 : 0), right = c[k + 1].x;
      if (left <= right) SetPixels(row + left, fill, right - left + 1);
    }
  }
  for (int k = 0; k < n; ++k) WalkedLine(page, p[k], p[k + 1 == n ? 0 : k + 1], outline);
}

inline void Clear(Page& page, const Image& image) {
  for (int y = image.clear_y1; y <= image.clear_y2; ++y) {
    std::memset(page.Row(y) + image.clear_x1, 0, image.clear_x2 - image.clear_x1 + 1);
  }
}

// The wire mesh: each line of the grid along y, then each along x, as polylines of its
// valid points; an invalid point ends one.
inline void WireMesh(Page& page, const Image& image, const View& view, const Grid& grid,
                     std::vector<Point>& at, std::uint8_t colour) {
  Clear(page, image);
  ProjectAll(view, grid, at);
  const auto walk = [&](int outer, int inner, bool along_y) {
    for (int a = 0; a < outer; ++a) {
      const Point* last = nullptr;
      for (int b = 0; b < inner; ++b) {
        const std::size_t k = along_y ? static_cast<std::size_t>(a) * grid.count_y + b
                                      : static_cast<std::size_t>(b) * grid.count_y + a;
        if (!grid.points[k].valid) {
          last = nullptr;
          continue;
        }
        if (last != nullptr) WalkedLine(page, *last, at[k], colour);
        last = &at[k];
      }
    }
  };
  walk(grid.count_x, grid.count_y, true);
  walk(grid.count_y, grid.count_x, false);
}

// The filled surface without its frame: the cells from the corner opposite the nearest
// (1 to 4: (-h, -h), (h, -h), (h, h), (-h, h)), each quadrilateral or pair of triangles
// shaded by the side of it that faces the viewer, dark (1) below, light (3) above, with
// outlines of 15. A cell with a missing corner is a triangle of the other three, shaded
// with corner 4 in place of the missing one when corner 4 is there.
inline void Filled(Page& page, const Image& image, const View& view, const Grid& grid,
                   std::vector<Point>& at, int near, bool triangles) {
  Clear(page, image);
  ProjectAll(view, grid, at);
  const bool i_down = near == 1 || near == 4, j_down = near == 1 || near == 2;
  const auto shade = [&](const GridPoint& a, const GridPoint& b, const GridPoint& c,
                         const GridPoint& d) -> std::uint8_t {
    // (a - b) x (c - d), turned upwards, against the view vector.
    const std::int64_t x1 = a.x - b.x, y1 = a.y - b.y, z1 = a.z - b.z;
    const std::int64_t x2 = c.x - d.x, y2 = c.y - d.y, z2 = c.z - d.z;
    std::int64_t nx = y1 * z2 - z1 * y2, ny = z1 * x2 - x1 * z2, nz = x1 * y2 - y1 * x2;
    if (nz < 0) nx = -nx, ny = -ny, nz = -nz;
    return view.vx * nx + view.vy * ny + view.vz * nz > 0 ? 1 : 3;
  };
  constexpr int di[4] = {0, 1, 1, 0}, dj[4] = {0, 0, 1, 1};
  for (int si = 0; si < grid.count_x - 1; ++si) {
    const int i = i_down ? grid.count_x - 2 - si : si;
    for (int sj = 0; sj < grid.count_y - 1; ++sj) {
      const int j = j_down ? grid.count_y - 2 - sj : sj;
      std::array<const GridPoint*, 4> r;
      std::array<Point, 4> p;
      int count = 0;
      for (int c = 0; c < 4; ++c) {
        const std::size_t k = static_cast<std::size_t>(i + di[c]) * grid.count_y + j + dj[c];
        r[static_cast<std::size_t>(c)] = &grid.points[k];
        if (grid.points[k].valid) p[static_cast<std::size_t>(count++)] = at[k];
      }
      if (count < 3) continue;
      if (count < 4 || triangles) {
        if (r[3]->valid) {
          for (int c = 0; c < 3; ++c) {
            if (!r[static_cast<std::size_t>(c)]->valid) r[static_cast<std::size_t>(c)] = r[3];
          }
        }
      }
      if (!triangles && count == 4) {
        const std::array<Point, 4> q{p[0], p[1], p[2], p[3]};
        SteppedPolygon(page, q.data(), 4, shade(*r[0], *r[2], *r[1], *r[3]), 15);
        continue;
      }
      const std::array<Point, 4> first{p[0], p[1], p[2], p[0]};
      SteppedPolygon(page, first.data(), 4, shade(*r[0], *r[1], *r[2], *r[1]), 15);
      if (triangles && count == 4) {
        const std::array<Point, 4> second{p[0], p[0], p[2], p[3]};
        SteppedPolygon(page, second.data(), 4, shade(*r[0], *r[3], *r[2], *r[3]), 15);
      }
    }
  }
}

}  // namespace strict

}  // namespace floor_drawing
