// SPDX-License-Identifier: MIT
// Helpers of the application tests: key scripts that fill the form, function file
// fixtures, reading cells of a snapshot, and a small in-process machine for the widgets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/text_screen.h"
#include "tests/support/fake_pc.h"
#include "tests/support/run_headless.h"

namespace apptest {

// A script string token for `text` (quotes and backslashes escaped).
inline std::string Quoted(std::string_view text) {
  std::string token = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') token += '\\';
    token += c;
  }
  return token + "\" ";
}

// Types the texts into fields 0, 1, ... from a fresh form (Tab after each).
inline std::string FillFields(const std::vector<std::string>& texts) {
  std::string script;
  for (const std::string& text : texts) script += (text.empty() ? "" : Quoted(text)) + "Tab ";
  return script;
}

inline std::string Repeat(const std::string& token, int count) {
  std::string script;
  for (int i = 0; i < count; ++i) script += token + " ";
  return script;
}

// Writes a function file with CR LF line ends.
inline void WriteLinesCrLf(const std::filesystem::path& file,
                           const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  vtest::WriteFile(file, bytes);
}

// The code points of one snapshot row: cells can then be addressed by column.
inline std::u32string Cells(const vtest::Screen& screen, int row) {
  const std::string& text = screen.Row(row);
  std::u32string cells;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    cells.push_back(cp);
    i += extra + 1;
  }
  return cells;
}

// `length` cells from (column, row) as ASCII ('?' for anything else).
inline std::string Text(const vtest::Screen& screen, int column, int row, int length) {
  const std::u32string cells = Cells(screen, row);
  std::string text;
  for (int c = column; c < column + length && c <= static_cast<int>(cells.size()); ++c) {
    const char32_t cp = cells[c - 1];
    text += cp < 0x80 ? static_cast<char>(cp) : '?';
  }
  return text;
}

inline char32_t CellAt(const vtest::Screen& screen, int column, int row) {
  return Cells(screen, row).at(column - 1);
}

// The snapshot NAME that a run left in its scratch folder.
inline vtest::Screen Snap(const vtest::ScratchDir& dir, const std::string& name) {
  return vtest::ReadScreen(dir / (name + ".screen"));
}

// A machine attached for the lifetime of the object.
struct InProcessMachine {
  InProcessMachine() : machine(pc::Adapter::EgaVga, host, printer) { pc::AttachMachine(&machine); }
  ~InProcessMachine() { pc::AttachMachine(nullptr); }
  vtest::FakeHost host;
  vtest::RecordingPrinter printer;
  pc::Machine machine;
};

}  // namespace apptest
