// SPDX-License-Identifier: MIT
// An in-process PC for the drawing and printing tests: a graphics device in the mode the
// program would choose, the start-up screen window, a trace of every graphics call, a
// printer that keeps what it is sent and a host that keeps what the console says.
#pragma once

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/graph_driver.h"
#include "model/view_axes.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "render/projection.h"
#include "tests/support/fake_pc.h"
#include "tests/support/run_headless.h"

namespace rtest {

class TestPc {
 public:
  explicit TestPc(pc::Adapter adapter) : machine_(adapter, host, printer) {
    pc::AttachMachine(&machine_);
    pc::GraphicsDevice& g = machine_.graphics;
    g.SetFallbackDriverDir(vtest::BuildDir() / "bgi");
    int driver = pc::DetectDriver, mode = 0;
    g.DetectGraph(driver, mode);
    g.InitGraph(driver, mode, "");
    if (g.GraphResult() != pc::grOk) throw std::runtime_error("graphics did not start");
    if (driver != pc::HerculesDriver) g.SetGraphMode(1);
    render::SetScreenWindow(-192, 173, 274, -176);
    g.SetTrace(&trace_);
  }
  ~TestPc() {
    machine_.graphics.SetTrace(nullptr);
    pc::AttachMachine(nullptr);
  }
  TestPc(const TestPc&) = delete;
  TestPc& operator=(const TestPc&) = delete;

  pc::Machine& machine() { return machine_; }
  pc::GraphicsDevice& gfx() { return machine_.graphics; }

  // The trace lines written since the last call.
  std::vector<std::string> TakeTrace() {
    std::vector<std::string> lines;
    std::istringstream in(trace_.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    trace_.str("");
    return lines;
  }

  vtest::FakeHost host;  // drawing and printing never wait for a key: a wait throws
  vtest::RecordingPrinter printer{0x90};

 private:
  pc::Machine machine_;
  std::ostringstream trace_;
};

// Sets one view axis to an integer vector, its reals equal to the integers.
inline void SetAxis(model::ViewAxis& axis, int x, int y, int z, int len = 75) {
  axis.x = x;
  axis.y = y;
  axis.z = z;
  axis.len = len;
  axis.ix = static_cast<std::int16_t>(x);
  axis.iy = static_cast<std::int16_t>(y);
  axis.iz = static_cast<std::int16_t>(z);
  axis.ilen = static_cast<std::int16_t>(len);
}

// Looking straight down: x to the right, y up, so ProjectH = x and ProjectV = y for points
// near the origin.
inline void ViewFromAbove() {
  SetAxis(model::ViewAxes.V, 0, 0, -75);
  SetAxis(model::ViewAxes.H, 75, 0, 0);
  SetAxis(model::ViewAxes.U, 0, 75, 0);
}

inline model::ScaledPoint Valid(int x, int y, int z) {
  return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(z),
          true};
}

}  // namespace rtest
