// SPDX-License-Identifier: MIT
// Starting with a function file: vektaris-headless --open NAME.fce fills the form as F3
// with that name does, in the file's folder, and a file that cannot be read is reported
// over the empty form.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/app_test_support.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using apptest::Snap;
using apptest::Text;

const std::vector<std::string> Lines = {"sin(x)*y", "-1", "1", "-2", "2", "9", "8", "", "", ""};

TEST(OpenFile, FillsTheFormExactlyAsF3) {
  vtest::ScratchDir dir;
  fs::create_directory(dir / "plots");
  apptest::WriteLinesCrLf(dir / "plots" / "wave.fce", Lines);
  // The same file loaded with F3 from its folder, for comparison.
  ASSERT_EQ(vtest::RunHeadless(dir / "plots", "F3 \"wave\" Enter snap f3 Alt+K").exit_code, 0);
  for (const std::string& name : std::vector<std::string>{"plots/wave.fce", "plots/wave",
                                                          (dir / "plots/wave.fce").string()}) {
    const vtest::RunResult run =
        vtest::RunHeadless(dir.path(), "snap opened Alt+K", {"--open", name});
    ASSERT_EQ(run.exit_code, 0) << name << ": " << run.out;
    EXPECT_EQ(vtest::ReadFile(dir / "opened.screen"), vtest::ReadFile(dir / "plots/f3.screen"))
        << name;
  }
}

TEST(OpenFile, SavesBesideTheFile) {
  vtest::ScratchDir dir;
  fs::create_directory(dir / "plots");
  apptest::WriteLinesCrLf(dir / "plots" / "wave.fce", Lines);
  const std::string original = vtest::ReadFile(dir / "plots/wave.fce");
  const vtest::RunResult run = vtest::RunHeadless(
      dir.path(), "\"2\" F2 \"wave\" Enter snap saved Alt+K",
      {"--open", "plots/wave.fce", "--snap-dir", "snaps", "--printer-out", "printed"});
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(vtest::ReadFile(dir / "plots/wave.old"), original);
  EXPECT_EQ(vtest::ReadLines(dir / "plots/wave.fce").at(0), "2sin(x)*y\r");
  EXPECT_FALSE(fs::exists(dir / "wave.fce"));
  // The files the options name stay where the command line meant them.
  EXPECT_TRUE(fs::exists(dir / "snaps/saved.screen"));
  EXPECT_TRUE(fs::exists(dir / "printed"));
  EXPECT_FALSE(fs::exists(dir / "plots/snaps"));
}

TEST(OpenFile, AFileThatCannotBeReadIsReportedOverTheEmptyForm) {
  vtest::ScratchDir dir;
  fs::create_directory(dir / "folder.fce");
  // The empty form, for comparison.
  ASSERT_EQ(vtest::RunHeadless(dir.path(), "snap empty Alt+K").exit_code, 0);
  const vtest::Screen empty = Snap(dir, "empty");
  for (const std::string name :
       {"missing.fce", "no/such/folder/x.fce", "folder.fce", "folder", "folder.fce/"}) {
    const vtest::RunResult run =
        vtest::RunHeadless(dir.path(), "snap message Esc snap form Alt+K", {"--open", name});
    ASSERT_EQ(run.exit_code, 0) << name << ": " << run.out;
    const vtest::Screen message = Snap(dir, "message");
    bool found = false;
    for (int row = 1; row <= 25; ++row)
      found = found ||
              message.Row(row).find("Lituji, ale tento soubor nexistuje.") != std::string::npos;
    EXPECT_TRUE(found) << name;
    EXPECT_EQ(Text(message, 2, 1, 13), "The  Vektaris") << name;
    EXPECT_EQ(vtest::ReadFile(dir / "form.screen"), vtest::ReadFile(dir / "empty.screen")) << name;
  }
  EXPECT_TRUE(empty.mode == "text");
}

// A file manager passes the name as the file has it: ".fce" in any case is the extension.
TEST(OpenFile, TheExtensionMayBeInAnyCase) {
  vtest::ScratchDir dir;
  apptest::WriteLinesCrLf(dir / "PLOT.FCE", Lines);
  apptest::WriteLinesCrLf(dir / "wave.Fce", Lines);
  ASSERT_EQ(vtest::RunHeadless(dir.path(), "F3 \"PLOT\" Enter snap f3 Alt+K").exit_code, 0);
  for (const char* name : {"PLOT.FCE", "PLOT.fce", "PLOT", "wave.Fce", "wave.FCE"}) {
    const vtest::RunResult run =
        vtest::RunHeadless(dir.path(), "snap opened Alt+K", {"--open", name});
    ASSERT_EQ(run.exit_code, 0) << name << ": " << run.out;
    EXPECT_EQ(vtest::ReadFile(dir / "opened.screen"), vtest::ReadFile(dir / "f3.screen")) << name;
  }
}

TEST(OpenFile, BadOption) {
  vtest::ScratchDir dir;
  const vtest::RunResult run = vtest::RunHeadless(dir.path(), "Alt+K", {"--open", ""});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.out.find("a function file"), std::string::npos) << run.out;
}

}  // namespace

}  // namespace app
