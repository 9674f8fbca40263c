// SPDX-License-Identifier: MIT
// Runs the whole program the way a user of vektaris-headless would: the real binary, in a
// scratch folder of its own, with a key script. Tests then read the snapshots, the trace
// and the files the program left.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vtest {

// A fresh, empty folder for one test, removed when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int exit_code = -1;
  std::string out;  // standard output and standard error, interleaved
};

// vektaris-headless ARGS... with `dir` as the current directory; `--keys SCRIPT` is added
// when `script` is not empty. The driver files are found beside the binary.
RunResult RunHeadless(const std::filesystem::path& dir, const std::string& script,
                      const std::vector<std::string>& args = {});

// The same run started and not waited for, so that a test can run several at once or stop
// one; `output` names the file in `dir` that takes its output, and `in_child` (when set)
// runs in the new process just before the program starts (to set a limit, say).
struct StartedRun {
  int pid = -1;
  std::filesystem::path output;
};
StartedRun StartHeadless(const std::filesystem::path& dir, const std::string& script,
                         const std::vector<std::string>& args = {},
                         const std::string& output = ".headless-output",
                         void (*in_child)() = nullptr);
RunResult FinishHeadless(const StartedRun& run);

// A snapshot's .screen file, split up.
struct Screen {
  std::string mode;                     // "text" or "graphics"
  std::vector<std::string> rows;        // 25 rows of 80 characters, UTF-8
  std::vector<std::string> attributes;  // 25 rows of 160 hex digits
  int cursor_column = 0, cursor_row = 0;
  int window[4] = {0, 0, 0, 0};
  std::string attribute;  // two hex digits

  // Row `row` (1-based), right blanks kept.
  const std::string& Row(int row) const { return rows.at(row - 1); }
  // The attribute byte of a cell (1-based screen cell).
  int AttributeAt(int column, int row) const;
};
Screen ReadScreen(const std::filesystem::path& file);

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& bytes);
std::vector<std::string> ReadLines(const std::filesystem::path& file);

// A palette-indexed PNG written by the snapshots: width, height and one colour number a pixel.
struct IndexedImage {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  int At(int x, int y) const { return pixels.at(static_cast<size_t>(y) * width + x); }
};
IndexedImage ReadIndexedPng(const std::filesystem::path& file);
// The same from the bytes of a PNG file; throws std::runtime_error for anything else.
IndexedImage DecodeIndexedPng(const std::string& bytes);

std::filesystem::path SourceDir();  // the repository
std::filesystem::path BuildDir();   // the build folder

// A program built here is started through the emulator that runs the tests of a cross
// build. The emulator's command words (none in a native build), and the same as the start
// of a shell command: each word quoted and followed by a blank.
std::vector<std::string> EmulatorWords();
std::string EmulatorCommand();

}  // namespace vtest
