// A host for in-process tests of the devices: it hands out a fixed list of keys, remembers
// how it was asked, and records what the console reports.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/pc_types.h"

namespace vtest {

// Thrown when the program waits for a key and none is left, so a test never hangs.
struct KeysUsedUp {};

class FakeHost : public pc::Host {
 public:
  FakeHost() = default;
  explicit FakeHost(std::vector<pc::KeyCode> keys) : keys_(keys.begin(), keys.end()) {}

  void Add(pc::KeyCode key) { keys_.push_back(key); }
  void AddText(std::string_view text) {
    for (const char c : text) keys_.push_back(pc::KeyCode::Char(static_cast<std::uint8_t>(c)));
  }

  // One key per call, as a person types.
  void FetchKeys(pc::Keyboard& keyboard, bool wait) override {
    (wait ? waits : polls)++;
    if (keys_.empty()) {
      if (wait) throw KeysUsedUp{};
      return;
    }
    keyboard.Push(keys_.front());
    keys_.pop_front();
  }
  void Delay(int delay_ms) override { delays.push_back(delay_ms); }
  void ConsoleText(std::string_view text) override { console_text += text; }

  int waits = 0;
  int polls = 0;
  std::vector<int> delays;
  std::string console_text;

 private:
  std::deque<pc::KeyCode> keys_;
};

}  // namespace vtest
