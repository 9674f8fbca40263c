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

}  // namespace floor_drawing
