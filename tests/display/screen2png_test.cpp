// SPDX-License-Identifier: MIT
// vektaris-screen2png on text snapshots it cannot read: a message and exit code 2, no crash
// and no output file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/run_headless.h"

namespace fs = std::filesystem;

namespace {

// Runs the built vektaris-screen2png as a child process on snapshots written to a scratch folder,
// and judges it by its exit code, its message and whether a PNG appeared. Snapshot builds a
// well-formed text: a mode line, 25 rows of 80 blanks, then 25 attribute rows with two hex digits
// a cell. The caller supplies just the first attribute row, so whatever is wrong there is the sole
// fault in the input.
std::string Snapshot(const std::string& first_attribute_row) {
  std::string text = "mode text\n";
  for (int row = 0; row < 25; ++row) text += std::string(80, ' ') + "\n";
  text += first_attribute_row + "\n";
  for (int row = 1; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) text += "07";
    text += "\n";
  }
  return text;
}

// Appends to `output` without clearing it, so callers pass an empty string. Gives -1 when the pipe
// cannot be opened or the child did not exit by itself; a crash thus never matches an expected 0
// or 2.
int RunScreen2Png(const fs::path& in, const fs::path& out, std::string& output) {
  std::string command = vtest::EmulatorCommand();
  for (const fs::path& word : {vtest::BuildDir() / "vektaris-screen2png", in, out}) {
    command += '\'';
    command += word.string();
    command += "' ";
  }
  // popen reads standard output alone; joining standard error to it lets the tests search the
  // error message too.
  command += "2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(Screen2Png, AttributesThatAreNotHexAreRefused) {
  std::string good_row;
  for (int column = 0; column < 80; ++column) good_row += "1f";
  // Swaps two characters for two, so the row stays 160 long and is refused for its digits, not its
  // length.
  const auto starting_with = [&good_row](const char* first) {
    std::string row = good_row;
    row.replace(0, 2, first);
    return row;
  };
  // "-1" and " 7" matter because number parsers such as strtol accept a sign or a leading blank;
  // both characters of a cell must be hex digits themselves.
  const struct {
    const char* what;
    std::string row;
    int exit_code;
  } cases[] = {
      {"hex attributes", good_row, 0},
      {"letters past f", starting_with("zz"), 2},
      {"a sign", starting_with("-1"), 2},
      {"a blank", starting_with(" 7"), 2},
  };
  for (const auto& c : cases) {
    // A fresh folder for each case: the PNG of the first, good case would otherwise make the later
    // existence checks fail.
    vtest::ScratchDir dir;
    vtest::WriteFile(dir / "in.txt", Snapshot(c.row));
    std::string output;
    EXPECT_EQ(RunScreen2Png(dir / "in.txt", dir / "out.png", output), c.exit_code)
        << c.what << ": " << output;
    EXPECT_EQ(fs::exists(dir / "out.png"), c.exit_code == 0) << c.what;
    if (c.exit_code != 0) {
      EXPECT_NE(output.find("not two hex digits"), std::string::npos) << output;
    }
  }
}

// A .screen is read to at most 1 MiB: a larger file (a sparse one of gigabytes, /dev/zero)
// is refused at once rather than read into memory. A name as long as a name may be is
// still written.
TEST(Screen2Png, InputIsBoundedAndLongOutputNamesAreWritten) {
  vtest::ScratchDir dir;
  {
    std::FILE* huge = std::fopen((dir / "huge.screen").c_str(), "wb");
    ASSERT_NE(huge, nullptr);
    ASSERT_EQ(std::fputs("mode text\n", huge) >= 0, true);
    // Sets the length to 3 GiB without writing data, so the file stays sparse. The LL is needed,
    // as 3 << 30 does not fit a 32-bit int.
    ASSERT_EQ(::ftruncate(::fileno(huge), 3LL << 30), 0);
    std::fclose(huge);
  }
  std::string padded = Snapshot(std::string(160, '0'));
  // Brings a valid snapshot to 1,048,577 bytes, one more than 1 MiB, to test the limit at its
  // edge.
  padded += std::string((1u << 20) + 1 - padded.size(), '\n');
  vtest::WriteFile(dir / "padded.screen", padded);
  for (const fs::path& in : {dir / "huge.screen", dir / "padded.screen", fs::path("/dev/zero")}) {
    std::string output;
    EXPECT_EQ(RunScreen2Png(in, dir / "out.png", output), 2) << in;
    EXPECT_NE(output.find("larger than"), std::string::npos) << output;
  }
  EXPECT_FALSE(fs::exists(dir / "out.png"));

  vtest::WriteFile(dir / "s.screen", Snapshot(std::string(160, '0')));
  // The length counts the whole file name: 251 letters and ".png" make 255, the usual limit on
  // Linux file systems, where a temporary name made by adding a suffix would no longer fit.
  for (const std::size_t length : {249u, 255u}) {
    const fs::path out = dir / (std::string(length - 4, 'o') + ".png");
    std::string output;
    EXPECT_EQ(RunScreen2Png(dir / "s.screen", out, output), 0) << output;
    EXPECT_TRUE(fs::exists(out));
  }
}
