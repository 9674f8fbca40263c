// SPDX-License-Identifier: MIT
#include "platform/headless/headless_host.h"

#include "platform/keyboard.h"

namespace pc::headless {

void HeadlessHost::Snapshot(const std::string& name) {
  if (snapshot_writer_) snapshot_writer_(name);
}

void HeadlessHost::FetchKeys(pc::Keyboard& keyboard, bool wait) {
  if (idle_left_ > 0) {
    if (!wait) {
      --idle_left_;
      return;
    }
    idle_left_ = 0;  // the program waits: idling further would only stall the script
  }
  while (next_ < steps_.size()) {
    const ScriptStep& step = steps_[next_++];
    switch (step.kind) {
      case ScriptStep::Kind::Key:
        keyboard.Push(step.key);
        return;
      case ScriptStep::Kind::Snap:
        if (step.value >= 0 && static_cast<std::size_t>(step.value) < names_.size()) {
          Snapshot(names_[static_cast<std::size_t>(step.value)]);
        }
        break;
      case ScriptStep::Kind::Idle:
        if (wait || step.value == 0) break;
        // The test that reaches the idle is the first of its passes.
        idle_left_ = step.value - 1;
        return;
    }
  }
  Snapshot("end");
  throw ScriptExhausted{};
}

}  // namespace pc::headless
