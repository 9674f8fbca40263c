// SPDX-License-Identifier: MIT
// The drawing work of one key press on the graph screen: a filled surface of 60 x 60 cells,
// a wire mesh of 61 + 61 polylines, and clearing the graph area.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/graphics.h"

namespace {

// The driver files are written into bgi/ of the build folder; the benchmark lives in
// bench/ of the same folder.
std::string DriverDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path().parent_path() / "bgi").string() + "/";
}

pc::GraphicsDevice Device() {
  pc::GraphicsDevice g(pc::Adapter::EgaVga);
  int driver = 0, mode = 0;
  g.InitGraph(driver, mode, DriverDir());
  if (g.GraphResult() != pc::grOk) {
    std::fprintf(stderr, "graphics_bench: no driver files in %s\n", DriverDir().c_str());
    std::exit(1);
  }
  g.SetGraphMode(1);
  g.SetViewPort(1, 1, 500, 338, true);
  return g;
}

// A skewed grid like a projected surface: cells a few pixels across.
pc::PointType GridPoint(int i, int j) {
  return {20 + i * 7 + j * 1, 30 + j * 4 + (i * j) % 5};
}

void BM_FillPolyCells(benchmark::State& state) {
  pc::GraphicsDevice g = Device();
  g.SetColor(15);
  for (auto _ : state) {
    for (int j = 0; j < 60; ++j) {
      for (int i = 0; i < 60; ++i) {
        const pc::PointType quad[] = {GridPoint(i, j), GridPoint(i + 1, j), GridPoint(i + 1, j + 1),
                                      GridPoint(i, j + 1)};
        g.SetFillStyle(pc::SolidFill, 1 + (i + j) % 14);
        g.FillPoly(4, quad);
      }
    }
    benchmark::DoNotOptimize(g.PagePixels(0));
  }
  state.SetItemsProcessed(state.iterations() * 3600);
}
BENCHMARK(BM_FillPolyCells)->Unit(benchmark::kMillisecond);

void BM_MeshPolylines(benchmark::State& state) {
  pc::GraphicsDevice g = Device();
  for (auto _ : state) {
    for (int line = 0; line < 122; ++line) {
      const bool along_x = line < 61;
      const int k = along_x ? line : line - 61;
      pc::PointType p = along_x ? GridPoint(0, k) : GridPoint(k, 0);
      g.MoveTo(p.x, p.y);
      for (int s = 1; s <= 60; ++s) {
        p = along_x ? GridPoint(s, k) : GridPoint(k, s);
        g.LineTo(p.x, p.y);
      }
    }
    benchmark::DoNotOptimize(g.PagePixels(0));
  }
  state.SetItemsProcessed(state.iterations() * 122 * 60);
}
BENCHMARK(BM_MeshPolylines)->Unit(benchmark::kMicrosecond);

void BM_ClearGraphArea(benchmark::State& state) {
  pc::GraphicsDevice g = Device();
  for (auto _ : state) {
    g.ClearViewPort();
    benchmark::DoNotOptimize(g.PagePixels(0));
  }
}
BENCHMARK(BM_ClearGraphArea)->Unit(benchmark::kMicrosecond);

}  // namespace
