// The machine wires the devices together and is the one place the program finds them.
#include "platform/machine.h"

namespace pc {

namespace {
Machine* attached = nullptr;
}  // namespace

Machine::Machine(Adapter adapter, Host& host_in, PrinterPort& printer_port)
    : host(host_in),
      keyboard(host_in),
      console(screen, keyboard),
      graphics(adapter),
      printer(printer_port) {
  console.SetHost(&host);
  os.SetHost(&host);
  graphics.SetDisplayListener(&host);
}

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
