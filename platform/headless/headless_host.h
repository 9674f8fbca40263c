// SPDX-License-Identifier: MIT
// The host of vektaris-headless: keys come from a parsed script, one at a time, delays are
// not waited, and snapshots are taken when the script reaches them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/script.h"
#include "platform/host.h"

namespace pc::headless {

// Thrown by HeadlessHost when the program tests for or waits for a key and the script has
// nothing left to give. The front end catches it and ends the run (exit status 3).
struct ScriptExhausted {};

class HeadlessHost final : public pc::Host {
 public:
  // Writes the snapshot `name`; called with the screen as the program left it.
  using SnapshotWriter = std::function<void(const std::string& name)>;

  // `names` holds the snapshot names that the Snap steps refer to by index.
  explicit HeadlessHost(std::vector<ScriptStep> steps, std::vector<std::string> names = {})
      : steps_(std::move(steps)), names_(std::move(names)) {}

  // Snapshots are skipped until a writer is set (the machine is built after the host).
  void SetSnapshotWriter(SnapshotWriter writer) { snapshot_writer_ = std::move(writer); }

  // With the buffer empty: carries out the script up to and including the next key, which
  // goes into the buffer, so each key arrives only after the program has dealt with the
  // one before. An `idle N` makes this test and the next N - 1 tests answer no; a wait ends
  // the idle and goes on with the script. Nothing left: the `end` snapshot is written and
  // ScriptExhausted thrown, for a test as well as a wait, since a program that polls would
  // otherwise spin for ever.
  void FetchKeys(pc::Keyboard& keyboard, bool wait) override;
  void Delay(int /*delay_ms*/) override {}

  bool Exhausted() const { return next_ >= steps_.size() && idle_left_ == 0; }

 private:
  void Snapshot(const std::string& name);

  std::vector<ScriptStep> steps_;
  std::vector<std::string> names_;
  std::size_t next_ = 0;
  long idle_left_ = 0;  // key tests still to answer no
  SnapshotWriter snapshot_writer_;
};

}  // namespace pc::headless
