// One redraw of the largest grid as the graph screen does it, in each drawing mode, and a
// print of the screen to the print file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "model/graph_driver.h"
#include "model/surface_grid.h"
#include "model/view_axes.h"
#include "platform/machine.h"
#include "render/filled_surface.h"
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

// An EGA screen in the graph area's viewport, the default view and a 61 x 61 saddle.
struct Scene {
  QuietHost host;
  BusyPrinter printer;
  pc::Machine machine{pc::Adapter::EgaVga, host, printer};
  model::SurfaceGrid grid;
  model::ScaledPointArray points;

  Scene() {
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

    SetAxis(model::ViewAxes::V, -43, -43, -43);
    SetAxis(model::ViewAxes::H, -53, 53, 0);
    SetAxis(model::ViewAxes::U, -31, -31, 61);
    grid.CX = grid.CY = model::MaxGridSide;
    const int h = 94;
    for (int i = 1; i <= model::MaxGridSide; ++i) {
      for (int j = 1; j <= model::MaxGridSide; ++j) {
        const int x = (i - 31) * h / 30, y = (j - 31) * h / 30;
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
