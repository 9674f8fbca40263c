// SPDX-License-Identifier: MIT
// The print-file preview, run as the command a user would run.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/print_stream.h"
#include "tests/support/run_headless.h"

namespace render {

namespace {

namespace fs = std::filesystem;

// RunPrn2Png fills one of these for each run of the tool; the tests then compare the exit code and
// search the collected text for a message.
struct ToolResult {
  // WEXITSTATUS yields 0 to 255, so -1 cannot be mistaken for a code the tool returned.
  int exit_code = -1;
  std::string out;  // stdout and stderr
};

// Wraps a string in single quotes so that the shell takes it as one literal word. A single quote
// inside closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An
// empty string becomes '' and still counts as an argument.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Joins everything into one shell command and collects its output. No space is put between the
// emulator command and the tool, so a prefix that is not empty has to end in one.
ToolResult RunPrn2Png(const std::vector<std::string>& args) {
  const fs::path tool = vtest::BuildDir() / "vektaris-prn2png";
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(fs::exists(tool)) << "build vektaris-prn2png first";
  std::string command = vtest::EmulatorCommand() + Quote(tool.string());
  for (const std::string& a : args) command += ' ' + Quote(a);
  // popen hands over standard output only; without this the error messages would never reach
  // result.out.
  command += " 2>&1";
  ToolResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  // fgets takes at most 255 characters at a time. A longer line arrives in pieces, which the
  // appending joins again.
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) result.out += buffer;
  // pclose waits for the command and returns a wait status, not an exit code, hence the macros on
  // the next line.
  const int status = pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// As these are std::string, plain literals can follow them in the + chains below.
const std::string& Header = vtest::PrintHeader;
const std::string& Trailer = vtest::PrintTrailer;
using vtest::ImageLine;

// Each byte is one column of eight dots, with 0x80 at the top and 0x01 at the bottom. The second
// line has only two columns, so the page takes the width of the longer line and the missing column
// stays blank.
TEST(Prn2Png, DrawsEachLineAsEightDotRowsTopBitFirst) {
  vtest::ScratchDir dir;
  // The lengths are given because the second line starts with a zero byte, where a string built
  // from a bare literal would end.
  vtest::WriteFile(dir / "in.prn", Header + ImageLine(std::string("\x80\x01\xFF", 3)) +
                                       ImageLine(std::string("\x00\x40", 2)) + Trailer);
  const ToolResult r = RunPrn2Png({(dir / "in.prn").string(), (dir / "out.png").string()});
  // Stops here on failure, as there may be no PNG to read; the tool's output is shown as the
  // reason.
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const vtest::IndexedImage page = vtest::ReadIndexedPng(dir / "out.png");
  ASSERT_EQ(page.width, 3);
  ASSERT_EQ(page.height, 16);  // two lines of 8 dots, abutting; the header adds no margin
  std::vector<std::string> rows;
  for (int y = 0; y < page.height; ++y) {
    std::string row;
    for (int x = 0; x < page.width; ++x) row += page.At(x, y) == 1 ? '#' : '.';
    rows.push_back(row);
  }
  // Row 0 holds the 0x80 bits of 80 01 FF, columns 0 and 2; row 7 holds the 0x01 bits, columns 1
  // and 2. The 0x40 of the second line lands in row 8 + 1 = 9.
  const std::vector<std::string> expected{"#.#", "..#", "..#", "..#", "..#", "..#", "..#", ".##",
                                          "...", ".#.", "...", "...", "...", "...", "...", "..."};
  EXPECT_EQ(rows, expected);
}

TEST(Prn2Png, RefusesWhatItDoesNotUnderstand) {
  struct Case {
    const char* name;
    std::string stream;
    const char* message;
  };
  // A command is ESC *, a mode byte and a count with its low byte first: 10 00 announces 16 bytes.
  // Zero bytes need an explicit length or a separate string, or the stream would be cut at them.
  // An empty file is reported by its missing trailer, not as having no image.
  const Case cases[] = {
      {"unknown escape", Header + "\x1BK\x01\x00\x01" + Trailer,
       "unknown escape sequence ESC 0x4B"},
      {"other bit-image mode", Header + "\x1B*\x04\x01" + std::string(1, '\0') + "\x80" + Trailer,
       "unsupported bit-image mode 4"},
      {"count of zero", Header + std::string("\x1B*\x05\x00\x00", 5) + "\r\n" + Trailer,
       "bad count 0"},
      {"data shorter than its count", Header + std::string("\x1B*\x05\x10\x00\x80\x80", 7),
       "truncated bit-image data: 16 bytes announced, 2 present"},
      {"command cut short", Header + "\x1B*\x05", "truncated bit-image command"},
      {"escape at the end", Header + ImageLine("\x80") + "\x1B", "truncated escape sequence"},
      {"missing trailer", Header + ImageLine("\x80"), "missing closing ESC FF"},
      {"text in the stream", Header + "hello" + ImageLine("\x80") + Trailer,
       "unexpected byte 0x68"},
      {"a page after the trailer", Header + ImageLine("\x80") + Trailer + ImageLine("\x80"),
       "after the closing ESC FF"},
      {"no image", Header + Trailer, "no bit-image lines"},
      {"empty file", "", "missing closing ESC FF"},
  };
  for (const Case& c : cases) {
    // A folder for each case, so that the check for an absent out.png concerns this run alone.
    vtest::ScratchDir dir;
    vtest::WriteFile(dir / "in.prn", c.stream);
    const ToolResult r = RunPrn2Png({(dir / "in.prn").string(), (dir / "out.png").string()});
    EXPECT_EQ(r.exit_code, 2) << c.name;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.name << ": " << r.out;
    EXPECT_FALSE(fs::exists(dir / "out.png")) << c.name;
  }
}

// The print file is valid, so each failure comes from the arguments or paths. Wrong usage and file
// errors share exit code 2; only the message tells them apart.
TEST(Prn2Png, BadArgumentsAndFiles) {
  vtest::ScratchDir dir;
  vtest::WriteFile(dir / "in.prn", Header + ImageLine("\x80") + Trailer);
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{}, "usage: vektaris-prn2png PRINTFILE OUT.png"},
      {{(dir / "in.prn").string()}, "usage:"},
      {{(dir / "in.prn").string(), (dir / "a.png").string(), "extra"}, "usage:"},
      {{(dir / "missing.prn").string(), (dir / "b.png").string()}, "cannot read"},
      {{(dir / "in.prn").string(), (dir / "no" / "such" / "c.png").string()}, "cannot write"},
      {{dir.path().string(), (dir / "d.png").string()}, "is a folder, not a print file"},
      // Read until memory ran out; now refused at a limit no print file of a page reaches.
      {{"/dev/zero", (dir / "e.png").string()}, "is larger than 16777216 bytes"},
  };
  for (const Case& c : cases) {
    const ToolResult r = RunPrn2Png(c.args);
    EXPECT_EQ(r.exit_code, 2) << c.message;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

TEST(Prn2Png, SaysWhenThePageIsTooLargeForPng) {
  vtest::ScratchDir dir;
  // 16 full bit-image commands on one line: a page 1,048,560 dots wide.
  std::string stream = Header;
  // 65535 is the largest count two bytes hold. Fifteen commands would give 983,025 dots, still
  // below the limit; the sixteenth passes it. No line end comes between them, so their columns add
  // up.
  for (int i = 0; i < 16; ++i)
    stream += std::string("\x1B*\x05\xFF\xFF") + std::string(65535, '\x80');
  vtest::WriteFile(dir / "wide.prn", stream + "\r\n" + Trailer);
  const ToolResult r = RunPrn2Png({(dir / "wide.prn").string(), (dir / "out.png").string()});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.out.find("page of 1048560 x 8 dots is too large for PNG (at most 1000000 a side)"),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(fs::exists(dir / "out.png"));
}

// OUT is written as any tool writes its output, and a failure leaves it as it was: the
// tool used to delete OUT, a link or a device included, when the write failed.
TEST(Prn2Png, OutputPathIsNeverRemovedOrReplacedByAFailure) {
  vtest::ScratchDir dir;
  vtest::WriteFile(dir / "in.prn", Header + ImageLine("\x80") + Trailer);
  vtest::WriteFile(dir / "old.png", "an older page");
  vtest::WriteFile(dir / "target.png", "");
  // /dev/full can be opened, but writing to it fails as on a full disk.
  fs::create_symlink("/dev/full", dir / "full.png");
  // A relative link target is resolved from the link's own folder, not from the working directory.
  fs::create_symlink("target.png", dir / "link.png");
  const std::string in = (dir / "in.prn").string();

  const ToolResult full = RunPrn2Png({in, (dir / "full.png").string()});
  EXPECT_EQ(full.exit_code, 2);
  EXPECT_NE(full.out.find("cannot write"), std::string::npos) << full.out;
  // read_symlink does not follow the link, so this shows that the link itself survived.
  EXPECT_EQ(fs::read_symlink(dir / "full.png"), "/dev/full");

  // A disk that takes nothing more (as root too): the file beside OUT cannot grow.
  const fs::path tool = vtest::BuildDir() / "vektaris-prn2png";
  // With the size limit at 0, a write to a regular file raises XFSZ, which normally kills the
  // process. The ignored signal is inherited by the tool, so its write fails with an error
  // instead. The limit is set in the child shell and does not touch the test's own files.
  for (const char* out : {"old.png", "new.png"}) {
    const std::string command = "trap '' XFSZ; ulimit -f 0; " + vtest::EmulatorCommand() +
                                Quote(tool.string()) + " " + Quote(in) + " " +
                                Quote((dir / out).string()) + " 2>/dev/null";
    const int status = std::system(("sh -c " + Quote(command)).c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << out;
  }
  EXPECT_EQ(vtest::ReadFile(dir / "old.png"), "an older page");
  EXPECT_FALSE(fs::exists(dir / "new.png"));

  ASSERT_EQ(RunPrn2Png({in, (dir / "link.png").string()}).exit_code, 0);
  EXPECT_EQ(fs::read_symlink(dir / "link.png"), "target.png");
  EXPECT_EQ(vtest::ReadIndexedPng(dir / "target.png").width, 1) << "written through the link";
  ASSERT_EQ(RunPrn2Png({in, (dir / "old.png").string()}).exit_code, 0);
  EXPECT_EQ(vtest::ReadIndexedPng(dir / "old.png").height, 8);

  // The whole folder is compared, so a leftover temporary file of whatever name fails the test.
  // Directory order is unspecified, hence the sort.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"full.png", "in.prn", "link.png", "old.png", "target.png"}))
      << "nothing left beside OUT";
}

// The tool itself ignores the file-size signal: beyond a limit its write fails, it says
// so with exit code 2, and neither OUT nor the file a link OUT leads to is harmed, nor is
// anything left beside them. A name as long as a name may be still gets written.
TEST(Prn2Png, AFileSizeLimitIsAFailureThatHarmsNothing) {
  vtest::ScratchDir dir;
  vtest::WriteFile(dir / "in.prn", Header + ImageLine("\x80") + Trailer);
  vtest::WriteFile(dir / "old.png", "an older page");
  vtest::WriteFile(dir / "target.png", "the page the link shows");
  fs::create_symlink("target.png", dir / "link.png");
  const std::string in = (dir / "in.prn").string();
  const fs::path tool = vtest::BuildDir() / "vektaris-prn2png";
  for (const char* out : {"old.png", "new.png", "link.png"}) {
    // No trap here, unlike the test above: the signal has its default effect unless the tool
    // changes that itself.
    const std::string command = "ulimit -f 0; " + vtest::EmulatorCommand() + Quote(tool.string()) +
                                " " + Quote(in) + " " + Quote((dir / out).string()) +
                                " 2>/dev/null";
    const int status = std::system(("sh -c " + Quote(command)).c_str());
    // A shell that waits for the tool reports its death by a signal as an exit code above 128; the
    // next check catches that form.
    EXPECT_TRUE(WIFEXITED(status)) << out << ": killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << out;
  }
  EXPECT_EQ(vtest::ReadFile(dir / "old.png"), "an older page");
  EXPECT_EQ(vtest::ReadFile(dir / "target.png"), "the page the link shows");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"in.prn", "link.png", "old.png", "target.png"}));

  // 255 bytes is the usual limit for a file name on Linux, so a temporary name made by lengthening
  // this one could not be created. The 4 taken off is the length of ".png".
  for (const std::size_t length : {249u, 255u}) {
    const fs::path out = dir / (std::string(length - 4, 'o') + ".png");
    EXPECT_EQ(RunPrn2Png({in, out.string()}).exit_code, 0) << length;
    EXPECT_EQ(vtest::ReadIndexedPng(out).height, 8) << length;
  }
}

}  // namespace

}  // namespace render
