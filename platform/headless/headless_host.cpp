#include "platform/headless/headless_host.h"

#include "platform/keyboard.h"

namespace headless {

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
        Snapshot(step.name);
        break;
      case ScriptStep::Kind::Idle:
        if (wait || step.count == 0) break;
        // The test that reaches the idle is the first of its passes.
        idle_left_ = step.count - 1;
        return;
    }
  }
  Snapshot("end");
  throw ScriptExhausted{};
}

}  // namespace headless
