// SPDX-License-Identifier: MIT
// The vektaris-headless front end: command-line options, the script, the in-memory machine
// around the program, snapshots, the trace and the exit status.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/adapter.h"
#include "platform/spooler/printer_choice.h"

namespace headless_driver {

// Exit statuses of the driver itself, next to the program's own 0 and 1.
inline constexpr int ExitBadUsage = 2;     // bad option or script token
inline constexpr int ExitScriptEnded = 3;  // the program wanted a key the script lacked

struct Options {
  pc::Adapter adapter = pc::Adapter::EgaVga;
  std::uint8_t printer_status = 0x00;
  std::optional<std::filesystem::path> printer_out;
  std::optional<pc::spooler::PrinterChoice> spooler;  // --printer cups...: a spooler queue
  std::optional<std::int64_t> free_disk;              // unset: the real free space
  std::int32_t free_heap = 655360;
  std::optional<std::filesystem::path> trace;
  std::filesystem::path snap_dir = ".";
  std::optional<std::filesystem::path> script_file;
  std::optional<std::string> keys;       // --keys TEXT
  std::optional<std::string> open_file;  // --open NAME.fce
  bool help = false;
};

// Parses the arguments after the program name. False with `error` set on a bad option or
// value, or unless exactly one of SCRIPT and --keys is given.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

// Runs `program` on a headless machine as the command line says and returns the exit
// status: the program's own code, 2 for bad usage, 3 when the script ran out.
// `print_title` names a job sent to the spooler.
int HeadlessMain(int argc, char** argv, int (*program)(), std::string (*print_title)() = nullptr);

}  // namespace headless_driver
