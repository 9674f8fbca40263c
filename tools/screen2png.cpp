// vektaris-screen2png NAME.screen OUT.png: draws a text-screen snapshot of vektaris-headless
// the way the window shows it (8 x 16 cells, the colour palette), for documentation and
// for looking at a test's screen without a display.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/presenter.h"
#include "platform/display/screenshot.h"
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
  for (int b = 255; b >= 1; --b) bytes[std::string(headless::CodePageUtf8(b))] = b;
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: vektaris-screen2png NAME.screen OUT.png");
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return Fail(std::string("cannot read ") + argv[1]);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.size() < 1 + 2 * pc::TextRows || lines[0].rfind("mode ", 0) != 0) {
    return Fail(std::string(argv[1]) + " is not a screen snapshot");
  }

  const std::map<std::string, std::uint8_t> bytes = CodePageBytes();
  pc::TextScreen screen;
  for (int row = 1; row <= pc::TextRows; ++row) {
    const std::vector<std::string> characters = Characters(lines[row]);
    const std::string& attributes = lines[pc::TextRows + row];
    if (characters.size() != pc::TextColumns || attributes.size() != 2 * pc::TextColumns) {
      return Fail("row " + std::to_string(row) + " of " + argv[1] + " is not 80 cells wide");
    }
    for (int column = 1; column <= pc::TextColumns; ++column) {
      const auto found = bytes.find(characters[column - 1]);
      pc::ScreenCell& cell = screen.At(column, row);
      cell.character = found == bytes.end() ? '?' : found->second;
      cell.attribute = pc::TextAttribute(static_cast<std::uint8_t>(
          std::stoi(attributes.substr((column - 1) * 2, 2), nullptr, 16)));
    }
  }

  pc::display::Frame frame;
  pc::display::RenderTextScreen(screen, pc::Adapter::EgaVga, {true, false}, frame);
  // The output replaces a file or is written through a link or device, never removed.
  if (!pc::display::WritePng(argv[2], frame, pc::png::Placement::Replace)) {
    return Fail(std::string("cannot write ") + argv[2]);
  }
  return 0;
}
