// SPDX-License-Identifier: MIT
// Finding the program's own files: the installed share folder beside PREFIX/bin, and the
// driver files looked for there when the current folder lacks them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/graphics.h"
#include "platform/os_services.h"
#include "platform/program_files.h"
#include "tests/support/fake_pc.h"
#include "tests/support/run_headless.h"

namespace pc {

namespace {

namespace fs = std::filesystem;

TEST(ProgramFiles, InstalledDataDirIsShareBesideBin) {
  vtest::ScratchDir dir;
  fs::create_directories(dir / "prefix/bin");
  fs::create_directories(dir / "prefix/share/vektaris");
  fs::create_directories(dir / "bare/bin");
  fs::create_directories(dir / "build");
  fs::create_directories(dir / "share/vektaris");  // beside the build folder, not installed
  struct Case {
    fs::path executable_dir;
    fs::path expected;
  };
  const Case cases[] = {
      {dir / "prefix/bin", dir / "prefix/share/vektaris"},
      {dir / "bare/bin", {}},
      {dir / "build", {}},
      {{}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InstalledDataDir(c.executable_dir), c.expected) << c.executable_dir;
}

TEST(ProgramFiles, DriversBesideTheExecutableThenInTheShareFolder) {
  vtest::ScratchDir dir;
  fs::create_directories(dir / "prefix/bin/bgi");
  fs::create_directories(dir / "prefix/share/vektaris");
  fs::create_directories(dir / "elsewhere");
  const fs::path built = vtest::BuildDir() / "bgi";
  fs::copy_file(built / "herc.bgi", dir / "prefix/bin/bgi/herc.bgi");
  fs::copy_file(built / "egavga.bgi", dir / "prefix/share/vektaris/egavga.bgi");
  const fs::path old = fs::current_path();
  fs::current_path(dir / "elsewhere");
  for (const Adapter adapter : {Adapter::EgaVga, Adapter::Hercules}) {
    vtest::FakeHost host;
    vtest::RecordingPrinter printer;
    Machine machine(adapter, host, printer);
    SetUpFileLookup(machine, dir / "prefix/bin");
    EXPECT_EQ(machine.os.DataDir(), dir / "prefix/share/vektaris");
    int driver = DetectDriver, mode = 0;
    machine.graphics.InitGraph(driver, mode, "");
    EXPECT_EQ(machine.graphics.GraphResult(), grOk) << static_cast<int>(adapter);
    // Only the last of the program's tries, the current folder, falls back.
    machine.graphics.InitGraph(driver, mode, "bgi\\");
    EXPECT_EQ(machine.graphics.GraphResult(), grFileNotFound) << static_cast<int>(adapter);
  }
  fs::current_path(old);
}

TEST(ProgramFiles, EnterFolderOf) {
  vtest::ScratchDir dir;
  fs::create_directories(dir / "plots");
  const fs::path old = fs::current_path();
  fs::current_path(dir.path());
  struct Case {
    std::string file;
    std::string name;
    fs::path folder;
  };
  const Case cases[] = {
      {"plots/wave.fce", "wave.fce", dir / "plots"},
      {(dir / "plots/a.fce").string(), "a.fce", dir / "plots"},
      {"here.fce", "here.fce", dir.path()},
      {"missing/x.fce", "missing/x.fce", dir.path()},  // stays, so that opening fails
      {"plots/", "plots/", dir.path()},
  };
  for (const Case& c : cases) {
    fs::current_path(dir.path());
    EXPECT_EQ(EnterFolderOf(c.file), c.name) << c.file;
    EXPECT_EQ(fs::current_path(), c.folder) << c.file;
  }
  fs::current_path(old);
}

}  // namespace

}  // namespace pc
