// SPDX-License-Identifier: MIT
// Writes the driver files of our two adapters into the folder given on the command line.
// The adapters' modes are described here, once; the device learns them from the files.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/drivers/driver_format.h"

namespace {

struct DriverFile {
  const char* file_name;
  int driver;
  pc::driver_file::ModeRecord modes[3];
  int mode_count;
};

// EGA/VGA: 640 x 200 with four pages, 640 x 350 with two, 640 x 480 with one.
// Hercules monochrome: one mode, 720 x 348 with two pages.
constexpr DriverFile Drivers[] = {
    {"egavga.bgi", 9, {{0, 640, 200, 4}, {1, 640, 350, 2}, {2, 640, 480, 1}}, 3},
    {"herc.bgi", 7, {{0, 720, 348, 2}}, 1},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_driver OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const DriverFile& d : Drivers) {
    pc::driver_file::DriverRecord record{d.driver, {d.modes, d.modes + d.mode_count}};
    const std::string text = pc::driver_file::Serialize(record);
    if (!pc::driver_file::Parse(text)) {
      std::fprintf(stderr, "make_driver: %s does not read back\n", d.file_name);
      return 1;
    }
    std::ofstream out(dir / d.file_name, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
      std::fprintf(stderr, "make_driver: cannot write %s\n", (dir / d.file_name).c_str());
      return 1;
    }
  }
  return 0;
}
