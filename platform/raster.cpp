// SPDX-License-Identifier: MIT
#include "platform/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace pc::raster {

namespace {

// Visits the pixels of the Bresenham line from `a` to `b` whose coordinate along the main
// axis lies inside [lo, hi] of the clip rectangle, calling plot(x, y, i) with i the step
// from `a`. Steps outside the clip range are skipped arithmetically rather than walked, so a
// line that mostly lies off the page costs no more than its visible part. The minor
// coordinate of step i is round-half-up(i * minor / major), which is what the classic
// incremental error term produces.
template <class Plot>
void WalkLine(Point a, Point b, const Rect& clip, Plot&& plot) {
  const std::int64_t dx = std::int64_t{b.x} - a.x;
  const std::int64_t dy = std::int64_t{b.y} - a.y;
  const int sx = dx < 0 ? -1 : 1;
  const int sy = dy < 0 ? -1 : 1;
  const std::int64_t adx = dx < 0 ? -dx : dx;
  const std::int64_t ady = dy < 0 ? -dy : dy;
  const bool x_major = adx >= ady;
  const std::int64_t major = x_major ? adx : ady;
  const std::int64_t minor = x_major ? ady : adx;
  if (major == 0) {
    plot(std::int64_t{a.x}, std::int64_t{a.y}, std::int64_t{0});
    return;
  }
  const std::int64_t m0 = x_major ? a.x : a.y;
  const int step = x_major ? sx : sy;
  const std::int64_t lo = x_major ? clip.x1 : clip.y1;
  const std::int64_t hi = x_major ? clip.x2 : clip.y2;
  std::int64_t first = step > 0 ? lo - m0 : m0 - hi;
  std::int64_t last = step > 0 ? hi - m0 : m0 - lo;
  first = std::max<std::int64_t>(first, 0);
  last = std::min(last, major);
  if (first > last) return;

  const std::int64_t two_major = 2 * major;
  const std::int64_t two_minor = 2 * minor;
  // Step 0 has the minor offset 0 and the error term one half; only a line that starts
  // before the clip range needs the division that jumps to its first visible step.
  std::int64_t q = 0;
  std::int64_t r = major;
  if (first > 0) {
    const __int128 start = static_cast<__int128>(two_minor) * first + major;
    q = static_cast<std::int64_t>(start / two_major);
    r = static_cast<std::int64_t>(start % two_major);
  }
  const int minor_step = x_major ? sy : sx;
  for (std::int64_t i = first; i <= last; ++i) {
    const std::int64_t along = m0 + step * i;
    const std::int64_t across = (x_major ? a.y : a.x) + minor_step * q;
    if (x_major) {
      plot(along, across, i);
    } else {
      plot(across, along, i);
    }
    r += two_minor;
    if (r >= two_major) {
      r -= two_major;
      ++q;
    }
  }
}

inline bool Inside(const Rect& clip, std::int64_t x, std::int64_t y) {
  return x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2;
}

inline std::uint8_t PatternColour(const FillStyle& fill, std::int64_t x, std::int64_t y) {
  const std::uint8_t bits = fill.pattern[static_cast<std::size_t>(y & 7)];
  return (bits & (0x80u >> (x & 7))) ? fill.colour : fill.background;
}

// One row of a fill, already known to be inside the page vertically.
void FillSpan(const Canvas& canvas, int y, std::int64_t xa, std::int64_t xb,
              const FillStyle& fill) {
  xa = std::max<std::int64_t>(xa, canvas.clip.x1);
  xb = std::min<std::int64_t>(xb, canvas.clip.x2);
  if (xa > xb) return;
  std::uint8_t* row = canvas.pixels + static_cast<std::size_t>(y) * canvas.width;
  const std::uint8_t bits = fill.pattern[static_cast<std::size_t>(y & 7)];
  if (bits == 0xFF || bits == 0x00) {
    std::memset(row + xa, bits ? fill.colour : fill.background,
                static_cast<std::size_t>(xb - xa + 1));
    return;
  }
  for (std::int64_t x = xa; x <= xb; ++x) {
    row[x] = (bits & (0x80u >> (x & 7))) ? fill.colour : fill.background;
  }
}

// memset for the few pixels of a cell's row, where the call would cost more than the
// stores: overlapping stores of four or eight bytes cover any count up to 16.
[[gnu::always_inline]] inline void SetBytes(std::uint8_t* p, std::uint8_t value, int count) {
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

// One row of a fill known to lie inside the clip rectangle: FillSpan without the clipping.
[[gnu::always_inline]] inline void FillInsideSpan(const Canvas& canvas, int y, int xa, int xb,
                                                  const FillStyle& fill) {
  std::uint8_t* row = canvas.pixels + static_cast<std::ptrdiff_t>(y) * canvas.width;
  const std::uint8_t bits = fill.pattern[static_cast<std::size_t>(y & 7)];
  if (bits == 0xFF || bits == 0x00) {
    SetBytes(row + xa, bits ? fill.colour : fill.background, xb - xa + 1);
    return;
  }
  for (int x = xa; x <= xb; ++x) {
    row[x] = (bits & (0x80u >> (x & 7))) ? fill.colour : fill.background;
  }
}

// The steps of a line inside the page from the pixel p, calling plot(p) at each step whose
// bit of the style pattern is set, the pattern's bit 15 at the first step. A whole period
// of the pattern at a time, with the bit of each of its steps known, then the steps left. A
// straight line (Straight: minor 0) has no error term to keep.
template <bool Straight, class Pattern, class Plot>
[[gnu::always_inline]] inline void WalkStyled(std::uint8_t* p, int major, int minor,
                                              std::ptrdiff_t major_step, std::ptrdiff_t minor_step,
                                              Pattern pattern, Plot plot) {
  int error = major;
  // The minor step is taken without a branch: on a slanted line it comes at steps that
  // no predictor learns, and a missed guess costs more than the step. The compiler is told
  // that it comes as often as not, so that it selects rather than branches, and the step is
  // tested on the error term as it stands, so that the test and both new values are formed
  // side by side.
  const auto step = [&] {
    p += major_step;
    if constexpr (!Straight) {
      const bool carry = __builtin_expect_with_probability(error >= 2 * (major - minor), 1, 0.5);
      error += carry ? 2 * (minor - major) : 2 * minor;
      p += carry ? minor_step : 0;
    }
  };
  int i = 0;
  for (; i + 15 <= major; i += 16) {
#pragma GCC unroll 16
    for (int k = 0; k < 16; ++k) {
      if (pattern & (0x8000u >> k)) plot(p);
      step();
    }
  }
  for (; i <= major; ++i) {
    if (pattern & (0x8000u >> (i & 15))) plot(p);
    step();
  }
}

// A patterned or thick line inside the page in the style pattern `pattern`.
template <class Pattern>
[[gnu::always_inline]] inline void DrawStyledInside(std::uint8_t* p, int major, int minor,
                                                    std::ptrdiff_t major_step,
                                                    std::ptrdiff_t minor_step,
                                                    std::ptrdiff_t across, std::uint8_t colour,
                                                    bool thick, Pattern pattern) {
  const auto walk = [&](auto plot) {
    if (minor == 0) {
      WalkStyled<true>(p, major, minor, major_step, minor_step, pattern, plot);
    } else {
      WalkStyled<false>(p, major, minor, major_step, minor_step, pattern, plot);
    }
  };
  if (!thick) {
    walk([colour](std::uint8_t* q) { *q = colour; });
  } else if (across == 1) {
    const std::uint16_t two = static_cast<std::uint16_t>(colour * 0x0101u);
    walk([colour, two](std::uint8_t* q) { std::memcpy(q - 1, &two, 2), q[1] = colour; });
  } else {
    walk([colour, across](std::uint8_t* q) {
      q[-across] = colour, q[0] = colour, q[across] = colour;
    });
  }
}

// The dashed style's pattern, the bounding frame's: a walk of its own, with the pattern's
// bits known and no step testing one.
constexpr std::uint16_t DashedPattern = 0xF8F8;

// A patterned or thick line inside the page: the frame's dashed thick edges. A thick line's
// side pixels lie `across` from its own, beside it (1) or above and below it; each case has
// its own walk, so that the pixels beside one another are stored at once.
[[gnu::noinline]] void DrawStyledInsideLine(std::uint8_t* p, int major, int minor,
                                            std::ptrdiff_t major_step, std::ptrdiff_t minor_step,
                                            std::ptrdiff_t across, std::uint8_t colour,
                                            LineStyle style) {
  if (style.pattern == DashedPattern) {
    DrawStyledInside(p, major, minor, major_step, minor_step, across, colour, style.thick,
                     std::integral_constant<std::uint16_t, DashedPattern>{});
  } else {
    DrawStyledInside(p, major, minor, major_step, minor_step, across, colour, style.thick,
                     style.pattern);
  }
}

// The line of WalkLine for a line known to lie inside the page with every pixel it sets,
// side pixels of a thick line included: the same steps, walked with a pointer and no test.
// Inlined into its callers: the edges of a surface's cells are a few pixels long, and a
// call would cost about as much as the walk.
// The points are taken relative to `origin`, the pixel of (0, 0) in a page `width` wide.
[[gnu::always_inline]] inline void DrawInsideLine(std::uint8_t* origin, std::ptrdiff_t width,
                                                  Point a, Point b, std::uint8_t colour,
                                                  LineStyle style) {
  const int dx = b.x - a.x, dy = b.y - a.y;
  const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const std::ptrdiff_t sx = dx < 0 ? -1 : 1;
  const std::ptrdiff_t sy = dy < 0 ? -width : width;
  const bool x_major = adx >= ady;
  const int major = x_major ? adx : ady, minor = x_major ? ady : adx;
  const std::ptrdiff_t major_step = x_major ? sx : sy, minor_step = x_major ? sy : sx;
  const std::ptrdiff_t across = x_major ? width : 1;  // to a thick line's side pixels
  std::uint8_t* p = origin + static_cast<std::ptrdiff_t>(a.y) * width + a.x;
  if (style.pattern == 0xFFFF && !style.thick) {  // the mesh and the outlines: the common case
    int error = major;
    for (int i = 0; i <= major; ++i, p += major_step) {
      *p = colour;
      const bool carry = __builtin_expect_with_probability(error >= 2 * (major - minor), 1, 0.5);
      error += carry ? 2 * (minor - major) : 2 * minor;
      p += carry ? minor_step : 0;
    }
    return;
  }
  DrawStyledInsideLine(p, major, minor, major_step, minor_step, across, colour, style);
}

// The clip rectangle is convex: a line whose end points lie inside it lies inside all
// along, and a thick one too when its end points keep one pixel from the border.
Rect UntestedArea(const Rect& clip, LineStyle style) {
  const int margin = style.thick ? 1 : 0;
  return {clip.x1 + margin, clip.y1 + margin, clip.x2 - margin, clip.y2 - margin};
}

// Whether every point lies inside `area`, without a branch a point: a point on either side
// of the area lies farther from its first column (row), counted without sign, than the
// area is wide (high).
bool AllInside(const Rect& area, const Point* points, int count) {
  if (area.Empty()) return false;
  const unsigned x1 = static_cast<unsigned>(area.x1), y1 = static_cast<unsigned>(area.y1);
  const unsigned width = static_cast<unsigned>(area.x2) - x1;
  const unsigned height = static_cast<unsigned>(area.y2) - y1;
  bool outside = false;
  for (int i = 0; i < count; ++i) {
    outside |= (static_cast<unsigned>(points[i].x) - x1 > width) |
               (static_cast<unsigned>(points[i].y) - y1 > height);
  }
  return !outside;
}

}  // namespace

void PlotPixel(const Canvas& canvas, int x, int y, std::uint8_t colour) {
  if (!Inside(canvas.clip, x, y)) return;
  canvas.pixels[static_cast<std::size_t>(y) * canvas.width + x] = colour;
}

void DrawLine(const Canvas& canvas, Point from, Point to, std::uint8_t colour, LineStyle style) {
  if (canvas.clip.Empty()) return;
  const Rect& clip = canvas.clip;
  const Rect inner = UntestedArea(clip, style);
  if (inner.Contains(from.x, from.y) && inner.Contains(to.x, to.y)) {
    DrawInsideLine(canvas.pixels, canvas.width, from, to, colour, style);
    return;
  }
  auto set = [&](std::int64_t x, std::int64_t y) {
    if (Inside(clip, x, y)) canvas.pixels[y * canvas.width + x] = colour;
  };
  const std::int64_t dx = std::int64_t{to.x} - from.x;
  const std::int64_t dy = std::int64_t{to.y} - from.y;
  const bool x_major = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  // The clip range along the main axis stays exact for thick lines: the extra pixels lie
  // across it.
  WalkLine(from, to, clip, [&](std::int64_t x, std::int64_t y, std::int64_t i) {
    if (!(style.pattern & (0x8000u >> (i & 15)))) return;
    if (!style.thick) {
      set(x, y);
    } else if (x_major) {
      set(x, y - 1), set(x, y), set(x, y + 1);
    } else {
      set(x - 1, y), set(x, y), set(x + 1, y);
    }
  });
}

void DrawPolyline(const Canvas& canvas, const Point* points, int count, std::uint8_t colour,
                  LineStyle style) {
  if (count < 2 || canvas.clip.Empty()) return;
  if (DrawInsidePolyline(canvas, {0, 0}, points, count, colour, style)) return;
  for (int i = 1; i < count; ++i) DrawLine(canvas, points[i - 1], points[i], colour, style);
}

bool DrawInsidePolyline(const Canvas& canvas, Point origin, const Point* points, int count,
                        std::uint8_t colour, LineStyle style) {
  if (count < 2 || canvas.clip.Empty()) return count < 2;
  // The area in the points' own coordinates; the origin lies on the page, so moving the
  // area by it stays far inside an int.
  const Rect inner = UntestedArea(canvas.clip, style);
  const Rect area{inner.x1 - origin.x, inner.y1 - origin.y, inner.x2 - origin.x,
                  inner.y2 - origin.y};
  if (!AllInside(area, points, count)) return false;
  std::uint8_t* const at_origin =
      canvas.pixels + static_cast<std::ptrdiff_t>(origin.y) * canvas.width + origin.x;
  for (int i = 1; i < count; ++i) {
    DrawInsideLine(at_origin, canvas.width, points[i - 1], points[i], colour, style);
  }
  return true;
}

void FillRect(const Canvas& canvas, Rect rect, const FillStyle& fill) {
  const int y1 = std::max(rect.y1, canvas.clip.y1);
  const int y2 = std::min(rect.y2, canvas.clip.y2);
  for (int y = y1; y <= y2; ++y) FillSpan(canvas, y, rect.x1, rect.x2, fill);
}

namespace {

// A polygon's edges that cut rows, each counted on [top, bottom) so that a vertex shared by
// two edges is counted once; a horizontal edge cuts none. Returns how many edges it stored,
// and in `bounds` the rectangle around the points. The order of the edges is of no
// consequence: a row's crossings are sorted.
[[gnu::always_inline]] inline int CollectEdges(const Point* points, int count,
                                               PolygonScratch::Edge* edges, Rect& bounds) {
  int edge_count = 0;
  bounds = {points[0].x, points[0].y, points[0].x, points[0].y};
  Point p = points[count - 1];  // the closing edge first
  for (int i = 0; i < count; ++i) {
    const Point q = points[i];
    bounds.x1 = std::min(bounds.x1, q.x), bounds.x2 = std::max(bounds.x2, q.x);
    bounds.y1 = std::min(bounds.y1, q.y), bounds.y2 = std::max(bounds.y2, q.y);
    if (p.y != q.y) {
      edges[edge_count++] = {std::min(p.y, q.y),
                             std::max(p.y, q.y),
                             p.y,
                             static_cast<double>(p.x),
                             static_cast<double>(std::int64_t{q.x} - p.x),
                             static_cast<double>(std::int64_t{q.y} - p.y)};
    }
    p = q;
  }
  return edge_count;
}

// The crossing of row y with an edge that cuts it.
[[gnu::always_inline]] inline double Crossing(const PolygonScratch::Edge& e, int y) {
  return e.x0 + static_cast<double>(std::int64_t{y} - e.y0) * e.dx / e.dy;
}

// The pixels of row y whose centres lie between alternate crossings of the row, sorted
// left to right, passed to span(y, left, right).
template <class Span>
[[gnu::always_inline]] inline void SpansBetween(const double* found, int found_count, int y,
                                                int width, Span&& span) {
  for (int k = 0; k + 1 < found_count; k += 2) {
    // Held just beyond the page, a crossing keeps which of the page's pixels lie between
    // it and the next, and fits an int, where truncating and correcting by one is what
    // ceil and floor give.
    const double beyond = width + 1.0;
    const double a = std::clamp(found[k], -2.0, beyond);
    const double b = std::clamp(found[k + 1], -2.0, beyond);
    const int a_whole = static_cast<int>(a), b_whole = static_cast<int>(b);
    const int left = a_whole + (a > a_whole ? 1 : 0);
    const int right = b_whole - (b < b_whole ? 1 : 0);
    if (left <= right) span(y, left, right);
  }
}

// The interior by the even-odd rule, row by row from ymin to ymax. A row has at most one
// crossing an edge, so `found` needs room for edge_count of them.
template <class Span>
[[gnu::always_inline]] inline void ScanRows(const PolygonScratch::Edge* edges, int edge_count,
                                            int ymin, int ymax, double* found, int width,
                                            Span&& span) {
  for (int y = ymin; y <= ymax; ++y) {
    int found_count = 0;
    for (int i = 0; i < edge_count; ++i) {
      const PolygonScratch::Edge& e = edges[i];
      if (y < e.top || y >= e.bottom) continue;
      // A handful of crossings: sorted as they come, by insertion.
      const double c = Crossing(e, y);
      int j = found_count++;
      for (; j > 0 && found[j - 1] > c; --j) found[j] = found[j - 1];
      found[j] = c;
    }
    SpansBetween(found, found_count, y, width, span);
  }
}

// The polygons of a surface's cells and triangles have this many points at most; their
// edges and crossings stay on the stack.
constexpr int FewPoints = 8;
// ScanEdgesStepped pays for its table of crossings from about this many rows on; below,
// asking each edge in each row is as quick. Above FewRows the table would be large for the
// stack.
constexpr int TallRows = 8;
constexpr int FewRows = 48;

// The crossings of an edge of a polygon whose points all lie inside the page, in whole
// numbers: kept as x + rest / height, stepped a row at a time after one division, where
// Crossing divides for every row. Inside the page the crossings of the two are the same: where a
// crossing is a whole number both give it exactly, and elsewhere it lies at least 1 / height from
// one, far beyond the rounding of a double; two crossings that differ differ by at least 1 /
// (height * height'), so they are ordered alike too.
struct SteppedEdge {
  int top, bottom;  // the rows it cuts: [top, bottom)
  int x, rest, height, step, rest_step;

  // The edge from a to b, which must not be horizontal.
  static SteppedEdge Between(Point a, Point b) {
    if (a.y > b.y) std::swap(a, b);
    const int dx = b.x - a.x, height = b.y - a.y;
    int step = dx / height, rest_step = dx % height;
    if (rest_step < 0) rest_step += height, --step;  // the rest stays in [0, height)
    return {a.y, b.y, a.x, 0, height, step, rest_step};
  }
  void Step() {
    x += step;
    rest += rest_step;
    if (rest >= height) rest -= height, ++x;
  }
};

struct SteppedCrossing {
  int x, rest, height;  // at x + rest / height
};

// Whether crossing c lies left of crossing d, compared exactly (edges and crossings alike).
template <class C, class D>
[[gnu::always_inline]] inline bool CrossesBefore(const C& c, const D& d) {
  return c.x < d.x ||
         (c.x == d.x && std::int64_t{c.rest} * d.height < std::int64_t{d.rest} * c.height);
}

// The span of row y from the first pixel right of crossing l, or on it, to the last left of
// crossing r, or on it.
template <class C, class Span>
[[gnu::always_inline]] inline void SteppedSpan(int y, const C& l, const C& r, Span&& span) {
  const int left = l.x + (l.rest > 0 ? 1 : 0), right = r.x;
  if (left <= right) span(y, left, right);
}

// The spans of row y between alternate crossings, once they are ordered.
template <class Span>
[[gnu::always_inline]] inline void SteppedSpans(SteppedCrossing* found, int found_count, int y,
                                                Span&& span) {
  const auto before = [](const SteppedCrossing& c, const SteppedCrossing& d) {
    return CrossesBefore(c, d);
  };
  if (found_count == 2) {
    if (before(found[1], found[0])) std::swap(found[0], found[1]);
  } else {
    std::sort(found, found + found_count, before);
  }
  for (int k = 0; k + 1 < found_count; k += 2) SteppedSpan(y, found[k], found[k + 1], span);
}

// The edges of a polygon that cut rows, for the scans.
[[gnu::always_inline]] inline int SteppedEdges(const Point* points, int count, SteppedEdge* edges) {
  int edge_count = 0;
  Point previous = points[count - 1];
  for (int i = 0; i < count; ++i) {
    if (previous.y != points[i].y) edges[edge_count++] = SteppedEdge::Between(previous, points[i]);
    previous = points[i];
  }
  return edge_count;
}

// ScanRows in whole numbers for a polygon of at most FewPoints points inside the page, with
// the crossings of SteppedEdge: each row asks each edge whether it cuts it and orders the
// edges that do by where they cross, then those edges step on to the next row. For a cell
// of a few rows this costs less than the table of ScanEdgesStepped, and no row divides.
// MostPoints is the most that `count` can be.
template <int MostPoints = FewPoints, class Span>
[[gnu::always_inline]] inline void ScanRowsStepped(const Point* points, int count, int ymin,
                                                   int ymax, Span&& span) {
  std::array<SteppedEdge, MostPoints> edges;
  const int edge_count = SteppedEdges(points, count, edges.data());
  for (int y = ymin; y < ymax; ++y) {  // the last row is no edge's
    std::array<const SteppedEdge*, MostPoints> found;
    int found_count = 0;
    for (int i = 0; i < edge_count; ++i) {
      const SteppedEdge& e = edges[static_cast<std::size_t>(i)];
      if (y < e.top || y >= e.bottom) continue;
      // Ordered by x + rest / height, compared exactly; by insertion, as they come.
      int j = found_count++;
      for (; j > 0; --j) {
        const SteppedEdge& d = *found[static_cast<std::size_t>(j - 1)];
        if (!CrossesBefore(e, d)) break;
        found[static_cast<std::size_t>(j)] = &d;
      }
      found[static_cast<std::size_t>(j)] = &e;
    }
    for (int k = 0; k + 1 < found_count; k += 2) {
      SteppedSpan(y, *found[static_cast<std::size_t>(k)], *found[static_cast<std::size_t>(k + 1)],
                  span);
    }
    for (int i = 0; i < edge_count; ++i) {
      SteppedEdge& e = edges[static_cast<std::size_t>(i)];
      if (y >= e.top && y < e.bottom) e.Step();
    }
  }
}

// The rows of a polygon by its edges, in whole numbers: each edge puts its crossings into the
// rows it cuts, and each row is ordered once, instead of every row asking every edge.
template <class Span>
[[gnu::always_inline]] inline void ScanEdgesStepped(const Point* points, int count, int ymin,
                                                    int ymax, Span&& span) {
  std::array<SteppedEdge, FewPoints> edges;
  const int edge_count = SteppedEdges(points, count, edges.data());
  std::array<std::array<SteppedCrossing, FewPoints>, FewRows> crossings;
  std::array<int, FewRows> counts;
  const int rows = ymax - ymin;
  std::fill_n(counts.begin(), rows, 0);
  for (int i = 0; i < edge_count; ++i) {
    SteppedEdge& e = edges[static_cast<std::size_t>(i)];
    for (int row = e.top - ymin; row < e.bottom - ymin; ++row, e.Step()) {
      crossings[static_cast<std::size_t>(row)][static_cast<std::size_t>(counts[row]++)] = {
          e.x, e.rest, e.height};
    }
  }
  for (int row = 0; row < rows; ++row) {
    SteppedSpans(crossings[static_cast<std::size_t>(row)].data(),
                 counts[static_cast<std::size_t>(row)], ymin + row, span);
  }
}

// The fill of FillOutlinedPolygon's polygons inside the page that are taller than TallRows,
// kept out of line: the table of ScanEdgesStepped would make every cell's call set up its
// stack, and its registers crowd those of the few rows' fill.
[[gnu::noinline]] void FillTallInside(const Canvas& canvas, const Point* path, int count,
                                      Rect bounds, const FillStyle& fill) {
  const auto fill_span = [&](int y, int left, int right) {
    FillInsideSpan(canvas, y, left, right, fill);
  };
  if (bounds.y2 - bounds.y1 <= FewRows) {
    ScanEdgesStepped(path, count, bounds.y1, bounds.y2, fill_span);
    return;
  }
  std::array<PolygonScratch::Edge, FewPoints> edges;
  std::array<double, FewPoints> found;
  const int edge_count = CollectEdges(path, count, edges.data(), bounds);
  ScanRows(edges.data(), edge_count, bounds.y1, bounds.y2, found.data(), canvas.width, fill_span);
}

}  // namespace

void FillPolygon(const Canvas& canvas, const Point* points, int count, const FillStyle& fill,
                 PolygonScratch& scratch, bool boundary) {
  if (count <= 0 || points == nullptr || canvas.clip.Empty()) return;
  // The edges and the crossings of a row: a few on the stack, longer lists in the caller's
  // space.
  std::array<PolygonScratch::Edge, FewPoints> few_edges;
  std::array<double, FewPoints> few_crossings;
  const bool few = count <= FewPoints;
  if (!few) {
    scratch.edges.resize(static_cast<std::size_t>(count));
    scratch.crossings.resize(static_cast<std::size_t>(count));
  }
  PolygonScratch::Edge* const edges = few ? few_edges.data() : scratch.edges.data();
  double* const found = few ? few_crossings.data() : scratch.crossings.data();
  Rect bounds;
  const int edge_count = CollectEdges(points, count, edges, bounds);
  const int ymin = std::max(bounds.y1, canvas.clip.y1);
  const int ymax = std::min(bounds.y2, canvas.clip.y2);
  ScanRows(edges, edge_count, ymin, ymax, found, canvas.width,
           [&](int y, int left, int right) { FillSpan(canvas, y, left, right, fill); });

  // Boundary: the edges' own pixels, so that the fill reaches under every outline pixel.
  if (!boundary) return;
  const Rect& clip = canvas.clip;
  for (int i = 0; i < count; ++i) {
    WalkLine(points[i], points[i + 1 == count ? 0 : i + 1], clip,
             [&](std::int64_t x, std::int64_t y, std::int64_t) {
               if (Inside(clip, x, y))
                 canvas.pixels[y * canvas.width + x] = PatternColour(fill, x, y);
             });
  }
}

void FillOutlinedPolygon(const Canvas& canvas, const Point* path, int count, const FillStyle& fill,
                         std::uint8_t colour, LineStyle style, PolygonScratch& scratch) {
  if (count <= 0 || path == nullptr || canvas.clip.Empty()) return;
  // A solid outline, thin or thick, sets every pixel of the edges itself.
  const bool solid = style.pattern == 0xFFFF;
  if (solid && count <= FewPoints) {
    Rect bounds{path[0].x, path[0].y, path[0].x, path[0].y};
    for (int i = 1; i < count; ++i) {
      bounds.x1 = std::min(bounds.x1, path[i].x), bounds.x2 = std::max(bounds.x2, path[i].x);
      bounds.y1 = std::min(bounds.y1, path[i].y), bounds.y2 = std::max(bounds.y2, path[i].y);
    }
    const Rect inner = UntestedArea(canvas.clip, style);
    if (inner.Contains(bounds.x1, bounds.y1) && inner.Contains(bounds.x2, bounds.y2)) {
      // Every crossing lies between two of the points, so every span is inside the clip
      // rectangle, and so is every pixel of the outline.
      const auto fill_span = [&](int y, int left, int right) {
        FillInsideSpan(canvas, y, left, right, fill);
      };
      if (bounds.y2 - bounds.y1 <= TallRows) {
        ScanRowsStepped(path, count, bounds.y1, bounds.y2, fill_span);
      } else {
        FillTallInside(canvas, path, count, bounds, fill);
      }
      for (int i = 0; i < count; ++i) {
        DrawInsideLine(canvas.pixels, canvas.width, path[i], path[i + 1], colour, style);
      }
      return;
    }
  }
  FillPolygon(canvas, path, count, fill, scratch, !solid);
  DrawPolyline(canvas, path, count + 1, colour, style);
}

bool FillInsidePolygons(const Canvas& canvas, Point origin, const StyledPolygon* polygons,
                        int count, const FillPattern* patterns, int pattern_count, int colours,
                        std::uint8_t background, std::uint8_t colour, LineStyle style) {
  if (count <= 0 || polygons == nullptr || style.pattern != 0xFFFF) return false;
  // One test for the row, as AllInside makes it: all four points of every polygon, those
  // past its count too, which can only send a row that would have needed no clipping to
  // the caller's drawing, never the other way round.
  const Rect inner = UntestedArea(canvas.clip, style);
  if (inner.Empty()) return false;
  const unsigned x1 = static_cast<unsigned>(inner.x1 - origin.x);
  const unsigned y1 = static_cast<unsigned>(inner.y1 - origin.y);
  const unsigned width = static_cast<unsigned>(inner.x2 - inner.x1);
  const unsigned height = static_cast<unsigned>(inner.y2 - inner.y1);
  bool outside = false;
  for (int k = 0; k < count; ++k) {
    const StyledPolygon& polygon = polygons[k];
    outside |= (static_cast<unsigned>(polygon.pattern) >= static_cast<unsigned>(pattern_count)) |
               (static_cast<unsigned>(polygon.colour) >= static_cast<unsigned>(colours));
    for (const Point& p : polygon.points) {
      outside |=
          (static_cast<unsigned>(p.x) - x1 > width) | (static_cast<unsigned>(p.y) - y1 > height);
    }
  }
  if (outside) return false;

  const std::ptrdiff_t page_width = canvas.width;
  std::uint8_t* const at_origin =
      canvas.pixels + static_cast<std::ptrdiff_t>(origin.y) * page_width + origin.x;
  // The fill of the polygon before, kept while the next has the same one.
  int pattern = -1, fill_colour = -1;
  FillStyle fill;
  bool plain = false;  // every row of the pattern all set bits or all clear ones
  std::uint8_t plain_value = 0;
  for (int k = 0; k < count; ++k) {
    const StyledPolygon& polygon = polygons[k];
    const int n = std::min(polygon.count, 4);
    if (n <= 0) continue;
    if (polygon.pattern != pattern || polygon.colour != fill_colour) {
      pattern = polygon.pattern, fill_colour = polygon.colour;
      fill = {patterns[pattern], static_cast<std::uint8_t>(fill_colour), background};
      std::uint64_t rows = 0;
      std::memcpy(&rows, fill.pattern.data(), sizeof rows);
      plain = rows == 0 || rows == ~std::uint64_t{0};
      plain_value = rows == 0 ? background : fill.colour;
    }
    const Point* const points = polygon.points.data();
    int top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < n; ++i)
      top = std::min(top, points[i].y), bottom = std::max(bottom, points[i].y);
    if (bottom - top > TallRows) {
      // The few tall polygons are moved onto the page for the fill of FillOutlinedPolygon.
      std::array<Point, 4> path;
      Rect bounds{0, top + origin.y, 0, bottom + origin.y};
      for (int i = 0; i < n; ++i) path[i] = {points[i].x + origin.x, points[i].y + origin.y};
      FillTallInside(canvas, path.data(), n, bounds, fill);
    } else if (plain) {
      ScanRowsStepped<4>(points, n, top, bottom, [&](int y, int left, int right) {
        SetBytes(at_origin + y * page_width + left, plain_value, right - left + 1);
      });
    } else {
      // In page coordinates, so that the pattern stays aligned to the page.
      ScanRowsStepped<4>(points, n, top, bottom, [&](int y, int left, int right) {
        FillInsideSpan(canvas, y + origin.y, left + origin.x, right + origin.x, fill);
      });
    }
    for (int i = 0; i < n; ++i) {
      DrawInsideLine(at_origin, page_width, points[i], points[i + 1 == n ? 0 : i + 1], colour,
                     style);
    }
  }
  return true;
}

void DrawGlyph(const Canvas& canvas, int x, int y, const std::uint8_t* glyph_rows, int rows,
               std::uint8_t colour) {
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t bits = glyph_rows[r];
    if (bits == 0) continue;
    const std::int64_t py = std::int64_t{y} + r;
    for (int c = 0; c < 8; ++c) {
      if (!(bits & (0x80u >> c))) continue;
      const std::int64_t px = std::int64_t{x} + c;
      if (Inside(canvas.clip, px, py)) canvas.pixels[py * canvas.width + px] = colour;
    }
  }
}

}  // namespace pc::raster
