// vektaris: the program in an SDL2 window.
#include <cstdio>
#include <string>

#include "app/form_texts.h"
#include "app/startup.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "platform/sdl/window_host.h"

int main() {
  pc::window::WindowHost host;
  std::string error;
  if (!host.Open(error)) {
    // Without a window there is no graphics: the program ends as it does when graphics
    // cannot be started, with its message where a terminal shows it.
    std::puts(std::string(app::form::GraphicsStartFailed).c_str());
    std::fprintf(stderr, "vektaris: %s\n", error.c_str());
    return 1;
  }

  pc::LinePrinterPort printer;
  pc::Machine machine(pc::window::AdapterFromEnvironment(), host, printer);
  machine.graphics.SetFallbackDriverDir(pc::window::DriverDirBesideExecutable());
  host.Attach(machine);

  const int exit_code = pc::RunProgram(machine, app::RunVektaris);
  // The window closes with the program; a failure message it left on the text screen
  // is repeated on standard output.
  if (exit_code != 0) pc::window::EchoTextScreen(machine.screen, stdout);
  return exit_code;
}
