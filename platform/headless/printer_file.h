// SPDX-License-Identifier: MIT
// The printer port of vektaris-headless: a fixed status byte chosen on the command line,
// and a file that receives the bytes sent to the printer device (or none: they are dropped).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/headless/output_file.h"
#include "platform/printer.h"

namespace pc::headless {

// The status bytes named on the command line.
inline constexpr std::uint8_t PrinterReady = 0x90, PrinterBusy = 0x10, PrinterNoPaper = 0x30,
                              PrinterNone = 0x00;

class ScriptedPrinter final : public pc::PrinterPort {
 public:
  // `errors` receives one message when the output file cannot be written.
  ScriptedPrinter(std::uint8_t status, std::optional<std::filesystem::path> output,
                  std::ostream& errors);
  ~ScriptedPrinter() override { Finish(); }
  ScriptedPrinter(const ScriptedPrinter&) = delete;
  ScriptedPrinter& operator=(const ScriptedPrinter&) = delete;

  std::uint8_t Status() override { return status_; }
  // Starts the output when the program opens the channel at start-up: a FIFO or a device
  // is opened, a file is written beside its name (OutputFile).
  void Open() override;
  // Bytes go out at once, so that a run that ends abruptly still leaves them (in the file
  // beside the name, when the output is a file).
  void Write(std::string_view bytes) override;
  // The program's close of the channel: what was written is flushed. The output takes its
  // name when the run ends, in the destructor, or with Finish.
  void Close() override;
  void Finish();

 private:
  void Fail(const std::string& reason);

  std::uint8_t status_;
  std::optional<std::filesystem::path> output_;
  std::ostream& errors_;
  OutputFile file_;
  bool failed_ = false;  // reported once; later bytes are dropped
  bool opened_ = false;
};

}  // namespace pc::headless
