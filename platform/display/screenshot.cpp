// PNG writing with libpng, into files created exclusively so that nothing is overwritten.
#include "platform/display/screenshot.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <system_error>

namespace pc::display {

namespace {

// libpng reports errors by longjmp; this function keeps no objects with destructors alive
// across the jump.
bool EncodePng(std::FILE* file, const Frame& frame, std::vector<png_byte>& row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
               static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const std::uint32_t pixel = frame.At(x, y);
      row[3 * x] = static_cast<png_byte>(pixel >> 16);
      row[3 * x + 1] = static_cast<png_byte>(pixel >> 8);
      row[3 * x + 2] = static_cast<png_byte>(pixel);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::filesystem::path& path, const Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return false;
  // "x": fails when the file exists, so a file that appeared meanwhile is left alone.
  std::FILE* file = std::fopen(path.c_str(), "wbx");
  if (file == nullptr) return false;
  std::vector<png_byte> row(static_cast<std::size_t>(frame.width) * 3);
  bool ok = EncodePng(file, frame, row);
  ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  return ok;
}

std::optional<std::string> SaveScreenshot(const std::filesystem::path& folder, const Frame& frame) {
  for (int number = 1; number <= 9999; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "vektaris-%03d.png", number);
    const std::filesystem::path path = folder / name;
    std::error_code error;
    if (std::filesystem::exists(path, error) || error) continue;
    if (WritePng(path, frame)) return std::string(name);
    // Someone else took the name between the test and the creation: try the next one.
    if (std::filesystem::exists(path, error)) continue;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace pc::display
