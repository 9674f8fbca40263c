// SPDX-License-Identifier: MIT
// The virtual PC the program runs on: text screen, console, keyboard, graphics device, OS
// services and printer port, built by a front end around its host. The program reaches
// them through Pc() and the short accessors below.
//
// Only the names of the devices are declared here: a unit includes the header of each
// device it uses, so that a change to one device rebuilds only the units that use it.
#pragma once

#include <memory>

#include "platform/adapter.h"

namespace pc {

class Console;
class GraphicsDevice;
class Host;
class Keyboard;
class OsServices;
class PrinterPort;
class TextScreen;

struct Machine {
  Machine(Adapter adapter, Host& host, PrinterPort& printer_port);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

 private:
  struct Devices;
  std::unique_ptr<Devices> devices_;  // the devices the machine owns, made first

 public:
  Host& host;
  TextScreen& screen;
  Keyboard& keyboard;
  Console& console;
  GraphicsDevice& graphics;
  OsServices& os;
  PrinterPort& printer;
};

// The machine the program runs on; set by the front end before the program starts.
void AttachMachine(Machine* machine);
Machine& Pc();

inline Console& Crt() {
  return Pc().console;
}
inline Keyboard& Keys() {
  return Pc().keyboard;
}
inline GraphicsDevice& Gfx() {
  return Pc().graphics;
}
inline OsServices& Dos() {
  return Pc().os;
}
inline PrinterPort& Lpt() {
  return Pc().printer;
}

// Ends the program with an exit code from anywhere inside it; RunProgram catches it.
struct ProgramHalt {
  int exit_code;
};
[[noreturn]] void Halt(int exit_code);

// Attaches the machine, runs the program and returns its exit code (the code of a Halt, or
// the program's own result).
int RunProgram(Machine& machine, int (*program)());

}  // namespace pc
