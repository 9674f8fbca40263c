// SPDX-License-Identifier: MIT
// Parsing key scripts of the headless driver, against the floor of copying the text once:
// the time a megabyte takes and the memory its steps hold for each byte of script.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/headless/script.h"

namespace {

constexpr std::size_t ScriptBytes = 1u << 20;

// Text typed as one long string (a step for every byte), or named keys and commands.
std::string Script(int kind) {
  if (kind == 0) return "\"" + std::string(ScriptBytes - 2, 'x') + "\"";
  std::string text;
  while (text.size() + 32 < ScriptBytes) text += "Enter Left Alt+G idle 3 snap s\n";
  return text;
}

void BM_ParseScript(benchmark::State& state) {
  const std::string text = Script(static_cast<int>(state.range(0)));
  std::size_t held = 0;
  for (auto _ : state) {
    const pc::headless::ParsedScript parsed = pc::headless::ParseScript(text);
    held = parsed.steps.capacity() * sizeof(pc::headless::ScriptStep);
    for (const std::string& name : parsed.names) held += sizeof name + name.capacity();
    benchmark::DoNotOptimize(parsed.steps.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["held_bytes_per_script_byte"] =
      static_cast<double>(held) / static_cast<double>(text.size());
}
BENCHMARK(BM_ParseScript)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: the text copied once, as reading the script does anyway.
void BM_FloorCopyScript(benchmark::State& state) {
  const std::string text = Script(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string copy = text;
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["held_bytes_per_script_byte"] = 1.0;
}
BENCHMARK(BM_FloorCopyScript)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
