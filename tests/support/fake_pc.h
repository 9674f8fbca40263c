// SPDX-License-Identifier: MIT
// The pieces of an in-process PC for tests that run the devices or parts of the program
// without the headless driver: a host that hands out a list of keys one at a time and
// records what it was asked and told, and a printer port that keeps what it is sent.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/pc_types.h"
#include "platform/printer.h"

namespace vtest {

// Thrown when the program waits for a key and none is left, so that a test never hangs.
struct KeysUsedUp {};

class FakeHost : public pc::Host {
 public:
  FakeHost() = default;
  explicit FakeHost(std::vector<pc::KeyCode> keys) { SetKeys(std::move(keys)); }

  void Add(pc::KeyCode key) { steps_.push_back({key, 0}); }
  void AddText(std::string_view text) {
    for (const char c : text) Add(pc::KeyCode::Char(static_cast<std::uint8_t>(c)));
  }
  // The next `polls` key tests answer no (automatic turning runs that many passes); a
  // wait for a key skips them.
  void Idle(int polls) { steps_.push_back({{}, polls}); }
  // Replaces whatever is left of the list.
  void SetKeys(std::vector<pc::KeyCode> keys) {
    steps_.clear();
    for (const pc::KeyCode key : keys) Add(key);
  }
  std::size_t StepsLeft() const { return steps_.size(); }

  // With the list used up a key test answers no, unless `end_on_poll` is set: then it
  // ends the run like a wait does (for loops that poll until a key comes).
  bool end_on_poll = false;

  // One key per request, as a person types.
  void FetchKeys(pc::Keyboard& keyboard, bool wait) override {
    (wait ? waits : polls)++;
    if (wait) {
      while (!steps_.empty() && steps_.front().idle > 0) steps_.pop_front();
    }
    if (steps_.empty()) {
      if (wait || end_on_poll) throw KeysUsedUp{};
      return;
    }
    Step& step = steps_.front();
    if (step.idle > 0) {
      if (--step.idle == 0) steps_.pop_front();
      return;
    }
    keyboard.Push(step.key);
    steps_.pop_front();
  }
  void Delay(int delay_ms) override { delays.push_back(delay_ms); }
  void ConsoleText(std::string_view text) override { console_text += text; }
  bool StoreFiles() override {
    ++stores;
    return store_files;
  }
  void PrintFileWritten(std::string_view name) override { print_files.emplace_back(name); }
  void PrintFileNotSaved(std::string_view name) override { lost_prints.emplace_back(name); }
  void LetBeRead(int min_ms) override { read_waits.push_back(min_ms); }

  // What StoreFiles answers: false plays a store that refuses (full, or not allowed).
  bool store_files = true;
  int stores = 0;
  int waits = 0;
  int polls = 0;
  std::vector<int> delays;
  std::string console_text;
  std::vector<std::string> print_files;  // each print file reported as written
  std::vector<std::string> lost_prints;  // each print file reported as not written
  std::vector<int> read_waits;           // each LetBeRead

 private:
  struct Step {
    pc::KeyCode key;
    int idle = 0;
  };
  std::deque<Step> steps_;
};

class RecordingPrinter final : public pc::PrinterPort {
 public:
  explicit RecordingPrinter(std::uint8_t status_byte = 0x00) : status(status_byte) {}
  std::uint8_t Status() override { return status; }
  void Write(std::string_view data) override { bytes += data; }

  std::uint8_t status;
  std::string bytes;
};

}  // namespace vtest
