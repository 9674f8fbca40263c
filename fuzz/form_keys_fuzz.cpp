// SPDX-License-Identifier: MIT
// Feeds arbitrary key sequences to the input form: typing, editing, moving between fields,
// the buttons, validation, help and the file screens, with function files saved and loaded
// in a scratch folder. Bytes are keys; a 0 byte and the next one make an extended key.
// Nothing may crash or hang, and every field stays within its length.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/input_form.h"
#include "formula/engine_state.h"
#include "fuzz/program_runs.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/machine.h"
#include "platform/os_services.h"

namespace {

int FormOnly() {
  pc::Crt().Start();
  formula::InitFormulaEngine();
  app::RunInputForm();
  return 0;
}

void CheckForm() {
  for (const app::FormField& field : app::InputForm.Fields) {
    if (field.Text.size() > field.Length) std::abort();
    if (field.Cursor < 1 || field.Cursor > field.Length) std::abort();
  }
  if (app::InputForm.CurrentField < 0 || app::InputForm.CurrentField >= app::form::FieldCount)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::ScratchFolder::Make("vektaris-form-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static int runs = 0;
  if (++runs % 500 == 0) fuzzing::ScratchFolder::Empty();

  std::vector<pc::KeyCode> keys;
  for (std::size_t i = 0; i < size; ++i) {
    const pc::KeyCode key =
        data[i] == 0 && i + 1 < size ? pc::KeyCode::Scan(data[++i]) : pc::KeyCode::Char(data[i]);
    // A file name is used as typed, so a slash would let F2 write, and replace the .old
    // files of, any folder of the machine. Without it every name stays in the scratch
    // folder. Both forms go: a scan code read after a pause arrives as a character.
    if (key.code == '/') continue;
    keys.push_back(key);
  }
  fuzzing::ScratchFolder::Enter();
  pc::headless::HeadlessHost host(pc::headless::KeySteps(keys));
  fuzzing::NoPrinter printer;
  pc::Machine machine(pc::Adapter::EgaVga, host, printer);
  // With no heap to spare every Alt+G ends in the error box at the latest, so the fuzzer
  // stays on the form instead of computing graphs.
  machine.os.SetMaxAvail(0);
  try {
    pc::RunProgram(machine, FormOnly);
  } catch (const pc::headless::ScriptExhausted&) {
    // The keys ran out while the form waited for more: the normal end of a run.
  }
  CheckForm();
  fuzzing::ScratchFolder::Leave();
  return 0;
}
