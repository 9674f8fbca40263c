// SPDX-License-Identifier: MIT
// The headless host on an in-process machine: one key at a time, idle passes, snapshots
// at the moment the script reaches them, and the end of the script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/printer_file.h"
#include "platform/headless/script.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace {

using pc::headless::HeadlessHost;
using pc::headless::ParseScript;
using pc::headless::ScriptExhausted;

// What the fake program saw, in order: "-" a test that answered no, "a" a character read,
// "0:75" an extended key, "[NAME]" a snapshot taken by the host.
std::vector<std::string> events;

void Record(std::string event) {
  events.push_back(std::move(event));
}

// Polls like the program's key loops do, and reads whatever arrives.
int PollingProgram() {
  for (;;) {
    if (!pc::Keys().KeyPressed()) {
      Record("-");
      continue;
    }
    const std::uint8_t c = pc::Keys().ReadKey();
    if (c == 0) {
      Record("0:" + std::to_string(pc::Keys().ReadKey()));
    } else {
      // A key must arrive alone: the next one comes only after this one is handled.
      EXPECT_TRUE(pc::Keys().Empty());
      Record(std::string(1, static_cast<char>(c)));
      if (c == 'q') return 0;
    }
  }
}

// Waits for every key, like a modal message.
int WaitingProgram() {
  for (;;) {
    const std::uint8_t c = pc::Keys().ReadKey();
    Record(std::string(1, static_cast<char>(c)));
  }
}

// Polls twice, then waits; repeats.
int PollTwiceThenWait() {
  for (;;) {
    for (int i = 0; i < 2; ++i) {
      if (pc::Keys().KeyPressed()) {
        Record(std::string(1, static_cast<char>(pc::Keys().ReadKey())));
      } else {
        Record("-");
      }
    }
    Record("wait");
    Record(std::string(1, static_cast<char>(pc::Keys().ReadKey())));
  }
}

struct Outcome {
  bool exhausted = false;
  int code = -1;
};

Outcome RunScript(const char* script, int (*program)()) {
  events.clear();
  const pc::headless::ParsedScript parsed = ParseScript(script);
  EXPECT_TRUE(parsed.ok()) << script;
  HeadlessHost host(parsed.steps, parsed.names);
  pc::headless::ScriptedPrinter printer(0, std::nullopt, std::cerr);
  pc::Machine machine(pc::Adapter::EgaVga, host, printer);
  host.SetSnapshotWriter([](const std::string& name) { Record("[" + name + "]"); });
  Outcome run;
  try {
    run.code = pc::RunProgram(machine, program);
  } catch (const ScriptExhausted&) {
    run.exhausted = true;
  }
  return run;
}

using Events = std::vector<std::string>;

struct DeliveryCase {
  const char* script;
  int (*program)();
  Events expected;
  bool exhausted;
};

TEST(HeadlessHost, DeliversTheScriptOneKeyAtATime) {
  const DeliveryCase cases[] = {
      // Snapshots happen when the program next asks, before the key that follows them.
      {"\"ab\" snap s1 Left \"q\"", PollingProgram, {"a", "b", "[s1]", "0:75", "q"}, false},
      {"snap first snap second \"q\"", PollingProgram, {"[first]", "[second]", "q"}, false},
      // The test that reaches an idle is the first of its passes.
      {"\"a\" idle 3 \"q\"", PollingProgram, {"a", "-", "-", "-", "q"}, false},
      {"idle 1 idle 2 \"q\"", PollingProgram, {"-", "-", "-", "q"}, false},
      {"idle 0 \"q\"", PollingProgram, {"q"}, false},
      // A script used up during a key test ends the run too, with the end snapshot.
      {"\"ab\"", PollingProgram, {"a", "b", "[end]"}, true},
      {"\"a\" snap last", PollingProgram, {"a", "[last]", "[end]"}, true},
      {"\"a\" idle 2", PollingProgram, {"a", "-", "-", "[end]"}, true},
      {"", PollingProgram, {"[end]"}, true},
      // A wait skips idles still to come and ends one in progress.
      {"idle 5 \"x\" snap s \"y\"", WaitingProgram, {"x", "[s]", "y", "[end]"}, true},
      {"idle 5 \"xyz\"",
       PollTwiceThenWait,
       {"-", "-", "wait", "x", "y", "z", "wait", "[end]"},
       true},
      {"\"x\" idle 1 \"y\"", PollTwiceThenWait, {"x", "-", "wait", "y", "[end]"}, true},
  };
  for (const DeliveryCase& c : cases) {
    const Outcome run = RunScript(c.script, c.program);
    EXPECT_EQ(events, c.expected) << c.script;
    EXPECT_EQ(run.exhausted, c.exhausted) << c.script;
    if (!c.exhausted) {
      EXPECT_EQ(run.code, 0) << c.script;
    }
  }
}

// A host fed from memory (as a fuzz target does) delivers exactly its keys, then stops.
TEST(HeadlessHost, KeyVectorHost) {
  events.clear();
  const std::vector<pc::KeyCode> keys = {pc::KeyCode::Char('a'), pc::KeyCode::Scan(37)};
  HeadlessHost host(pc::headless::KeySteps(keys));
  pc::headless::ScriptedPrinter printer(0, std::nullopt, std::cerr);
  pc::Machine machine(pc::Adapter::EgaVga, host, printer);
  EXPECT_THROW(pc::RunProgram(machine, PollingProgram), ScriptExhausted);
  EXPECT_EQ(events, (Events{"a", "0:37"}));
}

}  // namespace
