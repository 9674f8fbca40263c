// SPDX-License-Identifier: MIT
// Start-up and its end: the driver search, the graphics mode, the closing line and the
// exit codes.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/startup.h"
#include "platform/graphics.h"
#include "render/projection.h"
#include "tests/app/app_test_support.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Runs a copy of vektaris-headless placed in `dir`, so that no bgi folder stands beside
// it, with `dir` as the current folder.
int RunCopy(const vtest::ScratchDir& dir, const std::string& args) {
  fs::copy_file(vtest::BuildDir() / "vektaris-headless", dir / "vektaris-headless");
  const std::string command = "cd '" + dir.path().string() + "' && " + vtest::EmulatorCommand() +
                              "./vektaris-headless " + args + " > out.txt 2>&1 < /dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Startup, NoDriverFileEndsWithTheMessageAndCode1) {
  vtest::ScratchDir dir;
  EXPECT_EQ(RunCopy(dir, "--trace t.txt --keys 'Alt+K'"), 1) << vtest::ReadFile(dir / "out.txt");
  const vtest::Screen s = apptest::Snap(dir, "exit");
  EXPECT_EQ(apptest::Text(s, 1, 1, 63),
            "Chyba pri inicializaci grafiky, chybi egavga.bgi nebo herc.bgi.");
  EXPECT_EQ(apptest::Text(s, 1, 2, 80), std::string(80, ' ')) << "no form is shown";
  const std::string trace = vtest::ReadFile(dir / "t.txt");
  EXPECT_NE(
      trace.find("InitGraph 9 2 \"bgi\\\\\"\nGraphResult -3\nInitGraph 9 2 \"\"\nGraphResult -3"),
      std::string::npos)
      << trace;
  EXPECT_EQ(trace.find("SetGraphMode"), std::string::npos);
}

TEST(Startup, DriversInTheCurrentFolder) {
  vtest::ScratchDir dir;
  for (const char* name : {"egavga.bgi", "herc.bgi"})
    fs::copy_file(vtest::BuildDir() / "bgi" / name, dir / name);
  EXPECT_EQ(RunCopy(dir, "--trace t.txt --keys 'snap form Alt+K'"), 0)
      << vtest::ReadFile(dir / "out.txt");
  EXPECT_EQ(apptest::Text(apptest::Snap(dir, "form"), 2, 1, 13), "The  Vektaris");
  const std::string trace = vtest::ReadFile(dir / "t.txt");
  EXPECT_EQ(trace,
            "InitGraph 9 2 \"bgi\\\\\"\nGraphResult -3\nInitGraph 9 2 \"\"\nGraphResult 0\n"
            "SetGraphMode 1\nRestoreCrtMode\nCloseGraph\n");
}

TEST(Startup, GraphicsModeByAdapter) {
  struct Case {
    const char* adapter;
    std::string expected;
  };
  // Run from a scratch folder: the drivers come from the bgi folder beside the binary.
  const Case cases[] = {
      {"ega",
       "InitGraph 9 2 \"bgi\\\\\"\nGraphResult -3\nInitGraph 9 2 \"\"\nGraphResult 0\n"
       "SetGraphMode 1\nRestoreCrtMode\nCloseGraph\n"},
      {"herc",
       "InitGraph 7 0 \"bgi\\\\\"\nGraphResult -3\nInitGraph 7 0 \"\"\nGraphResult 0\n"
       "RestoreCrtMode\nCloseGraph\n"},
  };
  for (const Case& c : cases) {
    vtest::ScratchDir dir;
    const vtest::RunResult run =
        vtest::RunHeadless(dir.path(), "Alt+K", {"--adapter", c.adapter, "--trace", "t.txt"});
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(vtest::ReadFile(dir / "t.txt"), c.expected) << c.adapter;
  }
}

TEST(Startup, DriversInTheBgiFolderAreTriedFirst) {
  vtest::ScratchDir dir;
  fs::create_directory(dir / "bgi");
  fs::copy_file(vtest::BuildDir() / "bgi" / "egavga.bgi", dir / "bgi" / "egavga.bgi");
  const vtest::RunResult run = vtest::RunHeadless(dir.path(), "Alt+K", {"--trace", "t.txt"});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(
      vtest::ReadFile(dir / "t.txt"),
      "InitGraph 9 2 \"bgi\\\\\"\nGraphResult 0\nSetGraphMode 1\nRestoreCrtMode\nCloseGraph\n");
}

TEST(Startup, ScreenMapFollowsTheChosenMode) {
  // The world window -192..274 by 173..-176 is spread over the whole width of the mode and
  // all its rows but the lowest ten, so the map must be fixed while the chosen mode is on.
  struct Case {
    pc::Adapter adapter;
    double max_x, max_y;
  };
  for (const Case c :
       {Case{pc::Adapter::EgaVga, 639, 349}, Case{pc::Adapter::Hercules, 719, 347}}) {
    render::ScreenMap = {};
    vtest::FakeHost host;
    vtest::RecordingPrinter printer;
    pc::Machine machine(c.adapter, host, printer);
    machine.graphics.SetFallbackDriverDir(vtest::BuildDir() / "bgi");
    host.SetKeys({pc::KeyCode::Scan(pc::scan::AltK)});
    EXPECT_EQ(pc::RunProgram(machine, RunVektaris), 0);
    pc::AttachMachine(nullptr);
    EXPECT_DOUBLE_EQ(render::ScreenMap.worldWidth, 466) << c.max_x;
    EXPECT_DOUBLE_EQ(render::ScreenMap.worldHeight, 349) << c.max_x;
    EXPECT_NEAR(render::ScreenMap.scaleX, (c.max_x + 1) / 466, 1e-9) << c.max_x;
    EXPECT_NEAR(render::ScreenMap.scaleY, (c.max_y + 1 - 10) / 349, 1e-9) << c.max_x;
    EXPECT_DOUBLE_EQ(render::ScreenMap.offsetX, 192) << c.max_x;
    EXPECT_DOUBLE_EQ(render::ScreenMap.offsetY, 176) << c.max_x;
    EXPECT_TRUE(render::ScreenMap.xAscending);
    EXPECT_FALSE(render::ScreenMap.yAscending);
  }
}

}  // namespace

}  // namespace app
