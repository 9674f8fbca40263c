// SPDX-License-Identifier: MIT
#include "platform/graphics.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/font8x8.h"
#include "platform/graphics_trace.h"
#include "platform/host.h"

namespace pc {

namespace {

// The predefined line styles, indexed by style number; UserBitLn takes the caller's pattern.
constexpr std::uint16_t LinePatterns[] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

// The predefined fill patterns, indexed by pattern number, one byte a row, bit 7 leftmost.
constexpr raster::FillPattern FillPatterns[] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EmptyFill: all background
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SolidFill
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // LineFill: horizontal bands
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // LtSlashFill: thin /
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},  // SlashFill: thick /
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},  // BkSlashFill: thick backslash
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // LtBkSlashFill: thin backslash
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // HatchFill: square grid
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHatchFill: diagonal grid
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // InterleaveFill
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // WideDotFill: one pixel in eight
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CloseDotFill: one pixel in four
};
// The tables are indexed with numbers checked only against the constants, so both must grow
// together. UserBitLn has no entry and must stay the number just past the line table.
static_assert(std::size(FillPatterns) == CloseDotFill + 1);
static_assert(std::size(LinePatterns) == UserBitLn);

// Colour numbers are four bits; a larger number keeps its low bits, as on the adapter.
constexpr int Colours = 16;
constexpr std::uint8_t ColourNumber(int colour) {
  return static_cast<std::uint8_t>(colour & (Colours - 1));
}

// The background is pixel value 0: the background colour is a palette matter, and pages
// hold colour numbers, not palette entries.
constexpr std::uint8_t BackgroundPixel = 0;

// Null means the number has no driver file; LoadDriver turns that into an error before it looks at
// the disk.
const char* DriverFileName(int driver) {
  switch (driver) {
    case EgaVgaDriver:
      return "egavga.bgi";
    case HerculesDriver:
      return "herc.bgi";
    default:
      return nullptr;
  }
}

int AdapterDriver(Adapter adapter) {
  return adapter == Adapter::Hercules ? HerculesDriver : EgaVgaDriver;
}

// A DOS directory as the program passes it ("bgi\\", "" for the current directory).
std::filesystem::path DriverDirectory(std::string_view dos_path) {
  std::string path{dos_path};
  // Where the backslash is an ordinary file name character, the path would otherwise not be split
  // into folders; "bgi\\" becomes "bgi/".
  for (char& c : path)
    if (c == '\\') c = '/';
  return std::filesystem::path(path);
}

}  // namespace

// The size must be known before ResetState, which derives the viewport from it. GetMaxX and
// GetMaxY therefore answer before any mode is entered, with 719 and 347 for Hercules.
GraphicsDevice::GraphicsDevice(Adapter adapter) : adapter_(adapter) {
  if (adapter_ == Adapter::Hercules) {
    width_ = 720;
    height_ = 348;
  }
  ResetState();
}

// The state every mode starts in, and the device before any mode: the first page active and
// on view, the whole page as the clipping viewport, white solid thin lines, solid white
// fills, the current position at the origin.
void GraphicsDevice::ResetState() {
  state_ = State{};
  state_.viewport = {0, 0, width_ - 1, height_ - 1};
}

void GraphicsDevice::DetectGraph(int& driver, int& mode) const {
  driver = AdapterDriver(adapter_);
  // InitGraph still looks this number up among the modes read from the file, and reports
  // grInvalidMode if it is not there.
  mode = adapter_ == Adapter::Hercules ? 0 : 2;
}

// Changes nothing in the device, so InitGraph can try several directories and keep the present
// mode if all fail. The modes are filled in only when the result is grOk.
GraphicsDevice::DriverLoad GraphicsDevice::LoadDriver(const std::filesystem::path& dir,
                                                      int driver) const {
  DriverLoad load;
  const char* name = DriverFileName(driver);
  if (name == nullptr) {
    load.result = driver < 0 ? grNotDetected : grInvalidDriver;
    return load;
  }
  const std::filesystem::path file = dir / name;
  std::error_code ec;
  // The overload with an error code answers false for a path that cannot be examined, where the
  // other would throw.
  if (!std::filesystem::is_regular_file(file, ec)) {
    load.result = grFileNotFound;
    return load;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    load.result = grFileNotFound;
    return load;
  }
  // Read one byte past the limit so that an oversized file is seen as invalid.
  std::string text(driver_file::MaxFileSize + 1, '\0');
  // A file shorter than the buffer puts the stream in a failed state, which is expected; gcount
  // gives the bytes that arrived.
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  const auto record = driver_file::Parse(text);
  // The number inside the file must match the one asked for, so a renamed driver file is refused,
  // as is one for the other adapter.
  if (!record || record->driver != driver || driver != AdapterDriver(adapter_)) {
    load.result = grInvalidDriver;
    return load;
  }
  load.modes = record->modes;
  return load;
}

// The pointer leads into modes_ and is good until InitGraph or CloseGraph changes that list.
// EnterMode leaves the list alone, so SetGraphMode may pass the record straight on.
const ModeRecord* GraphicsDevice::FindMode(int mode) const {
  for (const ModeRecord& info : modes_)
    if (info.mode == mode) return &info;
  return nullptr;
}

// Works on copies and writes driver and mode back only on success. After a failure the caller's
// variables, the loaded driver and the pages are as before.
void GraphicsDevice::InitGraph(int& driver, int& mode, std::string_view path) {
  if (trace_) TraceCallWithText(*trace_, "InitGraph", {driver, mode}, path);
  int want_driver = driver;
  int want_mode = mode;
  // Detection replaces the mode too, so a mode passed along with DetectDriver is ignored.
  if (want_driver == DetectDriver) DetectGraph(want_driver, want_mode);

  DriverLoad load = LoadDriver(DriverDirectory(path), want_driver);
  // An installed program started from another folder still finds the drivers beside it.
  if (path.empty()) {
    for (const std::filesystem::path& dir : fallback_dirs_) {
      if (load.result == grOk) break;
      if (dir.empty()) continue;
      DriverLoad fallback = LoadDriver(dir, want_driver);
      // A failed fallback is discarded, so the error reported is the one from the program's own
      // directory.
      if (fallback.result == grOk) load = std::move(fallback);
    }
  }
  if (load.result != grOk) {
    result_ = load.result;
    return;
  }
  const ModeRecord* info = nullptr;
  for (const ModeRecord& m : load.modes)
    if (m.mode == want_mode) info = &m;
  if (info == nullptr) {
    result_ = grInvalidMode;
    return;
  }
  // A copy does not depend on which vector owns the records after the move below.
  const ModeRecord chosen = *info;
  modes_ = std::move(load.modes);
  driver_ = want_driver;
  driver = want_driver;
  mode = want_mode;
  EnterMode(chosen);
  result_ = grOk;
}

// A caller that needs the value twice must keep it, as a second call returns grOk. The number
// traced is the value returned, not an argument.
int GraphicsDevice::GraphResult() {
  const int result = result_;
  if (trace_) TraceCall(*trace_, "GraphResult", {result});
  result_ = grOk;
  return result;
}

// The size must be in place before the pages are allocated and the viewport is reset. The listener
// is told last, when the new page can already be read.
void GraphicsDevice::EnterMode(const ModeRecord& info) {
  mode_ = info.mode;
  width_ = info.width;
  height_ = info.height;
  const std::size_t size = static_cast<std::size_t>(width_) * height_;
  pages_.resize(static_cast<std::size_t>(info.pages));
  // Pages kept from the previous mode still have their old size and pixels after the resize;
  // assign replaces both.
  for (auto& page : pages_) page.assign(size, BackgroundPixel);
  ResetState();
  graphics_shown_ = true;
  ShowChanged();
}

// Drawing operations raise generation_ without coming here, so the listener hears of mode and page
// switches but has to compare Generation to notice new pixels.
void GraphicsDevice::ShowChanged() {
  ++generation_;
  if (host_) host_->DisplayChanged();
}

void GraphicsDevice::SetGraphMode(int mode) {
  if (trace_) TraceCall(*trace_, "SetGraphMode", {mode});
  // The driver survives RestoreCrtMode, so this call can bring graphics back after it. Success
  // leaves result_ alone, and an earlier error stays readable.
  if (driver_ == 0) {
    result_ = grNoInitGraph;
    return;
  }
  const ModeRecord* info = FindMode(mode);
  if (info == nullptr) {
    result_ = grInvalidMode;
    return;
  }
  EnterMode(*info);
}

void GraphicsDevice::RestoreCrtMode() {
  if (trace_) TraceCall(*trace_, "RestoreCrtMode", {});
  // Pages and drawing state remain, so drawing calls still write to the pages while text is shown.
  graphics_shown_ = false;
  ShowChanged();
}

void GraphicsDevice::CloseGraph() {
  if (trace_) TraceCall(*trace_, "CloseGraph", {});
  graphics_shown_ = false;
  driver_ = 0;
  modes_.clear();
  pages_.clear();
  pages_.shrink_to_fit();
  state_.active_page = state_.visual_page = 0;
  ShowChanged();
}

void GraphicsDevice::SetActivePage(int page) {
  if (trace_) TraceCall(*trace_, "SetActivePage", {page});
  if (page >= 0 && page < static_cast<int>(pages_.size())) state_.active_page = page;
}

void GraphicsDevice::SetVisualPage(int page) {
  if (trace_) TraceCall(*trace_, "SetVisualPage", {page});
  if (page < 0 || page >= static_cast<int>(pages_.size())) return;
  state_.visual_page = page;
  ShowChanged();
}

void GraphicsDevice::SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  if (trace_) TraceCall(*trace_, "SetViewPort", {x1, y1, x2, y2, clip ? 1 : 0});
  if (x1 < 0 || y1 < 0 || x2 >= width_ || y2 >= height_ || x1 > x2 || y1 > y2) return;
  state_.viewport = {x1, y1, x2, y2};
  state_.clip = clip;
  state_.position = {};
}

void GraphicsDevice::ClearViewPort() {
  if (trace_) TraceCall(*trace_, "ClearViewPort", {});
  state_.position = {};
  if (!HasPage()) return;
  raster::Canvas canvas = ActiveCanvas();
  canvas.clip = state_.viewport;
  raster::FillStyle blank;
  blank.pattern = FillPatterns[EmptyFill];
  blank.background = BackgroundPixel;
  raster::FillRect(canvas, canvas.clip, blank);
  ++generation_;
}

void GraphicsDevice::SetBkColor(int colour) {
  if (trace_) TraceCall(*trace_, "SetBkColor", {colour});
  state_.bk_colour = ColourNumber(colour);
}

void GraphicsDevice::SetColor(int colour) {
  if (trace_) TraceCall(*trace_, "SetColor", {colour});
  state_.colour = ColourNumber(colour);
}

void GraphicsDevice::SetLineStyle(int style, unsigned pattern, int thickness) {
  if (trace_) TraceCall(*trace_, "SetLineStyle", {style, pattern, thickness});
  if (style < SolidLn || style > UserBitLn) return;
  if (thickness != NormWidth && thickness != ThickWidth) return;
  state_.line_style = style;
  state_.line_pattern = style == UserBitLn ? (pattern & 0xFFFFu) : LinePatterns[style];
  state_.thickness = thickness;
}

void GraphicsDevice::SetFillStyle(int pattern, int colour) {
  if (trace_) TraceCall(*trace_, "SetFillStyle", {pattern, colour});
  if (pattern < EmptyFill || pattern > CloseDotFill) return;
  state_.fill_pattern = pattern;
  state_.fill_colour = ColourNumber(colour);
}

raster::Canvas GraphicsDevice::ActiveCanvas() {
  raster::Canvas canvas;
  canvas.pixels = pages_[static_cast<std::size_t>(state_.active_page)].data();
  canvas.width = width_;
  canvas.height = height_;
  canvas.clip = state_.clip ? state_.viewport : raster::Rect{0, 0, width_ - 1, height_ - 1};
  return canvas;
}

raster::FillStyle GraphicsDevice::CurrentFill() const {
  raster::FillStyle fill;
  fill.pattern = FillPatterns[state_.fill_pattern];
  fill.colour = static_cast<std::uint8_t>(state_.fill_colour);
  fill.background = BackgroundPixel;
  return fill;
}

raster::LineStyle GraphicsDevice::CurrentLine() const {
  return {static_cast<std::uint16_t>(state_.line_pattern), state_.thickness == ThickWidth};
}

void GraphicsDevice::FillPoly(int count, const PointType* points) {
  if (trace_) TraceFillPoly(*trace_, count, points);
  if (count <= 0 || points == nullptr || !HasPage()) return;
  // A cell's few points stay on the stack.
  std::array<raster::Point, 9> few;
  if (count + 1 > static_cast<int>(few.size())) {
    poly_points_.resize(static_cast<std::size_t>(count) + 1);
  }
  raster::Point* const path =
      count + 1 > static_cast<int>(few.size()) ? poly_points_.data() : few.data();
  ClosedPath(count, points, path);
  raster::FillOutlinedPolygon(ActiveCanvas(), path, count, CurrentFill(),
                              static_cast<std::uint8_t>(state_.colour), CurrentLine(),
                              poly_scratch_);
  ++generation_;
}

void GraphicsDevice::FillPolygons(int count, const StyledPolygon* polygons) {
  if (count <= 0 || polygons == nullptr) return;
  const auto points_of = [](const StyledPolygon& p) { return std::min(p.count, 4); };
  if (trace_ || !HasPage()) {
    for (int k = 0; k < count; ++k) {
      SetFillStyle(polygons[k].pattern, polygons[k].colour);
      FillPoly(points_of(polygons[k]), polygons[k].points.data());
    }
    return;
  }
  // Untraced, the state that the calls would read each time is read once, and the fill
  // style is set only when a polygon asks for another one.
  const raster::Canvas canvas = ActiveCanvas();
  const raster::LineStyle outline = CurrentLine();
  const std::uint8_t colour = static_cast<std::uint8_t>(state_.colour);
  // A row of a surface's cells inside the viewport, known patterns and colours without high
  // bits, is drawn in one call from the caller's points; the fill style is then the last
  // polygon's, as the calls one by one would leave it.
  if (raster::FillInsidePolygons(canvas, {state_.viewport.x1, state_.viewport.y1}, polygons, count,
                                 FillPatterns, static_cast<int>(std::size(FillPatterns)), Colours,
                                 BackgroundPixel, colour, outline)) {
    SetFillStyle(polygons[count - 1].pattern, polygons[count - 1].colour);
    ++generation_;
    return;
  }
  raster::FillStyle fill = CurrentFill();
  for (int k = 0; k < count; ++k) {
    const StyledPolygon& polygon = polygons[k];
    if (polygon.pattern != state_.fill_pattern ||
        ColourNumber(polygon.colour) != state_.fill_colour) {
      SetFillStyle(polygon.pattern, polygon.colour);
      fill = CurrentFill();
    }
    const int points = points_of(polygon);
    if (points <= 0) continue;
    std::array<raster::Point, 5> path;
    ClosedPath(points, polygon.points.data(), path.data());
    raster::FillOutlinedPolygon(canvas, path.data(), points, fill, colour, outline, poly_scratch_);
    ++generation_;
  }
}

void GraphicsDevice::Bar(int x1, int y1, int x2, int y2) {
  if (trace_) TraceCall(*trace_, "Bar", {x1, y1, x2, y2});
  if (!HasPage()) return;
  // Sorting lets the corners come in either order: Bar(9, 2, 3, 7) runs from (3, 2) to (9, 7).
  const raster::Point a = Absolute(std::min(x1, x2), std::min(y1, y2));
  const raster::Point b = Absolute(std::max(x1, x2), std::max(y1, y2));
  raster::FillRect(ActiveCanvas(), {a.x, a.y, b.x, b.y}, CurrentFill());
  ++generation_;
}

void GraphicsDevice::MoveTo(int x, int y) {
  if (trace_) TraceCall(*trace_, "MoveTo", {x, y});
  state_.position = {x, y};
}

void GraphicsDevice::DrawLineRelative(int x1, int y1, int x2, int y2) {
  if (!HasPage()) return;
  raster::DrawLine(ActiveCanvas(), Absolute(x1, y1), Absolute(x2, y2),
                   static_cast<std::uint8_t>(state_.colour), CurrentLine());
  ++generation_;
}

void GraphicsDevice::LineTo(int x, int y) {
  if (trace_) TraceCall(*trace_, "LineTo", {x, y});
  DrawLineRelative(state_.position.x, state_.position.y, x, y);
  state_.position = {x, y};
}

void GraphicsDevice::Line(int x1, int y1, int x2, int y2) {
  if (trace_) TraceCall(*trace_, "Line", {x1, y1, x2, y2});
  DrawLineRelative(x1, y1, x2, y2);
}

void GraphicsDevice::DrawPolyline(int count, const PointType* points) {
  if (count <= 0 || points == nullptr) return;
  if (trace_) {
    TraceCall(*trace_, "MoveTo", {points[0].x, points[0].y});
    for (int i = 1; i < count; ++i) TraceCall(*trace_, "LineTo", {points[i].x, points[i].y});
  }
  state_.position = points[count - 1];
  if (count < 2 || !HasPage()) return;
  const raster::Canvas canvas = ActiveCanvas();
  const std::uint8_t colour = static_cast<std::uint8_t>(state_.colour);
  const raster::LineStyle line = CurrentLine();
  // A path inside the viewport, as a drawing's paths are, is drawn from the caller's points;
  // only one that needs clipping is moved onto the page point by point.
  if (!raster::DrawInsidePolyline(canvas, {state_.viewport.x1, state_.viewport.y1}, points, count,
                                  colour, line)) {
    poly_points_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) poly_points_[i] = Absolute(points[i].x, points[i].y);
    raster::DrawPolyline(canvas, poly_points_.data(), count, colour, line);
  }
  ++generation_;
}

void GraphicsDevice::DrawText(int x, int y, std::string_view text) {
  if (!HasPage() || text.empty()) return;
  const raster::Canvas canvas = ActiveCanvas();
  raster::Point at = Absolute(x, y);
  for (const char ch : text) {
    const Glyph8& glyph = Glyph8x8(static_cast<unsigned char>(ch));
    raster::DrawGlyph(canvas, at.x, at.y, glyph.data(), 8,
                      static_cast<std::uint8_t>(state_.colour));
    at.x += 8;
  }
  ++generation_;
}

void GraphicsDevice::OutTextXY(int x, int y, std::string_view text) {
  if (trace_) TraceCallWithText(*trace_, "OutTextXY", {x, y}, text);
  DrawText(x, y, text);
}

void GraphicsDevice::OutText(std::string_view text) {
  if (trace_) TraceCallWithText(*trace_, "OutText", {}, text);
  DrawText(state_.position.x, state_.position.y, text);
  // Held like every far-off position: text at the far right must not wrap the position
  // round to the far left.
  const long long advanced =
      static_cast<long long>(state_.position.x) + 8 * static_cast<long long>(text.size());
  state_.position.x = static_cast<int>(std::clamp<long long>(
      advanced, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void GraphicsDevice::PutPixel(int x, int y, int colour) {
  if (trace_) TraceCall(*trace_, "PutPixel", {x, y, colour});
  if (!HasPage()) return;
  const raster::Point p = Absolute(x, y);
  raster::PlotPixel(ActiveCanvas(), p.x, p.y, ColourNumber(colour));
  ++generation_;
}

int GraphicsDevice::GetPixel(int x, int y) const {
  if (!HasPage()) return 0;
  const long long ax = static_cast<long long>(state_.viewport.x1) + x;
  const long long ay = static_cast<long long>(state_.viewport.y1) + y;
  if (ax < 0 || ay < 0 || ax >= width_ || ay >= height_) return 0;
  return pages_[static_cast<std::size_t>(state_.active_page)]
               [static_cast<std::size_t>(ay) * width_ + static_cast<std::size_t>(ax)];
}

// Entering a mode or closing graphics can make the pointer stale, so fetch it again after either.
const std::uint8_t* GraphicsDevice::PagePixels(int page) const {
  if (page < 0 || page >= static_cast<int>(pages_.size())) return nullptr;
  return pages_[static_cast<std::size_t>(page)].data();
}

}  // namespace pc
