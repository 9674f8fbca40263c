// SPDX-License-Identifier: MIT
// Pixel drawing on one page of colour numbers: lines (thin or three pixels wide, with a
// 16-bit style pattern), pattern-filled spans, rectangles and polygons, and glyphs. Every
// routine takes absolute page coordinates and clips to the canvas's clip rectangle, which
// the graphics device sets to the viewport (clipping on) or to the whole page; this is the
// only place where clipping happens.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pc::raster {

struct Point {
  int x = 0;
  int y = 0;
};

// Inclusive corners.
struct Rect {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  constexpr bool Empty() const { return x1 > x2 || y1 > y2; }
  constexpr bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// A page and the rectangle inside it that drawing may touch. The clip rectangle must lie
// inside the page.
struct Canvas {
  std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  Rect clip;
};

// An 8 x 8 fill pattern, one byte a row, bit 7 the leftmost pixel. Patterns are aligned to
// absolute page coordinates, so neighbouring fills line up.
using FillPattern = std::array<std::uint8_t, 8>;

struct FillStyle {
  FillPattern pattern{};
  std::uint8_t colour = 15;     // for set bits
  std::uint8_t background = 0;  // for clear bits
};

struct LineStyle {
  std::uint16_t pattern = 0xFFFF;  // bit 15 at the first pixel, one bit per pixel
  bool thick = false;              // three pixels across the line's main direction
};

void PlotPixel(const Canvas& canvas, int x, int y, std::uint8_t colour);

// Bresenham from (x1, y1) to (x2, y2), both end points included; the style pattern starts
// anew at (x1, y1).
void DrawLine(const Canvas& canvas, Point from, Point to, std::uint8_t colour, LineStyle style);

// DrawLine from each point to the next, with the same pixels; the clip test is made once
// for the whole path when it lies inside.
void DrawPolyline(const Canvas& canvas, const Point* points, int count, std::uint8_t colour,
                  LineStyle style);

// DrawPolyline of the points moved by `origin`, straight from the caller's points, for a
// path that lies inside the clip rectangle once moved: then it draws and returns true.
// Otherwise it draws nothing and returns false, and the caller moves the points itself.
bool DrawInsidePolyline(const Canvas& canvas, Point origin, const Point* points, int count,
                        std::uint8_t colour, LineStyle style);

// Fills the rectangle (clipped) with the fill style.
void FillRect(const Canvas& canvas, Rect rect, const FillStyle& fill);

// Working space of FillPolygon, kept by the caller so that filling does not allocate once
// it has grown.
struct PolygonScratch {
  struct Edge {
    int top, bottom;  // the rows it cuts: [top, bottom)
    int y0;           // its first point's row
    double x0, dx, dy;
  };
  std::vector<Edge> edges;
  std::vector<double> crossings;
};

// Fills the polygon's interior (even-odd rule) together with the pixels of its edges, so an
// outline drawn over it in any line style leaves no gaps. Any point list works, degenerate
// ones included. Without `boundary` the edges' pixels are left alone: a solid outline drawn
// next sets every one of them, and colouring them first would be wasted.
void FillPolygon(const Canvas& canvas, const Point* points, int count, const FillStyle& fill,
                 PolygonScratch& scratch, bool boundary = true);

// FillPolygon and then the closed outline in `colour` and `style` over it, with the pixels
// of those two calls. `path` holds count + 1 points, the first once more at the end. A
// small polygon whose points lie where its outline needs no clipping is filled and outlined
// without a clip test.
void FillOutlinedPolygon(const Canvas& canvas, const Point* path, int count, const FillStyle& fill,
                         std::uint8_t colour, LineStyle style, PolygonScratch& scratch);

// A polygon of up to four points and its fill: the number of its pattern in a table of
// patterns that the caller keeps, and the colour of the pattern's set bits. The graphics
// device takes a surface's cells in this form (its own StyledPolygon), so that a row of them
// reaches the raster without being copied.
struct StyledPolygon {
  int pattern = 1;  // the device's solid fill
  int colour = 15;
  int count = 0;  // of the points below; a larger count is taken as 4
  std::array<Point, 4> points{};
};

// FillOutlinedPolygon of each of `count` polygons in turn, their points moved by `origin`,
// each filled in patterns[pattern] with its colour for the set bits and `background` for
// the clear ones, and outlined in `colour` and `style`, with the pixels of those calls; a
// polygon of no points draws nothing. It does so, and returns true, only for a row that
// needs no clipping: every point, once moved, inside the clip rectangle with its outline,
// every pattern number below `pattern_count`, every colour below `colours`, and a solid
// outline. Otherwise it draws nothing and returns false, and the caller draws the polygons
// itself. The clip rectangle is tested once for the whole row.
bool FillInsidePolygons(const Canvas& canvas, Point origin, const StyledPolygon* polygons,
                        int count, const FillPattern* patterns, int pattern_count, int colours,
                        std::uint8_t background, std::uint8_t colour, LineStyle style);

// Draws the set bits of an 8-pixel-wide glyph of `rows` rows (bit 7 leftmost) with its
// top-left corner at (x, y); clear bits leave the page untouched.
void DrawGlyph(const Canvas& canvas, int x, int y, const std::uint8_t* glyph_rows, int rows,
               std::uint8_t colour);

}  // namespace pc::raster
