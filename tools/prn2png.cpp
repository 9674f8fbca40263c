// vektaris-prn2png PRINTFILE OUT.png
//
// Shows a print file the way the paper would (platform/display/printed_page.h): the page
// as a black-on-white PNG at the stream's own dot density, from the same decoding that
// prints through the system's spooler.
//
// Anything the printer would not understand in such a stream is refused with a message on
// stderr and exit code 2, as are bad arguments and files that cannot be read or written.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/display/printed_page.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vektaris-prn2png PRINTFILE OUT.png\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "vektaris-prn2png: cannot read %s\n", argv[1]);
    return 2;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    std::fprintf(stderr, "vektaris-prn2png: cannot read %s\n", argv[1]);
    return 2;
  }
  std::string error;
  const std::optional<pc::display::PrintedPage> page =
      pc::display::DecodePrintStream(buffer.str(), error);
  if (!page) {
    std::fprintf(stderr, "vektaris-prn2png: %s: %s\n", argv[1], error.c_str());
    return 2;
  }
  const std::string png = pc::display::EncodePagePng(*page);
  bool written = false;
  if (!png.empty()) {
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    if (out) {
      out.write(png.data(), static_cast<std::streamsize>(png.size()));
      out.close();
      written = static_cast<bool>(out);
      if (!written) std::remove(argv[2]);  // a partial picture is worse than none
    }
  }
  if (!written) {
    std::fprintf(stderr, "vektaris-prn2png: cannot write %s\n", argv[2]);
    return 2;
  }
  return 0;
}
