// SPDX-License-Identifier: MIT
// vektaris-screen2png [--size WxH] NAME.screen|NAME.png OUT.png: draws a snapshot of
// vektaris-headless the way the window shows it, for documentation and for looking at a
// test's screen without a display: a text screen in 8 x 16 cells, or a graphics page (the
// palette-indexed NAME.png) in the colour palette. With --size the picture is scaled as
// the window scales it to that size (for a 4:3 monitor's picture, 1280x960); --overlay
// draws the window's message line with TEXT over it.
#include <png.h>

#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/presenter.h"
#include "platform/display/screenshot.h"
#include "platform/display/sharp_scale.h"
#include "platform/headless/snapshot.h"

namespace {

constexpr int ExitBadInput = 2;

int Fail(const std::string& message) {
  std::fprintf(stderr, "vektaris-screen2png: %s\n", message.c_str());
  return ExitBadInput;
}

// The code-page byte of each character a snapshot can hold; a blank reads back as 32.
std::map<std::string, std::uint8_t> CodePageBytes() {
  std::map<std::string, std::uint8_t> bytes;
  for (int b = 255; b >= 1; --b) bytes[std::string(pc::headless::CodePageUtf8(b))] = b;
  return bytes;
}

// Splits one row of UTF-8 text into its characters.
std::vector<std::string> Characters(const std::string& row) {
  std::vector<std::string> characters;
  for (std::size_t i = 0; i < row.size();) {
    const unsigned char lead = row[i];
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    characters.push_back(row.substr(i, length));
    i += length;
  }
  return characters;
}

// The colour numbers of a palette-indexed page snapshot, one byte a pixel; false when the
// file is no such PNG. libpng reports errors by longjmp: nothing with a destructor lives
// across it here: the row table is made before the jump point.
bool ReadIndexedPng(const char* name, int& width, int& height, std::vector<std::uint8_t>& pixels) {
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return false;
  std::vector<png_bytep> rows;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  bool ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && w > 0 && h > 0 &&
            w <= 4096 && h <= 4096;
  if (ok) {
    png_set_packing(png);  // one byte per colour number whatever the bit depth
    png_read_update_info(png, info);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    pixels.resize(static_cast<std::size_t>(w) * h);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + static_cast<std::size_t>(y) * w;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return ok;
}

bool ParseSize(const std::string& text, int& width, int& height) {
  char x = 0, rest = 0;
  return std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &rest) == 3 && x == 'x' &&
         width > 0 && height > 0 && width <= 8192 && height <= 8192;
}

constexpr std::size_t MaxScreenBytes = 1u << 20;

constexpr const char* Usage =
    "usage: vektaris-screen2png [--size WxH] NAME.screen|NAME.png OUT.png";

// The byte written as two hex digits at `at`, or -1 when they are not hex digits.
int HexByte(std::string_view text, std::size_t at) {
  int value = 0;
  for (std::size_t i = at; i < at + 2; ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  // Beyond a file-size limit a write is to fail (EFBIG) and take the failure path that
  // reports it and removes what is incomplete, not end the program halfway.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  int width = 0, height = 0;
  std::optional<std::string> overlay;
  while (args.size() > 2 && (args[0] == "--size" || args[0] == "--overlay")) {
    if (args[0] == "--size" && !ParseSize(args[1], width, height))
      return Fail("bad size " + args[1] + "; " + Usage);
    if (args[0] == "--overlay") overlay = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() != 2) return Fail(Usage);
  const std::string& input = args[0];
  const std::string& output = args[1];

  pc::display::Frame frame;
  if (input.size() > 4 && input.substr(input.size() - 4) == ".png") {
    int page_width = 0, page_height = 0;
    std::vector<std::uint8_t> page;
    if (!ReadIndexedPng(input.c_str(), page_width, page_height, page))
      return Fail(input + " is not a page snapshot");
    pc::display::RenderPage(page.data(), page_width, page_height, pc::Adapter::EgaVga, frame);
  } else {
    std::ifstream in(input, std::ios::binary);
    if (!in) return Fail("cannot read " + input);
    // A snapshot is some 10 KB; reading stops one byte beyond the limit, so that a huge
    // file or /dev/zero is refused rather than read until memory runs out.
    std::string text(MaxScreenBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return Fail("cannot read " + input);
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > MaxScreenBytes) {
      return Fail(input + " is larger than " + std::to_string(MaxScreenBytes) +
                  " bytes, more than any screen snapshot");
    }
    std::istringstream rows(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(rows, line);) lines.push_back(line);
    if (lines.size() < 1 + 2 * pc::TextRows || lines[0].rfind("mode ", 0) != 0) {
      return Fail(input + " is not a screen snapshot");
    }

    const std::map<std::string, std::uint8_t> bytes = CodePageBytes();
    pc::TextScreen screen;
    for (int row = 1; row <= pc::TextRows; ++row) {
      const std::vector<std::string> characters = Characters(lines[row]);
      const std::string& attributes = lines[pc::TextRows + row];
      if (characters.size() != pc::TextColumns || attributes.size() != 2 * pc::TextColumns) {
        return Fail("row " + std::to_string(row) + " of " + input + " is not 80 cells wide");
      }
      for (int column = 1; column <= pc::TextColumns; ++column) {
        const auto found = bytes.find(characters[column - 1]);
        pc::ScreenCell& cell = screen.At(column, row);
        cell.character = found == bytes.end() ? '?' : found->second;
        const int attribute = HexByte(attributes, (column - 1) * 2);
        if (attribute < 0) {
          return Fail("row " + std::to_string(row) + " of " + input +
                      " has an attribute that is not two hex digits");
        }
        cell.attribute = pc::TextAttribute(static_cast<std::uint8_t>(attribute));
      }
    }
    pc::display::RenderTextScreen(screen, pc::Adapter::EgaVga, {true, false}, frame);
  }

  if (overlay) pc::display::DrawOverlayLine(*overlay, pc::Adapter::EgaVga, frame);
  if (width > 0) {
    pc::display::Frame scaled;
    pc::display::ScaleSharp(frame, width, height, scaled);
    frame = std::move(scaled);
  }
  // The output replaces a file or is written through a link or device, never removed.
  if (!pc::display::WritePng(output, frame, pc::png::Placement::Replace)) {
    return Fail("cannot write " + output);
  }
  return 0;
}
