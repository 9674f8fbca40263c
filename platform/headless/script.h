// The key script of vektaris-headless: keys to deliver, idle passes and snapshots, parsed
// in full before the program starts so that a typing error is reported with its line and
// never half-way through a run.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc_types.h"

namespace headless {

// One thing the script asks for, in script order.
struct ScriptStep {
  enum class Kind { Key, Idle, Snap };
  Kind kind = Kind::Key;
  pc::KeyCode key{};  // Kind::Key
  long count = 0;     // Kind::Idle: tests that answer "no key"
  std::string name;   // Kind::Snap: snapshot name, without extension
  int line = 0;       // script line the step came from

  static ScriptStep Key(pc::KeyCode key, int line = 0) { return {Kind::Key, key, 0, {}, line}; }
  static ScriptStep Idle(long count, int line = 0) { return {Kind::Idle, {}, count, {}, line}; }
  static ScriptStep Snap(std::string name, int line = 0) {
    return {Kind::Snap, {}, 0, std::move(name), line};
  }
  friend bool operator==(const ScriptStep&, const ScriptStep&) = default;
};

struct ScriptError {
  int line = 0;
  std::string message;  // "script line 3: unknown token \"Foo\""
};

struct ParsedScript {
  std::vector<ScriptStep> steps;
  std::optional<ScriptError> error;  // set: the script is refused as a whole
  bool ok() const { return !error.has_value(); }
};

// Parses the whole script text. On the first bad token the result carries the error and
// the steps parsed so far are not to be used.
ParsedScript ParseScript(std::string_view text);

// Steps that deliver exactly `keys`, for hosts fed from memory (fuzzing, in-process tests).
std::vector<ScriptStep> KeySteps(std::span<const pc::KeyCode> keys);

// The largest count `idle` accepts; larger counts are refused as out of range.
inline constexpr long MaxIdleCount = 1'000'000'000;

}  // namespace headless
