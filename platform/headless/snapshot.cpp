// SPDX-License-Identifier: MIT
#include "platform/headless/snapshot.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <span>
#include <system_error>

#include "platform/code_page.h"
#include "platform/graphics.h"
#include "platform/png/png_file.h"

namespace pc::headless {

namespace {

// Saves the screen as a text file and, while graphics are shown, as a palette PNG too.
// WriteSnapshot drives it: ScreenText turns the text cells, cursor, window and attribute into one
// string, using a table built at compile time that maps each character byte to UTF-8, and
// WriteIndexedPng encodes the visible page before handing the bytes to WriteFileBytes. Failures
// travel up as a false result with an error text; WriteSnapshot prints them to the errors stream
// and returns nothing, so its caller is not told.
struct Utf8Char {
  std::array<char, 4> bytes{};
  std::size_t size = 0;
};

constexpr Utf8Char EncodeUtf8(char32_t c) {
  Utf8Char out;
  auto put = [&](unsigned value) { out.bytes[out.size++] = static_cast<char>(value); };
  if (c < 0x80) {
    put(static_cast<unsigned>(c));
  } else if (c < 0x800) {
    // For U+00E9 the upper bits are 3 and the low six 0x29, which gives C3 A9.
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else {
    // Three bytes reach up to U+FFFF, so entries of CodePage must not lie above it. U+2588 gives
    // E2 96 88.
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return out;
}

constexpr std::array<Utf8Char, 256> CodePageUtf8Table = [] {
  std::array<Utf8Char, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = EncodeUtf8(pc::CodePage[i]);
  return table;
}();

// The standard 16 colours as red, green, blue.
constexpr std::array<std::array<std::uint8_t, 3>, 16> Palette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

void AppendHex(std::string& out, std::uint8_t value) {
  constexpr char HexDigits[] = "0123456789ABCDEF";
  out += HexDigits[value >> 4];
  out += HexDigits[value & 0x0F];
}

}  // namespace

std::string_view CodePageUtf8(std::uint8_t byte) {
  // The table lives as long as the program, so the returned view stays valid; size leaves out the
  // unused bytes.
  const Utf8Char& c = CodePageUtf8Table[byte];
  return {c.bytes.data(), c.size};
}

std::string ScreenText(const pc::TextScreen& screen, const pc::Console& console,
                       bool graphics_shown) {
  std::string out;
  out.reserve(4 * pc::TextColumns * pc::TextRows);
  out += graphics_shown ? "mode graphics\n" : "mode text\n";
  // Rows and columns count from 1. The characters come first as one block of rows, then the
  // attributes as a second block with two hex digits a cell, so a change of colour alone leaves
  // the first block as it was.
  for (int row = 1; row <= pc::TextRows; ++row) {
    for (int column = 1; column <= pc::TextColumns; ++column) {
      out += CodePageUtf8(screen.At(column, row).character);
    }
    out += '\n';
  }
  for (int row = 1; row <= pc::TextRows; ++row) {
    for (int column = 1; column <= pc::TextColumns; ++column) {
      AppendHex(out, screen.At(column, row).attribute.value);
    }
    out += '\n';
  }
  const pc::TextWindow w = console.CurrentWindow();
  out += "cursor " + std::to_string(screen.CursorColumn()) + " " +
         std::to_string(screen.CursorRow()) + "\n";
  out += "window " + std::to_string(w.left) + " " + std::to_string(w.top) + " " +
         std::to_string(w.right) + " " + std::to_string(w.bottom) + "\n";
  out += "attribute ";
  AppendHex(out, console.TextAttr());
  out += '\n';
  return out;
}

bool EncodeIndexedPng(int width, int height, const std::uint8_t* pixels, std::string& bytes,
                      std::string& error) {
  // Tested before the multiplication below, where a negative width would turn into a huge size.
  if (width <= 0 || height <= 0) {
    error = "empty picture";
    return false;
  }
  std::array<std::uint8_t, 16 * 3> colour_map{};
  // Flattens the palette to three bytes an entry: colour 6 fills bytes 18 to 20 with AA 55 00.
  for (std::size_t i = 0; i < Palette.size(); ++i) {
    for (std::size_t c = 0; c < 3; ++c) colour_map[i * 3 + c] = Palette[i][c];
  }
  // pixels must hold width * height bytes, one for each pixel; widening width first keeps the
  // product from overflowing an int.
  pc::png::Picture picture{
      width, height, pc::png::Picture::Colours::Indexed,
      std::span<const std::uint8_t>(pixels, static_cast<std::size_t>(width) * height), colour_map};
  // Colour numbers above 15 cannot be in the palette; only the low four bits are stored.
  picture.index_mask = 0x0F;
  return pc::png::Encode(picture, bytes, error);
}

bool WriteIndexedPng(const std::filesystem::path& file, int width, int height,
                     const std::uint8_t* pixels, std::string& error) {
  std::string bytes;
  // The && leaves the file untouched when encoding fails.
  return EncodeIndexedPng(width, height, pixels, bytes, error) &&
         pc::png::WriteFileBytes(file, bytes, pc::png::Placement::FileOnly, error);
}

void WriteSnapshot(const pc::Machine& machine, const std::filesystem::path& dir,
                   const std::string& name, std::ostream& errors) {
  const bool graphics = machine.graphics.GraphicsShown();
  const std::filesystem::path screen_file = dir / (name + ".screen");
  // Written the safe way: complete beside its place before it takes it, and never
  // through a link, a FIFO or a device that stands under a snapshot's name.
  std::string screen_error;
  if (!pc::png::WriteFileBytes(screen_file, ScreenText(machine.screen, machine.console, graphics),
                               pc::png::Placement::FileOnly, screen_error)) {
    errors << "vektaris-headless: cannot write snapshot " << screen_file.string() << ": "
           << screen_error << "\n";
  }
  // Reached even when the screen file failed, so the PNG is still tried. In text mode a .png
  // already under this name is left as it is.
  if (!graphics) return;
  const std::filesystem::path png_file = dir / (name + ".png");
  const pc::GraphicsDevice& g = machine.graphics;
  std::string error;
  if (!WriteIndexedPng(png_file, g.Width(), g.Height(), g.PagePixels(g.VisualPage()), error)) {
    errors << "vektaris-headless: cannot write snapshot " << png_file.string() << ": " << error
           << "\n";
  }
}

}  // namespace pc::headless
