// SPDX-License-Identifier: MIT
// The key script of vektaris-headless: keys to deliver, idle passes and snapshots, parsed
// in full before the program starts so that a typing error is reported with its line and
// never half-way through a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc_types.h"

namespace pc::headless {

// One thing the script asks for, in script order. Twelve bytes, so that a script is held
// in little more memory than its text: a snapshot's name lives in the script's list of
// names and the step keeps its index.
struct ScriptStep {
  enum class Kind : std::uint8_t { Key, Idle, Snap };
  Kind kind = Kind::Key;
  pc::KeyCode key{};       // Kind::Key
  std::int32_t line = 0;   // script line the step came from
  std::int32_t value = 0;  // Kind::Idle: tests that answer "no key"; Kind::Snap: name index

  static ScriptStep Key(pc::KeyCode key, int line = 0) { return {Kind::Key, key, line, 0}; }
  static ScriptStep Idle(std::int32_t count, int line = 0) { return {Kind::Idle, {}, line, count}; }
  static ScriptStep Snap(std::int32_t name_index, int line = 0) {
    return {Kind::Snap, {}, line, name_index};
  }
  friend bool operator==(const ScriptStep&, const ScriptStep&) = default;
};
static_assert(sizeof(ScriptStep) <= 12);

struct ScriptError {
  int line = 0;
  std::string message;  // "script line 3: unknown token \"Foo\""
};

struct ParsedScript {
  std::vector<ScriptStep> steps;
  std::vector<std::string> names;    // of the snapshots, in script order
  std::optional<ScriptError> error;  // set: the script is refused as a whole
  bool ok() const { return !error.has_value(); }
};

// The longest script accepted, 4 MiB: a few kilobytes do for any session, and a larger
// text is refused as a whole rather than parsed until memory runs out.
inline constexpr std::size_t MaxScriptBytes = 4u << 20;

// Parses the whole script text. On the first bad token, or a text longer than
// MaxScriptBytes, the result carries the error and the steps parsed so far are not to be
// used.
ParsedScript ParseScript(std::string_view text);

// Steps that deliver exactly `keys`, for hosts fed from memory (fuzzing, in-process tests).
std::vector<ScriptStep> KeySteps(std::span<const pc::KeyCode> keys);

// The largest count `idle` accepts; larger counts are refused as out of range.
inline constexpr std::int32_t MaxIdleCount = 1'000'000'000;

}  // namespace pc::headless
