// SPDX-License-Identifier: MIT
// vektaris: the program in an SDL2 window.
//
//   vektaris [--documents] [NAME.fce]
//
// With a function file the program starts in that file's folder with the form filled from
// it, so that a file manager can open .fce files with it. Without one it works in the
// current folder, or with --documents (the desktop entry's way) in the user's own folder
// for function files (platform/program_files.h). VEKTARIS_PRINTER chooses where the
// printer port leads (platform/spooler/printer_choice.h).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/form_texts.h"
#include "app/startup.h"
#include "formula/extended.h"
#include "model/plot_settings.h"
#include "platform/machine.h"
#include "platform/os_services.h"
#include "platform/printer.h"
#include "platform/program_files.h"
#include "platform/sdl/window_host.h"
#include "platform/spooler/printer_choice.h"
#include "platform/spooler/scheduler_client.h"
#include "platform/text_screen.h"

namespace {

constexpr const char* Usage =
    "usage: vektaris [--documents] [NAME.fce]\n"
    "       vektaris --help | --version\n";
constexpr const char* Help =
    "\n"
    "Draws surfaces z = f(x, y) typed as a formula, in a window.\n"
    "\n"
    "  NAME.fce     start in the function file's folder with the form filled from it\n"
    "  --documents  without NAME.fce: work in the folder for function files,\n"
    "               $XDG_DOCUMENTS_DIR/Vektaris (~/Vektaris without a documents\n"
    "               folder), made on first use with the examples copied in; the\n"
    "               desktop entry starts the program this way\n"
    "  --help       this text\n"
    "  --version    the version and what the build holds\n"
    "\n"
    "Without NAME.fce or --documents the program works in the current folder: function\n"
    "files, the print file Vektaris.PRN and screenshots go there.\n"
    "\n"
    "Keys of the window: F11 or Alt+Enter full screen, Print Screen or F12 a screenshot.\n"
    "\n"
    "Environment:\n"
    "  VEKTARIS_PRINTER      where T prints: cups (the spooler's default destination),\n"
    "                        cups:QUEUE (the page as a picture), cups-raw:QUEUE (the\n"
    "                        printer's own bytes), lp0 (/dev/lp0) or none (the print\n"
    "                        file); unset: lp0 when it exists, else cups when the\n"
    "                        spooler has a default destination, else none\n"
    "  VEKTARIS_ADAPTER      herc for the Hercules card instead of EGA/VGA\n"
    "  VEKTARIS_LATENCY_LOG  a file to log each page flip and key latency in\n"
    "  CUPS_SERVER           the print scheduler to use (libcups' own setting)\n"
    "  XDG_DOCUMENTS_DIR     the documents folder, for --documents\n"
    "  SDL_VIDEODRIVER       the display system to use (x11, wayland, kmsdrm)\n";
constexpr int ExitBadUsage = 2;
constexpr int ExitNoGraphics = 1;
constexpr const char* PrinterSettings =
    "VEKTARIS_PRINTER: cups, cups:QUEUE, cups-raw:QUEUE, lp0 or none\n";

// The window's own start-up failures, each said on the console the way the program says
// that graphics cannot be started.
constexpr const char* NoDisplayText = "Chyba pri inicializaci grafiky, chybi displej.";
constexpr const char* DisplayRefusedText = "Chyba pri inicializaci grafiky, displej nelze otevrit.";

#ifndef VEKTARIS_VERSION
#define VEKTARIS_VERSION "unknown"
#endif

void PrintVersion() {
  std::printf("vektaris %s\n", VEKTARIS_VERSION);
  std::printf("extended real: %s\n", VEKTARIS_HARDWARE_EXTENDED
                                         ? "the processor's 80-bit extended (long double)"
                                         : "the software 80-bit extended");
  const std::string scheduler = pc::spooler::SchedulerLibrary();
  std::printf("printer ports: /dev/lp0, %s, the print file\n",
              scheduler.empty() ? "no print spooler (built without libcups)"
                                : ("the CUPS spooler (" + scheduler + ")").c_str());
}

// What the driver files' absence means here: where they were looked for.
void ReportMissingDrivers(const std::filesystem::path& executable_dir) {
  std::string folders = "bgi/ and the current folder, " + (executable_dir / "bgi").string();
  const std::filesystem::path data = pc::InstalledDataDir(executable_dir);
  if (!data.empty()) folders += ", " + data.string();
  std::fprintf(stderr, "vektaris: no graphics driver file (egavga.bgi, herc.bgi) in %s\n",
               folders.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // Beyond a file-size limit a write is to fail (EFBIG) and take the failure path that
  // reports it and removes what is incomplete, not end the program halfway.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(Usage, stdout);
    std::fputs(Help, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    PrintVersion();
    return 0;
  }
  const bool documents = !args.empty() && args[0] == "--documents";
  if (documents) args.erase(args.begin());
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
  pc::window::WindowHost::OpenFailure failure{};
  if (!host.Open(error, failure)) {
    // Without a window there is no graphics: the program ends as it does when graphics
    // cannot be started, with its message where a terminal shows it.
    std::puts(failure == pc::window::WindowHost::OpenFailure::NoDisplay ? NoDisplayText
                                                                        : DisplayRefusedText);
    std::fprintf(stderr, "vektaris: %s\n", error.c_str());
    return ExitNoGraphics;
  }

  const std::unique_ptr<pc::PrinterPort> printer = pc::spooler::MakePrinterPort(
      *choice, [] { return pc::spooler::JobTitle(model::PlotSettings.Formula); },
      [&host](std::string_view text) {
        host.Notice(text);
        std::fprintf(stderr, "vektaris: %.*s\n", static_cast<int>(text.size()), text.data());
      });
  pc::Machine machine(pc::window::AdapterFromEnvironment(), host, *printer);
  const std::filesystem::path executable_dir = pc::ExecutableDir(argc > 0 ? argv[0] : nullptr);
  pc::SetUpFileLookup(machine, executable_dir);
  pc::LookForHelpBeside(machine, executable_dir);
  if (!args.empty()) {
    machine.os.SetParams({pc::EnterFolderOf(args[0])});
  } else if (documents) {
    std::string reason;
    if (!pc::EnterDocumentsFolder(pc::InstalledDataDir(executable_dir), reason))
      std::fprintf(stderr, "vektaris: %s; working in the current folder\n", reason.c_str());
  }
  host.Attach(machine);

  const int exit_code = pc::RunProgram(machine, app::RunVektaris);
  // The window closes with the program; a failure message it left on the text screen
  // is repeated on standard output.
  if (exit_code != 0) pc::window::EchoTextScreen(machine.screen, stdout);
  if (exit_code == ExitNoGraphics) ReportMissingDrivers(executable_dir);
  return exit_code;
}
