// SPDX-License-Identifier: MIT
// The real vektaris-headless binary: its exit statuses and the files a run leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <set>
#include <string>

#include "tests/support/run_headless.h"

namespace {

namespace fs = std::filesystem;

// Runs the real executable as a separate process and judges it from outside, by exit status,
// captured output and the files left in a scratch folder. Tests go through vtest::RunHeadless,
// except the one that uses RunCopy to control where the executable itself stands. The statuses met
// here are 0 for a normal end, 1 for the program's own failure, 2 for a refused option or script
// and 3 for a script that ran out. A missing exit.screen shows that the program never came to its
// own end.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(HeadlessBinary, BadOptionAndBadTokenEndWithTwo) {
  vtest::ScratchDir dir;
  const vtest::RunResult option = vtest::RunHeadless(dir.path(), "Alt+K", {"--adapter", "cga"});
  EXPECT_EQ(option.exit_code, 2);
  EXPECT_TRUE(Contains(option.out, "--adapter")) << option.out;

  const vtest::RunResult token = vtest::RunHeadless(dir.path(), "Alt+K\n\n  Foo");
  EXPECT_EQ(token.exit_code, 2);
  EXPECT_TRUE(Contains(token.out, "script line 3: unknown token \"Foo\"")) << token.out;
  EXPECT_FALSE(fs::exists(dir / "exit.screen"));
}

// /dev/zero as the script was read until memory ran out; a script beyond the limit is now
// refused before the program starts.
TEST(HeadlessBinary, ScriptFilesBeyondTheLimitAreRefused) {
  vtest::ScratchDir dir;
  // 4194304 blanks and five more characters make 4194309 bytes. Alt+K alone is a valid script, so
  // only the length can cause the refusal.
  vtest::WriteFile(dir / "long.keys", std::string(4u << 20, ' ') + "Alt+K");
  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {"/dev/zero", "script /dev/zero is longer than 4194304 bytes"},
      {(dir / "long.keys").string(), "is longer than 4194304 bytes"},
      {dir.path().string(), "cannot read script"},
  };
  for (const Case& c : cases) {
    const vtest::RunResult r = vtest::RunHeadless(dir.path(), "", {c.file});
    EXPECT_EQ(r.exit_code, 2) << c.file;
    EXPECT_TRUE(Contains(r.out, c.message)) << r.out;
    EXPECT_FALSE(fs::exists(dir / "exit.screen"));
  }
}

TEST(HeadlessBinary, AltKEndsWithZeroAndTheExitSnapshot) {
  vtest::ScratchDir dir;
  const vtest::RunResult r = vtest::RunHeadless(dir.path(), "Alt+K");
  EXPECT_EQ(r.exit_code, 0) << r.out;
  const vtest::Screen exit = vtest::ReadScreen(dir / "exit.screen");
  EXPECT_EQ(exit.mode, "text");
  EXPECT_EQ(exit.Row(23).substr(0, 24), "The End of the Vektaris.");
}

TEST(HeadlessBinary, ScriptRunningOutInTheFormEndsWithThree) {
  vtest::ScratchDir dir;
  const vtest::RunResult r = vtest::RunHeadless(dir.path(), "snap form", {"--snap-dir", "snaps"});
  EXPECT_EQ(r.exit_code, 3) << r.out;
  // No key came between the two snapshots, so both show the same waiting form.
  EXPECT_EQ(vtest::ReadFile(dir / "snaps" / "form.screen"),
            vtest::ReadFile(dir / "snaps" / "end.screen"));
  EXPECT_FALSE(fs::exists(dir / "snaps" / "exit.screen"));
}

// Runs a copy of the binary placed in `bin`, from `work`; returns the exit status.
int RunCopy(const fs::path& bin, const fs::path& work, const std::string& keys) {
  fs::create_directories(bin);
  fs::create_directories(work);
  // The driver test calls this twice with the same folder; without overwrite_existing the second
  // copy would throw.
  fs::copy_file(VEKTARIS_HEADLESS_PATH, bin / "vektaris-headless",
                fs::copy_options::overwrite_existing);
  // The quotes keep paths and keys with blanks in one piece, so no argument may contain a single
  // quote itself. The emulator prefix stays unquoted for the shell to split.
  const std::string command = "cd '" + work.string() + "' && " + vtest::EmulatorCommand() + "'" +
                              (bin / "vektaris-headless").string() + "' --keys '" + keys +
                              "' > out.txt 2>&1";
  // std::system returns a wait status, not the exit code, so it has to be unpacked. -1 matches no
  // status a test expects.
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HeadlessBinary, DriverFilesBesideTheExecutableAreTheLastResort) {
  vtest::ScratchDir dir;
  // Nowhere to be found: the program's own message and exit code 1.
  EXPECT_EQ(RunCopy(dir / "bin", dir / "work", "Alt+K"), 1);
  const vtest::Screen failed = vtest::ReadScreen(dir / "work" / "exit.screen");
  bool message = false;
  for (const std::string& row : failed.rows) {
    message = message || Contains(row, "Chyba pri inicializaci grafiky");
  }
  EXPECT_TRUE(message);

  // Only the driver folder is added between the two runs, so the change from 1 to 0 is due to it.
  fs::copy(vtest::BuildDir() / "bgi", dir / "bin" / "bgi");
  EXPECT_EQ(RunCopy(dir / "bin", dir / "work", "Alt+K"), 0);
}

// Fills the form with a small surface and draws it.
constexpr const char* DrawSurfaceKeys =
    "\"x*y\" Tab \"-2\" Tab \"2\" Tab \"-2\" Tab \"2\" Tab \"10\" Tab \"10\" "
    "Tab \"1\" Tab \"1\" Tab \"1\" Alt+G snap graph";

TEST(HeadlessBinary, GraphSnapshotIsAnIndexedPngAtTheAdaptersSize) {
  struct Case {
    const char* adapter;
    int width, height;
  };
  for (const Case c : {Case{"ega", 640, 350}, Case{"herc", 720, 348}}) {
    // A fresh folder for each adapter, so that one adapter's graph.png can't pass for the other's.
    vtest::ScratchDir dir;
    vtest::RunHeadless(dir.path(), DrawSurfaceKeys, {"--adapter", c.adapter});
    ASSERT_TRUE(fs::exists(dir / "graph.png")) << c.adapter;
    EXPECT_EQ(vtest::ReadScreen(dir / "graph.screen").mode, "graphics");
    const vtest::IndexedImage image = vtest::ReadIndexedPng(dir / "graph.png");
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    // The set is sorted, so its last element is the highest colour number used. More than one
    // colour means that something was drawn.
    const std::set<unsigned char> colours(image.pixels.begin(), image.pixels.end());
    EXPECT_GT(colours.size(), 1u) << c.adapter;
    EXPECT_LE(*colours.rbegin(), 15) << c.adapter;
  }
}

}  // namespace
