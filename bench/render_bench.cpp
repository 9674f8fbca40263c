// SPDX-License-Identifier: MIT
// One redraw of the largest grid as the graph screen does it, in each drawing mode, and a
// print of the screen to the print file. Beside them, each redraw side by side with the
// floor of bench/drawing_floor.h, for grids of 10 x 10, 30 x 30 and 60 x 60 cells.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/drawing_floor.h"

#include "model/graph_driver.h"
#include "model/surface_grid.h"
#include "model/view_axes.h"
#include "platform/graphics.h"
#include "platform/headless/snapshot.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "render/filled_surface.h"
#include "render/frame.h"
#include "render/printing.h"
#include "render/projection.h"
#include "render/wire_mesh.h"

namespace {

namespace fs = std::filesystem;

class QuietHost final : public pc::Host {
 public:
  void FetchKeys(pc::Keyboard&, bool) override {}
  void Delay(int) override {}
};

class BusyPrinter final : public pc::PrinterPort {
 public:
  std::uint8_t Status() override { return 0x10; }  // not ready: the print goes to the file
  void Write(std::string_view) override {}
};

void SetAxis(model::ViewAxis& axis, int x, int y, int z) {
  axis.x = x;
  axis.y = y;
  axis.z = z;
  axis.len = 75;
  axis.ix = static_cast<std::int16_t>(x);
  axis.iy = static_cast<std::int16_t>(y);
  axis.iz = static_cast<std::int16_t>(z);
  axis.ilen = 75;
}

// An EGA screen in the graph area's viewport, the default view and a saddle of cells x cells
// (60 x 60 by default, the largest grid).
struct Scene {
  QuietHost host;
  BusyPrinter printer;
  pc::Machine machine{pc::Adapter::EgaVga, host, printer};
  model::SurfaceGrid grid;
  model::ScaledPointArray points;

  explicit Scene(int cells = model::MaxGridSide - 1) {
    pc::AttachMachine(&machine);
    pc::GraphicsDevice& g = machine.graphics;
    const fs::path exe_dir = fs::read_symlink("/proc/self/exe").parent_path();
    g.SetFallbackDriverDir(exe_dir.parent_path() / "bgi");
    int driver = pc::DetectDriver, mode = 0;
    g.DetectGraph(driver, mode);
    g.InitGraph(driver, mode, "");
    if (g.GraphResult() != pc::grOk) throw std::runtime_error("no graphics driver");
    g.SetGraphMode(1);
    render::SetScreenWindow(-192, 173, 274, -176);
    g.SetViewPort(1, 1, g.GetMaxX() - 139, g.GetMaxY() - 11, true);

    SetAxis(model::ViewAxes.V, -43, -43, -43);
    SetAxis(model::ViewAxes.H, -53, 53, 0);
    SetAxis(model::ViewAxes.U, -31, -31, 61);
    grid.CX = grid.CY = cells + 1;
    const int h = 94, middle = cells / 2 + 1, half = cells / 2;
    for (int i = 1; i <= cells + 1; ++i) {
      for (int j = 1; j <= cells + 1; ++j) {
        const int x = (i - middle) * h / half, y = (j - middle) * h / half;
        points(i, j) = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                        static_cast<std::int16_t>(x * y / h), true};
      }
    }
    for (int e = 0; e < 4; ++e) {
      const std::int16_t a = e == 1 || e == 2 ? h : -h, b = e >= 2 ? h : -h;
      model::FrameCorners[2 * e] = {false, a, b, -h};
      model::FrameCorners[2 * e + 1] = {false, a, b, h};
    }
  }
  ~Scene() { pc::AttachMachine(nullptr); }
};

void BM_WireMeshRedraw(benchmark::State& state) {
  Scene scene;
  pc::GraphicsDevice& g = scene.machine.graphics;
  for (auto _ : state) {
    g.ClearViewPort();
    g.SetColor(7);
    render::DrawWireMesh(scene.grid, scene.points);
  }
}
BENCHMARK(BM_WireMeshRedraw)->Unit(benchmark::kMicrosecond);

// The projection of every point of a redraw on its own.
// A snapshot of the page against the redraw it shows, in turn in every iteration: the
// page's colour numbers encoded as the headless snapshot encodes them (an indexed PNG of the
// 16 colours), and the ratio snapshot / redraw as a counter. The wire mesh, whose page is
// mostly lines, and the filled surface, mostly areas of colour.
void BM_SnapshotOverRedraw(benchmark::State& state) {
  Scene scene;
  pc::GraphicsDevice& g = scene.machine.graphics;
  const bool filled = state.range(0) != 0;
  using Clock = std::chrono::steady_clock;
  Clock::duration redraw{}, snapshot{};
  std::string bytes, error;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    g.ClearViewPort();
    g.SetColor(7);
    if (filled) {
      render::DrawFilledSurface(scene.grid, 94, scene.points, {});
    } else {
      render::DrawWireMesh(scene.grid, scene.points);
    }
    const Clock::time_point middle = Clock::now();
    if (!pc::headless::EncodeIndexedPng(g.Width(), g.Height(), g.PagePixels(g.VisualPage()), bytes,
                                        error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(bytes.data());
    const Clock::time_point end = Clock::now();
    redraw += middle - start;
    snapshot += end - middle;
  }
  const double n = static_cast<double>(state.iterations());
  const double redraw_us = std::chrono::duration<double, std::micro>(redraw).count() / n;
  const double snapshot_us = std::chrono::duration<double, std::micro>(snapshot).count() / n;
  state.counters["redraw_us"] = redraw_us;
  state.counters["snapshot_us"] = snapshot_us;
  state.counters["snapshot_over_redraw"] = redraw_us > 0 ? snapshot_us / redraw_us : 0;
  state.counters["png_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SnapshotOverRedraw)->ArgName("filled")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ScreenPointTable(benchmark::State& state) {
  Scene scene;
  static render::ScreenPointTable table;
  for (auto _ : state) {
    render::BuildScreenPointTable(scene.grid.CX, scene.grid.CY, scene.points, table);
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_ScreenPointTable)->Unit(benchmark::kMicrosecond);

void BM_FilledRedraw(benchmark::State& state) {
  Scene scene;
  pc::GraphicsDevice& g = scene.machine.graphics;
  const render::FillOptions options{state.range(0) != 0, state.range(1) != 0, false};
  for (auto _ : state) {
    g.ClearViewPort();
    g.SetColor(7);
    render::DrawFilledSurface(scene.grid, 94, scene.points, options);
  }
}
BENCHMARK(BM_FilledRedraw)
    ->ArgNames({"triangles", "frame"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

// The program's redraw beside the floor's, in one run: every iteration times each drawing
// once, starting with a different one each time, so that a busy machine slows them alike and
// the ratios stay put. Before timing, the floor's page must equal the program's, pixel for
// pixel, or the comparison would be between different pictures.
//
// Two floors: one that projects the grid points plainly and draws (the same work as the
// redraw), and one that is given the pixel positions and only draws.
using Clock = std::chrono::steady_clock;
using Drawing = std::function<void()>;

floor_drawing::View FloorView(const pc::GraphicsDevice& g) {
  const model::ViewAxis &v = model::ViewAxes.V, &h = model::ViewAxes.H, &u = model::ViewAxes.U;
  floor_drawing::View view;
  view.vx = v.ix, view.vy = v.iy, view.vz = v.iz, view.v_length = v.ilen;
  view.hx = h.ix, view.hy = h.iy, view.hz = h.iz, view.h_length = h.ilen;
  view.ux = u.ix, view.uy = u.iy, view.uz = u.iz, view.u_length = u.ilen;
  view.offset_x = render::ScreenMap.offsetX, view.scale_x = render::ScreenMap.scaleX;
  view.offset_y = render::ScreenMap.offsetY, view.scale_y = render::ScreenMap.scaleY;
  view.bottom_row = g.GetMaxY() - 10;
  view.origin_x = view.origin_y = 1;
  return view;
}

void SideBySide(benchmark::State& state, Scene& scene, const Drawing& program,
                const Drawing& program_with_frame) {
  pc::GraphicsDevice& g = scene.machine.graphics;
  // The grid points, numbered along y within x, and where the program puts them.
  static render::ScreenPointTable table;
  render::BuildScreenPointTable(scene.grid.CX, scene.grid.CY, scene.points, table);
  std::vector<floor_drawing::ModelPoint> points;
  std::vector<floor_drawing::Point> in_viewport, on_page;
  for (int i = 1; i <= scene.grid.CX; ++i) {
    for (int j = 1; j <= scene.grid.CY; ++j) {
      const model::ScaledPoint& p = scene.points(i, j);
      points.push_back({p.x, p.y, p.z});
      in_viewport.push_back({table(i, j).x, table(i, j).y});
      on_page.push_back({table(i, j).x + 1, table(i, j).y + 1});
    }
  }
  std::ostringstream trace;
  g.SetTrace(&trace);
  program();
  g.SetTrace(nullptr);
  const floor_drawing::Image image = floor_drawing::ImageFromTrace(
      trace.str(), 1, 1, g.GetMaxX() - 139, g.GetMaxY() - 11, in_viewport);
  if (!image.error.empty() || !render::ScreenMap.xAscending || render::ScreenMap.yAscending) {
    state.SkipWithError(("the floor cannot draw " + image.error).c_str());
    return;
  }
  const floor_drawing::View view = FloorView(g);
  floor_drawing::Page page(g.Width(), g.Height());
  std::vector<floor_drawing::Point> projected(points.size());
  const Drawing floor = [&] {
    floor_drawing::ProjectAndDraw(page, image, view, points, projected);
  };
  const Drawing drawing_floor = [&] { floor_drawing::Draw(page, image, on_page); };
  for (const Drawing* f : {&floor, &drawing_floor}) {
    (*f)();
    if (std::memcmp(page.pixels.data(), g.PagePixels(g.ActivePage()), page.pixels.size()) != 0) {
      state.SkipWithError("the floor draws other pixels than the program");
      return;
    }
  }

  // The program's redraw runs twice, as itself and as a frame-less control beside the
  // framed redraw: the control's difference from the program shows what the order of the
  // slots alone adds, which should be about nothing.
  std::vector<const Drawing*> drawings{&floor, &drawing_floor, &program};
  if (program_with_frame) {
    drawings.push_back(&program_with_frame);
    drawings.push_back(&program);
  }
  std::vector<double> seconds(drawings.size(), 0.0);
  // The slots run in every order in turn, so that each follows every other equally often and
  // none always meets the pixels and caches another one left warm.
  std::vector<std::size_t> order(drawings.size());
  for (std::size_t n = 0; n < order.size(); ++n) order[n] = n;
  for (auto _ : state) {
    double program_seconds = 0;
    for (const std::size_t k : order) {
      const auto start = Clock::now();
      (*drawings[k])();
      const double took = std::chrono::duration<double>(Clock::now() - start).count();
      seconds[k] += took;
      if (k == 2) program_seconds = took;
    }
    state.SetIterationTime(program_seconds);  // the time column shows the program's redraw
    std::next_permutation(order.begin(), order.end());
    benchmark::DoNotOptimize(g.PagePixels(g.ActivePage()));
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["floor_us"] = seconds[0] / runs * 1e6;
  state.counters["drawing_floor_us"] = seconds[1] / runs * 1e6;
  state.counters["program_us"] = seconds[2] / runs * 1e6;
  state.counters["ratio"] = seconds[2] / seconds[0];
  state.counters["drawing_ratio"] = seconds[2] / seconds[1];
  if (drawings.size() > 3) {
    state.counters["frame_us"] = seconds[3] / runs * 1e6;
    state.counters["frame_ratio"] = seconds[3] / seconds[0];
    state.counters["frame_adds"] = seconds[3] / seconds[2] - 1.0;
    state.counters["control_adds"] = seconds[4] / seconds[2] - 1.0;
  }
}

void BM_WireMeshVsFloor(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  pc::GraphicsDevice& g = scene.machine.graphics;
  const Drawing program = [&] {
    g.ClearViewPort();
    g.SetColor(7);
    render::DrawWireMesh(scene.grid, scene.points);
  };
  SideBySide(state, scene, program, nullptr);
}
BENCHMARK(BM_WireMeshVsFloor)
    ->ArgName("cells")
    ->Arg(10)
    ->Arg(30)
    ->Arg(60)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_FilledVsFloor(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  pc::GraphicsDevice& g = scene.machine.graphics;
  const bool triangles = state.range(1) != 0;
  const auto redraw = [&](bool frame) {
    return [&, frame] {
      g.ClearViewPort();
      g.SetColor(7);
      render::DrawFilledSurface(scene.grid, 94, scene.points, {triangles, frame, false});
    };
  };
  SideBySide(state, scene, redraw(false), redraw(true));
}
BENCHMARK(BM_FilledVsFloor)
    ->ArgNames({"cells", "triangles"})
    ->ArgsProduct({{10, 30, 60}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The program's redraw beside the strict floor of bench/drawing_floor.h, which does the
// whole of the redraw from the grid on. In single calls each iteration times one call of
// each, in alternating order; warm, each slot makes 20 calls in a row, so that each drawing
// finds the caches as it left them. The floor's page must equal the program's first. The
// time column is the program's slot, all its calls (so that a warm run takes no more
// iterations than a single one); the counters are a call's.
void StrictSideBySide(benchmark::State& state, Scene& scene, const Drawing& program,
                      const std::function<void(floor_drawing::Page&)>& floor) {
  pc::GraphicsDevice& g = scene.machine.graphics;
  floor_drawing::Page page(g.Width(), g.Height());
  program();
  floor(page);
  if (std::memcmp(page.pixels.data(), g.PagePixels(g.ActivePage()), page.pixels.size()) != 0) {
    state.SkipWithError("the strict floor draws other pixels than the program");
    return;
  }
  const int calls = state.range(1) != 0 ? 20 : 1;
  const std::array<Drawing, 2> drawings{[&] { floor(page); }, program};
  std::array<double, 2> seconds{};
  bool floor_first = true;
  for (auto _ : state) {
    double program_seconds = 0;
    for (int n = 0; n < 2; ++n) {
      const std::size_t k = floor_first == (n == 0) ? 0 : 1;
      const auto start = Clock::now();
      for (int c = 0; c < calls; ++c) drawings[k]();
      const double took = std::chrono::duration<double>(Clock::now() - start).count();
      seconds[k] += took / calls;
      if (k == 1) program_seconds = took;
    }
    floor_first = !floor_first;
    state.SetIterationTime(program_seconds);
    benchmark::DoNotOptimize(page.pixels.data());
    benchmark::DoNotOptimize(g.PagePixels(g.ActivePage()));
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["strict_floor_us"] = seconds[0] / runs * 1e6;
  state.counters["program_us"] = seconds[1] / runs * 1e6;
  state.counters["ratio"] = seconds[1] / seconds[0];
}

floor_drawing::strict::Grid StrictGrid(const Scene& scene) {
  floor_drawing::strict::Grid grid;
  grid.count_x = scene.grid.CX;
  grid.count_y = scene.grid.CY;
  for (int i = 1; i <= grid.count_x; ++i) {
    for (int j = 1; j <= grid.count_y; ++j) {
      const model::ScaledPoint& p = scene.points(i, j);
      grid.points.push_back({p.x, p.y, p.z, p.valid});
    }
  }
  return grid;
}

floor_drawing::Image ClearedArea(const pc::GraphicsDevice& g) {
  floor_drawing::Image image;
  image.clear_x1 = image.clear_y1 = 1;
  image.clear_x2 = g.GetMaxX() - 139;
  image.clear_y2 = g.GetMaxY() - 11;
  return image;
}

void BM_WireMeshVsStrictFloor(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  pc::GraphicsDevice& g = scene.machine.graphics;
  const floor_drawing::strict::Grid grid = StrictGrid(scene);
  const floor_drawing::View view = FloorView(g);
  const floor_drawing::Image area = ClearedArea(g);
  std::vector<floor_drawing::Point> at(grid.points.size());
  const Drawing program = [&] {
    g.ClearViewPort();
    g.SetColor(7);
    render::DrawWireMesh(scene.grid, scene.points);
  };
  StrictSideBySide(state, scene, program, [&](floor_drawing::Page& page) {
    floor_drawing::strict::WireMesh(page, area, view, grid, at, 7);
  });
}
BENCHMARK(BM_WireMeshVsStrictFloor)
    ->ArgNames({"cells", "warm"})
    ->ArgsProduct({{10, 30, 60}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_FilledVsStrictFloor(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  pc::GraphicsDevice& g = scene.machine.graphics;
  const bool triangles = state.range(2) != 0;
  const floor_drawing::strict::Grid grid = StrictGrid(scene);
  const floor_drawing::View view = FloorView(g);
  const floor_drawing::Image area = ClearedArea(g);
  const int near = render::NearCorner(94);
  std::vector<floor_drawing::Point> at(grid.points.size());
  const Drawing program = [&] {
    g.ClearViewPort();
    g.SetColor(7);
    render::DrawFilledSurface(scene.grid, 94, scene.points, {triangles, false, false});
  };
  StrictSideBySide(state, scene, program, [&](floor_drawing::Page& page) {
    floor_drawing::strict::Filled(page, area, view, grid, at, near, triangles);
  });
}
BENCHMARK(BM_FilledVsStrictFloor)
    ->ArgNames({"cells", "warm", "triangles"})
    ->ArgsProduct({{10, 30, 60}, {0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Both halves of the bounding frame on their own, as a framed redraw draws them.
void BM_FrameFaces(benchmark::State& state) {
  Scene scene;
  const int near = render::NearCorner(94);
  for (auto _ : state) {
    render::DrawFrameFaces(near, false);
    render::DrawFrameFaces(near, true);
  }
}
BENCHMARK(BM_FrameFaces)->Unit(benchmark::kMicrosecond);

void BM_PrintGraphToFile(benchmark::State& state) {
  Scene scene;
  pc::GraphicsDevice& g = scene.machine.graphics;
  render::DrawFilledSurface(scene.grid, 94, scene.points, {false, true, false});
  const fs::path previous = fs::current_path();
  const fs::path dir = fs::temp_directory_path() / "vektaris-render-bench";
  fs::create_directories(dir);
  fs::current_path(dir);
  for (auto _ : state) {
    g.SetViewPort(0, 0, g.GetMaxX(), g.GetMaxY(), true);
    render::PrintGraph(0, 0, g.GetMaxX() - 140, g.GetMaxY(), false);
  }
  fs::current_path(previous);
  fs::remove_all(dir);
}
BENCHMARK(BM_PrintGraphToFile)->Unit(benchmark::kMicrosecond);

}  // namespace
