// SPDX-License-Identifier: MIT
// The printer port of vektaris-headless: a fixed status byte chosen on the command line,
// and a file that receives the bytes sent to the printer device (or none: they are dropped).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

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
  ~ScriptedPrinter() override { Close(); }
  ScriptedPrinter(const ScriptedPrinter&) = delete;
  ScriptedPrinter& operator=(const ScriptedPrinter&) = delete;

  std::uint8_t Status() override { return status_; }
  // Creates the output file (empty) when the program opens the channel at start-up.
  void Open() override;
  // Bytes go to the file at once, so that a run that ends abruptly still leaves them.
  void Write(std::string_view bytes) override;
  void Close() override;

 private:
  void Fail();

  std::uint8_t status_;
  std::optional<std::filesystem::path> output_;
  std::ostream& errors_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;  // reported once; later bytes are dropped
  bool opened_before_ = false;
};

}  // namespace pc::headless
