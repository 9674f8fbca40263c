// SPDX-License-Identifier: MIT
// From Alt+G to the first image, as a user of the headless backend sees it: the whole
// program runs on an in-memory PC; the time runs from handing over Alt+G until the program
// next asks for a key, which is the graph screen's wait under its first image. That covers
// validation, compilation, the grid, scaling, both pages and the first wire mesh.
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
  explicit TimingHost(std::vector<pc::KeyCode> keys) : keys_(std::move(keys)) {}

  void FetchKeys(pc::Keyboard& keyboard, bool) override {
    if (timing_) {
      elapsed_ = Clock::now() - started_;
      timing_ = false;
    }
    if (next_ >= keys_.size()) pc::Halt(0);
    const pc::KeyCode key = keys_[next_++];
    if (key == pc::KeyCode::Scan(pc::scan::AltG)) {
      timing_ = true;
      started_ = Clock::now();
    }
    keyboard.Push(key);
  }
  void Delay(int) override {}
  double Seconds() const { return std::chrono::duration<double>(elapsed_).count(); }

 private:
  std::vector<pc::KeyCode> keys_;
  std::size_t next_ = 0;
  bool timing_ = false;
  Clock::time_point started_;
  Clock::duration elapsed_{};
};

std::vector<pc::KeyCode> FormKeys(const std::vector<std::string>& fields) {
  std::vector<pc::KeyCode> keys;
  for (const std::string& text : fields) {
    for (unsigned char c : text) keys.push_back(pc::KeyCode::Char(c));
    keys.push_back(pc::KeyCode::Char('\t'));
  }
  keys.push_back(pc::KeyCode::Scan(pc::scan::AltG));
  for (unsigned char c : std::string(" \x1b\x1b")) keys.push_back(pc::KeyCode::Char(c));
  keys.push_back(pc::KeyCode::Scan(pc::scan::AltK));
  return keys;
}

void BM_AltGToFirstImage(benchmark::State& state, const char* formula) {
  const std::vector<pc::KeyCode> keys =
      FormKeys({formula, "-3", "3", "-3", "3", "60", "60", "-1", "-1", "-1"});
  const std::filesystem::path drivers =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bgi";
  for (auto _ : state) {
    TimingHost host(keys);
    pc::headless::ScriptedPrinter printer(pc::headless::PrinterNone, std::nullopt, std::cerr);
    pc::Machine machine(pc::Adapter::EgaVga, host, printer);
    machine.graphics.SetFallbackDriverDir(drivers);
    pc::RunProgram(machine, app::RunVektaris);
    state.SetIterationTime(host.Seconds());
  }
}

BENCHMARK_CAPTURE(BM_AltGToFirstImage, sin_cos, "sin(x)*cos(y)")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AltGToFirstImage, combined, "sin(x)*cos(y)+exp(-(x^2+y^2))/(1+abs(x*y))")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
