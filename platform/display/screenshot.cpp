// SPDX-License-Identifier: MIT
// Screenshots as RGB PNG files, written by the one PNG writer into files of their own.
#include "platform/display/screenshot.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace pc::display {

namespace {

bool Taken(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

}  // namespace

bool WritePng(const std::filesystem::path& path, const Frame& frame, png::Placement placement) {
  if (frame.width <= 0 || frame.height <= 0) return false;
  std::vector<std::uint8_t> rgb;
  rgb.reserve(frame.pixels.size() * 3);
  for (const std::uint32_t pixel : frame.pixels) {
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
    rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
    rgb.push_back(static_cast<std::uint8_t>(pixel));
  }
  const png::Picture picture{frame.width, frame.height, png::Picture::Colours::Rgb, rgb, {}};
  std::string error;
  return png::WritePng(path, picture, placement, error);
}

std::optional<std::string> SaveScreenshot(const std::filesystem::path& folder, const Frame& frame) {
  for (int number = 1; number <= 9999; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "vektaris-%03d.png", number);
    const std::filesystem::path path = folder / name;
    // Any entry takes the number, a dead link as well.
    if (Taken(path)) continue;
    if (WritePng(path, frame)) return std::string(name);
    // Someone else took the name between the test and the creation: try the next one.
    if (Taken(path)) continue;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace pc::display
