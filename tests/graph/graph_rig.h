// An in-process PC for the graph tests: keys from a list, polls that can answer "no key"
// a number of times (automatic turning), console output collected, a printer that
// reports "not ready", and the graphics device started from the build's driver files.
#pragma once

#include <deque>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/plot_settings.h"
#include "formula/engine_state.h"
#include "graph/graph_driver.h"
#include "graph/surface_grid.h"
#include "graph/view_axes.h"
#include "platform/machine.h"
#include "render/projection.h"

namespace graphtest {

struct KeysUsedUp {};

class ListHost : public pc::Host {
 public:
  void Add(pc::KeyCode key) { steps_.push_back({key, 0}); }
  void AddChars(std::string_view text) {
    for (char c : text) Add(pc::KeyCode::Char(static_cast<std::uint8_t>(c)));
  }
  // The next `polls` tests for a key answer no.
  void Idle(int polls) { steps_.push_back({{}, polls}); }

  void FetchKeys(pc::Keyboard& keyboard, bool wait) override {
    while (!steps_.empty() && steps_.front().idle > 0 && wait) steps_.pop_front();
    if (steps_.empty()) throw KeysUsedUp{};
    Step& step = steps_.front();
    if (step.idle > 0) {
      if (--step.idle == 0) steps_.pop_front();
      return;
    }
    keyboard.Push(step.key);
    steps_.pop_front();
  }
  void Delay(int) override {}
  void ConsoleText(std::string_view text) override { console_text += text; }

  std::string console_text;

 private:
  struct Step {
    pc::KeyCode key;
    int idle = 0;
  };
  std::deque<Step> steps_;
};

class SilentPrinter : public pc::PrinterPort {
 public:
  std::uint8_t Status() override { return 0x00; }
  void Write(std::string_view bytes) override { sent += bytes; }
  std::string sent;
};

inline std::filesystem::path DriverDir() {
  return std::filesystem::path(VEKTARIS_BUILD_DIR) / "bgi";
}

// The machine as start-up leaves it: graphics initialised once, the screen map fixed, the
// text mode back, the form window current.
struct Rig {
  ListHost host;
  SilentPrinter printer;
  pc::Machine machine;
  std::ostringstream trace;

  explicit Rig(pc::Adapter adapter = pc::Adapter::EgaVga) : machine(adapter, host, printer) {
    pc::AttachMachine(&machine);
    InitFormulaEngine();
    machine.console.Start();
    pc::GraphicsDevice& g = machine.graphics;
    g.SetFallbackDriverDir(DriverDir());
    int driver = pc::DetectDriver, mode = 0;
    g.DetectGraph(driver, mode);
    GraphDriver = static_cast<std::int16_t>(driver);
    GraphMode = static_cast<std::int16_t>(mode);
    g.InitGraph(driver, mode, "");
    if (driver != HerculesMono) g.SetGraphMode(1);
    SetScreenWindow(-192, 173, 274, -176);
    g.RestoreCrtMode();
    machine.console.Window(5, 5, 75, 22);
    machine.console.SetTextAttr(0x70);
    Z1 = 0.0L;
    Z2 = 0.0L;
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

// Settings as validation leaves them.
inline void Settings(std::string formula, long double x1, long double x2, long double y1,
                     long double y2, int nx, int ny, bool zoom = false) {
  PlotSettings.Formula = std::move(formula);
  PlotSettings.X1 = x1;
  PlotSettings.X2 = x2;
  PlotSettings.Y1 = y1;
  PlotSettings.Y2 = y2;
  PlotSettings.NX = nx;
  PlotSettings.NY = ny;
  PlotSettings.Zoom = zoom;
}

inline void ViewVector(long double x, long double y, long double z) {
  ViewAxes::V = ViewAxis{};
  ViewAxes::V.x = x;
  ViewAxes::V.y = y;
  ViewAxes::V.z = z;
}

}  // namespace graphtest
