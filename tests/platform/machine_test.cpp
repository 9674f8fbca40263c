// SPDX-License-Identifier: MIT
// The machine as the program sees it: the accessors, the host wiring and the ways out.
#include "platform/machine.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/os_services.h"
#include "platform/printer.h"
#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include "tests/support/fake_pc.h"

namespace {

int WritesAndHalts() {
  pc::Crt().WriteLn("Pocitam");
  pc::Keys().ReadKey();
  pc::Halt(1);
}

int WritesAndReturns() {
  pc::Crt().Write("x");
  return 0;
}

TEST(Machine, RunProgramReturnsTheHaltCodeAndWiresTheHost) {
  vtest::FakeHost host({pc::KeyCode::Char(' ')});
  vtest::RecordingPrinter printer;
  pc::Machine machine(pc::Adapter::EgaVga, host, printer);
  EXPECT_EQ(pc::RunProgram(machine, WritesAndHalts), 1);
  EXPECT_EQ(&pc::Pc(), &machine);
  EXPECT_EQ(host.console_text, "Pocitam\r\n");
  EXPECT_EQ(machine.screen.At(1, 1).character, 'P');
  EXPECT_EQ(host.waits, 1);
}

TEST(Machine, RunProgramReturnsTheProgramsOwnResult) {
  vtest::FakeHost host;
  vtest::RecordingPrinter printer;
  pc::Machine machine(pc::Adapter::Hercules, host, printer);
  EXPECT_EQ(pc::RunProgram(machine, WritesAndReturns), 0);
  EXPECT_EQ(&pc::Lpt(), &printer);
  EXPECT_EQ(pc::Dos().MaxAvail(), 655360);
}

TEST(Machine, HostExceptionsPassThrough) {
  vtest::FakeHost host;  // no keys: waiting for one throws the host's own exception
  vtest::RecordingPrinter printer;
  pc::Machine machine(pc::Adapter::EgaVga, host, printer);
  EXPECT_THROW(pc::RunProgram(machine, WritesAndHalts), vtest::KeysUsedUp);
}

}  // namespace
