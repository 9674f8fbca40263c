// SPDX-License-Identifier: MIT
// From Alt+G to the first image, as a user of the headless backend sees it: the whole
// program runs on an in-memory PC; the time runs from handing over Alt+G until the program
// next asks for a key, which is the graph screen's wait under its first image. That covers
// validation, compilation, the grid, scaling, both pages and the first wire mesh.
//
// And a turn of the view, timed the same way from its key to the next ask: the redraw that
// the browser tests set beside the page's own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/graphics.h"
#include "platform/headless/printer_file.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace {

using Clock = std::chrono::steady_clock;

class TimingHost : public pc::Host {
 public:
  // Every `timed` key is timed; Seconds() is their sum.
  TimingHost(std::vector<pc::KeyCode> keys, pc::KeyCode timed)
      : keys_(std::move(keys)), timed_(timed) {}

  void FetchKeys(pc::Keyboard& keyboard, bool) override {
    if (timing_) {
      elapsed_ += Clock::now() - started_;
      timing_ = false;
    }
    if (next_ >= keys_.size()) pc::Halt(0);
    const pc::KeyCode key = keys_[next_++];
    if (key == timed_) {
      timing_ = true;
      ++timed_count_;
      started_ = Clock::now();
    }
    keyboard.Push(key);
  }
  void Delay(int) override {}
  double Seconds() const { return std::chrono::duration<double>(elapsed_).count(); }
  int TimedCount() const { return timed_count_; }

 private:
  std::vector<pc::KeyCode> keys_;
  pc::KeyCode timed_;
  std::size_t next_ = 0;
  bool timing_ = false;
  int timed_count_ = 0;
  Clock::time_point started_;
  Clock::duration elapsed_{};
};

// The form filled in, Alt+G, and `turns` presses of Left under the image.
std::vector<pc::KeyCode> FormKeys(const std::vector<std::string>& fields, int turns = 0) {
  std::vector<pc::KeyCode> keys;
  for (const std::string& text : fields) {
    for (unsigned char c : text) keys.push_back(pc::KeyCode::Char(c));
    keys.push_back(pc::KeyCode::Char('\t'));
  }
  keys.push_back(pc::KeyCode::Scan(pc::scan::AltG));
  if (turns > 0) keys.push_back(pc::KeyCode::Char(' '));
  for (int k = 0; k < turns; ++k) keys.push_back(pc::KeyCode::Scan(pc::scan::Left));
  for (unsigned char c : std::string(" \x1b\x1b")) keys.push_back(pc::KeyCode::Char(c));
  keys.push_back(pc::KeyCode::Scan(pc::scan::AltK));
  return keys;
}

// Runs the program on the keys; the time of the `timed` keys, per key.
double RunTimed(const std::vector<pc::KeyCode>& keys, pc::KeyCode timed) {
  static const std::filesystem::path drivers =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bgi";
  TimingHost host(keys, timed);
  pc::headless::ScriptedPrinter printer(pc::headless::PrinterNone, std::nullopt, std::cerr);
  pc::Machine machine(pc::Adapter::EgaVga, host, printer);
  machine.graphics.SetFallbackDriverDir(drivers);
  pc::RunProgram(machine, app::RunVektaris);
  return host.TimedCount() > 0 ? host.Seconds() / host.TimedCount() : 0.0;
}

void BM_AltGToFirstImage(benchmark::State& state, const char* formula) {
  const std::vector<pc::KeyCode> keys =
      FormKeys({formula, "-3", "3", "-3", "3", "60", "60", "-1", "-1", "-1"});
  for (auto _ : state) state.SetIterationTime(RunTimed(keys, pc::KeyCode::Scan(pc::scan::AltG)));
}

// The wire mesh of 61 x 61 turned by Left, each turn a redraw: the time of one turn, the
// mean of 100 in each run of the program. The view is the browser test's. The iterations
// are counted: each also starts the program, which takes many times a turn.
void BM_TurnRedraw(benchmark::State& state) {
  const std::vector<pc::KeyCode> keys =
      FormKeys({"sin(x)*cos(y)", "-3", "3", "-3", "3", "60", "60", "1", "2", "1"}, 100);
  for (auto _ : state) state.SetIterationTime(RunTimed(keys, pc::KeyCode::Scan(pc::scan::Left)));
}
BENCHMARK(BM_TurnRedraw)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_AltGToFirstImage, sin_cos, "sin(x)*cos(y)")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AltGToFirstImage, combined, "sin(x)*cos(y)+exp(-(x^2+y^2))/(1+abs(x*y))")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
