// SPDX-License-Identifier: MIT
// vektaris-prn2png PRINTFILE OUT.png
//
// Shows a print file the way the paper would (platform/display/printed_page.h): the page
// as a black-on-white PNG at the stream's own dot density, from the same decoding that
// prints through the system's spooler.
//
// Anything the printer would not understand in such a stream is refused with a message on
// stderr and exit code 2, as are bad arguments, files that cannot be read or written, and a
// print file larger than MaxInputBytes (16 MiB; a printed screen is some 26 KB, and no page
// of this tool's size limit needs more). OUT is written as any tool writes its output: a
// link, a device or a FIFO is written through, a new or ordinary file is replaced in one
// step, and a failure leaves OUT as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/display/printed_page.h"
#include "platform/png/png_file.h"

namespace {

constexpr std::size_t MaxInputBytes = 16u << 20;

int Fail(const std::string& message) {
  std::fprintf(stderr, "vektaris-prn2png: %s\n", message.c_str());
  return 2;
}

// The whole print file, or an error: something that is not a file to read (a folder), a
// read that fails, or more than MaxInputBytes, which no print file of a page holds (so
// /dev/zero is refused rather than read until memory runs out).
bool ReadInput(const char* name, std::string& bytes, std::string& error) {
  const int fd = ::open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot read ") + name + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    error = std::string(name) + " is a folder, not a print file";
    return false;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::string("cannot read ") + name + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    if (bytes.size() + static_cast<std::size_t>(got) > MaxInputBytes) {
      ::close(fd);
      error = std::string(name) + " is larger than " + std::to_string(MaxInputBytes) +
              " bytes, more than any print file of a page";
      return false;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Beyond a file-size limit a write is to fail (EFBIG) and take the failure path that
  // reports it and removes what is incomplete, not end the program halfway.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc != 3) return Fail("usage: vektaris-prn2png PRINTFILE OUT.png");
  std::string input, error;
  if (!ReadInput(argv[1], input, error)) return Fail(error);
  const std::optional<pc::display::PrintedPage> page = pc::display::DecodePrintStream(input, error);
  if (!page) return Fail(std::string(argv[1]) + ": " + error);
  const std::string png = pc::display::EncodePagePng(*page, &error);
  if (png.empty()) return Fail(std::string(argv[1]) + ": " + error);
  if (!pc::png::WriteFileBytes(argv[2], png, pc::png::Placement::Replace, error))
    return Fail("cannot write " + std::string(argv[2]) + ": " + error);
  return 0;
}
