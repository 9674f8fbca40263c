// SPDX-License-Identifier: MIT
// What the fuzz targets that run the program share: a printer port that is never ready (T
// writes the print file), and a scratch folder for the files the runs save and print.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/printer.h"

namespace fuzzing {

class NoPrinter final : public pc::PrinterPort {
 public:
  std::uint8_t Status() override { return 0; }  // not ready: T writes Vektaris.PRN
  void Write(std::string_view) override {}
};

// A fresh folder, so that what the runs save lands beside nothing else, emptied and removed
// when the fuzzer ends. Each run goes into it and comes back: libFuzzer reads and writes its
// corpus, which may be given as a relative path, in the folder it started in.
class ScratchFolder {
 public:
  // Makes /tmp/NAME-XXXXXX; the process ends when it cannot.
  static void Make(const std::string& name) {
    std::string pattern = "/tmp/" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    scratch_fd_ = open(pattern.c_str(), O_RDONLY | O_DIRECTORY);
    start_fd_ = open(".", O_RDONLY | O_DIRECTORY);
    if (scratch_fd_ < 0 || start_fd_ < 0) std::abort();
    std::atexit([] {
      Empty();
      std::error_code ignored;
      std::filesystem::remove(path_, ignored);
    });
  }
  static void Enter() {
    if (fchdir(scratch_fd_) != 0) std::abort();
  }
  static void Leave() {
    if (fchdir(start_fd_) != 0) std::abort();
  }
  // Removes everything in it, folders a run made unwritable too.
  static void Empty() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
      std::filesystem::remove_all(entry.path(), ignored);
    }
  }

 private:
  static inline std::filesystem::path path_;
  static inline int scratch_fd_ = -1;
  static inline int start_fd_ = -1;
};

}  // namespace fuzzing
