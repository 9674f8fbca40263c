// SPDX-License-Identifier: MIT
// The graphics device: an adapter with loadable driver files, two pages of colour-index
// pixels, a clipped viewport and the drawing state, with the classic operations. Every
// drawing is done here, once, for every front end; a front end only shows the visual page.
//
// Coordinates passed to drawing operations are relative to the viewport's top-left corner;
// with clipping on, nothing is drawn outside the viewport. Colours are 0..15.
//
// When a trace stream is set, every operation the program calls writes one line to it
// (name and arguments as passed, see docs/platform.md); reads (GetPixel, GetColor,
// GetMaxX, GetMaxY, GetGraphMode, DetectGraph) are not traced.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adapter.h"
#include "platform/drivers/driver_format.h"
#include "platform/raster.h"

namespace pc {

// Driver numbers and results as the program sees them.
inline constexpr int DetectDriver = 0;
inline constexpr int EgaVgaDriver = 9;
inline constexpr int HerculesDriver = 7;
inline constexpr int grOk = 0, grNoInitGraph = -1, grNotDetected = -2, grFileNotFound = -3,
                     grInvalidDriver = -4, grInvalidMode = -10;

// Line styles, thickness and fill patterns.
inline constexpr int SolidLn = 0, DottedLn = 1, CenterLn = 2, DashedLn = 3, UserBitLn = 4;
inline constexpr int NormWidth = 1, ThickWidth = 3;
inline constexpr int EmptyFill = 0, SolidFill = 1, LineFill = 2, LtSlashFill = 3, SlashFill = 4,
                     BkSlashFill = 5, LtBkSlashFill = 6, HatchFill = 7, XHatchFill = 8,
                     InterleaveFill = 9, WideDotFill = 10, CloseDotFill = 11;

// A point of the device is a point of its raster, so that a path reaches the raster
// without being copied.
using PointType = raster::Point;

// A polygon of up to four points and the fill style (pattern number and colour) it is
// filled in; the raster's, so that a row of them reaches it without being copied.
using StyledPolygon = raster::StyledPolygon;
static_assert(StyledPolygon{}.pattern == SolidFill);

// One mode of a driver, as the driver file describes it.
using ModeRecord = driver_file::ModeRecord;

class GraphicsDevice {
 public:
  explicit GraphicsDevice(Adapter adapter);

  void SetTrace(std::ostream* trace) { trace_ = trace; }
  // Where InitGraph looks, in this order, when the program's own tries have failed (see
  // InitGraph).
  void SetFallbackDriverDirs(std::vector<std::filesystem::path> dirs) {
    fallback_dirs_ = std::move(dirs);
  }
  void SetFallbackDriverDir(std::filesystem::path dir) { SetFallbackDriverDirs({std::move(dir)}); }
  // Called after every mode switch and visual page change (for the front end).
  void SetDisplayListener(class Host* host) { host_ = host; }

  // Detection: the adapter's driver number and its highest mode.
  void DetectGraph(int& driver, int& mode) const;
  // Loads the driver file for `driver` ("egavga.bgi" for 9, "herc.bgi" for 7) from
  // `path` (a DOS-style directory, "bgi\\" meaning the subfolder bgi, "" the current
  // directory) and enters `mode`. A missing or invalid file, or a driver that does not fit
  // the adapter, sets a negative GraphResult and leaves the text mode. When the empty path
  // fails, the fallback directories are tried as well.
  void InitGraph(int& driver, int& mode, std::string_view path);
  int GraphResult();            // the last result, then reset to grOk
  void SetGraphMode(int mode);  // clears the pages, resets viewport, colours, styles, position
  int GetGraphMode() const { return mode_; }
  // The driver InitGraph loaded (EgaVgaDriver or HerculesDriver), 0 before and after.
  int GetDriver() const { return driver_; }
  void RestoreCrtMode();  // back to text mode; the driver stays loaded
  void CloseGraph();      // back to text mode and the driver released

  int GetMaxX() const { return width_ - 1; }
  int GetMaxY() const { return height_ - 1; }

  void SetActivePage(int page);
  void SetVisualPage(int page);
  void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
  void ClearViewPort();  // viewport filled with the background colour; position (0, 0)
  void SetBkColor(int colour);
  void SetColor(int colour);
  int GetColor() const { return state_.colour; }
  int GetBkColor() const { return state_.bk_colour; }
  void SetLineStyle(int style, unsigned pattern, int thickness);
  void SetFillStyle(int pattern, int colour);

  // Fills the polygon's interior with the fill style and draws its closed outline in the
  // drawing colour and line style.
  void FillPoly(int count, const PointType* points);
  // SetFillStyle(pattern, colour) and FillPoly(count, points) for each polygon in turn, with
  // the same pixels, the same fill style afterwards and the same trace lines as those calls;
  // the drawing state is taken once for all of them. A count below 1 does nothing.
  void FillPolygons(int count, const StyledPolygon* polygons);
  void Bar(int x1, int y1, int x2, int y2);  // filled with the fill style, no outline
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Line(int x1, int y1, int x2, int y2);
  // MoveTo the first point and LineTo each of the others, with the same pixels, the same
  // current position afterwards and the same trace lines as those calls; the drawing state
  // is taken once for the whole path. A count below 1 does nothing.
  void DrawPolyline(int count, const PointType* points);
  // Text in the 8 x 8 font, top-left at the position; OutText advances x by 8 a character.
  void OutTextXY(int x, int y, std::string_view text);
  void OutText(std::string_view text);
  void PutPixel(int x, int y, int colour);
  int GetPixel(int x, int y) const;  // from the active page

  // For front ends and snapshots.
  Adapter GetAdapter() const { return adapter_; }
  bool GraphicsShown() const { return graphics_shown_; }
  int VisualPage() const { return state_.visual_page; }
  int ActivePage() const { return state_.active_page; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Width() x Height() colour numbers, row by row; nullptr for a page the mode lacks.
  const std::uint8_t* PagePixels(int page) const;
  std::uint64_t Generation() const { return generation_; }  // counts every change

 private:
  struct DriverLoad {
    int result = grOk;
    std::vector<ModeRecord> modes;
  };
  DriverLoad LoadDriver(const std::filesystem::path& dir, int driver) const;
  const ModeRecord* FindMode(int mode) const;
  void EnterMode(const ModeRecord& info);
  void ResetState();
  void ShowChanged();  // what is shown changed: count it and tell the front end
  bool HasPage() const { return !pages_.empty(); }
  raster::Canvas ActiveCanvas();
  raster::FillStyle CurrentFill() const;
  raster::LineStyle CurrentLine() const;
  // Far-off coordinates are held to a range where the arithmetic of the raster code cannot
  // overflow; such a point lies off every page either way. The viewport's corner lies on
  // the page, so the limits moved by it stay far inside an int.
  raster::Point Absolute(int x, int y) const {
    constexpr int Limit = 1 << 29;
    const int left = state_.viewport.x1, top = state_.viewport.y1;
    return {std::clamp(x, -Limit - left, Limit - left) + left,
            std::clamp(y, -Limit - top, Limit - top) + top};
  }
  // The points on the page in `path`, and the first once more to close the outline.
  void ClosedPath(int count, const PointType* points, raster::Point* path) const {
    for (int i = 0; i < count; ++i) path[i] = Absolute(points[i].x, points[i].y);
    path[count] = path[0];
  }
  void DrawLineRelative(int x1, int y1, int x2, int y2);
  void DrawText(int x, int y, std::string_view text);

  Adapter adapter_;
  std::ostream* trace_ = nullptr;
  std::vector<std::filesystem::path> fallback_dirs_;
  class Host* host_ = nullptr;
  int result_ = grOk;
  int driver_ = 0;                 // the loaded driver's number, 0 when none is loaded
  std::vector<ModeRecord> modes_;  // of the loaded driver
  int mode_ = 0;
  bool graphics_shown_ = false;
  int width_ = 640, height_ = 350;
  std::vector<std::vector<std::uint8_t>> pages_;
  // The drawing state, one record: every mode starts from a fresh one with the whole page
  // as its viewport (ResetState).
  struct State {
    raster::Rect viewport;  // absolute, inside the page
    bool clip = true;
    int active_page = 0, visual_page = 0;
    int colour = 15, bk_colour = 0;
    int line_style = SolidLn;
    unsigned line_pattern = 0xFFFF;
    int thickness = NormWidth;
    int fill_pattern = SolidFill, fill_colour = 15;
    PointType position;  // the current position, relative to the viewport
  };
  State state_;
  std::uint64_t generation_ = 0;
  // Scratch space of FillPoly, kept so that filling does not allocate once warmed up.
  std::vector<raster::Point> poly_points_;
  raster::PolygonScratch poly_scratch_;
};

}  // namespace pc
