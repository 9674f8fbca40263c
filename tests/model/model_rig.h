// SPDX-License-Identifier: MIT
// An in-process PC for the model and graph screen tests: keys from a list, polls that can
// answer "no key" a number of times (automatic turning), console output collected, a
// printer that reports "not ready", and the graphics device started from the build's
// driver files.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "formula/engine_state.h"
#include "model/plot_settings.h"
#include "model/surface_grid.h"
#include "model/view_axes.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "tests/support/fake_pc.h"

namespace modeltest {

inline std::filesystem::path DriverDir() {
  return std::filesystem::path(VEKTARIS_BUILD_DIR) / "bgi";
}

// The machine as start-up leaves it: graphics initialised once, the text mode back, the
// form window current.
struct Rig {
  vtest::FakeHost host;
  vtest::RecordingPrinter printer;  // reports "not ready"
  pc::Machine machine;
  std::ostringstream trace;

  explicit Rig(pc::Adapter adapter = pc::Adapter::EgaVga) : machine(adapter, host, printer) {
    // The graph screen polls until a key comes: with the keys used up, a poll ends the run.
    host.end_on_poll = true;
    pc::AttachMachine(&machine);
    formula::InitFormulaEngine();
    machine.console.Start();
    pc::GraphicsDevice& g = machine.graphics;
    g.SetFallbackDriverDir(DriverDir());
    int driver = pc::DetectDriver, mode = 0;
    g.DetectGraph(driver, mode);
    g.InitGraph(driver, mode, "");
    if (driver != pc::HerculesDriver) g.SetGraphMode(1);
    g.RestoreCrtMode();
    machine.console.Window(5, 5, 75, 22);
    machine.console.SetTextAttr(0x70);
    model::Z1 = 0;
    model::Z2 = 0;
  }
  ~Rig() { pc::AttachMachine(nullptr); }

  void StartTrace() { machine.graphics.SetTrace(&trace); }
  std::vector<std::string> TraceLines() const {
    std::vector<std::string> lines;
    std::istringstream in(trace.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// Settings as validation leaves them. The values come in long double, which holds every
// extended value here and on the machines whose long double is wider.
inline void Settings(std::string formula, long double x1, long double x2, long double y1,
                     long double y2, int nx, int ny, bool zoom = false) {
  model::PlotSettingsRecord settings;
  settings.Formula = std::move(formula);
  settings.X1 = formula::FromLongDouble(x1);
  settings.X2 = formula::FromLongDouble(x2);
  settings.Y1 = formula::FromLongDouble(y1);
  settings.Y2 = formula::FromLongDouble(y2);
  settings.NX = nx;
  settings.NY = ny;
  settings.Zoom = zoom;
  model::SetPlotSettings(std::move(settings));
}

inline void ViewVector(long double x, long double y, long double z) {
  model::ViewAxes.V = model::ViewAxis{};
  model::ViewAxes.V.x = formula::FromLongDouble(x);
  model::ViewAxes.V.y = formula::FromLongDouble(y);
  model::ViewAxes.V.z = formula::FromLongDouble(z);
}

}  // namespace modeltest
