// SPDX-License-Identifier: MIT
// The cost of one graph: computing the grid, one redraw, and the whole entry to the first
// image.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <utility>

#include "formula/formula.h"
#include "graph_screen/graph_screen.h"
#include "model/plot_settings.h"
#include "model/surface_grid.h"
#include "model/view_axes.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "render/projection.h"
#include "render/wire_mesh.h"

namespace {

// Keys on demand: the graph screen's first wait gets a blank, its loop two Escs.
class BenchHost : public pc::Host {
 public:
  void FetchKeys(pc::Keyboard& keyboard, bool) override {
    keyboard.Push(pc::KeyCode::Char(queue_.empty() ? 27 : queue_.back()));
    if (!queue_.empty()) queue_.pop_back();
  }
  void Delay(int) override {}
  void Reset() { queue_ = {27, ' '}; }

 private:
  std::string queue_;
};

class NoPrinter : public pc::PrinterPort {
 public:
  std::uint8_t Status() override { return 0x90; }
  void Write(std::string_view) override {}
};

struct BenchMachine {
  BenchHost host;
  NoPrinter printer;
  pc::Machine machine{pc::Adapter::EgaVga, host, printer};

  BenchMachine() {
    pc::AttachMachine(&machine);
    pc::GraphicsDevice& g = machine.graphics;
    // The driver files are written into the build folder, one level above this binary.
    g.SetFallbackDriverDir(
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bgi");
    int driver = pc::DetectDriver, mode = 0;
    g.DetectGraph(driver, mode);
    g.InitGraph(driver, mode, "");
    g.SetGraphMode(1);
    render::SetScreenWindow(-192, 173, 274, -176);
    g.RestoreCrtMode();
  }
};

void Settings(const std::string& formula) {
  model::PlotSettingsRecord settings;
  settings.Formula = formula;
  settings.X1 = -3;
  settings.X2 = 3;
  settings.Y1 = -3;
  settings.Y2 = 3;
  settings.NX = 60;
  settings.NY = 60;
  settings.Zoom = false;
  model::SetPlotSettings(std::move(settings));
}

const char* const Formulas[] = {"sin(x)*cos(y)", "x^2-y^2", "exp(-x^2-y^2)",
                                "sin(x)*cos(y)+exp(-(x^2+y^2))/(1+abs(x*y))"};

void BM_ComputeGrid61x61(benchmark::State& state) {
  BenchMachine bench;
  const std::string formula = Formulas[state.range(0)];
  Settings(formula);
  formula::CompiledFormula compiled;
  formula::CompileFormula(formula, compiled);
  model::SurfaceGrid grid;
  model::ClearGrid(grid);
  model::AllocateGrid(61, 61, grid);
  for (auto _ : state) {
    model::ComputeGrid(compiled, grid);
    benchmark::ClobberMemory();
  }
  state.SetLabel(formula);
  state.SetItemsProcessed(state.iterations() * 61 * 61);
}
BENCHMARK(BM_ComputeGrid61x61)->DenseRange(0, 3);

// Scaling the computed grid to the model's 16-bit space, once per graph.
void BM_ScaleGrid61x61(benchmark::State& state) {
  BenchMachine bench;
  Settings("sin(x)*cos(y)");
  formula::CompiledFormula compiled;
  formula::CompileFormula(model::PlotSettings.Formula, compiled);
  model::SurfaceGrid grid;
  model::ClearGrid(grid);
  model::AllocateGrid(61, 61, grid);
  model::ComputeGrid(compiled, grid);
  static model::ScaledPointArray points;
  for (auto _ : state) {
    model::ScaleGrid(grid, points);
    benchmark::DoNotOptimize(points);
  }
}
BENCHMARK(BM_ScaleGrid61x61)->Unit(benchmark::kMicrosecond);

// One redraw of the key loop's kind: the hidden page cleared, the wire mesh, the page shown.
void BM_RedrawWireMesh61x61(benchmark::State& state) {
  BenchMachine bench;
  Settings("sin(x)*cos(y)");
  formula::CompiledFormula compiled;
  formula::CompileFormula(model::PlotSettings.Formula, compiled);
  model::SurfaceGrid grid;
  model::ClearGrid(grid);
  model::AllocateGrid(61, 61, grid);
  model::ComputeGrid(compiled, grid);
  static model::ScaledPointArray points;
  model::ScaleGrid(grid, points);
  pc::GraphicsDevice& g = pc::Gfx();
  g.SetGraphMode(g.GetGraphMode());
  model::ViewAxes.V.x = -1;
  model::ViewAxes.V.y = -1;
  model::ViewAxes.V.z = -1;
  model::SetUpViewAxes(75);
  model::SetRotationStep(15);
  g.SetViewPort(1, 1, g.GetMaxX() - 139, g.GetMaxY() - 11, true);
  int page = 0;
  for (auto _ : state) {
    model::RotateAxisPair(model::ViewAxes.V, model::ViewAxes.H);
    page = 1 - page;
    g.SetActivePage(page);
    g.ClearViewPort();
    g.SetColor(7);
    render::DrawWireMesh(grid, points);
    g.SetVisualPage(page);
  }
}
BENCHMARK(BM_RedrawWireMesh61x61);

// RunGraphScreen from the call to the first image, and out again with Esc.
void BM_GraphScreenToFirstImage(benchmark::State& state) {
  BenchMachine bench;
  Settings("sin(x)*cos(y)+exp(-(x^2+y^2))/(1+abs(x*y))");
  for (auto _ : state) {
    bench.host.Reset();
    model::ViewAxes.V.x = -1;
    model::ViewAxes.V.y = -1;
    model::ViewAxes.V.z = -1;
    graph::RunGraphScreen(model::PlotSettings.Formula);
  }
}
BENCHMARK(BM_GraphScreenToFirstImage)->Unit(benchmark::kMillisecond);

}  // namespace
