// SPDX-License-Identifier: MIT
// The machine wires the devices together and is the one place the program finds them.
#include "platform/machine.h"

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/os_services.h"
#include "platform/printer.h"
#include "platform/text_screen.h"

namespace pc {

namespace {
Machine* attached = nullptr;
}  // namespace

struct Machine::Devices {
  Devices(Adapter adapter, Host& host)
      : keyboard(host), console(screen, keyboard), graphics(adapter) {}

  TextScreen screen;
  Keyboard keyboard;
  Console console;
  GraphicsDevice graphics;
  OsServices os;
};

Machine::Machine(Adapter adapter, Host& host_in, PrinterPort& printer_port)
    : devices_(std::make_unique<Devices>(adapter, host_in)),
      host(host_in),
      screen(devices_->screen),
      keyboard(devices_->keyboard),
      console(devices_->console),
      graphics(devices_->graphics),
      os(devices_->os),
      printer(printer_port) {
  console.SetHost(&host);
  os.SetHost(&host);
  graphics.SetDisplayListener(&host);
}

Machine::~Machine() = default;

void AttachMachine(Machine* machine) {
  attached = machine;
}

Machine& Pc() {
  return *attached;
}

void Halt(int exit_code) {
  throw ProgramHalt{exit_code};
}

int RunProgram(Machine& machine, int (*program)()) {
  AttachMachine(&machine);
  // The machine stays attached afterwards: a front end may still look at it (a last
  // snapshot) once the program has ended.
  try {
    return program();
  } catch (const ProgramHalt& halt) {
    return halt.exit_code;
  }
}

}  // namespace pc
