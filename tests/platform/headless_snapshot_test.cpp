// SPDX-License-Identifier: MIT
// Snapshot files: the .screen text byte for byte, and the indexed PNG's palette and pixels.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/printer_file.h"
#include "platform/headless/snapshot.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/text_screen.h"
#include "tests/support/run_headless.h"

namespace {

// Checks the snapshot writers against text and pixels worked out by hand. Bench builds a machine
// around NoKeys, a host that delivers nothing and returns from a delay at once, so the tests set
// up the screen directly and run no program. PNG files go to a scratch folder and are read back,
// the pixels through the support reader and the palette through ReadPalette. The WriteSnapshot
// tests look at the files and at the error stream.
struct NoKeys : pc::Host {
  void FetchKeys(pc::Keyboard&, bool) override {}
  void Delay(int) override {}
};

// The order of the members matters: host and printer are built before the machine that uses them
// and destroyed after it.
struct Bench {
  NoKeys host;
  pc::headless::ScriptedPrinter printer{0, std::nullopt, std::cerr};
  pc::Machine machine{pc::Adapter::EgaVga, host, printer};
};

TEST(HeadlessSnapshot, ScreenTextByteForByte) {
  Bench b;
  pc::TextScreen& s = b.machine.screen;
  // Row 1: the code-page bytes whose rendering matters, row 2 a coloured word at the end.
  const std::uint8_t row1[] = {'A', 0, 248, 220, 223, 24, 25, 26, 27, 1, 127, 0xB3, 0xFF, 'z'};
  // At takes the column first and counts from 1, so the 14 bytes fill columns 1 to 14.
  for (int i = 0; i < 14; ++i) s.At(1 + i, 1).character = row1[i];
  s.At(1, 1).attribute = pc::TextAttribute(0x1E);
  s.At(80, 2).character = 'X';
  s.At(80, 2).attribute = pc::TextAttribute(0xF0);
  s.At(1, 25).attribute = pc::TextAttribute(0x00);
  b.machine.console.Window(3, 4, 70, 20);
  // This sets the attribute for later writing only; cells already on the screen keep theirs, and
  // 4F shows up just in the last line of the file.
  b.machine.console.SetTextAttr(0x4F);
  // The position counts from the corner of the screen, not of the window, so the file says 12 17
  // although the window starts at 3 4.
  s.SetCursor(12, 17);

  std::string expected = "mode text\n";
  // 14 characters and 66 blanks make 80 columns, though the UTF-8 text is longer in bytes. Byte 0
  // shows as a blank.
  expected += "A °▄▀↑↓→←☺⌂│\u00A0z" + std::string(66, ' ') + "\n";
  expected += std::string(79, ' ') + "X\n";
  for (int row = 3; row <= 25; ++row) expected += std::string(80, ' ') + "\n";
  // Each cell takes two hex digits, so a row is 160 characters long; 07 is the attribute of cells
  // the test leaves alone.
  const std::string grey_row = [] {
    std::string r;
    for (int i = 0; i < 80; ++i) r += "07";
    return r;
  }();
  // Cutting two digits removes one cell, which makes room for the changed one: 1E in column 1
  // here, F0 in column 80 of the next row.
  expected += "1E" + grey_row.substr(2) + "\n";
  expected += grey_row.substr(2) + "F0\n";
  for (int row = 3; row <= 24; ++row) expected += grey_row + "\n";
  expected += "00" + grey_row.substr(2) + "\n";
  expected += "cursor 12 17\nwindow 3 4 70 20\nattribute 4F\n";

  EXPECT_EQ(pc::headless::ScreenText(s, b.machine.console, false), expected);
  const std::string graphics = pc::headless::ScreenText(s, b.machine.console, true);
  EXPECT_EQ(graphics.substr(0, graphics.find('\n')), "mode graphics");
}

TEST(HeadlessSnapshot, EveryCodePageByteIsOneCharacter) {
  // Each byte must decode to exactly one code point, or the columns of a row would shift.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string_view utf8 = pc::headless::CodePageUtf8(static_cast<std::uint8_t>(byte));
    ASSERT_FALSE(utf8.empty()) << byte;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    // The first byte of a UTF-8 sequence tells its length: the degree sign is C2 B0, two bytes,
    // and the lower half block is E2 96 84, three.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    EXPECT_EQ(utf8.size(), length) << byte;
    if (byte >= 32 && byte < 127) {
      EXPECT_EQ(utf8, std::string(1, static_cast<char>(byte)));
    }
  }
  EXPECT_EQ(pc::headless::CodePageUtf8(0), " ");
}

// The palette of a PNG, read with libpng.
std::vector<png_color> ReadPalette(const std::filesystem::path& file) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) return {};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_color> result;
  // libpng reports an error by jumping back here with a non-zero value, which skips the reading
  // but still reaches the cleanup below.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, in);
    png_read_info(png, info);
    png_colorp palette = nullptr;
    int count = 0;
    // The palette belongs to libpng's structures, so it is copied before they are destroyed.
    if (png_get_PLTE(png, info, &palette, &count) != 0) result.assign(palette, palette + count);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(in);
  return result;
}

TEST(HeadlessSnapshot, PngStoresColourNumbersWithTheStandardPalette) {
  vtest::ScratchDir dir;
  const int width = 17, height = 3;
  std::vector<std::uint8_t> pixels(width * height);
  // 7 and 16 have no common factor, so any 16 pixels in a row hold all 16 colours: 0, 7, 14, 5 and
  // so on.
  for (int i = 0; i < width * height; ++i) pixels[i] = static_cast<std::uint8_t>((i * 7) % 16);
  std::string error;
  ASSERT_TRUE(pc::headless::WriteIndexedPng(dir / "p.png", width, height, pixels.data(), error))
      << error;

  const vtest::IndexedImage image = vtest::ReadIndexedPng(dir / "p.png");
  ASSERT_EQ(image.width, width);
  ASSERT_EQ(image.height, height);
  EXPECT_EQ(image.pixels, pixels);

  const std::vector<png_color> palette = ReadPalette(dir / "p.png");
  const unsigned expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  ASSERT_EQ(palette.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    const unsigned rgb = palette[i].red << 16 | palette[i].green << 8 | palette[i].blue;
    EXPECT_EQ(rgb, expected[i]) << "colour " << i;
  }
}

TEST(HeadlessSnapshot, UnwritableFilesAreReportedAndTheRunGoesOn) {
  Bench b;
  vtest::ScratchDir dir;
  std::ostringstream errors;
  // A failure must not throw, as an exception would fail the test; the message in the stream is
  // what tells of it.
  pc::headless::WriteSnapshot(b.machine, dir / "missing" / "folder", "s", errors);
  EXPECT_NE(errors.str().find("cannot write snapshot"), std::string::npos) << errors.str();

  std::string error;
  const std::uint8_t pixel = 1;
  EXPECT_FALSE(pc::headless::WriteIndexedPng(dir / "missing" / "p.png", 1, 1, &pixel, error));
  EXPECT_FALSE(error.empty());
}

TEST(HeadlessSnapshot, TextModeSnapshotWritesNoPng) {
  Bench b;
  vtest::ScratchDir dir;
  std::ostringstream errors;
  pc::headless::WriteSnapshot(b.machine, dir.path(), "t", errors);
  EXPECT_EQ(errors.str(), "");
  EXPECT_EQ(vtest::ReadScreen(dir / "t.screen").mode, "text");
  // A graphics snapshot leaves a PNG beside its .screen file, so its absence matters here.
  EXPECT_FALSE(std::filesystem::exists(dir / "t.png"));
}

}  // namespace
