// vektaris-prn2png PRINTFILE OUT.png
//
// Shows a print file the way the paper would: reads the ESC/P stream that printing the
// graph writes and writes the printed page (platform/display/printed_page.h) as a
// black-on-white PNG.
//
// Anything the printer would not understand in such a stream is refused with a message on
// stderr and exit code 2, as are bad arguments and files that cannot be read or written.
#include <png.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/display/printed_page.h"

namespace {

// A palette PNG: index 0 white paper, index 1 black ink.
bool WritePng(const char* file, const pc::display::PrintedPage& page) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(page.width);
  image.height = static_cast<png_uint_32>(page.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 2;
  const unsigned char colormap[6] = {255, 255, 255, 0, 0, 0};
  const bool ok = png_image_write_to_file(&image, file, 0, page.dots.data(), 0, colormap) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace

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
  if (!WritePng(argv[2], *page)) {
    std::fprintf(stderr, "vektaris-prn2png: cannot write %s\n", argv[2]);
    return 2;
  }
  return 0;
}
