// SPDX-License-Identifier: MIT
// The scripted printer port: every byte of a run reaches the output file, however often
// the program opens and closes the channel.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/headless/printer_file.h"
#include "tests/support/run_headless.h"

namespace {

TEST(HeadlessPrinter, KeepsEveryByteOfTheRunAndStartsEachRunAfresh) {
  vtest::ScratchDir dir;
  const auto file = dir / "lpt.bin";
  vtest::WriteFile(file, "left over from an earlier run");
  std::ostringstream errors;
  {
    pc::headless::ScriptedPrinter printer(pc::headless::PrinterReady, file, errors);
    EXPECT_EQ(printer.Status(), 0x90);
    printer.Open();
    printer.Write("one ");
    printer.Close();
    printer.Write("two ");  // written while closed: opened again on the way
    printer.Close();
    printer.Open();
    printer.Write(std::string_view("\x1b\0", 2));
  }
  EXPECT_EQ(vtest::ReadFile(file), std::string("one two \x1b\0", 10));
  EXPECT_EQ(errors.str(), "");
}

}  // namespace
