// SPDX-License-Identifier: MIT
// vektaris: the program in an SDL2 window.
//
//   vektaris [NAME.fce]
//
// With a function file the program starts in that file's folder with the form filled from
// it, so that a file manager can open .fce files with it. VEKTARIS_PRINTER chooses where
// the printer port leads (platform/spooler/printer_choice.h).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/form_texts.h"
#include "app/startup.h"
#include "model/plot_settings.h"
#include "platform/machine.h"
#include "platform/os_services.h"
#include "platform/printer.h"
#include "platform/program_files.h"
#include "platform/sdl/window_host.h"
#include "platform/spooler/printer_choice.h"
#include "platform/text_screen.h"

namespace {

constexpr const char* Usage = "usage: vektaris [NAME.fce]\n";
constexpr int ExitBadUsage = 2;
constexpr const char* PrinterSettings =
    "VEKTARIS_PRINTER: cups, cups:QUEUE, cups-raw:QUEUE, lp0 or none\n";

}  // namespace

int main(int argc, char** argv) {
  // Beyond a file-size limit a write is to fail (EFBIG) and take the failure path that
  // reports it and removes what is incomplete, not end the program halfway.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (args.size() > 1 || (args.size() == 1 && (args[0].empty() || args[0].starts_with("-")))) {
    std::fputs(Usage, stderr);
    return ExitBadUsage;
  }

  const char* printer_setting = std::getenv("VEKTARIS_PRINTER");
  const std::optional<pc::spooler::PrinterChoice> choice =
      pc::spooler::ChoosePrinter(printer_setting != nullptr ? printer_setting : "");
  if (!choice) {
    std::fprintf(stderr, "vektaris: unknown printer VEKTARIS_PRINTER=%s\n%s", printer_setting,
                 PrinterSettings);
    return ExitBadUsage;
  }

  pc::window::WindowHost host;
  std::string error;
  if (!host.Open(error)) {
    // Without a window there is no graphics: the program ends as it does when graphics
    // cannot be started, with its message where a terminal shows it.
    std::puts(std::string(app::form::GraphicsStartFailed).c_str());
    std::fprintf(stderr, "vektaris: %s\n", error.c_str());
    return 1;
  }

  const std::unique_ptr<pc::PrinterPort> printer = pc::spooler::MakePrinterPort(
      *choice, [] { return pc::spooler::JobTitle(model::PlotSettings.Formula); },
      [&host](std::string_view text) {
        host.Notice(text);
        std::fprintf(stderr, "vektaris: %.*s\n", static_cast<int>(text.size()), text.data());
      });
  pc::Machine machine(pc::window::AdapterFromEnvironment(), host, *printer);
  pc::SetUpFileLookup(machine, pc::ExecutableDir(argc > 0 ? argv[0] : nullptr));
  if (!args.empty()) machine.os.SetParams({pc::EnterFolderOf(args[0])});
  host.Attach(machine);

  const int exit_code = pc::RunProgram(machine, app::RunVektaris);
  // The window closes with the program; a failure message it left on the text screen
  // is repeated on standard output.
  if (exit_code != 0) pc::window::EchoTextScreen(machine.screen, stdout);
  return exit_code;
}
