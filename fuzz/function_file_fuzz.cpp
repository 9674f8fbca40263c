// SPDX-License-Identifier: MIT
// The function-file path of the whole program: the input is the bytes of a function file,
// loaded with F3, drawn, printed to the print file, and saved under another name with F2.
// Nothing may crash or hang, the file loaded is never changed, and the saved file holds
// exactly what the form shows, one line a field with its blanks removed, CR LF ended.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/form_widgets.h"
#include "app/input_form.h"
#include "app/startup.h"
#include "formula/formula.h"
#include "fuzz/program_runs.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/machine.h"

namespace {

using pc::KeyCode;
using pc::headless::ScriptStep;

// Far above ten lines of 128 characters, so that long lines, many lines and odd line ends
// all get tried, and small enough for many runs a second.
constexpr std::size_t MaxInputBytes = 8192;

class Steps {
 public:
  void Char(char c) {
    steps_.push_back(ScriptStep::Key(KeyCode::Char(static_cast<std::uint8_t>(c))));
  }
  void Scan(std::uint8_t code) { steps_.push_back(ScriptStep::Key(KeyCode::Scan(code))); }
  void Text(std::string_view text) {
    for (const char c : text) Char(c);
  }
  std::vector<ScriptStep> Take() { return std::move(steps_); }

 private:
  std::vector<ScriptStep> steps_;
};

std::string ReadAll(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::ScratchFolder::Make("vektaris-function-file-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > MaxInputBytes) return -1;
  fuzzing::ScratchFolder::Enter();
  for (const char* name : {"in.fce", "out.fce", "out.old", "Vektaris.PRN"}) ::unlink(name);
  const std::string input(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream file("in.fce", std::ios::binary);
    file << input;
    if (!file) std::abort();
  }

  Steps script;
  script.Scan(pc::scan::F3);
  script.Text("in");
  script.Char('\r');
  script.Char(' ');  // past a message, if any; a blank is not typed into a field
  script.Scan(pc::scan::AltG);
  script.Char(' ');  // past the graph's first key, or the validation's message
  script.Char('T');
  script.Char(27);
  script.Scan(pc::scan::F2);
  script.Text("out");
  script.Char('\r');
  script.Scan(pc::scan::AltK);

  pc::headless::HeadlessHost host(script.Take());
  fuzzing::NoPrinter printer;
  pc::Machine machine(pc::Adapter::EgaVga, host, printer);
  machine.graphics.SetFallbackDriverDir(VEKTARIS_DRIVER_DIR);
  bool ended = true;
  try {
    pc::RunProgram(machine, app::RunVektaris);
  } catch (const pc::headless::ScriptExhausted&) {
    ended = false;  // a key went to a message box or the graph screen: the keys ran out
  }

  if (ReadAll("in.fce") != input) std::abort();  // loading changed the file
  std::string expected;
  for (const app::FormField& field : app::InputForm.Fields)
    expected += formula::RemoveBlanks(app::FieldText(field)) + "\r\n";
  // The save is the last step before Alt+K: when the program got there, the file is what
  // the form holds.
  if (ended && ReadAll("out.fce") != expected) std::abort();
  fuzzing::ScratchFolder::Leave();
  return 0;
}
