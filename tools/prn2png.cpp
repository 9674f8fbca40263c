// vektaris-prn2png PRINTFILE OUT.png
//
// Shows a print file the way the paper would (tools/print_page.h): the printed page as a
// black-on-white PNG.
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
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/png/png_file.h"
#include "tools/print_page.h"

namespace {

using printpage::Page;

constexpr std::size_t MaxInputBytes = 16u << 20;

// A palette PNG: index 0 white paper, index 1 black ink.
bool WritePng(const char* file, const Page& page, std::string& error) {
  constexpr std::uint8_t Paper[6] = {255, 255, 255, 0, 0, 0};
  const pc::png::Picture picture{page.width, page.height, pc::png::Picture::Colours::Indexed,
                                 page.dots, Paper};
  return pc::png::WritePng(file, picture, pc::png::Placement::Replace, error);
}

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
  if (argc != 3) return Fail("usage: vektaris-prn2png PRINTFILE OUT.png");
  std::string input, error;
  if (!ReadInput(argv[1], input, error)) return Fail(error);
  Page page;
  try {
    page = printpage::ReadPage(input);
  } catch (const printpage::ParseError& e) {
    return Fail(std::string(argv[1]) + ": " + e.message);
  }
  if (!WritePng(argv[2], page, error))
    return Fail("cannot write " + std::string(argv[2]) + ": " + error);
  return 0;
}
