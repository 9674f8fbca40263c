// SPDX-License-Identifier: MIT
// Drives the whole program from the form into the graph screen: the first bytes choose a
// formula and settings that pass validation, the rest are graph keys (turning, step, V, R,
// A with idle passes, 3, 4, T, F1 to F3, stray keys) and trips back to the form (Esc,
// F2 and F3 under a short name, Alt+G again). Nothing may crash or hang, and the program
// ends with exit code 0 after the closing Alt+K.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "fuzz/program_runs.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/machine.h"

namespace {

using pc::KeyCode;
using pc::headless::ScriptStep;

constexpr std::size_t MaxActions = 200;  // each may redraw the graph, so a run stays short

constexpr std::array<std::string_view, 18> Formulas = {"x*y",
                                                       "sin(x)*cos(y)",
                                                       "2x^2-sin(xy)",
                                                       "ln(x)",
                                                       "1/x",
                                                       "x^y",
                                                       "tg(xy)",
                                                       "exp(x^2+y^2)",
                                                       "abs(x)-sgn(y)",
                                                       "arcsin(x)",
                                                       "cotg(x)+argtgh(y)",
                                                       "pi*x",
                                                       "x/y",
                                                       "ln(abs(xy))",
                                                       "argcosh(y)+arccotg(x)",
                                                       "sin(1/x)",
                                                       "exp(exp(x))",
                                                       "sinh(x)cosh(y)-tgh(x)cotgh(y)"};
struct Range {
  std::string_view from, to;
};
constexpr std::array<Range, 8> Ranges = {{{"-1", "1"},
                                          {"-10", "10"},
                                          {"0", "1E-30"},
                                          {"-1E30", "1E30"},
                                          {"0.001", "0.002"},
                                          {"-3.14159", "3.14159"},
                                          {"1", "2"},
                                          {"-100", "-99"}}};
constexpr std::array<std::string_view, 7> LineCounts = {"1", "2", "3", "5", "10", "20", "60"};
constexpr std::array<std::array<std::string_view, 3>, 8> Views = {{{"-1", "-1", "-1"},
                                                                   {"1", "0", "0"},
                                                                   {"0", "0", "1"},
                                                                   {"0", "1", "0"},
                                                                   {"2", "-3", "1"},
                                                                   {"1E10", "1", "1"},
                                                                   {"0.001", "0", "0"},
                                                                   {"0", "0", "0"}}};

class Steps {
 public:
  void Key(KeyCode key) { steps_.push_back(ScriptStep::Key(key)); }
  void Char(char c) { Key(KeyCode::Char(static_cast<std::uint8_t>(c))); }
  void Scan(std::uint8_t code) { Key(KeyCode::Scan(code)); }
  void Text(std::string_view text) {
    for (const char c : text) Char(c);
  }
  void Field(std::string_view text) {
    Text(text);
    Char('\t');
  }
  void Idle(int count) { steps_.push_back(ScriptStep::Idle(count)); }
  void Graph() {
    Scan(pc::scan::AltG);
    Char(' ');
  }
  std::vector<ScriptStep> Take() { return std::move(steps_); }

 private:
  std::vector<ScriptStep> steps_;
};

// The bytes of one input, taken from the front; zero once they run out.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return next_ >= size_; }
  std::uint8_t Next() { return next_ < size_ ? data_[next_++] : 0; }
  template <typename Table>
  const auto& Pick(const Table& table) {
    return table[Next() % table.size()];
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

void FillForm(Bytes& in, Steps& out) {
  out.Field(in.Pick(Formulas));
  const Range& x = in.Pick(Ranges);
  const Range& y = in.Pick(Ranges);
  out.Field(x.from);
  out.Field(x.to);
  out.Field(y.from);
  out.Field(y.to);
  out.Field(in.Pick(LineCounts));
  out.Field(in.Pick(LineCounts));
  for (const std::string_view v : in.Pick(Views)) out.Field(v);
  const std::uint8_t switches = in.Next();
  if ((switches & 1) != 0) out.Scan(pc::scan::AltZ);  // Zoom
  if ((switches & 2) != 0) out.Scan(pc::scan::AltR);  // rad / degrees
}

void GraphAction(Bytes& in, Steps& out) {
  constexpr std::array<std::uint8_t, 6> Turns = {75, 77, 72, 80, 73, 81};
  const std::uint8_t action = in.Next() % 22;
  if (action < Turns.size()) return out.Scan(Turns[action]);
  switch (action) {
    case 6:
      return out.Char('+');
    case 7:
      return out.Char('-');
    case 8:
      return out.Char('v');
    case 9:
      return out.Char('R');
    case 10:
      return out.Char('T');
    case 11:
      out.Char('A');
      return out.Idle(1 + in.Next() % 8);
    case 12:
      return out.Char('3');
    case 13:
      return out.Char('4');
    case 14:
      return out.Scan(pc::scan::F1);
    case 15:
      return out.Scan(pc::scan::F2);
    case 16:
      return out.Scan(pc::scan::F3);
    case 17:  // back to the form and the same graph again
      out.Char(27);
      return out.Graph();
    case 18:
    case 19: {  // back to the form, save and load a function file, and draw again
      const std::string name = "s" + std::to_string(in.Next() % 4);
      out.Char(27);
      out.Scan(pc::scan::F2);
      out.Text(name);
      out.Char('\r');
      if (action == 19) {
        out.Scan(pc::scan::F3);
        out.Text(name);
        out.Char('\r');
      }
      return out.Graph();
    }
    case 20:
      return out.Idle(1 + in.Next() % 16);
    default:
      return out.Char(static_cast<char>(in.Next()));  // any key at all
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::ScratchFolder::Make("vektaris-program-fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  Steps script;
  FillForm(in, script);
  script.Graph();
  for (std::size_t n = 0; n < MaxActions && !in.Empty(); ++n) GraphAction(in, script);
  // Out of the graph screen (a stray Esc may have left it already) and out of the program.
  script.Char(27);
  script.Scan(pc::scan::AltK);

  fuzzing::ScratchFolder::Enter();
  pc::headless::HeadlessHost host(script.Take());
  fuzzing::NoPrinter printer;
  pc::Machine machine(pc::Adapter::EgaVga, host, printer);
  machine.graphics.SetFallbackDriverDir(VEKTARIS_DRIVER_DIR);
  int code = -1;
  try {
    code = pc::RunProgram(machine, app::RunVektaris);
  } catch (const pc::headless::ScriptExhausted&) {
    // A stray key left the program waiting (an error box, a file screen): the keys ran out.
    code = 0;
  }
  if (code != 0) std::abort();  // graphics did not start, or the program failed
  fuzzing::ScratchFolder::Leave();
  return 0;
}
