// The floor that the redraw benchmarks are measured against: the same lines and polygons
// drawn as plainly as they can be, into a bare byte page, with a minimal Bresenham line and
// a minimal scan-line fill. No clipping (every point lies inside the page), no device
// state, no trace, no projection: the pixel positions are taken from one traced redraw of
// the program, so the floor draws exactly the calls that the program makes.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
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

struct FilledPolygon {
  std::uint8_t fill = 0, outline = 0;
  int count = 0;
  std::array<Point, 4> points;
};

// One redraw as a display list in absolute page coordinates: the rectangle cleared first,
// then the polylines and the polygons in the order the program drew them.
struct Image {
  int clear_x1 = 0, clear_y1 = 0, clear_x2 = -1, clear_y2 = -1;
  std::uint8_t line_colour = 0;
  std::vector<std::vector<Point>> polylines;
  std::vector<FilledPolygon> polygons;
  std::string error;  // what the floor cannot draw; empty when all of it can
};

// Reads the graphics trace of one redraw drawn in the viewport whose top-left corner is
// (origin_x, origin_y) and whose clearing covers the given rectangle. Only solid thin lines,
// solid fills and polygons of up to four points are expected.
inline Image ImageFromTrace(const std::string& trace, int origin_x, int origin_y, int x2, int y2) {
  Image image;
  image.clear_x1 = origin_x;
  image.clear_y1 = origin_y;
  image.clear_x2 = x2;
  image.clear_y2 = y2;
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
      Point p;
      in >> p.x >> p.y;
      p = {p.x + origin_x, p.y + origin_y};
      if (name == "MoveTo" || image.polylines.empty()) image.polylines.emplace_back();
      image.polylines.back().push_back(p);
      image.line_colour = colour;
    } else if (name == "FillPoly") {
      FilledPolygon polygon{fill, colour, 0, {}};
      in >> polygon.count;
      if (polygon.count < 1 || polygon.count > 4) image.error = "a polygon of many points";
      polygon.count = std::clamp(polygon.count, 1, 4);
      for (int k = 0; k < polygon.count; ++k) {
        Point& p = polygon.points[static_cast<std::size_t>(k)];
        in >> p.x >> p.y;
        p = {p.x + origin_x, p.y + origin_y};
      }
      image.polygons.push_back(polygon);
    } else {
      image.error = "the call " + name;
    }
  }
  // A polyline of a lone point is a move that draws nothing.
  std::erase_if(image.polylines, [](const std::vector<Point>& l) { return l.size() < 2; });
  return image;
}

inline void Draw(Page& page, const Image& image) {
  for (int y = image.clear_y1; y <= image.clear_y2; ++y) {
    std::memset(page.Row(y) + image.clear_x1, 0, image.clear_x2 - image.clear_x1 + 1);
  }
  for (const std::vector<Point>& line : image.polylines) {
    for (std::size_t k = 1; k < line.size(); ++k) {
      Line(page, line[k - 1], line[k], image.line_colour);
    }
  }
  for (const FilledPolygon& polygon : image.polygons) {
    Polygon(page, polygon.points.data(), polygon.count, polygon.fill, polygon.outline);
  }
}

}  // namespace floor_drawing
